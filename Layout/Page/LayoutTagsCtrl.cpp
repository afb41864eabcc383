/*
 * Sets up the element tree with its caption and buttons, and handles the commands that
 * CElementsTreePane does not get. Create makes the tree first and registers it with the base class
 * before the focus is handed over. Commands from buttons and the context menu meet in OnCommand,
 * which calls the layout page for adding, source editing and finding an included element, and
 * leaves the others to the base class. The context menu mixes this pane's entries with those the
 * base class supplies.
 */
#include "Layout/Page/LayoutTagsCtrl.h"

#include <QMenu>

#include "Layout/Panes/LayoutTagsTreeCtrl2.h"
#include "Layout/Page/LayoutView.h"
#include "Shared/Base/VeskException.h"

namespace {

using ButtonSpec = CCaptionedPane::ButtonSpec;
constexpr int kButtonSize = CCaptionedPane::kButtonSize;

// In the order the buttons are made; the offsets place them from the right. The move-down
// arrow is image 1170: image 170 is the copy picture of the text panes.
constexpr ButtonSpec kButtons[CLayoutTagsCtrl::kButtonCount] = {
    {CLayoutTagsCtrl::kAddCommand, "Adds a new layout element", 165, 191, kButtonSize},
    {CLayoutTagsCtrl::kDeleteCommand, "Removes one or more selected layout elements", 164, 170,
     kButtonSize},
    {CLayoutTagsCtrl::kMoveLeftCommand, "Moves one or more selected layout elements to the left",
     166, 149, kButtonSize},
    {CLayoutTagsCtrl::kMoveRightCommand,
     "Moves one or more selected layout elements to the right", 168, 128, kButtonSize},
    {CLayoutTagsCtrl::kMoveUpCommand, "Moves up one or more selected layout elements", 169, 107,
     kButtonSize},
    {CLayoutTagsCtrl::kMoveDownCommand, "Moves down one or more selected layout elements", 1170,
     86, kButtonSize},
    {CLayoutTagsCtrl::kEditSourceCommand, "Edits source of a single selected layout element", 171,
     65, kButtonSize},
    {CLayoutTagsCtrl::kCollapseAllCommand, "Collapses all tree items", 183, 18, kButtonSize},
    {CLayoutTagsCtrl::kExpandAllCommand, "Expands all tree items", 182, 39, kButtonSize},
};

// The title ends 5 pixels left of the add button.
constexpr int kTitleGap = 196;

} // namespace

// The same page goes to the base class and into m_view, so commands handled at either level reach
// one page.
CLayoutTagsCtrl::CLayoutTagsCtrl(CLayoutView* view)
    : CElementsTreePane(view, kButtons, kTitleGap, kEditSourceCommand), m_view(view)
{
}

CLayoutTagsCtrl::~CLayoutTagsCtrl() = default;

// A failure of the tree or the caption returns at once, before the pane is shown.
bool CLayoutTagsCtrl::Create(const LayoutObjectTemplateList* templates, const QRect& rect,
                             QWidget* parent, int controlId)
{
    setParent(parent);
    setProperty("controlId", controlId);
    setGeometry(rect);
    m_tree = new CLayoutTagsTreeCtrl2();
    if (!m_tree->Create(templates, QRect(), this, kTreeId))
        return false;
    if (!CreateCaption(QStringLiteral("Elements")))
        return false;
    (void)CreateButtons(false);
    m_tree->setFrameShadow(QFrame::Sunken);
    // Must come before HandFocusToBody, which takes no argument and relies on what has been
    // registered.
    SetTree(m_tree);
    // The result is kept and not acted on at once: when the images fail, the pane still gets its
    // focus handling and is shown, and false goes to the caller, where
    // CLayoutPageEditorCtrl::Create stops.
    const bool imagesSet = SetButtonImages();
    HandFocusToBody();
    show();
    return imagesSet;
}

CLayoutView* CLayoutTagsCtrl::GetView() const
{
    VESK_CHECK_INTERNAL(m_view != nullptr);
    return m_view;
}

// The page is fetched before the switch, so a missing page is an internal failure even for
// commands that the base class handles.
void CLayoutTagsCtrl::OnCommand(int commandId)
{
    CLayoutView* view = GetView();
    switch (commandId) {
    case kAddCommand: view->ShowAddElementDialog(); break;
    case kEditSourceCommand: view->EditElementSource(); break;
    // Has no button in kButtons; the context menu is where this pane offers it.
    case kFindIncludedCommand: view->FindIncludedElement(); break;
    default: CElementsTreePane::OnCommand(commandId); break;
    }
}

// The entries are gathered in a vector because the base class adds its own to the same list; the
// order of these calls matters for the order of the menu. Whether an entry is enabled is asked at
// this moment, so the menu should be built anew for each use.
std::unique_ptr<QMenu> CLayoutTagsCtrl::MakeContextMenu()
{
    CLayoutView* view = GetView();
    std::vector<CommandMenuEntry> entries = {
        {kAddCommand, "&Add Element...\t+", view->CanAddElement()},
    };
    AddClipboardEntries(entries);
    entries.push_back(
        {kFindIncludedCommand, "&Find Included Element", view->CanFindIncludedElement()});
    AddMoveEntries(entries);
    entries.push_back(
        {kEditSourceCommand, "Ed&it Source...\tSpace", view->CanEditElementSource()});
    return MakeCommandMenu(this, QStringLiteral("Layout Element Popup"), entries,
                           [this](int command) { OnCommand(command); });
}
