/*
 * Supplies the button table, the command handling and the context menu that make the general
 * CElementsTreePane into the content page's tree pane. Menu choices and the keypad asterisk go
 * through OnCommand by id; it calls the page for the content commands and leaves other ids to the
 * base. The page also answers which insertions are possible, both for the menu's enabled states
 * and for AddElement's choice.
 */
#include "Content/Page/ContentTagsCtrl.h"

#include <QMenu>

#include "Content/Page/ContentPage.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "Shared/Base/VeskException.h"

namespace {

using ButtonSpec = CCaptionedPane::ButtonSpec;
constexpr int kButtonSize = CCaptionedPane::kButtonSize;

// In the order the buttons are made; the offsets place them from the right.
constexpr ButtonSpec kButtons[CContentTagsCtrl::kButtonCount] = {
    {CContentTagsCtrl::kTemplateCommand, "Adds a template tag", 221, 212, kButtonSize},
    {CContentTagsCtrl::kAddCommand, "Adds a new content element", 165, 233, kButtonSize},
    {CContentTagsCtrl::kDeleteCommand, "Removes one or more selected content elements", 164, 191,
     kButtonSize},
    {CContentTagsCtrl::kMoveLeftCommand,
     "Moves one or more selected content elements to the left", 166, 170, kButtonSize},
    {CContentTagsCtrl::kMoveRightCommand,
     "Moves one or more selected content elements to the right", 168, 149, kButtonSize},
    {CContentTagsCtrl::kMoveUpCommand, "Moves up one or more selected content elements", 169, 128,
     kButtonSize},
    {CContentTagsCtrl::kMoveDownCommand, "Moves down one or more selected content elements", 1170,
     107, kButtonSize},
    {CContentTagsCtrl::kContentSourceCommand, "Edits content XML source", 171, 86, kButtonSize},
    {CContentTagsCtrl::kElementSourceCommand, "Edits source of a single selected content element",
     197, 65, kButtonSize},
    {CContentTagsCtrl::kExpandAllCommand, "Expands all tree items", 182, 39, kButtonSize},
    {CContentTagsCtrl::kCollapseAllCommand, "Collapses all tree items", 183, 18, kButtonSize},
};

// The title ends 5 pixels left of the leftmost button.
constexpr int kTitleGap = 238;

} // namespace

// The table and the gap have static storage, so the base can refer to them for the pane's whole
// life. Offsets step by 21, with 26 between 65 and 39 to set the last two buttons apart. In a 400
// pixel pane the leftmost button, offset 233, starts at 167 and the title ends at 162.
CContentTagsCtrl::CContentTagsCtrl(CContentPage* page)
    : CElementsTreePane(page, kButtons, kTitleGap, kElementSourceCommand), m_page(page)
{
}

CContentTagsCtrl::~CContentTagsCtrl() = default;

bool CContentTagsCtrl::Create(const QRect& rect, QWidget* parent, int controlId)
{
    setParent(parent);
    setProperty("controlId", controlId);
    setGeometry(rect);
    m_tree = new CContentTagsTreeCtrl();
    if (!m_tree->Create(QRect(), this, kTreeId))
        return false;
    if (!CreateCaption(QStringLiteral("Elements Tree")))
        return false;
    // A missing image leaves its button blank.
    (void)CreateButtons(true);
    // The base gets the tree only after the tree and the caption were made, so a Create that
    // returned false has not handed it over.
    SetTree(m_tree);
    show();
    return true;
}

CContentPage* CContentTagsCtrl::GetPage() const
{
    VESK_CHECK_INTERNAL(m_page != nullptr);
    return m_page;
}

void CContentTagsCtrl::AddElement()
{
    // At most one call is made. A selection that allows a sibling and an append, but no child,
    // gets the sibling; one that allows none of them changes nothing.
    CContentPage* page = GetPage();
    if (page->CanAddChildElement())
        page->AddChildElement();
    else if (page->CanInsertSiblingElement())
        page->InsertSiblingElement();
    else if (page->CanAppendElement())
        page->AppendElement();
}

void CContentTagsCtrl::OnCommand(int commandId)
{
    CContentPage* page = GetPage();
    switch (commandId) {
    case kTemplateCommand: page->OpenTemplatesWindow(); break;
    case kAddCommand: AddElement(); break;
    // This and the next two commands call the page without asking first whether the insertion is
    // possible, unlike kAddCommand.
    case kInsertChildCommand: page->AddChildElement(); break;
    case kInsertSiblingCommand: page->InsertSiblingElement(); break;
    case kAppendCommand: page->AppendElement(); break;
    case kContentSourceCommand: page->EditContentSource(); break;
    case kElementSourceCommand: page->EditElementSource(); break;
    default: CElementsTreePane::OnCommand(commandId); break;
    }
}

std::unique_ptr<QMenu> CContentTagsCtrl::MakeContextMenu()
{
    CContentPage* page = GetPage();
    // The enabled states are read now, so a menu has to be made anew after the selection changes.
    // In a Qt menu the text after a tab is only displayed as the shortcut and binds no key; keys
    // are handled in OnBodyKey.
    std::vector<CommandMenuEntry> entries = {
        {kInsertChildCommand, "&Insert Child\t+", page->CanAddChildElement()},
        {kInsertSiblingCommand, "Insert &Sibling\t*", page->CanInsertSiblingElement()},
        {kAppendCommand, "&Append Element", page->CanAppendElement()},
    };
    AddClipboardEntries(entries);
    AddMoveEntries(entries);
    entries.push_back(
        {kElementSourceCommand, "Ed&it Source...\tSpace", page->HasSingleSelection()});
    // The callback holds a pointer to this pane, so the caller, who owns the menu, must not let it
    // run a command after the pane is gone.
    return MakeCommandMenu(this, QStringLiteral("Content Element Popup"), entries,
                           [this](int command) { OnCommand(command); });
}

bool CContentTagsCtrl::OnBodyKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Only the keypad's asterisk inserts a sibling; one typed on the main keys goes to the base
    // like any other key.
    if (key == Qt::Key_Asterisk && (modifiers & Qt::KeypadModifier) != 0) {
        OnCommand(kInsertSiblingCommand);
        return true;
    }
    return CElementsTreePane::OnBodyKey(key, modifiers);
}
