/*
 * Draws the selected page as a plain box diagram and keeps its highlight in step with the element
 * selection. Notifications arrive in Update, which either calls Render for a fresh drawing or
 * UpdateSelection for a new highlight only. Render has BuildOverviewDocument turn the page body
 * into HTML, writes that to one temporary file and navigates the overview to it. Both paths send
 * the text of BuildSelectionQuery to the page's selectTags script. Init must have supplied both
 * selections and the overview before Render draws, and m_updating holds back redraws during a
 * document update.
 */
#include "Layout/Page/HtmlPresenter.h"

#include <QString>
#include <vector>

#include "Layout/Page/LayoutEditorCtrl.h"
#include "Publishing/Layout/NodeTreeWalk.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/LayoutModel/PageParts.h"
#include "Shared/Paths/ProgramFolder.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Model/VeskElementRecords.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionRecords.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlNodeList.h"

namespace {

constexpr const char* kTemplateName = "HtmlPresenter.html";

// Ignores case because page markup may spell a tag "TABLE" or "table".
bool NameIs(const std::string& name, const char* wanted)
{
    return QString::fromStdString(name).compare(QString::fromLatin1(wanted),
                                                Qt::CaseInsensitive) == 0;
}

// The first element named exactly `name` at or below the node, in document order.
CXmlNode FindFirstNamed(const CXmlNode& node, const std::string& name)
{
    // Each child is tested before its own children are searched, which gives document order. The
    // compare is exact, so "Body" does not match "body".
    for (const CXmlNode& child : node.GetChildNodes().GetNodes()) {
        if (child.GetNodeType() != kXmlNodeElement)
            continue;
        if (child.GetNodeName() == name)
            return child;
        if (CXmlNode found = FindFirstNamed(child, name))
            return found;
    }
    return CXmlNode();
}

// The page's own scripts must not run inside the editor: its script elements and event
// handler attributes go before the copy is drawn.
void RemoveScripts(const CXmlNode& node)
{
    for (const CXmlNode& child : node.GetChildNodes().GetNodes()) {
        if (child.GetNodeType() != kXmlNodeElement)
            continue;
        if (NameIs(child.GetNodeName(), "script")) {
            node.RemoveChild(child);
            continue;
        }
        // Names are collected first and removed afterwards, so the attribute list is not changed
        // while it is being walked. Any name starting with "on" in either case counts, for example
        // "onclick" or "OnLoad".
        std::vector<std::string> handlers;
        for (const CXmlNode& attribute : child.GetAttributes().GetNodes()) {
            const std::string name = attribute.GetNodeName();
            if (name.size() >= 2 && (name[0] == 'o' || name[0] == 'O') &&
                (name[1] == 'n' || name[1] == 'N'))
                handlers.push_back(name);
        }
        for (const std::string& name : handlers)
            child.RemoveAttribute(name);
        RemoveScripts(child);
    }
}

// Takes out text and CDATA directly under the element only; text deeper down is left for the walk
// to reach.
void RemoveTextChildren(const CXmlNode& element)
{
    for (const CXmlNode& child : element.GetChildNodes().GetNodes()) {
        const int type = child.GetNodeType();
        if (type == kXmlNodeText || type == kXmlNodeCData)
            element.RemoveChild(child);
    }
}

// Builds the script text of a box's mouse handler: id "12" gives onClicked ('12');. The id is
// inserted without escaping, so callers must pass digits only, as DrawNode does with
// std::to_string.
std::string ClickHandler(const std::string& id)
{
    return "onClicked ('" + id + "');";
}

// An attribute that is present but empty counts as missing, so width="" on a table still gets the
// 100% default.
bool HasNonEmptyAttribute(const CXmlNode& element, const char* name)
{
    std::string value;
    return element.GetAttribute(name, value) && !value.empty();
}

// Callback of WalkNodeTree that reduces one node to its box form. It returns the new block when it
// has put one in the node's place, and a null node when the node was kept or removed.
CXmlNode DrawNode(const CXmlNode& node, void*)
{
    const int type = node.GetNodeType();
    if (type == kXmlNodeText || type == kXmlNodeCData) {
        if (CXmlNode parent = node.GetParentNode())
            parent.RemoveChild(node);
        return CXmlNode();
    }
    if (type != kXmlNodeElement)
        return CXmlNode();
    const std::string name = node.GetNodeName();
    if (NameIs(name, "table")) {
        const int id = ReadXmlElementId(node);
        // Id 0 stands for no id: such a table gets neither colours nor a click handler, since
        // there would be no element to name in the click.
        if (id != 0) {
            // The black background shows through the 5 pixel gaps between the white cells and so
            // draws the lines of the grid; the table's own border is turned off.
            node.SetAttribute("bgcolor", "black");
            node.SetAttribute("border", "0");
            node.SetAttribute("cellspacing", "5");
            node.SetAttribute("cellpadding", "1");
            if (!HasNonEmptyAttribute(node, "width"))
                node.SetAttribute("width", "100%");
            if (!HasNonEmptyAttribute(node, "height"))
                node.SetAttribute("height", "100%");
            node.SetAttribute("onmousedown", ClickHandler(std::to_string(id)));
        }
        RemoveTextChildren(node);
        return CXmlNode();
    }
    if (NameIs(name, "tr")) {
        RemoveTextChildren(node);
        return CXmlNode();
    }
    if (NameIs(name, "td")) {
        // The handler names the id as read, never the attribute's text, which ends up in script.
        if (const int id = ReadXmlElementId(node); id != 0) {
            node.SetAttribute("onmousedown", ClickHandler(std::to_string(id)));
            node.SetAttribute("bgcolor", "white");
        }
        RemoveTextChildren(node);
        return CXmlNode();
    }
    // The frame of the template must survive the walk. A script met here comes from the template,
    // because BuildOverviewDocument has already stripped the page's scripts.
    if (NameIs(name, "html") || NameIs(name, "head") || NameIs(name, "body") ||
        NameIs(name, "script"))
        return CXmlNode();
    // Anything else is an empty block: its children stay, its attributes go.
    CXmlNode block = node.GetOwnerDocument().CreateElement("div");
    // Children move into the block before it replaces the node; once the node is out of the tree,
    // whatever is still in it is lost to the drawing.
    for (const CXmlNode& child : node.GetChildNodes().GetNodes())
        block.AppendChild(child);
    node.GetParentNode().ReplaceChild(block, node);
    return block;
}

// An HTML parser reads "<div/>" as an open div and "<head/>" as an open head: every element
// gets an end tag.
void CloseEmptyElements(const CXmlNode& node)
{
    for (const CXmlNode& child : node.GetChildNodes().GetNodes()) {
        if (child.GetNodeType() != kXmlNodeElement)
            continue;
        if (child.HasChildNodes())
            CloseEmptyElements(child);
        else
            child.AppendChild(child.GetOwnerDocument().CreateTextNode(""));
    }
}

} // namespace

CHtmlPresenter::~CHtmlPresenter()
{
    // Both names are set together on the first draw, so a presenter that never drew has nothing to
    // delete.
    if (!m_pageFile.empty()) {
        TryDeleteFile(m_pageFile);
        TryDeleteFile(m_reservedFile);
    }
}

// Each pointer may be null and is then not observed. Nothing is drawn here; the first picture
// comes with a notification or a direct call of Render.
void CHtmlPresenter::Init(CVeskElement* layoutDocument, CVeskSelection* pageSelection,
                          CVeskSelection* elementSelection, CLayoutEditorCtrl* overview)
{
    m_layoutDocument = layoutDocument;
    m_pageSelection = pageSelection;
    m_elementSelection = elementSelection;
    m_overview = overview;
    if (layoutDocument != nullptr)
        ObserveTree(layoutDocument);
    if (pageSelection != nullptr)
        pageSelection->Attach(this);
    if (elementSelection != nullptr)
        elementSelection->Attach(this);
}

// Attaches to the element and then to its whole subtree. Elements inserted later are attached in
// Update.
void CHtmlPresenter::ObserveTree(CVeskElement* element)
{
    element->Attach(this);
    std::vector<CVeskElementPtr> children;
    element->GetChildren(&children);
    for (const CVeskElementPtr& child : children)
        ObserveTree(child.Get());
}

void CHtmlPresenter::Update(NotificationRecord* record)
{
    if (auto* selection = dynamic_cast<CVeskSelection*>(record->sender)) {
        if (record->code != kSelectionChanged)
            return;
        // A new page needs a full draw, which also carries the current highlight. A change of the
        // other selection leaves the drawing as it is.
        if (selection == m_pageSelection)
            Render();
        else
            UpdateSelection();
        if (m_overview != nullptr)
            m_overview->SyncSelectedIds(selection);
        return;
    }
    if (dynamic_cast<CVeskElement*>(record->sender) == nullptr)
        return;
    switch (record->code) {
    case kElementInserted:
    case kElementRemoving: {
        const auto* tree = dynamic_cast<const ElementTreeRecord*>(record);
        if (tree != nullptr && tree->element.Get() != nullptr) {
            if (record->code == kElementInserted)
                tree->element->Attach(this);
            else
                tree->element->Detach(this);
        }
        // Inserting and removing also change the picture, so they share the redraw below.
        [[fallthrough]];
    }
    case kElementPropertyChanged:
        if (!m_updating)
            Render();
        break;
    case kDocumentUpdateBegin:
    case kDocumentUpdateEnd: {
        const auto* update = dynamic_cast<const DocumentUpdateRecord*>(record);
        // Only the outermost begin and end have depth 0. With one update nested in another, the
        // inner pair is skipped and a single draw follows the outer end.
        if (update == nullptr || update->depth != 0)
            break;
        if (record->code == kDocumentUpdateBegin) {
            m_updating = true;
        } else {
            // Draws while m_updating is still set, so a change notification raised during Render
            // does not start another draw.
            Render();
            m_updating = false;
        }
        break;
    }
    default: break;
    }
}

int CHtmlPresenter::Render()
{
    if (m_overview == nullptr || m_elementSelection == nullptr || m_pageSelection == nullptr)
        return 0;
    const CVeskElementPtr page = GetSelectedPage(m_pageSelection);
    if (page.Get() == nullptr)
        return m_overview->NavigateBlank();
    const CVeskElementPtr body = GetOrCreatePageBody(page);
    VESK_CHECK_INTERNAL(body.Get() != nullptr && !body->GetXmlElement().IsNull());
    m_shownBody = body->GetXmlElement();
    const CXmlNode document = BuildOverviewDocument(m_shownBody);
    if (document.IsNull())
        return m_overview->NavigateBlank();
    // The file is made on the first draw and written over on later ones, so its path stays the
    // same for the presenter's life.
    if (m_pageFile.empty()) {
        m_reservedFile = CreateUniqueTempFile(GetInstanceTempFolder());
        m_pageFile = m_reservedFile + ".htm";
    }
    // An old file would show another state of the page without a word.
    if (!XmlWriteToFile(document, m_pageFile))
        return m_overview->NavigateBlank();
    // Set before navigating, so the call is already waiting when the load report comes.
    m_overview->SetPendingScriptCall(QStringLiteral("selectTags"),
                                     QString::fromStdString(BuildSelectionQuery()));
    return m_overview->Navigate(QString::fromStdString(m_pageFile));
}

// Hands the same query over twice: as the pending call for a page still loading, and as a direct
// call for one already shown.
int CHtmlPresenter::UpdateSelection()
{
    if (m_overview == nullptr || m_elementSelection == nullptr)
        return 0;
    const QString query = QString::fromStdString(BuildSelectionQuery());
    // A page still loading (or not yet shown) runs the call on its load report: it must carry
    // this selection, not the one of the render that started the load.
    m_overview->SetPendingScriptCall(QStringLiteral("selectTags"), query);
    m_overview->CallPageScript(QStringLiteral("selectTags"), query);
    return 1;
}

CXmlNode CHtmlPresenter::BuildOverviewDocument(const CXmlNode& body)
{
    VESK_CHECK_INTERNAL(!body.IsNull());
    CXmlNode page;
    const std::string templatePath = GetProgramFolder() + "/" + kTemplateName;
    if (!XmlParseFileFragment(kProgramNamespaceDeclarations, templatePath, page))
        return CXmlNode();
    // Writing the body out as XML and parsing it again gives a separate tree, so stripping scripts
    // below never touches the project's own elements.
    const CXmlNode copy = XmlParseFragment(kProgramNamespaceDeclarations, XmlGetXml(body));
    const CXmlNode target = FindFirstNamed(page, "body");
    const CXmlNode source = FindFirstNamed(copy, "kx:body");
    if (target.IsNull() || source.IsNull())
        return CXmlNode();
    // Must come before the children join the template: run on the whole page it would remove the
    // template's script as well.
    RemoveScripts(source);
    for (const CXmlNode& child : source.GetChildNodes().GetNodes())
        target.AppendChild(child.CloneNode(true));
    WalkNodeTree(page, DrawNode, nullptr);
    // Has to follow the walk, because DrawNode removes text nodes and would take out the empty
    // ones added here.
    CloseEmptyElements(page);
    return page;
}

std::string CHtmlPresenter::BuildSelectionQuery() const
{
    std::string query;
    if (m_elementSelection == nullptr)
        return query;
    // One counter numbers both kinds of part. A selected cell with id 7 followed by an image
    // inside cell 9 gives "selidn0=7&selidi1=9". Skipped elements use no number, so the numbers
    // have no gaps and the first part never gets a leading "&".
    int counter = 0;
    for (auto it = m_elementSelection->Begin(); it != m_elementSelection->End(); ++it) {
        const CVeskElementPtr& element = *it;
        if (GetLayoutElementKind(element) != LayoutElementKind::Element)
            continue;
        std::string part;
        if (IsOverviewTableElement(element)) {
            part = "selidn" + std::to_string(counter) + "=" + std::to_string(element->GetId());
        } else {
            const CVeskElementPtr box = FindEnclosingTableElement(element);
            // An element outside every table has no box to highlight and is left out.
            if (box.Get() == nullptr)
                continue;
            part = "selidi" + std::to_string(counter) + "=" + std::to_string(box->GetId());
        }
        if (counter > 0)
            query += "&";
        query += part;
        ++counter;
    }
    return query;
}

bool IsOverviewTableElement(const CVeskElementPtr& element)
{
    const std::string name = element->GetTagName();
    return NameIs(name, "table") || NameIs(name, "tr") || NameIs(name, "td");
}

// The search starts at the parent, so the element itself is never the result: for a cell it
// normally finds the row. Callers test the element with IsOverviewTableElement first.
CVeskElementPtr FindEnclosingTableElement(const CVeskElementPtr& element)
{
    for (CVeskElementPtr parent = element->GetParent(); parent.Get() != nullptr;
         parent = parent->GetParent()) {
        if (IsOverviewTableElement(parent))
            return parent;
    }
    return CVeskElementPtr();
}
