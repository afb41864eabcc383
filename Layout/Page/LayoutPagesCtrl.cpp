#include "Layout/Page/LayoutPagesCtrl.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <memory>

#include "Components/Controls/ButtonSSL.h"
#include "Components/Windows/CommandMenu.h"
#include "Components/Controls/TitleCtrl.h"
#include "Layout/Panes/LayoutPagesListCtrl.h"
#include "Layout/Page/LayoutView.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr int kCaptionHeight = 18;
constexpr int kEdge = 5;
constexpr int kButtonSize = 16;
constexpr int kArrowWidth = 10;
// The caption ends this far short of the right edge, left of the buttons.
constexpr int kTitleGap = 133;

struct ButtonSpec {
    int command;
    int image;
    const char* tip;  // null: no tool tip
    int offset;       // left edge, counted from the pane's right edge
    int width;
};

// In member order.
constexpr ButtonSpec kButtons[CLayoutPagesCtrl::kButtonCount] = {
    {CLayoutPagesCtrl::kAddPage, 176, "Adds a new page", 128, kButtonSize},
    {CLayoutPagesCtrl::kDeletePages, 177, "Removes one or more selected pages", 107, kButtonSize},
    {CLayoutPagesCtrl::kEditPageSource, 171, "Edits source of a single selected page", 55,
     kButtonSize},
    {CLayoutPagesCtrl::kEditPageHead, 180, "Edits <head> of a single selected page", 86,
     kButtonSize},
    {CLayoutPagesCtrl::kHeadMenu, 198, nullptr, 70, kArrowWidth},
    {CLayoutPagesCtrl::kEditStylesheet, 181, "Edits the CSS style sheet used on all pages", 39,
     kButtonSize},
    {CLayoutPagesCtrl::kPreviewPage, 196, "Previews selected page", 18, kButtonSize},
};

} // namespace

CLayoutPagesCtrl::CLayoutPagesCtrl(CLayoutView* view) : m_view(view)
{
    VESK_CHECK_ARGS(view != nullptr);
}

CLayoutPagesCtrl::~CLayoutPagesCtrl() = default;

bool CLayoutPagesCtrl::Create(const QRect& rect, QWidget* parent, int id)
{
    if (parent == nullptr)
        return false;
    setParent(parent);
    setProperty("controlId", id);
    setGeometry(rect);
    setFocusPolicy(Qt::StrongFocus);
    m_title = new CTitleCtrl(QStringLiteral("Pages"));
    if (!m_title->Create(this, QRect(0, 0, 10, kCaptionHeight), -1))
        return false;
    m_list = new CLayoutPagesListCtrl();
    if (!m_list->Create(QRect(), this, CLayoutPagesListCtrl::kControlId))
        return false;
    for (int index = 0; index < kButtonCount; ++index) {
        const ButtonSpec& spec = kButtons[index];
        auto* button = new CButtonSSL(QString(), this);
        button->setProperty("controlId", spec.command);
        button->setFixedSize(spec.width, kButtonSize);
        // Cyan marks the image's transparent pixels.
        if (!button->SetBitmapImage(spec.image, QColor(0, 255, 255)))
            return false;
        if (spec.tip != nullptr)
            button->SetToolTipText(QString::fromUtf8(spec.tip));
        connect(button, &QAbstractButton::clicked, this,
                [this, command = spec.command] { OnCommand(command); });
        button->show();
        m_buttons[static_cast<size_t>(index)] = button;
    }
    m_list->installEventFilter(this);
    m_list->setContextMenuPolicy(Qt::DefaultContextMenu);
    setFocusProxy(m_list);
    resizeEvent(nullptr);
    show();
    return true;
}

CLayoutView* CLayoutPagesCtrl::GetView() const
{
    VESK_CHECK_INTERNAL(m_view != nullptr);
    return m_view;
}

void CLayoutPagesCtrl::OnCommand(int id)
{
    CLayoutView* view = GetView();
    switch (id) {
    case kAddPage: view->AddPage(); break;
    case kDeletePages: view->DeletePages(); break;
    case kEditPageSource: view->EditPageSource(); break;
    case kEditPageHead: view->EditPageHead(); break;
    case kEditPageHeader: view->EditPageHeader(); break;
    case kEditPageFooter: view->EditPageFooter(); break;
    case kEditStylesheet: view->EditStylesheet(); break;
    case kPreviewPage: view->PreviewSelectedPages(); break;
    case kCopy: view->Copy(); break;
    case kCut: view->Cut(); break;
    case kPaste: view->Paste(); break;
    case kHeadMenu: {
        const std::unique_ptr<QMenu> menu = CreateHeadMenu();
        menu->exec(QCursor::pos());
        break;
    }
    default: break;
    }
}

std::unique_ptr<QMenu> CLayoutPagesCtrl::CreateContextMenu()
{
    CLayoutView* view = GetView();
    const CommandMenuEntry entries[] = {
        {kAddPage, "&Add Page\t+", view->CanAddPage()},
        {kDeletePages, "D&elete\tDel", view->CanDeletePages()},
        {kEditPageSource, "Ed&it Page Source...\tSpace", view->CanEditPageSource()},
        {kEditPageHead, "Edit Head...", view->CanEditPageHead()},
        {kPreviewPage, "P&review Page...", view->CanPreviewSelectedPages()},
        {kCopy, "&Copy\tCtrl+C", view->CanCopy()},
        {kCut, "Cu&t\tCtrl+X", view->CanCut()},
        {kPaste, "&Paste\tCtrl+V", view->CanPaste()},
    };
    return MakeCommandMenu(this, QStringLiteral("Page PopUp"), entries,
                           [this](int command) { OnCommand(command); });
}

std::unique_ptr<QMenu> CLayoutPagesCtrl::CreateHeadMenu()
{
    const CommandMenuEntry entries[] = {
        {kEditPageHead, "&Edit Page Head....", true},
        {kEditPageHeader, "Edit Page &Header...", true},
        {kEditPageFooter, "Edit Page &Footer...", true},
    };
    return MakeCommandMenu(this, QString(), entries,
                           [this](int command) { OnCommand(command); });
}

bool CLayoutPagesCtrl::OnListKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Space) {
        OnCommand(kEditPageSource);
        return true;
    }
    if (key == Qt::Key_Delete) {
        if ((modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) == 0)
            OnCommand(kDeletePages);
        return true;
    }
    if (key == Qt::Key_Plus && (modifiers & Qt::KeypadModifier) != 0) {
        OnCommand(kAddPage);
        return true;
    }
    return false;
}

bool CLayoutPagesCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (OnListKey(key->key(), key->modifiers()))
                return true;
        } else if (event->type() == QEvent::ContextMenu) {
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            const std::unique_ptr<QMenu> menu = CreateContextMenu();
            menu->exec(menuEvent->globalPos());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CLayoutPagesCtrl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_list != nullptr)
        m_list->setFocus(Qt::OtherFocusReason);
}

int CLayoutPagesCtrl::GetMinimumWidth() const
{
    return kTitleGap + (m_title != nullptr ? m_title->sizeHint().width() : 0);
}

void CLayoutPagesCtrl::resizeEvent(QResizeEvent* event)
{
    if (event != nullptr)
        QWidget::resizeEvent(event);
    if (m_list == nullptr || m_title == nullptr)
        return;
    const QRect client = rect();
    const int right = client.left() + client.width();
    for (int index = 0; index < kButtonCount; ++index) {
        const ButtonSpec& spec = kButtons[index];
        m_buttons[static_cast<size_t>(index)]->setGeometry(right - spec.offset, client.top() + 1,
                                                           spec.width, kButtonSize);
    }
    m_title->setGeometry(client.left(), client.top(),
                         std::max(0, right - kTitleGap - client.left()), kCaptionHeight);
    m_list->setGeometry(client.adjusted(kEdge, kCaptionHeight, -kEdge, -kEdge));
}

void CLayoutPagesCtrl::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}
