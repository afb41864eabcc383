/*
 * Shows a wrapping, scrolling palette of image buttons and paints their captions itself. AddButton
 * loads the image, makes a child tool button in the viewport and runs Layout, which also runs on
 * every resize and scroll. Layout is the one place that positions buttons; PaintCaptions reads
 * their geometry back, so captions follow without any scroll arithmetic of their own. A click goes
 * through OnCommand to the observers and then to the signal. Metrics should be set before buttons
 * are added, because a button's window gets its size when it is made.
 */
#include "Components/Controls/ButtonPanel.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolButton>

#include "Components/Controls/ControlImages.h"

// One entry per button. The window belongs to the viewport as its Qt parent, so this pointer does
// not own it; RemoveAllButtons deletes it explicitly.
struct CButtonPanel::ButtonInfo {
    QToolButton* window = nullptr;
    QPixmap image;
    unsigned commandId = 0;
    int size = 0;
    // The owner's own value: only SetButtonData and GetButtonData touch it.
    unsigned data = 0;
    QString caption;
};

namespace {

constexpr int kLineStep = 5;
constexpr int kPageStep = 20;
// A button window is its image plus this much on each axis.
constexpr int kButtonPadding = 8;

QPixmap LoadButtonImage(const QString& path, int size, const QPalette& palette)
{
    // A positive size makes the reader scale while it decodes; zero keeps the image's own size. A
    // null result is no error for AddButton, which then makes a button without an icon.
    QImageReader reader(path);
    if (size > 0) {
        reader.setScaledSize(QSize(size, size));
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    return QPixmap::fromImage(MapGreysTo3DColours(image, palette));
}

// The caption's lines in `width`, broken at words; what does not fit in `height` ends the last
// line that fits with an ellipsis, and so does a word wider than the line.
QStringList CaptionLines(const QString& text, const QFont& font, int width, int height)
{
    const QFontMetrics metrics(font);
    // At least one line is kept however low the area is, and the inner max prevents a division by
    // zero. With a height of 28 and a font 13 high, 28 / 13 gives 2 lines.
    const int maxLines = std::max(1, height / std::max(1, metrics.height()));
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it must be set before the line's
        // length is read or the next line is created.
        line.setLineWidth(width);
        // On the last permitted line all the remaining text is taken, not just this line's share,
        // so that the ellipsis appears whenever something is left over.
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart()).simplified();
            lines << metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << metrics.elidedText(text.mid(line.textStart(), line.textLength()).trimmed(),
                                    Qt::ElideRight, width);
    }
    layout.endLayout();
    return lines;
}

} // namespace

CButtonPanel::CButtonPanel(QWidget* parent) : QAbstractScrollArea(parent)
{
    verticalScrollBar()->setSingleStep(kLineStep);
    verticalScrollBar()->setPageStep(kPageStep);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the bar always shown, a change in content height cannot alter the width at which the
    // rows wrap.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

CButtonPanel::~CButtonPanel()
{
    RemoveAllButtons();
}

QFont CButtonPanel::CaptionFont() const
{
    QFont caption = QApplication::font();
    caption.setPointSize(8);
    return caption;
}

int CButtonPanel::AddButton(unsigned commandId, const QString& imagePath, int size,
                            const QString& caption)
{
    auto info = std::make_unique<ButtonInfo>();
    QString path = imagePath;
    path.replace(QRegularExpression(QStringLiteral("\\.ico"),
                                    QRegularExpression::CaseInsensitiveOption),
                 QStringLiteral(".bmp"));
    info->image = LoadButtonImage(path, size, palette());
    info->commandId = commandId;
    info->size = size;
    info->caption = caption;
    // The window must exist before the entry joins the list, since Layout and PaintCaptions
    // dereference it for each entry.
    MakeButtonWindow(*info);
    m_buttons.push_back(std::move(info));
    Layout();
    // Entries are only appended, so an index stays valid until RemoveAllButtons.
    return GetButtonCount() - 1;
}

void CButtonPanel::MakeButtonWindow(ButtonInfo& info)
{
    auto* button = new QToolButton(viewport());
    button->setAutoRaise(true);
    // Clicking a palette button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(info.size, m_imageHeight));
    // Fixed here from the current image height: a later SetLayoutMetrics moves this button but
    // does not resize it.
    button->setFixedSize(info.size + kButtonPadding, m_imageHeight + kButtonPadding);
    if (!info.image.isNull()) {
        button->setIcon(info.image);
    }
    button->setToolTip(info.caption);
    const unsigned id = info.commandId;
    // The id is captured by value, so a click does not depend on the entry.
    connect(button, &QToolButton::clicked, this, [this, id] { OnCommand(id); });
    // A child added to a parent that is already visible stays hidden until shown.
    button->show();
    info.window = button;
}

void CButtonPanel::RemoveAllButtons()
{
    for (auto& info : m_buttons) {
        delete info->window;
    }
    m_buttons.clear();
    viewport()->update();
}

QString CButtonPanel::GetButtonText(int index) const
{
    return index >= 0 && index < GetButtonCount() ? m_buttons[index]->caption : QString();
}

void CButtonPanel::SetButtonData(int index, unsigned value)
{
    if (index >= 0 && index < GetButtonCount()) {
        m_buttons[index]->data = value;
    }
}

unsigned CButtonPanel::GetButtonData(int index) const
{
    return index >= 0 && index < GetButtonCount() ? m_buttons[index]->data : 0;
}

QToolButton* CButtonPanel::GetButtonWindow(int index) const
{
    return index >= 0 && index < GetButtonCount() ? m_buttons[index]->window : nullptr;
}

void CButtonPanel::SetLayoutMetrics(int margin, int imageHeight, int spacing, int captionHeight,
                                    int inset)
{
    m_margin = margin;
    m_imageHeight = imageHeight;
    m_spacing = spacing;
    m_captionHeight = captionHeight;
    m_inset = inset;
}

// Places the buttons row by row, with `bottom` as the lower edge of the current row before
// scrolling. With the default metrics a row is 20 + 2 * (2 + 4) + 16 = 48 high, so the first row's
// buttons start at 48 - 4 - 4 - 20 - 16 = 4, the margin, and the second row's at 52.
void CButtonPanel::Layout()
{
    const int width = viewport()->width();
    const int rowHeight = m_captionHeight + 2 * (m_inset + m_margin) + m_imageHeight;
    if (width <= 0) {
        return;
    }
    const int scroll = verticalScrollBar()->value();
    int bottom = rowHeight;
    int x = m_margin;
    for (auto& info : m_buttons) {
        QToolButton* button = info->window;
        // For buttons 40 wide in a viewport of 100, x runs 4, 46, 88; the third would end at 128,
        // so it wraps to x = 4 in the next row.
        if (x + button->width() > width) {
            x = m_margin;
            bottom += rowHeight;
        }
        button->move(x, bottom - 2 * m_inset - m_margin - m_captionHeight - m_imageHeight - scroll);
        x += button->width() + m_spacing;
    }
    m_totalHeight = bottom;
    // If the new range cuts off the current scroll value, Qt lowers the value, which comes back
    // through scrollContentsBy and lays the buttons out again at the new position.
    verticalScrollBar()->setRange(0, m_totalHeight);
    viewport()->update();
}

void CButtonPanel::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    Layout();
}

// Nothing is shifted by the deltas: Layout recomputes the positions from the scroll bar's value.
void CButtonPanel::scrollContentsBy(int, int)
{
    Layout();
}

bool CButtonPanel::viewportEvent(QEvent* event)
{
    // The viewport's background is already filled when this arrives, and the buttons are child
    // widgets that paint themselves, so the captions are all that is left to draw.
    if (event->type() == QEvent::Paint) {
        PaintCaptions();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CButtonPanel::PaintCaptions()
{
    QPainter painter(viewport());
    painter.setFont(CaptionFont());
    painter.setPen(palette().color(QPalette::Text));
    const QFontMetrics metrics(painter.font());
    for (const auto& info : m_buttons) {
        const QRect button = info->window->geometry();
        // Under the button, a little wider than it, as high as the caption height.
        const int top = button.bottom() + 1 + m_margin - m_inset;
        const QRect area(button.left() - m_inset, top, button.width() + m_margin, m_captionHeight);
        const QStringList lines = CaptionLines(info->caption, painter.font(), area.width(), area.height());
        int y = area.top();
        for (const QString& line : lines) {
            painter.drawText(QRect(area.left(), y, area.width(), metrics.height()),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, line);
            y += metrics.height();
        }
    }
}

void CButtonPanel::OnCommand(unsigned commandId)
{
    // The record lives on the stack: observers may use the pointer only during Notify.
    ButtonPanelNotification record(commandId);
    Notify(&record);
    emit commandChosen(commandId);
}
