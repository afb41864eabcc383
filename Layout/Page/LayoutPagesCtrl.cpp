/*
 * Turns buttons, menu entries and list keys into command ids and passes them to the layout page
 * through the one switch in OnCommand. The context menu asks the page which entries to enable
 * while it is being built; OnCommand itself asks nothing, so a button or key reaches the page's
 * method whatever the state. The head arrow is the one command that opens a menu, and the entry
 * chosen there comes back through OnCommand.
 */
#include "Layout/Page/LayoutPagesCtrl.h"

#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <memory>

#include "Components/Windows/CommandMenu.h"
#include "Layout/Panes/LayoutPagesListCtrl.h"
#include "Layout/Page/LayoutView.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr int kButtonSize = CCaptionedPane::kButtonSize;
// The arrow belongs to the head button: their offsets, 86 and 70, are 16 apart. Being 10 wide, the
// arrow ends 60 from the right edge, 5 before the page source button at 55.
constexpr int kArrowWidth = 10;
// The caption ends this far short of the right edge, left of the buttons.
constexpr int kTitleGap = 133;

// In member order.
constexpr CCaptionedPane::ButtonSpec kButtons[CLayoutPagesCtrl::kButtonCount] = {
    {CLayoutPagesCtrl::kAddPage, "Adds a new page", 176, 128, kButtonSize},
    {CLayoutPagesCtrl::kDeletePages, "Removes one or more selected pages", 177, 107, kButtonSize},
    {CLayoutPagesCtrl::kEditPageSource, "Edits source of a single selected page", 171, 55,
     kButtonSize},
    {CLayoutPagesCtrl::kEditPageHead, "Edits <head> of a single selected page", 180, 86,
     kButtonSize},
    {CLayoutPagesCtrl::kHeadMenu, nullptr, 198, 70, kArrowWidth},
    {CLayoutPagesCtrl::kEditStylesheet, "Edits the CSS style sheet used on all pages", 181, 39,
     kButtonSize},
    {CLayoutPagesCtrl::kPreviewPage, "Previews selected page", 196, 18, kButtonSize},
};

} // namespace

CLayoutPagesCtrl::CLayoutPagesCtrl(CLayoutView* view)
    : CCaptionedPane(kButtons, kTitleGap), m_view(view)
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
    if (!CreateCaption(QStringLiteral("Pages")))
        return false;
    // The list has no parent until its Create receives this pane.
    m_list = new CLayoutPagesListCtrl();
    if (!m_list->Create(QRect(), this, CLayoutPagesListCtrl::kControlId))
        return false;
    if (!CreateButtons(true))
        return false;
    // HandFocusToBody and LayOutChildren take no argument, so the list is made the body before
    // they run.
    SetBody(m_list);
    HandFocusToBody();
    LayOutChildren();
    show();
    return true;
}

CLayoutView* CLayoutPagesCtrl::GetView() const
{
    VESK_CHECK_INTERNAL(m_view != nullptr);
    return m_view;
}

// Unknown ids are ignored.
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
        // The menu is owned here and lives until exec returns; closing it without a choice runs no
        // command.
        const std::unique_ptr<QMenu> menu = CreateHeadMenu();
        menu->exec(QCursor::pos());
        break;
    }
    default: break;
    }
}

// The enabled states are those of the moment of the call, so a menu kept over a change of
// selection would show old ones; build a new one for each use. The entries' callback holds a
// pointer to this pane, which must outlive the menu.
std::unique_ptr<QMenu> CLayoutPagesCtrl::MakeContextMenu()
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

// These entries are enabled without asking the page, unlike "Edit Head..." in the context menu.
// Header and footer are offered here and have no button of their own.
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

// Returns true for a key it takes, false for the rest.
bool CLayoutPagesCtrl::OnBodyKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Space) {
        OnCommand(kEditPageSource);
        return true;
    }
    if (key == Qt::Key_Delete) {
        // Delete with Shift or Ctrl is taken too but does nothing: Shift+Delete returns true and
        // no page is deleted. Other modifiers, such as the keypad's, do not stop the deletion.
        if ((modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) == 0)
            OnCommand(kDeletePages);
        return true;
    }
    // The plus of the main keyboard lacks KeypadModifier and falls through to false.
    if (key == Qt::Key_Plus && (modifiers & Qt::KeypadModifier) != 0) {
        OnCommand(kAddPage);
        return true;
    }
    return false;
}

void CLayoutPagesCtrl::paintEvent(QPaintEvent* /*event*/)
{
    // The whole pane: the list and the caption cover their parts.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}
