/*
 * Edits the content part of a project in four panes: tree, text, attributes and children.
 * BuildPage makes the panes and ties them to one tree selection, SetDocument binds a project to
 * them and StoreToDocument writes the result back. Menu operations build a command and run it;
 * edits made in panes and dialogs reach Update as records, are checked, and become commands too,
 * with the outcome written into the record where the sender needs it. Where a command has a Can
 * method, that method builds a like command and only asks whether it could run.
 */
#include "Content/Page/ContentPage.h"

#include <QResizeEvent>
#include <map>

#include "Components/Dialogs/RenamePropertyDialog.h"
#include "Components/Windows/Splitter.h"
#include "Components/Editor/XmlEditorCtrl.h"
#include "Content/PropertyCommands/AddActivePropertyCmd.h"
#include "Content/Templates/AddContentTemplateCmd.h"
#include "Content/Commands/AddElementContentCmd.h"
#include "Content/Commands/AddElementsContentCmd.h"
#include "Content/Commands/CutClipboardCmd.h"
#include "Content/Templates/DeleteContentTemplateCmd.h"
#include "Content/Commands/DeleteElementContentCmd.h"
#include "Content/Commands/MoveElementCmd.h"
#include "Content/Commands/MoveElementContentCmd.h"
#include "Content/Commands/PasteClipboardContentCmd.h"
#include "Content/PropertyCommands/RemoveActivePropertyCmd.h"
#include "Content/PropertyCommands/RenameActivePropertyCmd.h"
#include "Content/PropertyCommands/SetActiveChildValueCmd.h"
#include "Content/PropertyCommands/SetActivePropertyValueCmd.h"
#include "Content/PropertyCommands/SetDocumentSourceCmd.h"
#include "Content/PropertyCommands/SetElementSourceCommand.h"
#include "Content/Page/ContentAddTemplateTagDlg.h"
#include "Content/Page/AddPropertyDialog.h"
#include "Content/Commands/ContentCommon.h"
#include "Content/Page/ContentPropertyCtrl.h"
#include "Content/Page/ContentTagChildrenCtrl.h"
#include "Content/Page/ContentTagEditorCtrl.h"
#include "Content/Page/ContentTagPropertiesCtrl.h"
#include "Content/Dialogs/ContentSourceDialog.h"
#include "Content/Page/ContentTagsCtrl.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "Content/Dialogs/FindElementDialog.h"
#include "Content/Templates/NewContentTemplateDialog.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Model/ContentDocument.h"
#include "Shared/Desktop/Clipboard.h"
#include "Shared/Model/DocumentUpdateScope.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/TextTrimPriv.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/UniqueIds.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

// Ratios are stored as integers, in hundred-thousandths.
constexpr double kRatioScale = 100000.0;
// The first of the page's four splitters was never made; its key keeps its first ratio.
constexpr double kFirstSplitterRatio = 0.7;

// Control ids of the splits and panes.
constexpr int kOuterSplitId = 116;
constexpr int kTreeSplitId = 129;
constexpr int kAttributesSplitId = 117;
constexpr int kTagsPaneId = 156;
constexpr int kTextPaneId = 144;
constexpr int kAttributesPaneId = 1025;
constexpr int kChildrenPaneId = 113;

const char* const kDuplicateIdText =
    "The id you have entered already exists within the content. Please enter a unique id.";

// Counts the "id" values carried in the subtree, its root included.
void CountIds(const CXmlNode& root, std::map<std::string, int>* counts)
{
    // The walk takes a plain function, so the lambda captures nothing and the map travels through
    // the context pointer.
    XmlWalk(root, counts, [](const CXmlNode& node, void* context) {
        if (node.GetNodeType() == kXmlNodeElement) {
            const std::string id = GetIdAttribute(node);
            // Elements without an id are left out, or any two of them would look like a clash.
            if (!id.empty())
                ++(*static_cast<std::map<std::string, int>*>(context))[id];
        }
        return 0;
    });
}

// Whether the element that is to replace `replaced` carries an id twice, or one that an
// element of the content outside `replaced` carries.
bool ClashesWithContentIds(const CXmlNode& content, const CXmlNode& replaced,
                           const CXmlNode& replacement)
{
    std::map<std::string, int> incoming;
    CountIds(replacement, &incoming);
    std::map<std::string, int> kept;
    CountIds(content, &kept);
    std::map<std::string, int> leaving;
    CountIds(replaced, &leaving);
    for (const auto& [id, count] : incoming) {
        const auto found = kept.find(id);
        // The content's count includes the element being replaced, so its share is taken off. If
        // "a" occurs once, inside the replaced element, 1 - 1 = 0 and the replacement may keep it;
        // if another element holds it too, 2 - 1 = 1 is a clash. An id that the replacement
        // carries twice is refused whatever the content holds.
        const int others = found == kept.end() ? 0 : found->second - leaving[id];
        if (count > 1 || others > 0)
            return true;
    }
    return false;
}

} // namespace

// The document object is made once, here. SetDocument binds it to another project's nodes and does
// not replace it, so the panes, finder and selection that were given m_document keep a valid one.
CContentPage::CContentPage(QWidget* parent)
    : CEditingPage(CVeskElementPtr(new CContentDocument()), parent),
      m_activeChildren(kContentFocusGroup)
{
}

CContentPage::~CContentPage()
{
    // Reads the ratios from the splits, so it has to come before they are deleted.
    SaveSplitterRatios();
    // The panes and the templates window watch the page's members: they go first.
    delete m_templatesWindow;
    m_templatesWindow = nullptr;
    delete m_outerSplit;
    m_outerSplit = nullptr;
}

// Works in two stages: first the splits and panes, then the bindings, which start from the tree
// selection because the properties, children and finder all depend on it. The result is false only
// when the accelerators cannot be loaded. A pane that fails is deleted and its pointer set to
// null, and each binding step below tests for that, so new steps must do the same.
bool CContentPage::BuildPage()
{
    if (!LoadAccelerators())
        return false;

    // The outer split puts the tree column beside the attributes column; each column is split
    // again. A pane that cannot be made leaves its place empty.
    m_outerSplit = new CSplitter(0.5);
    m_outerSplit->SetSplitStyle(CSplitter::kVertical);
    m_outerSplit->Create(this, rect(), kOuterSplitId);
    m_treeSplit = new CSplitter(0.5);
    m_treeSplit->Create(m_outerSplit, QRect(), kTreeSplitId);
    m_attributesSplit = new CSplitter(0.5);
    m_attributesSplit->Create(m_outerSplit, QRect(), kAttributesSplitId);
    m_outerSplit->SetPanes(m_treeSplit, m_attributesSplit);

    m_tagsPane = new CContentTagsCtrl(this);
    if (!m_tagsPane->Create(QRect(), m_treeSplit, kTagsPaneId)) {
        delete m_tagsPane;
        m_tagsPane = nullptr;
    }
    m_textPane = new CContentTagEditorCtrl();
    if (!m_textPane->Create(m_treeSplit, QRect(), kTextPaneId)) {
        delete m_textPane;
        m_textPane = nullptr;
    }
    m_treeSplit->SetPanes(m_tagsPane, m_textPane);
    m_attributesPane = new CContentTagPropertiesCtrl(this);
    if (!m_attributesPane->Create(m_attributesSplit, QRect(), kAttributesPaneId)) {
        delete m_attributesPane;
        m_attributesPane = nullptr;
    }
    m_childrenPane = new CContentTagChildrenCtrl();
    if (!m_childrenPane->Create(m_attributesSplit, QRect(), kChildrenPaneId)) {
        delete m_childrenPane;
        m_childrenPane = nullptr;
    }
    m_attributesSplit->SetPanes(m_attributesPane, m_childrenPane);

    // A stored 50000 becomes 50000 / 100000 = 0.5. Keys 2, 3 and 4 stand for the outer, attributes
    // and tree split in that order, and SaveSplitterRatios must keep to the same pairing.
    m_outerSplit->SetRatio(GetConfigInt(kConfigLayoutContentSplitter2Ratio) / kRatioScale);
    m_attributesSplit->SetRatio(GetConfigInt(kConfigLayoutContentSplitter3Ratio) / kRatioScale);
    m_treeSplit->SetRatio(GetConfigInt(kConfigLayoutContentSplitter4Ratio) / kRatioScale);

    // Made even when there is no tree, because the finder, the children pane and the commands are
    // handed this selection regardless.
    m_treeSelection = CSharedPointer<CVeskSelection>(new CVeskSelection());
    CContentTagsTreeCtrl* tree = m_tagsPane != nullptr ? m_tagsPane->GetTree() : nullptr;
    if (tree != nullptr) {
        m_treeSelection->SetSource(m_document, tree);
        // Registers the tree under the content focus group. Commands such as delete and cut get
        // only the selection info and the group, and find their elements through this entry.
        m_selectionInfo.AddSelection(tree, m_treeSelection, CSharedPointer<CVeskSelection>());
        m_selectionInfo.GetFocus().AddSource(tree, kContentFocusGroup);
    }
    m_activeProperties.SetSelectionInfo(&m_selectionInfo);
    if (tree != nullptr)
        tree->SetContent(m_document, m_treeSelection);
    if (m_textPane != nullptr) {
        // Bind gives the pane the data it shows; Attach makes the page its observer, so that what
        // the user types comes back through Update. The attributes and children panes are wired in
        // the same two steps.
        m_textPane->Bind(&m_activeProperties, this);
        m_textPane->Attach(this);
    }
    m_activeChildren.Attach(&m_selectionInfo, m_document);
    if (m_childrenPane != nullptr) {
        m_childrenPane->Bind(&m_activeChildren, m_treeSelection);
        m_childrenPane->Attach(this);
    }
    CContentPropertyCtrl* attributes =
        m_attributesPane != nullptr ? m_attributesPane->GetPropertyList() : nullptr;
    if (attributes != nullptr) {
        attributes->SetActiveProperties(&m_activeProperties);
        attributes->Attach(this);
    }
    m_finder.SetScope(m_document, false, m_treeSelection);
    // The lists commit a pending edit when the page asks.
    if (attributes != nullptr)
        Attach(attributes);
    if (m_childrenPane != nullptr)
        Attach(m_childrenPane);
    return true;
}

void CContentPage::SaveSplitterRatios()
{
    // When BuildPage stopped early there are no splits, and the ratios stored earlier stay as they
    // are.
    if (m_outerSplit == nullptr || m_attributesSplit == nullptr || m_treeSplit == nullptr)
        return;
    SetConfigInt(static_cast<int>(kFirstSplitterRatio * kRatioScale),
                 kConfigLayoutContentSplitter1Ratio);
    // The cast drops what lies beyond five decimals: 0.333333 is stored as 33333 and read back as
    // 0.33333.
    SetConfigInt(static_cast<int>(m_outerSplit->GetRatio() * kRatioScale),
                 kConfigLayoutContentSplitter2Ratio);
    SetConfigInt(static_cast<int>(m_attributesSplit->GetRatio() * kRatioScale),
                 kConfigLayoutContentSplitter3Ratio);
    SetConfigInt(static_cast<int>(m_treeSplit->GetRatio() * kRatioScale),
                 kConfigLayoutContentSplitter4Ratio);
}

void CContentPage::resizeEvent(QResizeEvent* event)
{
    CVeskViewPage::resizeEvent(event);
    // A resize may arrive before BuildPage has made the splits.
    if (m_outerSplit != nullptr)
        m_outerSplit->setGeometry(rect());
}

CContentDocument* CContentPage::GetContentDocument() const
{
    // The base class holds the document under its general type. The constructor put a
    // CContentDocument there, so a failed cast is an internal error and callers need not test for
    // null.
    auto* document = dynamic_cast<CContentDocument*>(m_document.Get());
    VESK_CHECK_INTERNAL(document != nullptr);
    return document;
}

CSharedPointer<CVeskSelection> CContentPage::GetFocusedSelection() const
{
    return m_selectionInfo.GetFocusedSelection(kContentFocusGroup);
}

void CContentPage::SetDocument(const CXmlNode& siteDocument)
{
    VESK_CHECK_ARGS(!siteDocument.IsNull());
    const CXmlNode content = GetOrCreateContentElement(siteDocument);
    // Without a content element to bind, the document, selection, undo steps and templates stay as
    // they were; only the modified mark is cleared.
    if (!content.IsNull()) {
        CContentDocument* document = GetContentDocument();
        // Lives until the end of the block and so spans both re-bindings and the refill of the
        // tree.
        CDocumentUpdateScope update(document);
        // Undo steps and selections refer to elements of the project being left, so both are
        // emptied before its nodes are let go. An undo kept past this point would act on the wrong
        // project.
        m_undoStack.Clear();
        m_selectionInfo.ClearAllSelections();
        // Let go of the previous project's part first: re-binding a bound element puts the
        // new part in the old one's place, which would carry it off into the old document.
        CContentTagsTreeCtrl* tree = m_tagsPane != nullptr ? m_tagsPane->GetTree() : nullptr;
        // The tree is filled once from the new part rather than item by item as it is wrapped.
        if (tree != nullptr)
            tree->DetachFromAllSubjects();
        document->AttachRootNode(CXmlNode());
        document->AttachRootNode(content);
        if (tree != nullptr)
            tree->SetContent(m_document, m_treeSelection);
        // Refills the same list object, so a templates panel that was given its address keeps
        // following it after a change of project.
        m_templates.LoadFromDocument(siteDocument);
    }
    // Comes last, so that nothing done while loading leaves the page marked as edited.
    SetModified(false);
}

bool CContentPage::StoreToDocument(const CXmlNode& siteDocument)
{
    if (siteDocument.IsNull())
        return false;
    // Text still being typed in a pane is not in the document yet; without this step it would be
    // missing from what is stored.
    CommitPaneEdits();
    // The old part goes before the new one is appended, or the project would end up with two
    // content parts.
    RemoveContentElement(siteDocument);
    // A copy is stored, so the page goes on editing its own nodes after a save.
    const CXmlNode copy = GetContentDocument()->CloneXmlElementInto(siteDocument, true);
    if (copy.IsNull())
        return false;
    AppendWebsitePart(copy, siteDocument);
    m_templates.SaveToDocument(siteDocument);
    return true;
}

// --- Edit operations ---

void CContentPage::Copy()
{
    if (CanCopy())
        (void)CopyElementsToClipboard(kContentElementClipboardFormat, m_treeSelection, true, true);
}

bool CContentPage::CanCopy() const { return CanCopyElementsToClipboard(m_treeSelection); }

namespace {

std::unique_ptr<CVeskCommand> MakeCutCommand(CVeskSelectionInfo* selectionInfo)
{
    // Cut and CanCut both build the command here, so the test asks about exactly what would run.
    // The template argument makes the removal half the content's own delete command.
    return std::make_unique<CCutClipboardCmd<CDeleteElementContentCmd>>(
        kContentElementClipboardFormat, selectionInfo, kContentFocusGroup, true, true);
}

std::unique_ptr<CVeskCommand> MakePasteCommand(const CVeskElementPtr& document,
                                               CVeskSelectionInfo* selectionInfo)
{
    // This paste goes into the selection. A drop can also land beside its target, so DropElements
    // builds its own paste command with the mode it was given.
    return std::make_unique<CPasteClipboardContentCmd>(document, selectionInfo, kPasteInto,
                                                       kContentElementClipboardFormat);
}

} // namespace

void CContentPage::Cut() { ExecuteCommand(MakeCutCommand(&m_selectionInfo)); }

bool CContentPage::CanCut() const
{
    // The command's constructor wants a pointer it may change, while this method is const. The
    // command is only asked and then dropped without being run; the other Can methods that build
    // commands do likewise.
    auto* self = const_cast<CContentPage*>(this);
    return MakeCutCommand(&self->m_selectionInfo)->CanExecute();
}

void CContentPage::Paste() { ExecuteCommand(MakePasteCommand(m_document, &m_selectionInfo)); }

bool CContentPage::CanPaste() const
{
    auto* self = const_cast<CContentPage*>(this);
    return MakePasteCommand(m_document, &self->m_selectionInfo)->CanExecute();
}

void CContentPage::Find()
{
    if (!CanFind())
        return;
    CFindElementDialog dialog(&m_finder, this);
    dialog.exec();
}

bool CContentPage::CanFind() const { return m_finder.CanFind(); }

void CContentPage::FindNext()
{
    // The finder is the one the Find dialog works with, so this goes on from the search made
    // there.
    if (!m_finder.FindNext())
        ShowMessageBox("No more matches", MB_OK);
}

bool CContentPage::CanFindNext() const { return m_finder.HasFound(); }

// --- Element operations ---

void CContentPage::AddNewElement(int mode)
{
    // The id is chosen against the whole content before the element is inserted, because ids must
    // stay unique within it.
    const std::string id = MakeUniqueElementId(GetContentDocument()->GetXmlElement(), "element");
    const CXmlNode element = XmlParseElement(
        kProgramNamespaceDeclarations, FormatString("<element id=\"%s\"/>", id.c_str()));
    ExecuteCommand(std::make_unique<CAddElementContentCmd>(
        m_document, &m_selectionInfo, m_treeSelection, element, mode));
}

bool CContentPage::CanAddNewElement(int mode) const
{
    auto* self = const_cast<CContentPage*>(this);
    // With no project bound there is no content element to add to.
    if (GetContentDocument()->GetXmlElement().IsNull())
        return false;
    // The test needs an element only to exist; the id is not looked at.
    const CXmlNode element = XmlParseElement(kProgramNamespaceDeclarations, "<element/>");
    CAddElementContentCmd command(m_document, &self->m_selectionInfo, m_treeSelection, element,
                                  mode);
    return command.CanExecute();
}

void CContentPage::AddChildElement() { AddNewElement(kInsertChild); }
bool CContentPage::CanAddChildElement() const { return CanAddNewElement(kInsertChild); }
void CContentPage::InsertSiblingElement() { AddNewElement(kInsertSibling); }
bool CContentPage::CanInsertSiblingElement() const { return CanAddNewElement(kInsertSibling); }
void CContentPage::AppendElement() { AddNewElement(kAppendElement); }
bool CContentPage::CanAppendElement() const { return CanAddNewElement(kAppendElement); }

void CContentPage::DeleteElements()
{
    // The selection argument is left empty, so the command has only the selection info and the
    // focus group to find its elements by. CanDeleteElements passes the same arguments and must be
    // changed together with this.
    ExecuteCommand(std::make_unique<CDeleteElementContentCmd>(
        &m_selectionInfo, CSharedPointer<CVeskSelection>(), kContentFocusGroup));
}

bool CContentPage::CanDeleteElements() const
{
    auto* self = const_cast<CContentPage*>(this);
    CDeleteElementContentCmd command(&self->m_selectionInfo, CSharedPointer<CVeskSelection>(),
                                     kContentFocusGroup);
    return command.CanExecute();
}

void CContentPage::MoveElements(int direction)
{
    ExecuteCommand(std::make_unique<CMoveElementContentCmd>(
        &m_selectionInfo, CSharedPointer<CVeskSelection>(), direction));
}

bool CContentPage::CanMoveElements(int direction) const
{
    auto* self = const_cast<CContentPage*>(this);
    CMoveElementContentCmd command(&self->m_selectionInfo, CSharedPointer<CVeskSelection>(),
                                   direction);
    return command.CanExecute();
}

void CContentPage::MoveElementsLeft() { MoveElements(kMoveLeft); }
bool CContentPage::CanMoveElementsLeft() const { return CanMoveElements(kMoveLeft); }
void CContentPage::MoveElementsRight() { MoveElements(kMoveRight); }
bool CContentPage::CanMoveElementsRight() const { return CanMoveElements(kMoveRight); }
void CContentPage::MoveElementsUp() { MoveElements(kMoveUp); }
bool CContentPage::CanMoveElementsUp() const { return CanMoveElements(kMoveUp); }
void CContentPage::MoveElementsDown() { MoveElements(kMoveDown); }
bool CContentPage::CanMoveElementsDown() const { return CanMoveElements(kMoveDown); }

bool CContentPage::HasSingleSelection() const
{
    return m_treeSelection.Get() != nullptr && m_treeSelection->GetCount() == 1;
}

void CContentPage::DropElements(int targetId, int kind, bool move)
{
    // The kind comes in as a plain int. Values outside the range from kPasteBefore to kPasteInto
    // are turned away before the cast, so the command gets only a real paste mode.
    if (m_document.Get() == nullptr || kind < kPasteBefore || kind > kPasteInto)
        return;
    auto paste = std::make_unique<CPasteClipboardContentCmd>(
        m_document, &m_selectionInfo, static_cast<PasteMode>(kind), kDragDropClipboardFormat);
    CVeskElementPtr target = m_document->FindElementById(targetId);
    // A target that is no longer in the content ends the drop; the paste command made above is
    // discarded unused.
    if (target.Get() == nullptr)
        return;
    // Joins paste and removal into one command, which takes over the paste command. The last
    // argument is the opposite of move: a drop that copies passes true.
    ExecuteCommand(std::make_unique<CMoveElementCmd<CDeleteElementContentCmd>>(
        target, &m_selectionInfo, kDragDropClipboardFormat, kContentFocusGroup, std::move(paste),
        !move));
}

void CContentPage::EditContentSource()
{
    VESK_CHECK_INTERNAL(m_document.Get() != nullptr);
    // Handing over the document itself marks the edit as one of the whole content: OnSourceEdited
    // compares the record's element with m_document to choose its command.
    OpenSourceDialog(m_document);
}

void CContentPage::EditElementSource()
{
    if (!HasSingleSelection())
        return;
    const CVeskElementPtr element = *m_treeSelection->Begin();
    VESK_CHECK_INTERNAL(element.Get() != nullptr);
    OpenSourceDialog(element);
}

void CContentPage::OpenSourceDialog(const CVeskElementPtr& element)
{
    // Pending pane edits go in first, so that the dialog opens on the current source and they
    // cannot be applied on top of it afterwards.
    CommitPaneEdits();
    CContentSourceDialog dialog(this);
    RunSourceDialog(dialog, element);
}

// --- Attribute operations ---

void CContentPage::AddAttribute()
{
    // Asks with an empty name whether the selection can take an attribute at all, so the dialog
    // does not open for nothing. The name typed later is judged in OnAddProperty.
    CAddActivePropertyCmd test(&m_activeProperties, &m_selectionInfo, std::string(),
                               std::string(), kContentFocusGroup);
    if (!test.CanExecute())
        return;
    CAddPropertyDialog dialog(this);
    // While exec runs, pressing OK reaches Update and then OnAddProperty, which adds the attribute
    // and answers through the record. Nothing is left to do once exec returns.
    dialog.Attach(this);
    dialog.exec();
}

void CContentPage::RemoveAttribute(const std::string& name)
{
    if (name.empty())
        return;
    // Decided by the name alone, whatever is selected, and before a command is built.
    if (!CContentActiveProperties::CanRemoveProperty(name)) {
        ShowMessageBox("This attribute cannot be removed.", MB_OK | MB_ICONWARNING);
        return;
    }
    ExecuteCommand(
        std::make_unique<CRemoveActivePropertyCmd>(&m_activeProperties, &m_selectionInfo, name));
}

void CContentPage::RenameAttribute(const std::string& name)
{
    if (name.empty())
        return;
    if (!CContentActiveProperties::CanRenameProperty(name)) {
        ShowMessageBox("This attribute cannot be renamed.", MB_OK | MB_ICONWARNING);
        return;
    }
    // The old name goes along so that it can come back with the new one in the record handled by
    // OnRenameProperty.
    CRenamePropertyDialog dialog(this, name);
    dialog.Attach(this);
    dialog.exec();
}

// --- What the panes and dialogs report ---

void CContentPage::Update(NotificationRecord* record)
{
    if (record == nullptr)
        return;
    // Sorts by the type of the record and not by sender or code, since code 0 is used by more than
    // one kind. Unknown records are ignored. Handlers that must answer write into the record
    // itself, and the sender can read it once the notification returns.
    if (auto* editor = dynamic_cast<EditorPropertyRecord*>(record))
        OnEditorPropertyChanged(editor);
    else if (auto* attribute = dynamic_cast<AttributeValueRecord*>(record))
        OnAttributeValueChanged(attribute);
    else if (auto* child = dynamic_cast<ChildValueRecord*>(record))
        OnChildValueChanged(child);
    else if (auto* source = dynamic_cast<XmlSourceRecord*>(record))
        OnSourceEdited(source);
    else if (auto* templates = dynamic_cast<TemplatesPanelRecord*>(record))
        OnTemplatesPanelNotify(templates);
    else if (auto* added = dynamic_cast<AddPropertyRecord*>(record))
        OnAddProperty(added);
    else if (auto* renamed = dynamic_cast<RenamePropertyRecord*>(record))
        OnRenameProperty(renamed);
}

// Lets any attribute but "id" through. When it returns false the user has already been told why,
// so callers must not show a message of their own.
bool CContentPage::CheckIdValue(const std::string& name, const std::string& value)
{
    if (name != "id")
        return true;
    // Only the first test that fails speaks. An unused value of two spaces passes the first two
    // and is caught by the last as not valid.
    const char* message = nullptr;
    if (!IsIdUnused(GetContentDocument()->GetXmlElement(), value.c_str()))
        message = kDuplicateIdText;
    else if (value.empty())
        message = "Please enter an id.";
    else if (!IsNonBlankText(value.c_str()))
        message = "The id you have entered is not valid.";
    if (message == nullptr)
        return true;
    ShowMessageBox(message, MB_OK | MB_ICONWARNING);
    return false;
}

void CContentPage::OnEditorPropertyChanged(EditorPropertyRecord* record)
{
    // Refusal is the starting answer, so returning early after a bad id still tells the editor
    // that its text was not taken.
    record->accepted = false;
    if (!CheckIdValue(record->name, record->value))
        return;
    record->accepted = ExecuteReportedCommand(
        m_textPane, std::make_unique<CSetActivePropertyValueCmd>(
                        &m_activeProperties, &m_selectionInfo, record->name, record->value, true));
}

void CContentPage::OnAttributeValueChanged(AttributeValueRecord* record)
{
    // Nothing is written back into this record, unlike the editor's: a bad id ends here after the
    // message from CheckIdValue.
    if (record->code != 0 || !CheckIdValue(record->name, record->value))
        return;
    ExecuteCommand(std::make_unique<CSetActivePropertyValueCmd>(
        &m_activeProperties, &m_selectionInfo, record->name, record->value, true));
}

void CContentPage::OnChildValueChanged(ChildValueRecord* record)
{
    ExecuteReportedCommand(m_childrenPane,
                           std::make_unique<CSetActiveChildValueCmd>(
                               &m_activeChildren, &m_selectionInfo, record->key, record->value));
}

void CContentPage::OnSourceEdited(XmlSourceRecord* record)
{
    // Parsing and running the command share one try block, so a failure in either becomes text in
    // the record and does not escape into the dialog that is still open.
    try {
        std::unique_ptr<CVeskCommand> command;
        if (record->element.Get() == m_document.Get()) {
            command = std::make_unique<CSetDocumentSourceCmd>(&m_selectionInfo, m_treeSelection,
                                                              m_document, record->source);
        } else {
            // Parsed before any command exists, so source that is not well formed goes to the
            // handlers below with the content untouched.
            const CXmlNode element =
                XmlParseElement(kProgramNamespaceDeclarations, record->source);
            // Every other way into the content keeps its ids unique; an element source that
            // brought in a second holder of an id would make by-id references pick either.
            VESK_CHECK_INTERNAL(record->element.Get() != nullptr);
            // Compares against the content without the element being replaced, so that an element
            // may keep its own id.
            if (ClashesWithContentIds(GetContentDocument()->GetXmlElement(),
                                      record->element->GetXmlElement(), element)) {
                record->failed = true;
                record->errorText = kDuplicateIdText;
                return;
            }
            command = std::make_unique<CSetElementSourceCommand>(
                &m_selectionInfo, m_treeSelection, element, record->element);
        }
        // The routine has shown its own message when it fails: the editor keeps the text and
        // shows nothing more.
        record->failed = !ExecuteCommand(std::move(command));
        record->errorText.clear();
    } catch (const CVeskException& e) {
        record->failed = true;
        record->SetErrorPlace(e);
        // Two elements side by side at the top level get a message that says what to change; for
        // other kinds the exception's own text is shown.
        record->errorText = e.GetKind() == kVeskExceptionKindNotOneElement
            ? "Error updating content source. Please make sure there is only one top-level "
              "element."
            : e.GetFullText();
    } catch (const std::exception&) {
        record->failed = true;
        record->errorText = "Unspecified error";
    }
}

void CContentPage::OnAddProperty(AddPropertyRecord* record)
{
    if (record->code != 0)
        return;
    // Starts as failed, and only a command that succeeds clears it. A name already in use, a name
    // XML does not allow and a command that fails thus all end in the same message, and the dialog
    // stays open.
    record->failed = true;
    if (!m_activeProperties.HasProperty(record->name) &&
        XmlIsValidAttributeName(record->name)) {
        record->failed = !ExecuteCommand(std::make_unique<CAddActivePropertyCmd>(
            &m_activeProperties, &m_selectionInfo, record->name, record->value,
            kContentFocusGroup));
    }
    if (record->failed)
        record->errorText = "Invalid attribute name or attribute with this name already exists.";
}

void CContentPage::OnRenameProperty(RenamePropertyRecord* record)
{
    if (record->code != 0)
        return;
    record->refuse = true;
    // The reverse of the test for adding: the old name must still be present when the answer
    // comes. As there, only a successful command lifts the refusal.
    if (m_activeProperties.HasProperty(record->oldName) &&
        XmlIsValidAttributeName(record->newName)) {
        record->refuse = !ExecuteCommand(std::make_unique<CRenameActivePropertyCmd>(
            &m_activeProperties, &m_selectionInfo, record->oldName, record->newName));
    }
    if (record->refuse)
        record->message = "Invalid attribute name.";
}

// --- Templates window ---
void CContentPage::OpenTemplatesWindow()
{
    // Made at the first use and kept. Closing only hides the window, so later calls bring back the
    // same panel with the same tab selected.
    if (m_templatesWindow == nullptr) {
        // A window of the page's own: it follows the page's visibility and goes with it.
        m_templatesWindow = new CContentAddTemplateTagDlg(this, this);
        m_templatesWindow->GetPanel()->Attach(this);
        // The list is set before Show, which fills the buttons from it; the other way round, the
        // project tab would open empty.
        m_templatesWindow->GetPanel()->SetProjectTemplates(&m_templates);
    }
    m_templatesWindow->Show(true);
}

void CContentPage::CreateTemplateFromSelection(CContentTemplates* templates)
{
    VESK_CHECK_INTERNAL(m_treeSelection.Get() != nullptr);
    // A template is made from selected elements, so with none selected the request ends without a
    // dialog.
    if (m_treeSelection->IsEmpty())
        return;
    CNewContentTemplateDialog dialog(this);
    dialog.SetName(CContentTemplates::kUntitledTitle);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Spaces around the name are dropped, and a name of nothing but spaces falls back to the
    // untitled title, so no template is left without a label on its button.
    std::string name = TrimWhiteSpace(dialog.GetName());
    if (name.empty())
        name = CContentTemplates::kUntitledTitle;
    ExecuteCommand(std::make_unique<CAddContentTemplateCmd>(
        templates, m_treeSelection, name, dialog.GetCopyValues()));
}

void CContentPage::OnTemplatesPanelNotify(TemplatesPanelRecord* record)
{
    switch (record->code) {
    case kTemplateInsert: {
        // A template written by hand into a project or the public list may not parse: the
        // user is told why and the content stays as it was.
        CXmlNode fragment;
        try {
            // Parsed as a fragment and not as a single element, because a template can be made
            // from several selected elements.
            fragment = XmlParseFragment(kProgramNamespaceDeclarations, record->contentText);
        } catch (const CVeskException& error) {
            error.ReportError(MB_OK | MB_ICONWARNING);
            break;
        }
        ExecuteCommand(std::make_unique<CAddElementsContentCmd>(
            m_document, &m_selectionInfo, m_treeSelection, fragment));
        break;
    }
    case kTemplateDelete:
        // The index must still fit the list named in the record. It is checked before the question
        // is asked, so the user never confirms a deletion that cannot be carried out.
        VESK_CHECK_INTERNAL(record->templates != nullptr && record->index >= 0 &&
                            record->index < record->templates->GetCount());
        if (ShowMessageBox("Are you sure you want to delete the content template?",
                           MB_YESNO | MB_ICONQUESTION) == IDYES) {
            ExecuteCommand(
                std::make_unique<CDeleteContentTemplateCmd>(record->templates, record->index));
        }
        break;
    case kTemplateCreate:
        // The list is null when the panel had none to show; the request is then dropped.
        if (record->templates != nullptr)
            CreateTemplateFromSelection(record->templates);
        break;
    default:
        break;
    }
}

// --- Databases ---
#include "App/Pages/ProjectPathSeam.h"
#include "Content/Commands/RefreshAllContentDatabaseCmd.h"
#include "Content/Commands/RefreshSelectedContentDatabaseCmd.h"
#include "Shared/Paths/PathParts.h"

namespace {

// The folder of the project file; empty for an untitled project.
std::string GetProjectFolder() { return GetFolderPart(GetProjectPath()); }

}  // namespace

void CContentPage::RequeryAllDatabases()
{
    // Takes the document before the folder, while the command for the selected databases takes the
    // folder first. Mind the order when copying one call to the other.
    ExecuteCommand(std::make_unique<CRefreshAllContentDatabaseCmd>(
        &m_selectionInfo, m_document, GetProjectFolder()));
}

void CContentPage::RequerySelectedDatabases()
{
    ExecuteCommand(std::make_unique<CRefreshSelectedContentDatabaseCmd>(
        &m_selectionInfo, GetProjectFolder(), m_document));
}

bool CContentPage::CanRequeryAllDatabases() const
{
    auto* self = const_cast<CContentPage*>(this);
    // The folder is left empty because the command is only asked here, never run. Its CanExecute
    // must therefore not come to depend on the folder; the same holds for the selected databases
    // below.
    return CRefreshAllContentDatabaseCmd(&self->m_selectionInfo, m_document, std::string())
        .CanExecute();
}

bool CContentPage::CanRequerySelectedDatabases() const
{
    auto* self = const_cast<CContentPage*>(this);
    return CRefreshSelectedContentDatabaseCmd(&self->m_selectionInfo, std::string(), m_document)
        .CanExecute();
}
