/*
 * Builds a pane from a title, a row of tool buttons and one body widget, and routes what the user
 * does there to virtual methods. The button table drives everything: the button at an index
 * belongs to the entry at the same index, for its image, its place and its command. A derived
 * class makes the caption and the buttons and sets the body; until all three are there, layout
 * does nothing. Clicks reach OnCommand directly, while the body's keys and context menu come
 * through an event filter.
 */
#include "App/Pages/CaptionedPane.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <algorithm>

#include "Components/Controls/ButtonSSL.h"
#include "Components/Controls/TitleCtrl.h"
#include "Components/Windows/WindowRelayout.h"

namespace {

constexpr int kCaptionHeight = 18;
constexpr int kEdge = 5;

} // namespace

CCaptionedPane::CCaptionedPane(std::span<const ButtonSpec> buttons, int titleGap)
    : m_specs(buttons), m_titleGap(titleGap)
{
}

CCaptionedPane::~CCaptionedPane() = default;

bool CCaptionedPane::CreateCaption(const QString& title)
{
    m_title = new CTitleCtrl(title);
    // The width of 10 is provisional; LayOutChildren sets the real geometry.
    return m_title->Create(this, QRect(0, 0, 10, kCaptionHeight), -1);
}

bool CCaptionedPane::CreateButtons(bool withImages)
{
    // In the loop the image call stands left of the &&, so one missing image does not keep the
    // later buttons from getting theirs.
    bool imagesSet = true;
    for (const ButtonSpec& spec : m_specs) {
        auto* button = new CButtonSSL(QString(), this);
        button->setProperty("controlId", spec.command);
        button->setFixedSize(spec.width, kButtonSize);
        // Cyan marks the image's transparent pixels.
        if (withImages)
            imagesSet = button->SetBitmapImage(spec.image, QColor(0, 255, 255)) && imagesSet;
        if (spec.tip != nullptr)
            button->SetToolTipText(QString::fromUtf8(spec.tip));
        // The id is copied into the handler, which therefore does not depend on the loop's
        // reference.
        connect(button, &QAbstractButton::clicked, this,
                [this, command = spec.command] { OnCommand(command); });
        button->show();
        m_buttons.push_back(button);
    }
    return imagesSet;
}

bool CCaptionedPane::SetButtonImages()
{
    bool imagesSet = true;
    for (std::size_t index = 0; index < m_buttons.size(); ++index) {
        imagesSet =
            m_buttons[index]->SetBitmapImage(m_specs[index].image, QColor(0, 255, 255)) &&
            imagesSet;
    }
    return imagesSet;
}

void CCaptionedPane::SetBody(QWidget* body)
{
    // The filter sees the body's events before the body does, which lets the pane take a key away
    // from it.
    m_body = body;
    m_body->installEventFilter(this);
    m_body->setContextMenuPolicy(Qt::DefaultContextMenu);
}

// Call this after SetBody, since the proxy is whatever body is set at that moment.
void CCaptionedPane::HandFocusToBody()
{
    m_focusToBody = true;
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_body);
}

int CCaptionedPane::GetCaptionMinimumWidth() const
{
    // A gap of 60 and a title 80 wide give 140. Without a title only the gap counts.
    return m_titleGap + (m_title != nullptr ? m_title->sizeHint().width() : 0);
}

CButtonSSL* CCaptionedPane::GetButtonFor(int commandId) const
{
    // The loop runs over the buttons made, not over the table, so before CreateButtons the answer
    // is null.
    for (std::size_t index = 0; index < m_buttons.size(); ++index) {
        if (m_specs[index].command == commandId)
            return m_buttons[index];
    }
    return nullptr;
}

CButtonSSL* CCaptionedPane::GetButtonAt(int index) const
{
    return index >= 0 && index < static_cast<int>(m_buttons.size())
               ? m_buttons[static_cast<std::size_t>(index)]
               : nullptr;
}

bool CCaptionedPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_body && m_body != nullptr) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // True ends the key here; any other key goes on to the body's own handling.
            if (OnBodyKey(key->key(), key->modifiers()))
                return true;
        } else if (event->type() == QEvent::ContextMenu) {
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            // The menu is built anew for each request, so its enabled states are current, and it
            // is freed once exec returns.
            const std::unique_ptr<QMenu> menu = MakeContextMenu();
            menu->exec(menuEvent->globalPos());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CCaptionedPane::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_focusToBody && m_body != nullptr)
        m_body->setFocus(Qt::OtherFocusReason);
}

void CCaptionedPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOutChildren();
}

void CCaptionedPane::LayOutChildren()
{
    // Nothing to place before every child is made.
    if (m_body == nullptr || m_title == nullptr || m_buttons.size() != m_specs.size())
        return;
    const QRect client = rect();
    // This is one past the last pixel, unlike QRect::right(), which is one less. In a pane 200
    // wide, a button with offset 20 and width 16 starts at 180 and ends before 196.
    const int right = client.left() + client.width();
    for (std::size_t index = 0; index < m_buttons.size(); ++index) {
        const ButtonSpec& spec = m_specs[index];
        m_buttons[index]->setGeometry(right - spec.offset, client.top() + 1, spec.width,
                                      kButtonSize);
    }
    // In a pane narrower than the gap the width would turn negative, so it stops at 0.
    m_title->setGeometry(client.left(), client.top(),
                         std::max(0, right - m_titleGap - client.left()), kCaptionHeight);
    // A client area of 200 by 100 leaves a body of 190 by 77 at (5, 18): 5 pixels go at the left,
    // right and bottom, and the caption's height at the top.
    m_body->setGeometry(client.adjusted(kEdge, kCaptionHeight, -kEdge, -kEdge));
}

void CCaptionedPane::paintEvent(QPaintEvent*)
{
    // Around the children only, so they do not flicker on a resize.
    QRegion region(rect());
    for (const QObject* child : children()) {
        if (const auto* widget = qobject_cast<const QWidget*>(child))
            ExcludeChildFromRegion(this, widget, region);
    }
    QPainter painter(this);
    // With the children cut out of the clip, the fill below touches only the gaps between them.
    painter.setClipRegion(region);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}
