/*
 * Runs the layout page: it binds a site document's layout and stylesheet to the page, builds the
 * panes inside nested splits, and turns menu actions and pane reports into undoable commands.
 * BuildPage loads the templates and then makes the panes, and WirePanes ties them to two shared
 * selections, one of pages and one of elements. Reports from the panes come back through Update,
 * which sorts them by sender; the handlers build a command and run it. Pending pane edits are
 * committed before a source dialog opens and before the document is stored, so that neither works
 * from stale text.
 */
#include "Layout/Page/LayoutView.h"

#include <QResizeEvent>

#include "Components/Windows/Splitter.h"
#include "Content/Commands/CutClipboardCmd.h"
#include "Content/Commands/MoveElementCmd.h"
#include "Layout/Commands/DeleteElementLayoutCmd.h"
#include "Layout/Commands/PasteClipboardLayoutCmd.h"
#include "Layout/Dialogs/FindLayoutElementDialog.h"
#include "Layout/Page/HtmlPresenter.h"
#include "Layout/Page/LayoutEditorCtrl.h"
#include "Layout/Page/LayoutPageEditorCtrl.h"
#include "Layout/Page/LayoutPagesCtrl.h"
#include "Layout/Panes/LayoutPagesListCtrl.h"
#include "Layout/Panes/LayoutPropertyCtrl.h"
#include "Layout/Panes/LayoutTagPropertiesCtrl.h"
#include "Layout/Panes/LayoutTagTextCtrl.h"
#include "Layout/Page/LayoutTagsCtrl.h"
#include "Layout/Panes/LayoutTagsTreeCtrl2.h"
#include "Layout/Panes/LayoutTemplatesListCtrl.h"
#include "Layout/Panes/LayoutTextEditorCtrl.h"
#include "Components/Editor/XmlEditorCtrl.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Desktop/Clipboard.h"
#include "Shared/Model/DocumentUpdateScope.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Model/LayoutDocument.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/LayoutModel/PageFromImport.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Xml/Xml.h"

// The base gets a fresh CLayoutDocument, which GetLayoutDocument relies on later. The active
// properties take the address of m_templates, whose contents BuildPage loads afterwards, so the
// list must stay the same object for the life of the page. The finder is given a callback that
// moves the focus to the element tree.
CLayoutView::CLayoutView(QWidget* parent)
    : CEditingPage(CVeskElementPtr(new CLayoutDocument()), parent),
      m_pagesSelection(new CVeskSelection()),
      m_elementsSelection(new CVeskSelection()),
      m_stylesheet(new CVeskElement()),
      m_activeProperties(kFocusGroup, &m_templates),
      m_finder([this] { FocusElementsPane(); })
{
    m_activeProperties.SetSelectionInfo(&m_selectionInfo);
    // The page reads the pages selection's changes (nothing to do yet, but a pane may need
    // it later).
    m_pagesSelection->Attach(this);
}

CLayoutView::~CLayoutView()
{
    // The ratios are read from the live splits, so this has to come before the delete below, which
    // takes the inner splits and the panes along as children of the outer one.
    SaveSplitterRatios();
    // The panes watch the page's members: they go first.
    delete m_pagesSplit;
    // resizeEvent and SaveSplitterRatios test this pointer, and null makes both do nothing once
    // the panes are gone.
    m_pagesSplit = nullptr;
}

bool CLayoutView::BuildPage()
{
    // The chain fixes the order and stops at the first failure. Templates come before CreatePanes,
    // which hands them to the page editor pane. CreatePanes returns true even when a single pane
    // could not be made, so false here means that the accelerators or the templates did not load.
    return LoadAccelerators() && LoadLayoutObjectTemplates(m_templates) && CreatePanes();
}

CLayoutDocument* CLayoutView::GetLayoutDocument() const
{
    // m_document is held by its general element type. The constructor put a CLayoutDocument there,
    // so a failed cast is an internal failure and callers need no null test.
    auto* document = dynamic_cast<CLayoutDocument*>(m_document.Get());
    VESK_CHECK_INTERNAL(document != nullptr);
    return document;
}

// Switches the page to another project. The order matters: undo steps and selections go first,
// because they refer to elements of the old project, then the layout and the stylesheet are bound
// anew. A null document is refused before anything is touched.
void CLayoutView::SetDocument(const CXmlNode& siteDocument)
{
    VESK_CHECK_ARGS(!siteDocument.IsNull());
    m_undoStack.Clear();
    m_selectionInfo.ClearAllSelections();
    // The selection info clears only what panes registered with it; the page's own two are
    // cleared as well, so no element of the previous project stays selected.
    m_pagesSelection->Clear();
    m_elementsSelection->Clear();
    // A site document without a layout part gets one here, so the page has a root to bind even for
    // an empty project. The stylesheet below is treated alike.
    const CXmlNode layout = GetOrCreateLayoutElement(siteDocument);
    VESK_CHECK_INTERNAL(!layout.IsNull());
    {
        CLayoutDocument* document = GetLayoutDocument();
        CDocumentUpdateScope update(document);
        // Let go of the previous project's parts first: re-binding a bound element puts the
        // new part in the old one's place, which would carry it off into the old document.
        document->AttachRootNode(CXmlNode());
        document->AttachRootNode(layout);
    }
    const CXmlNode stylesheet = GetOrCreateStylesheetElement(siteDocument);
    VESK_CHECK_INTERNAL(!stylesheet.IsNull());
    // Same two steps as for the layout: the null node lets go of the old stylesheet, so the new
    // one is not put in its place in the old document. The CVeskElement object itself stays the
    // same, and OnSourceEdited recognises the stylesheet by that pointer.
    m_stylesheet->SetXmlElement(CXmlNode());
    m_stylesheet->SetXmlElement(stylesheet);
    // Comes last, so that nothing done while binding leaves the newly opened project marked as
    // changed.
    SetModified(false);
}

// Puts clones of the layout and the stylesheet into the site document. The live elements stay with
// the page, so editing can go on after a save. The strip flag is passed on to both clones alike.
bool CLayoutView::StoreToDocument(const CXmlNode& siteDocument, bool strip)
{
    if (siteDocument.IsNull())
        return false;
    // The parts already in the document are taken out first; otherwise saving twice into the same
    // document would leave it with two layouts and two stylesheets.
    RemoveLayoutElement(siteDocument);
    RemoveStylesheetElement(siteDocument);
    // Text still being typed in a pane is not in the elements yet. It has to be committed before
    // the clones are made, or the saved project would lack it.
    CommitPaneEdits();
    const CXmlNode layout = GetLayoutDocument()->CloneXmlElement(strip);
    if (layout.IsNull())
        return false;
    AppendWebsitePart(layout, siteDocument);
    AppendWebsiteChild(m_stylesheet->CloneXmlElement(strip), siteDocument);
    return true;
}

// Builds a page from a document that is already parsed and adds it to the layout. Both checks come
// before the modified flag is set, so a refused import leaves the page's state as it was.
void CLayoutView::ImportWebPage(const CXmlNode& importedDocument, const std::string& fileName)
{
    VESK_CHECK_ARGS(!importedDocument.IsNull());
    const CXmlNode root = importedDocument.GetDocumentElement();
    VESK_CHECK_INTERNAL(!root.IsNull());
    // Set first: a page that fails half-way stays in the layout, and is a change too. The
    // import is no step of its own, so undoing later steps must not count as unmodified.
    m_modified = true;
    m_undoStack.ForgetSavedPosition();
    CLayoutDocument* document = GetLayoutDocument();
    CDocumentUpdateScope update(document);
    BuildPageFromImport(CVeskElementPtr(new CVeskElement(root)), fileName.c_str(), document,
                        m_templates);
}

// Appends to ids without clearing it, so callers pass an empty vector. True means that there is a
// selection object, not that a page is selected: with no page selected the result is true and ids
// stays empty. CanPreviewSelectedPages therefore tests both.
bool CLayoutView::GetSelectedPageIds(std::vector<std::string>* ids) const
{
    if (m_pagesSelection.Get() == nullptr)
        return false;
    for (auto it = m_pagesSelection->Begin(); it != m_pagesSelection->End(); ++it)
        ids->push_back((*it)->GetProperty("id"));
    return true;
}

// An id that is not in the document is ignored and the current selection stays.
void CLayoutView::SelectElementById(int id)
{
    const CVeskElementPtr element = m_document->FindElementById(id);
    if (element.Get() == nullptr)
        return;
    // A page is selected in the pages selection alone. Any other element needs its page selected
    // as well, which SelectWithPage does.
    if (IsPageElement(element->GetXmlElement())) {
        m_pagesSelection->Select(element, true, true);
        FocusPagesPane();
        return;
    }
    SelectWithPage(element);
}

// --- Panes, Edit operations, drops and notifications ---
namespace {

// Ratios are stored as integers, in hundred-thousandths.
constexpr double kRatioScale = 100000.0;

// Control ids of the splits and panes.
constexpr int kPagesSplitId = 122;
constexpr int kAttributesSplitId = 123;
constexpr int kTextSplitId = 125;
constexpr int kPagesPaneId = 1020;
constexpr int kAttributesPaneId = 1025;
constexpr int kPageEditorPaneId = 208;
constexpr int kTextPaneId = 108;

} // namespace

namespace {

// A pane that cannot be made (its images missing from the program folder, say) leaves its
// place empty rather than the whole page.
template <typename TPane, typename TCreate>
TPane* MakePane(TPane* pane, TCreate create)
{
    // The callback reports success as a bool. On failure the pane is deleted and null ends up in
    // the page's member, which is why the page tests its pane pointers before using them.
    if (create(pane))
        return pane;
    delete pane;
    return nullptr;
}

} // namespace

// Parents are made before their children: a split is created before the panes and splits that name
// it as parent, and SetPanes follows once both sides are known. Either side may be null if its
// pane failed. The stored integer is divided by the scale, so 25000 in the settings gives a ratio
// of 0.25.
bool CLayoutView::CreatePanes()
{
    // The pages pane beside the rest; the rest is the editor column beside the attributes
    // pane, and the editor column is the page editor above the element text.
    m_pagesSplit = new CSplitter(GetConfigInt(kConfigLayoutLayoutPageSplitter2Ratio) / kRatioScale);
    m_pagesSplit->SetSplitStyle(CSplitter::kVertical);
    m_pagesSplit->Create(this, rect(), kPagesSplitId);
    m_attributesSplit =
        new CSplitter(GetConfigInt(kConfigLayoutLayoutPageSplitter3Ratio) / kRatioScale);
    m_attributesSplit->SetSplitStyle(CSplitter::kVertical);
    m_attributesSplit->Create(m_pagesSplit, QRect(), kAttributesSplitId);
    m_pagesPane = MakePane(new CLayoutPagesCtrl(this), [this](CLayoutPagesCtrl* pane) {
        return pane->Create(QRect(2, 30, 198, 360), m_pagesSplit, kPagesPaneId);
    });
    m_pagesSplit->SetPanes(m_pagesPane, m_attributesSplit);
    // At its default share of a small window the pane would hide its caption and first
    // buttons behind the others.
    if (m_pagesPane != nullptr)
        m_pagesSplit->SetMinimumFirstLength(m_pagesPane->GetMinimumWidth());

    m_textSplit = new CSplitter(GetConfigInt(kConfigLayoutLayoutPageSplitter5Ratio) / kRatioScale);
    m_textSplit->Create(m_attributesSplit, QRect(), kTextSplitId);
    m_pageEditorPane =
        MakePane(new CLayoutPageEditorCtrl(this), [this](CLayoutPageEditorCtrl* pane) {
            return pane->Create(&m_templates, QRect(225, 22, 375, 368), m_textSplit,
                                kPageEditorPaneId, font());
        });
    m_attributesPane =
        MakePane(new CLayoutTagPropertiesCtrl(), [this](CLayoutTagPropertiesCtrl* pane) {
            const QFont pageFont = font();
            return pane->Create(m_attributesSplit, QRect(810, 22, 140, 178), kAttributesPaneId,
                                &pageFont);
        });
    m_textPane = MakePane(new CLayoutTagTextCtrl(), [this](CLayoutTagTextCtrl* pane) {
        return pane->Create(m_textSplit, QRect(810, 220, 140, 170), kTextPaneId);
    });
    m_attributesSplit->SetPanes(m_textSplit, m_attributesPane);
    m_textSplit->SetPanes(m_pageEditorPane, m_textPane);

    // Wiring needs the final pane pointers, among them the element tree inside the page editor
    // pane, so it follows the last MakePane.
    WirePanes();
    // The page may already have its size by now, and then no resizeEvent would follow to fit the
    // new splits to it.
    m_pagesSplit->setGeometry(rect());
    return true;
}

// Registers the panes as sources of selections and focus, and links the page with the attribute
// list and the text editor. A pane that could not be made is skipped together with its wiring, and
// the others still work.
void CLayoutView::WirePanes()
{
    // The pages list is the source of the pages selection; the element tree that of the
    // elements selection, which falls back to the pages selection when it is empty.
    if (m_pagesPane != nullptr) {
        CLayoutPagesListCtrl* list = m_pagesPane->GetList();
        list->Init(m_document, m_pagesSelection);
        // The empty last argument means that the pages list has no other selection to fall back
        // on; it is itself the fallback for the tree and the overview.
        m_selectionInfo.AddSelection(list, m_pagesSelection, CSharedPointer<CVeskSelection>());
        // The list joins both focus groups. kFocusGroup is the one Copy, Cut and drops ask, so
        // they can act on pages too; the tree below joins that group alone.
        m_selectionInfo.GetFocus().AddSource(list, kPagesFocusGroup);
        m_selectionInfo.GetFocus().AddSource(list, kFocusGroup);
    }
    if (CLayoutTagsTreeCtrl2* tree = GetElementTree()) {
        m_elementsSelection->SetSource(m_document, tree);
        tree->Bind(m_pagesSelection, m_document, m_elementsSelection);
        m_selectionInfo.AddSelection(tree, m_elementsSelection, m_pagesSelection);
        m_selectionInfo.GetFocus().AddSource(tree, kFocusGroup);
    }
    // Page overview.
    WireOverview();

    // The attribute list and the text editor show the selected elements' attributes and
    // commit pending edits when the page asks; the page runs what they report.
    if (m_attributesPane != nullptr) {
        CLayoutPropertyCtrl* attributes = m_attributesPane->GetPropertyList();
        attributes->SetActiveProperties(&m_activeProperties);
        // The two calls link opposite directions. This one makes the list an observer of the page;
        // the next makes the page an observer of the list, and without it the list's records would
        // not reach Update. The text editor below is linked the same way.
        Attach(attributes);
        attributes->Attach(this);
    }
    if (m_textPane != nullptr) {
        CLayoutTextEditorCtrl* text = m_textPane->GetEditor();
        text->ObserveProperties(&m_activeProperties);
        Attach(text);
        text->Attach(this);
    }
}

// Null when the page editor pane or the elements pane inside it is missing, so callers test the
// result.
CLayoutTagsTreeCtrl2* CLayoutView::GetElementTree() const
{
    if (m_pageEditorPane == nullptr || m_pageEditorPane->GetElementsPane() == nullptr)
        return nullptr;
    return m_pageEditorPane->GetElementsPane()->GetTree();
}

void CLayoutView::SaveSplitterRatios()
{
    // Nothing is written unless all three splits exist, so a page whose panes were not built
    // leaves the saved ratios alone.
    if (m_pagesSplit == nullptr || m_attributesSplit == nullptr || m_textSplit == nullptr)
        return;
    // The cast cuts off the fraction: a ratio of 0.25 is stored as 25000, and 0.333339 as 33333,
    // which CreatePanes reads back as 0.33333.
    SetConfigInt(static_cast<int>(m_pagesSplit->GetRatio() * kRatioScale),
                 kConfigLayoutLayoutPageSplitter2Ratio);
    SetConfigInt(static_cast<int>(m_attributesSplit->GetRatio() * kRatioScale),
                 kConfigLayoutLayoutPageSplitter3Ratio);
    SetConfigInt(static_cast<int>(m_textSplit->GetRatio() * kRatioScale),
                 kConfigLayoutLayoutPageSplitter5Ratio);
}

void CLayoutView::resizeEvent(QResizeEvent* event)
{
    CVeskViewPage::resizeEvent(event);
    // A resize can arrive before CreatePanes has run, hence the test. Sizing the outer split is
    // enough, as the inner splits lie within it.
    if (m_pagesSplit != nullptr)
        m_pagesSplit->setGeometry(rect());
}

// The pages list, the element tree and the overview share this group, so the result may hold pages
// or elements depending on where the focus is.
CSharedPointer<CVeskSelection> CLayoutView::GetFocusedSelection() const
{
    return m_selectionInfo.GetFocusedSelection(kFocusGroup);
}

void CLayoutView::FocusPagesPane()
{
    if (m_pagesPane != nullptr)
        m_pagesPane->GetList()->setFocus(Qt::OtherFocusReason);
}

void CLayoutView::FocusElementsPane()
{
    if (CLayoutTagsTreeCtrl2* tree = GetElementTree())
        tree->setFocus(Qt::OtherFocusReason);
}

void CLayoutView::Copy()
{
    // Fetched once, so that the test and the copy act on the same selection. The result of the
    // copy is dropped because the document is not changed either way.
    const CSharedPointer<CVeskSelection> selection = GetFocusedSelection();
    if (selection.Get() != nullptr && CanCopyElementsToClipboard(selection))
        (void)CopyElementsToClipboard(kLayoutElementClipboardFormat, selection, true, true);
}

bool CLayoutView::CanCopy() const { return CanCopyElementsToClipboard(GetFocusedSelection()); }

namespace {

// Cut and CanCut both build their command here, so the menu state and the action follow the same
// rule. Removal is done by the layout's own delete command, and the focus group decides what is
// cut.
std::unique_ptr<CVeskCommand> MakeCutCommand(CVeskSelectionInfo* selectionInfo)
{
    return std::make_unique<CCutClipboardCmd<CDeleteElementLayoutCmd>>(
        kLayoutElementClipboardFormat, selectionInfo, CLayoutView::kFocusGroup, true, true);
}

} // namespace

// One factory for both ways of pasting: Paste inserts inside the target from the element clipboard
// format, while DropElements passes the drop position and the drag-and-drop format.
std::unique_ptr<CVeskCommand> CLayoutView::MakePasteCommand(int insertMode,
                                                             const char* formatName) const
{
    // The command takes a non-const pointer to the selection info, though building it and asking
    // CanExecute is all that the const callers do. The other Can methods cast for the same reason.
    auto* self = const_cast<CLayoutView*>(this);
    return std::make_unique<CPasteClipboardLayoutCmd>(m_document, &self->m_selectionInfo,
                                                      &m_templates, m_pagesSelection,
                                                      m_elementsSelection, insertMode, formatName);
}

void CLayoutView::Cut() { ExecuteCommand(MakeCutCommand(&m_selectionInfo)); }

bool CLayoutView::CanCut() const
{
    auto* self = const_cast<CLayoutView*>(this);
    return MakeCutCommand(&self->m_selectionInfo)->CanExecute();
}

void CLayoutView::Paste()
{
    ExecuteCommand(MakePasteCommand(static_cast<int>(LayoutInsertMode::Inside),
                                    kLayoutElementClipboardFormat));
}

bool CLayoutView::CanPaste() const
{
    return MakePasteCommand(static_cast<int>(LayoutInsertMode::Inside),
                            kLayoutElementClipboardFormat)
        ->CanExecute();
}

// Opens the search dialog with the page ids in the order of the pages list. The ids and the finder
// are members, so FindNext can continue the search after the dialog has closed.
void CLayoutView::Find()
{
    // Cleared first, so that ids from an earlier search do not stay; without a pages pane the list
    // remains empty.
    m_findPageIds.clear();
    if (m_pagesPane != nullptr)
        m_pagesPane->GetList()->GetPageIdsInOrder(&m_findPageIds);
    CFindLayoutElementDialog dialog(this, m_document, &m_findPageIds, false, &m_finder,
                                    m_pagesSelection, m_elementsSelection);
    dialog.exec();
}

bool CLayoutView::CanFind() const { return m_finder.CanFind(); }

// Continues with the finder the dialog used. The message appears when the finder reports no
// further hit.
void CLayoutView::FindNext()
{
    if (!m_finder.SearchNext())
        ShowMessageBox("No more matches", MB_OK);
}

bool CLayoutView::CanFindNext() const { return m_finder.HasFound(); }

// Selects an element together with the page that holds it. If no page is found, an error is shown
// and both selections and the focus stay as they are.
void CLayoutView::SelectWithPage(const CVeskElementPtr& element)
{
    CVeskElementPtr page;
    if (!GetPageOfElement(element, &page)) {
        ShowErrorText("%s");
        return;
    }
    // The page comes first because the element tree is bound to the pages selection; the element
    // is then selected within the page now shown.
    m_pagesSelection->Select(page, true, true);
    m_elementsSelection->Select(element, true, true);
    FocusElementsPane();
}

bool CLayoutView::CanFindIncludedElement() const
{
    // The count is tested before Begin is dereferenced, since an empty selection has no first
    // element. Several selected elements are refused too, as there would be no single one to
    // follow.
    if (m_elementsSelection->GetCount() != 1)
        return false;
    const CVeskElementPtr element = *m_elementsSelection->Begin();
    return element.Get() != nullptr && element->GetTagName() == "kx:include-statement";
}

// Jumps from an include statement to the element it includes. It repeats its own Can test because
// the pane's buttons are never disabled.
void CLayoutView::FindIncludedElement()
{
    if (!CanFindIncludedElement())
        return;
    const CVeskElementPtr statement = *m_elementsSelection->Begin();
    const std::string id = statement->GetProperty("included-element-id");
    const std::string expression =
        FormatString("//kx:layout//*[@%s = '%s' and name() = '%s']", "id", id.c_str(),
                     "kx:included-element");
    std::vector<CVeskElementPtr> found;
    m_document->SelectElements(expression, &found);
    // An id without a matching element ends here without a message. If there are several matches,
    // the first one is used.
    if (found.empty())
        return;
    VESK_CHECK_INTERNAL(found.front().Get() != nullptr);
    SelectWithPage(found.front());
}

// Moves or copies the dragged elements to a place relative to the target. The work is one move
// command with the paste inside it, so a drop is undone in one step.
void CLayoutView::DropElements(int targetId, int position, bool move)
{
    // The position comes in as a plain int, so it is held to the range from Before to Inside
    // before it is used as an insert mode.
    if (m_document.Get() == nullptr || position < static_cast<int>(LayoutInsertMode::Before) ||
        position > static_cast<int>(LayoutInsertMode::Inside))
        return;
    std::unique_ptr<CVeskCommand> paste = MakePasteCommand(position, kDragDropClipboardFormat);
    const CVeskElementPtr target = m_document->FindElementById(targetId);
    if (target.Get() == nullptr)
        return;
    // The move command takes over the paste command. Its last argument is the reverse of move: a
    // drop with move false passes true.
    ExecuteCommand(std::make_unique<CMoveElementCmd<CDeleteElementLayoutCmd>>(
        target, &m_selectionInfo, kDragDropClipboardFormat, kFocusGroup, std::move(paste), !move));
    if (m_pageEditorPane != nullptr)
        m_pageEditorPane->update();
}

// Receives the notifications of everything the page is attached to. The sender's type picks the
// handler and the first match wins; a sender of another kind is ignored. The handlers then check
// the record's own type and code, so a new kind of record has to be added there.
void CLayoutView::Update(NotificationRecord* record)
{
    if (record == nullptr)
        return;
    CSubject* sender = record->sender;
    if (dynamic_cast<CLayoutPropertyCtrl*>(sender) != nullptr)
        OnPropertyListNotify(record);
    else if (dynamic_cast<CLayoutTemplatesListCtrl*>(sender) != nullptr)
        OnTemplatesListNotify(record);
    else if (dynamic_cast<CXmlEditorCtrl*>(sender) != nullptr)
        OnSourceEdited(dynamic_cast<XmlSourceRecord*>(record));
    else if (dynamic_cast<CLayoutTextEditorCtrl*>(sender) != nullptr)
        OnTextEditorNotify(record);
    else if (sender != nullptr && sender == m_pagesSelection.Get())
        OnPagesSelectionNotify(record);
}

void CLayoutView::OnPagesSelectionNotify(NotificationRecord* record) { (void)record; }

// --- Element and page commands ---
#include "Layout/Commands/AddPageLayoutCmd.h"
#include "Layout/Commands/DeleteElementLayoutCmd.h"
#include "Layout/Commands/DeletePageLayoutCmd.h"
#include "Layout/Commands/MoveElementLayoutCmd.h"
#include "Layout/Page/LayoutAddTagDlg.h"
#include "Shared/LayoutModel/PageParts.h"

void CLayoutView::ShowAddElementDialog() { GetAddElementDialog()->ShowPalette(true); }

// A new element needs one page to go into, so neither an empty selection nor several selected
// pages will do.
bool CLayoutView::CanAddElement() const
{
    return m_pagesSelection.Get() != nullptr && m_pagesSelection->GetCount() == 1;
}

void CLayoutView::DeleteElements()
{
    // The selection is given, so the focus group is never asked.
    ExecuteCommand(
        std::make_unique<CDeleteElementLayoutCmd>(&m_selectionInfo, m_elementsSelection, 0));
}

// Builds the same command as DeleteElements with the same arguments, asks it and throws it away,
// so both follow one rule. The move and page methods below use the same pattern.
bool CLayoutView::CanDeleteElements() const
{
    auto* self = const_cast<CLayoutView*>(this);
    return CDeleteElementLayoutCmd(&self->m_selectionInfo, m_elementsSelection, 0).CanExecute();
}

// Shared by the four direction methods, which differ in the constant they pass.
void CLayoutView::MoveElements(int direction)
{
    ExecuteCommand(std::make_unique<CMoveElementLayoutCmd>(&m_selectionInfo, m_elementsSelection,
                                                           direction));
}

bool CLayoutView::CanMoveElements(int direction) const
{
    auto* self = const_cast<CLayoutView*>(this);
    return CMoveElementLayoutCmd(&self->m_selectionInfo, m_elementsSelection, direction)
        .CanExecute();
}

void CLayoutView::MoveElementsLeft() { MoveElements(kMoveLeft); }
bool CLayoutView::CanMoveElementsLeft() const { return CanMoveElements(kMoveLeft); }
void CLayoutView::MoveElementsRight() { MoveElements(kMoveRight); }
bool CLayoutView::CanMoveElementsRight() const { return CanMoveElements(kMoveRight); }
void CLayoutView::MoveElementsUp() { MoveElements(kMoveUp); }
bool CLayoutView::CanMoveElementsUp() const { return CanMoveElements(kMoveUp); }
void CLayoutView::MoveElementsDown() { MoveElements(kMoveDown); }
bool CLayoutView::CanMoveElementsDown() const { return CanMoveElements(kMoveDown); }

void CLayoutView::AddPage()
{
    ExecuteCommand(std::make_unique<CAddPageLayoutCmd>(GetLayoutDocument(), &m_selectionInfo,
                                                       m_pagesSelection));
}

bool CLayoutView::CanAddPage() const
{
    auto* self = const_cast<CLayoutView*>(this);
    return CAddPageLayoutCmd(GetLayoutDocument(), &self->m_selectionInfo, m_pagesSelection)
        .CanExecute();
}

void CLayoutView::DeletePages()
{
    // The elements selection goes along with the pages selection, since selected elements may
    // belong to a page that is being deleted.
    ExecuteCommand(std::make_unique<CDeletePageLayoutCmd>(&m_selectionInfo, m_pagesSelection,
                                                          m_elementsSelection, 0));
    // Runs whether or not the command succeeded, so the focus ends up in the pages list in both
    // cases.
    FocusPagesPane();
}

bool CLayoutView::CanDeletePages() const
{
    auto* self = const_cast<CLayoutView*>(this);
    return CDeletePageLayoutCmd(&self->m_selectionInfo, m_pagesSelection, m_elementsSelection, 0)
        .CanExecute();
}

bool CLayoutView::CanEditPageHead() const
{
    if (m_pagesSelection.Get() == nullptr)
        return false;
    const CVeskElementPtr page = GetSelectedPage(m_pagesSelection.Get());
    return page.Get() != nullptr && GetOrCreatePageHead(page).Get() != nullptr;
}

// Opens the source dialog for the head, header or footer of the selected page. Any value other
// than Head or Header is treated as Footer, so a new PagePart needs its own branch here.
void CLayoutView::EditPagePart(PagePart part)
{
    // Committed before the page is looked up, so the dialog shows the text as the panes have it.
    CommitPaneEdits();
    VESK_CHECK_INTERNAL(m_pagesSelection.Get() != nullptr);
    const CVeskElementPtr page = GetSelectedPage(m_pagesSelection.Get());
    if (page.Get() == nullptr)
        return;
    // A missing part is made now and stays, also when the dialog is cancelled: it is where
    // the user's text goes.
    const CVeskElementPtr element = part == PagePart::Head     ? GetOrCreatePageHead(page)
                                    : part == PagePart::Header ? GetOrCreatePageHeader(page)
                                                               : GetOrCreatePageFooter(page);
    VESK_CHECK_INTERNAL(element.Get() != nullptr);
    EditHeadSource(element);
}

void CLayoutView::EditPageHead() { EditPagePart(PagePart::Head); }
void CLayoutView::EditPageHeader() { EditPagePart(PagePart::Header); }
void CLayoutView::EditPageFooter() { EditPagePart(PagePart::Footer); }

// --- Source editors and pages pane ---
#include "Components/Editor/XmlEditorCtrl.h"
#include "Content/PropertyCommands/SetDocumentSourceCmd.h"
#include "Content/PropertyCommands/SetElementSourceCommand.h"
#include "Layout/Panes/LayoutEditHeadDialog.h"
#include "Layout/Panes/LayoutViewSourcePage.h"

bool CLayoutView::CanEditPageSource() const
{
    return m_pagesSelection.Get() != nullptr &&
           GetSelectedPage(m_pagesSelection.Get()).Get() != nullptr;
}

// Without a selected page nothing opens, but pending pane edits have been committed all the same.
void CLayoutView::EditPageSource()
{
    CommitPaneEdits();
    if (m_pagesSelection.Get() == nullptr)
        return;
    const CVeskElementPtr page = GetSelectedPage(m_pagesSelection.Get());
    if (page.Get() == nullptr)
        return;
    CLayoutViewSourcePage dialog(this);
    RunSourceDialog(dialog, page);
}

bool CLayoutView::CanEditElementSource() const
{
    // The dialog edits one element, so a selection of several is refused here as well as in
    // EditElementSource.
    return m_elementsSelection.Get() != nullptr && m_elementsSelection->GetCount() == 1;
}

void CLayoutView::EditElementSource()
{
    CommitPaneEdits();
    VESK_CHECK_INTERNAL(m_elementsSelection.Get() != nullptr);
    if (m_elementsSelection->GetCount() != 1)
        return;
    const CVeskElementPtr element = *m_elementsSelection->Begin();
    VESK_CHECK_INTERNAL(element.Get() != nullptr);
    CLayoutViewSourcePage dialog(this);
    RunSourceDialog(dialog, element);
}

// The stylesheet belongs to the project and not to a page, so this works without any selection.
void CLayoutView::EditStylesheet()
{
    CommitPaneEdits();
    CLayoutViewSourcePage dialog(this);
    RunSourceDialog(dialog, m_stylesheet);
}

// Commits again although EditPagePart already did, because it can also be called directly with an
// element.
void CLayoutView::EditHeadSource(const CVeskElementPtr& element)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    CommitPaneEdits();
    CLayoutEditHeadDialog dialog(this);
    RunSourceDialog(dialog, element);
}

namespace {

// Tells whether an element is the head, header or footer of a page. Such a part is edited through
// its page and not from the element tree, so OnSourceEdited gives its command no selection.
bool IsPageHeadPart(const CVeskElementPtr& element)
{
    if (GetLayoutElementKind(element) == LayoutElementKind::PageHead)
        return true;
    const CXmlNode node = element->GetXmlElement();
    // HTML has elements named header and footer too. The namespace test keeps one in the page's
    // content from being taken for the program's own part.
    if (node.IsNull() || node.GetNamespaceURI() != kProgramNamespaceUri)
        return false;
    const std::string name = node.GetBaseName();
    return name == "header" || name == "footer";
}

} // namespace

namespace {

constexpr const char* kPageSourceRootText =
    "The page source must keep <kx:page> as its top-level element.";

} // namespace

// Turns the text from a source dialog into an undoable command. The answer goes back in the
// record: failed tells the dialog whether the text was refused, and errorText is what it shows, if
// anything. Exceptions are caught here, so bad input ends as a message in the dialog and not as an
// error further up.
void CLayoutView::OnSourceEdited(XmlSourceRecord* record)
{
    if (record == nullptr || record->code != 0)
        return;
    // Declared outside the try block because the catch below reads it as well.
    bool isPage = false;
    try {
        // Parsed before anything else, for the stylesheet too, so malformed text is refused while
        // the document is still unchanged.
        const CXmlNode parsed = XmlParseElement(kProgramNamespaceDeclarations, record->source);
        VESK_CHECK_INTERNAL(record->element.Get() != nullptr);
        const CVeskElementPtr& edited = record->element;
        isPage = GetLayoutElementKind(edited) == LayoutElementKind::Page;
        std::unique_ptr<CVeskCommand> command;
        // Compared by pointer: the page keeps one stylesheet element for its whole life. Its
        // command takes the raw text, while the others take the parsed node.
        if (edited.Get() == m_stylesheet.Get()) {
            command = std::make_unique<CSetDocumentSourceCmd>(
                &m_selectionInfo, CSharedPointer<CVeskSelection>(), m_stylesheet, record->source);
        } else if (isPage) {
            // Any other root would leave the pages list, and no save would find it again.
            if (!IsPageElement(parsed)) {
                // For example, a page whose top element was changed to <div> is turned down here,
                // with the text left in the dialog for correction.
                record->failed = true;
                record->errorText = kPageSourceRootText;
                return;
            }
            command = std::make_unique<CSetElementSourceCommand>(&m_selectionInfo,
                                                                 m_pagesSelection, parsed, edited);
        } else if (IsPageHeadPart(edited)) {
            command = std::make_unique<CSetElementSourceCommand>(
                &m_selectionInfo, CSharedPointer<CVeskSelection>(), parsed, edited);
        } else {
            // What remains is an ordinary element, so the elements selection goes with the
            // command.
            command = std::make_unique<CSetElementSourceCommand>(
                &m_selectionInfo, m_elementsSelection, parsed, edited);
        }
        // A command that fails has shown its own message: the dialog keeps the text and shows
        // nothing more.
        record->failed = !ExecuteCommand(std::move(command));
        // Cleared on success as well as on failure, so a message from an earlier attempt does not
        // show again.
        record->errorText.clear();
    } catch (const CVeskException& e) {
        record->failed = true;
        record->SetErrorPlace(e);
        // Text with two top-level elements, such as <a/><b/>, gets a message of its own instead of
        // the parser's. If the parser threw, isPage is still false because it is set after
        // parsing, so the kind of the element is asked again to choose the wording.
        if (e.GetKind() != kVeskExceptionKindNotOneElement)
            record->errorText = e.GetFullText();
        else if (isPage || GetLayoutElementKind(record->element) == LayoutElementKind::Page)
            record->errorText = "Error updating new page source. Please make sure there is only "
                                "one top-level element (<page>)";
        else
            record->errorText = "Please make sure that there is only one top-level element "
                                "while editing XML source";
    } catch (const std::exception&) {
        record->failed = true;
        record->errorText = "Unspecified error";
    }
}

void CLayoutView::PreviewSelectedPages()
{
    // The preview is done by a callback set from outside the page; as long as none is set, the
    // request is ignored.
    if (m_previewRequest)
        m_previewRequest();
}

bool CLayoutView::CanPreviewSelectedPages() const
{
    std::vector<std::string> ids;
    return GetSelectedPageIds(&ids) && !ids.empty();
}

// --- Attribute list and element text ---
#include "Content/PropertyCommands/AddActivePropertyCmd.h"
#include "Content/PropertyCommands/SetActivePropertyValueCmd.h"
#include "Layout/Commands/SetActivePropertiesValuesCmd.h"
#include "Layout/Panes/LayoutPageRecords.h"
#include "Layout/Panes/LayoutPropertyCtrl.h"
#include "Layout/Panes/LayoutTextEditorCtrl.h"

// Handles two reports of the attribute list: code 0 with one changed value, and code 1 with a list
// of name and value pairs. Any other combination is ignored.
void CLayoutView::OnPropertyListNotify(NotificationRecord* record)
{
    auto* list = dynamic_cast<CLayoutPropertyCtrl*>(record->sender);
    if (auto* value = dynamic_cast<LayoutPropertyValueRecord*>(record); value != nullptr && record->code == 0) {
        ExecuteReportedCommand(list, std::make_unique<CSetActivePropertyValueCmd>(
                                         &m_activeProperties, &m_selectionInfo, value->name,
                                         value->value, true));
        return;
    }
    auto* pairs = dynamic_cast<LayoutPropertyPairsRecord*>(record);
    if (pairs == nullptr || record->code != 1)
        return;
    // The pairs are gathered in one command, so a paste of several attributes, for instance, is
    // undone in one step.
    auto command = std::make_unique<CSetActivePropertiesValuesCmd>(&m_selectionInfo);
    for (const NameValuePair& pair : pairs->pairs) {
        // An attribute that is there gets a new value and a missing one is added. With width
        // present and title missing, the pairs width and title give one set command and one add
        // command. The test is made while the list is built, before any of the commands has run.
        if (m_activeProperties.HasProperty(pair.name))
            command->AddCommand(std::make_unique<CSetActivePropertyValueCmd>(
                &m_activeProperties, &m_selectionInfo, pair.name, pair.value, false));
        else
            command->AddCommand(std::make_unique<CAddActivePropertyCmd>(
                &m_activeProperties, &m_selectionInfo, pair.name, pair.value, kFocusGroup));
    }
    ExecuteReportedCommand(list, std::move(command));
}

// The element's text is edited as one of the active properties, so it uses the same command as a
// single value in the attribute list.
void CLayoutView::OnTextEditorNotify(NotificationRecord* record)
{
    auto* editor = dynamic_cast<CLayoutTextEditorCtrl*>(record->sender);
    VESK_CHECK_INTERNAL(editor != nullptr);
    auto* text = dynamic_cast<LayoutTextRecord*>(record);
    if (text == nullptr || record->code != 0)
        return;
    ExecuteReportedCommand(editor, std::make_unique<CSetActivePropertyValueCmd>(
                                       &m_activeProperties, &m_selectionInfo, text->name,
                                       text->text, true));
}

// --- Elements tree, templates list and palette ---
#include "Layout/Commands/AddElementLayoutCmd.h"
#include "Layout/Page/LayoutAddTagDlg.h"
#include "Layout/Panes/LayoutObjectsCtrl.h"
#include "Layout/Panes/LayoutTemplatesListCtrl.h"

// Adds an element from a template chosen in the palette. Two kinds of record can carry the choice,
// and both end in an index into m_templates.
void CLayoutView::OnTemplatesListNotify(NotificationRecord* record)
{
    if (record == nullptr || record->code != 0)
        return;
    int index = -1;
    // A button's command id serves directly as the template index: id 3 adds the template at index
    // 3. A record of neither kind leaves through the return, so -1 does not reach the command.
    if (const auto* chosen = dynamic_cast<const TemplateChosenRecord*>(record))
        index = chosen->templateIndex;
    else if (const auto* command = dynamic_cast<const ButtonPanelNotification*>(record))
        index = static_cast<int>(command->commandId);
    else
        return;
    ExecuteCommand(std::make_unique<CAddElementLayoutCmd>(m_document, &m_selectionInfo, index,
                                                          m_elementsSelection, &m_templates));
}

// Makes the dialog on first use and keeps it for later calls. The object and its window are made
// in separate steps, so a dialog whose window does not exist can have it created again without a
// new object.
CLayoutAddTagDlg* CLayoutView::GetAddElementDialog()
{
    auto* observer = dynamic_cast<CObserver*>(this);
    if (!m_addElementDialog) {
        m_addElementDialog.reset(new CLayoutAddTagDlg(this, &m_templates, this));
        Attach(m_addElementDialog.get());
    }
    if (!m_addElementDialog->IsCreated()) {
        VESK_CHECK_INTERNAL(m_addElementDialog->Create());
        // The page observes the palette's list, which is how a choice reaches
        // OnTemplatesListNotify. Attaching belongs in this branch: done on each call, it would
        // register the page repeatedly.
        CLayoutObjectsCtrl* palette = m_addElementDialog->GetPalette();
        if (palette != nullptr && observer != nullptr)
            palette->GetTemplatesList()->Attach(observer);
    }
    return m_addElementDialog.get();
}

// The delete stands in this file because the dialog's full type is included here, and deleting
// through an incomplete type would skip its destructor.
void CLayoutView::AddTagDialogDeleter::operator()(CLayoutAddTagDlg* dialog) const
{
    delete dialog;
}

// --- Page overview ---
CLayoutEditorCtrl* CLayoutView::GetOverview() const
{
    // Null when the page editor pane could not be made; WireOverview then leaves the overview out.
    return m_pageEditorPane == nullptr ? nullptr : m_pageEditorPane->GetOverview();
}

// Called from WirePanes after the tree is wired. The overview is a second source of the elements
// selection beside the tree, so an element can be chosen in either.
void CLayoutView::WireOverview()
{
    // Made once and kept by the page, even when there is no overview to connect it to.
    if (!m_presenter)
        m_presenter = std::make_unique<CHtmlPresenter>();
    CLayoutEditorCtrl* overview = GetOverview();
    if (overview == nullptr)
        return;
    m_elementsSelection->SetSource(m_document, overview);
    m_selectionInfo.AddSelection(overview, m_elementsSelection, m_pagesSelection);
    m_selectionInfo.GetFocus().AddSource(overview, kPagesFocusGroup);
    m_selectionInfo.GetFocus().AddSource(overview, kFocusGroup);
    // The presenter gets plain pointers to the document, the selections and the overview. They
    // belong to the page or its panes, so it must not use them after those are gone.
    m_presenter->Init(GetLayoutDocument(), m_pagesSelection.Get(), m_elementsSelection.Get(),
                      overview);
}
