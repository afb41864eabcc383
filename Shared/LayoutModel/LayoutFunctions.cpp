// Layout document functions: kinds, pages, containers, insert positions, the selection after a
// delete and expression values.
#include "Shared/LayoutModel/LayoutFunctions.h"

#include <exception>
#include <string_view>

#include "Shared/Base/ErrorTextStore.h"
#include "Shared/LayoutModel/ExpressionTokenizer.h"
#include "Shared/LayoutModel/PageParts.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Xml/XmlDomError.h"
#include "Shared/Xml/XmlNode.h"

// These are macros so that the file and line in the message are those of the place that reports
// the error. The message goes through "%s" so that a percent sign in it is not read as a format.
#define LAYOUT_SET_INVALID_ARGS_TEXT()                                                          \
    SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str())
#define LAYOUT_SET_INTERNAL_ERROR_TEXT()                                                        \
    SetErrorText("%s", InternalErrorMessage(__FILE__, __LINE__).c_str())

namespace {

constexpr const char* kHeadTag = "kx:head";
constexpr const char* kWebsiteTag = "kx:website";
constexpr const char* kSourceAttribute = "src";
// The layout elements that repeat their content for each element their "src" selects.
constexpr std::string_view kRepeatingTags[] = {"kx:grid", "kx:list", "kx:iterator"};

// The error text for the exception being handled: a DOM failure gives its description
// unchanged, any other exception its message, anything else the internal error. Only to be
// called inside a catch block.
void SetErrorTextFromCaughtException()
{
    // Throwing the current exception again lets one function sort it by type for all callers. With
    // no exception being handled, the bare throw would end the program. Handlers are tried in
    // order, so the DOM error has to stand first to keep its own description.
    try {
        throw;
    } catch (const CXmlDomError& e) {
        SetErrorText("%s", e.GetDescription().c_str());
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
    } catch (...) {
        LAYOUT_SET_INTERNAL_ERROR_TEXT();
    }
}

// A wrapper without DOM element is no page.
bool IsPage(const CVeskElementPtr& element)
{
    const CXmlNode xml = element->GetXmlElement();
    return !xml.IsNull() && IsPageElement(xml);
}

bool HasSource(const CVeskElementPtr& element)
{
    return !element->GetProperty(kSourceAttribute).empty();
}

// A page repeats only when it has a "src", while the tags in kRepeatingTags count even without
// one.
bool RepeatsContent(const CVeskElementPtr& element)
{
    if (IsPage(element))
        return HasSource(element);
    const std::string tag = element->GetProperty(kElementNamePropertyName);
    for (const std::string_view repeating : kRepeatingTags) {
        if (tag == repeating)
            return true;
    }
    return false;
}

// The selected elements in order; a null selection is an argument failure.
std::vector<CVeskElementPtr> SelectedElements(const CVeskSelection* selection)
{
    VESK_CHECK_ARGS(selection != nullptr);
    std::vector<CVeskElementPtr> elements;
    elements.assign(selection->Begin(), selection->End());
    return elements;
}

// Where new elements go for the selection, before a page parent is exchanged for its body.
bool GetSelectionInsertPosition(const CSharedPointer<CVeskSelection>& selection,
                                const LayoutObjectTemplateList* templates,
                                CVeskElementPtr* parent, CVeskElementPtr* before,
                                LayoutInsertMode mode)
{
    if (selection.Get() == nullptr)
        return false;
    const std::vector<CVeskElementPtr> elements = SelectedElements(selection.Get());
    if (elements.empty())
        return false;
    // Refers into the local copy of the selection, which lives until the function returns.
    const CVeskElementPtr& first = elements.front();
    // A single page takes new elements at its end whatever the mode. Another single element is
    // left to GetElementInsertPosition, where mode and templates matter.
    if (elements.size() == 1) {
        if (first.Get() == nullptr)
            return false;
        if (!IsPage(first))
            return GetElementInsertPosition(first, templates, parent, before, mode);
        *parent = first;
        *before = CVeskElementPtr();
        return true;
    }
    // Several pages give no single place; several elements go to the first one's page.
    if (IsPageSelection(selection.Get()))
        return false;
    // With several elements, neither mode nor templates play a part: the new elements go to the
    // end of the page, not next to one of the selected elements.
    CVeskElementPtr page;
    if (!GetPageOfElement(first, &page))
        return false;
    *parent = page;
    *before = CVeskElementPtr();
    return true;
}

}  // namespace

// The first test that matches decides, so the order of the tests is part of the result: an element
// that passes two of them gets the earlier kind. Plain Element is what remains. The null check on
// the XML comes before the tests that take the node.
LayoutElementKind GetLayoutElementKind(const CVeskElementPtr& element)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    const CXmlNode xml = element->GetXmlElement();
    if (xml.IsNull())
        return LayoutElementKind::NoDomElement;
    if (IsPageElement(xml))
        return LayoutElementKind::Page;
    if (IsHeadElement(element))
        return LayoutElementKind::PageHead;
    if (IsBodyElement(element))
        return LayoutElementKind::PageBody;
    if (element->GetTagName() == kWebsiteTag)
        return LayoutElementKind::Website;
    if (IsLayoutElement(xml))
        return LayoutElementKind::LayoutPart;
    if (IsContentElement(xml))
        return LayoutElementKind::ContentPart;
    return LayoutElementKind::Element;
}

// Only the first element is looked at, so a mixed selection that begins with a page counts as a
// page selection. An empty selection gives false; a null first element is an internal failure.
bool IsPageSelection(const CVeskSelection* selection)
{
    const std::vector<CVeskElementPtr> elements = SelectedElements(selection);
    if (elements.empty())
        return false;
    VESK_CHECK_INTERNAL(elements.front().Get() != nullptr);
    return IsPage(elements.front());
}

// Elements that are not pages are passed over. One page A among them gives A; A and B give null,
// and so do A, B and C, because pageMet stays set after the first. A null element in the selection
// is an argument failure from GetLayoutElementKind.
CVeskElementPtr GetSelectedPage(const CVeskSelection* selection)
{
    CVeskElementPtr page;
    bool pageMet = false;
    for (const CVeskElementPtr& element : SelectedElements(selection)) {
        if (GetLayoutElementKind(element) != LayoutElementKind::Page)
            continue;
        // A second page makes the answer null for good.
        page = pageMet ? CVeskElementPtr() : element;
        pageMet = true;
    }
    return page;
}

// The search begins at the parent, so a page passed in is not its own answer. When no page is
// found, the internal error text is set and the output is left as it was.
bool GetPageOfElement(const CVeskElementPtr& element, CVeskElementPtr* page)
{
    if (element.Get() == nullptr || page == nullptr) {
        LAYOUT_SET_INVALID_ARGS_TEXT();
        return false;
    }
    for (CVeskElementPtr up = element->GetParent(); up.Get() != nullptr; up = up->GetParent()) {
        if (IsPage(up)) {
            *page = up;
            return true;
        }
    }
    LAYOUT_SET_INTERNAL_ERROR_TEXT();
    return false;
}

// Unlike GetPageOfElement, this starts with the node itself, so a page finds itself. It sets no
// error text, and page is written only on success.
bool FindXmlPage(const CXmlNode& element, CXmlNode& page)
{
    for (CXmlNode node = element; !node.IsNull(); node = node.GetParentNode()) {
        // The climb ends at the first node that is not an element, such as the document node above
        // the root.
        if (node.GetNodeType() != kXmlNodeElement)
            return false;
        if (IsPageElement(node)) {
            page = node;
            return true;
        }
    }
    return false;
}

// Looks at direct children only and takes the first match. A page without a head gives false and
// no error text; only a null page sets one.
bool FindXmlPageHead(const CXmlNode& page, CXmlNode& head)
{
    if (page.IsNull()) {
        LAYOUT_SET_INVALID_ARGS_TEXT();
        return false;
    }
    for (CXmlNode child = page.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling()) {
        if (child.GetNodeType() == kXmlNodeElement && child.GetNodeName() == kHeadTag) {
            head = child;
            return true;
        }
    }
    return false;
}

bool GetLayoutPages(const CVeskElementPtr& layout, bool includeWithSource,
                    std::vector<CVeskElementPtr>* pages)
{
    try {
        // The order matters: the null checks have to stand before the call through layout.
        if (layout.Get() == nullptr || pages == nullptr ||
            !IsLayoutElement(layout->GetXmlElement())) {
            LAYOUT_SET_INVALID_ARGS_TEXT();
            return false;
        }
        std::vector<CVeskElementPtr> children;
        layout->GetChildren(&children);
        // Collected apart and moved over at the end, so the caller's list is replaced as a whole
        // on success and left untouched when an exception interrupts the walk.
        std::vector<CVeskElementPtr> found;
        for (const CVeskElementPtr& child : children) {
            if (IsPage(child) && (includeWithSource || !HasSource(child)))
                found.push_back(child);
        }
        *pages = std::move(found);
        return true;
    } catch (...) {
        SetErrorTextFromCaughtException();
    }
    return false;
}

// Climbs from the parent, so an element that repeats content itself is not its own container, and
// the nearest enclosing one wins.
bool FindEnclosingDataContainer(const CVeskElementPtr& element, CVeskElementPtr* container)
{
    try {
        if (element.Get() == nullptr || container == nullptr) {
            LAYOUT_SET_INVALID_ARGS_TEXT();
            return false;
        }
        for (CVeskElementPtr up = element->GetParent(); up.Get() != nullptr;
             up = up->GetParent()) {
            if (RepeatsContent(up)) {
                *container = up;
                return true;
            }
        }
        // Reaching this point is no failure. Clearing the text lets a caller tell "no container"
        // (false, no text) from a real error (false with a text).
        ClearErrorText();
    } catch (...) {
        SetErrorTextFromCaughtException();
    }
    return false;
}

bool GetContainerSourceElements(const CVeskElementPtr& layoutElement,
                                const CVeskElementPtr& contentRoot,
                                std::vector<CVeskElementPtr>* elements)
{
    try {
        if (layoutElement.Get() == nullptr || contentRoot.Get() == nullptr ||
            elements == nullptr) {
            LAYOUT_SET_INVALID_ARGS_TEXT();
            return false;
        }
        // A page walks what its own "src" selects, even when that is empty.
        CVeskElementPtr container = layoutElement;
        if (!IsPage(layoutElement) && !FindEnclosingDataContainer(layoutElement, &container))
            return false;
        // The attribute may carry the leading "=" of an expression value, which is no part of the
        // expression: "=item" is selected as "item".
        const std::string expression =
            StripExpressionMarker(container->GetProperty(kSourceAttribute));
        // Selecting into a local list keeps the caller's elements unchanged if the selection
        // throws. The results are then appended to what the caller already had, unlike in
        // GetLayoutPages, which replaces the list.
        std::vector<CVeskElementPtr> selected;
        contentRoot->SelectElements(expression, &selected);
        elements->insert(elements->end(), selected.begin(), selected.end());
        return true;
    } catch (...) {
        SetErrorTextFromCaughtException();
    }
    return false;
}

// A null in before means the end of the parent's children. Failures return false without an error
// text, and the outputs are written only on success.
bool GetElementInsertPosition(const CVeskElementPtr& element,
                              const LayoutObjectTemplateList* templates, CVeskElementPtr* parent,
                              CVeskElementPtr* before, LayoutInsertMode mode)
{
    if (element.Get() == nullptr || parent == nullptr || before == nullptr)
        return false;
    const CXmlNode xml = element->GetXmlElement();
    if (xml.IsNull() || templates == nullptr)
        return false;

    const int index = FindLayoutObjectTemplate(*templates, xml.GetNodeName());
    // An element the palette does not know (kx:body, imported markup) can only take the new
    // elements in.
    if (index < 0) {
        *parent = element;
        *before = CVeskElementPtr();
        return true;
    }
    // Inside is honoured only where the template is marked as a container. For other elements it
    // turns into After, so the new elements become siblings.
    if (mode == LayoutInsertMode::Inside) {
        if ((*templates)[static_cast<size_t>(index)].container) {
            *parent = element;
            *before = CVeskElementPtr();
            return true;
        }
        mode = LayoutInsertMode::After;
    }
    if (mode != LayoutInsertMode::Before && mode != LayoutInsertMode::After)
        return false;
    const CVeskElementPtr elementParent = element->GetParent();
    // An element without a parent has no place before or after it.
    if (elementParent.Get() == nullptr)
        return false;
    *before = mode == LayoutInsertMode::After ? elementParent->GetNextChild(element) : element;
    *parent = elementParent;
    return true;
}

// Works on local results and writes the outputs only at the end, so a false return leaves the
// caller's values alone. The kind of the new element is decided first: for a page, selection,
// templates and mode are not used.
bool GetLayoutInsertPosition(const CSharedPointer<CVeskSelection>& selection,
                             const LayoutObjectTemplateList* templates, CVeskElementPtr* parent,
                             CVeskElementPtr* before, const CVeskElementPtr& layoutDocument,
                             const CVeskElementPtr& newElement, LayoutInsertMode mode)
{
    if (parent == nullptr || before == nullptr || newElement.Get() == nullptr)
        return false;

    CVeskElementPtr foundParent;
    CVeskElementPtr foundBefore;
    if (GetLayoutElementKind(newElement) == LayoutElementKind::Page) {
        // New pages go to the end of kx:layout, whatever is selected.
        foundParent = layoutDocument;
    } else if (!GetSelectionInsertPosition(selection, templates, &foundParent, &foundBefore,
                                           mode)) {
        return false;
    }

    // This also catches a null layoutDocument when the new element is a page.
    VESK_CHECK_INTERNAL(foundParent.Get() != nullptr);
    // The exchange is made here once, for both ways a page can come back as the parent: a single
    // selected page, or the page around several selected elements.
    if (IsPage(foundParent)) {
        foundParent = GetOrCreatePageBody(foundParent);
        VESK_CHECK_INTERNAL(foundParent.Get() != nullptr);
    }
    *parent = foundParent;
    *before = foundBefore;
    return true;
}

// Has to be called while the elements are still in the tree, since it asks their parents for
// neighbours; a root without a parent is an internal failure. An empty result means that nothing
// is to be selected.
CVeskElementPtr GetElementToSelectAfterDelete(const CSharedPointer<CVeskSelection>& selection)
{
    VESK_CHECK_INTERNAL(selection.Get() != nullptr);
    std::vector<CVeskElementPtr> roots;
    GetSelectedSubtreeRoots(selection, false, &roots);
    if (roots.empty())
        return CVeskElementPtr();

    const CVeskElementPtr& first = roots.front();
    const CVeskElementPtr& last = roots.back();
    VESK_CHECK_INTERNAL(first.Get() != nullptr && last.Get() != nullptr);
    const CVeskElementPtr firstParent = first->GetParent();
    const CVeskElementPtr lastParent = last->GetParent();
    VESK_CHECK_INTERNAL(firstParent.Get() != nullptr && lastParent.Get() != nullptr);

    // The neighbour after the last root is preferred, then the one before the first. Among A, B,
    // C, D, deleting B and C selects D, and deleting C and D selects B.
    CVeskElementPtr next = lastParent->GetNextChild(last);
    if (next.Get() != nullptr)
        return next;
    CVeskElementPtr previous = firstParent->GetPreviousChild(first);
    if (previous.Get() != nullptr)
        return previous;
    // Only a single deleted element hands the selection up to its parent, and never to the
    // layout part, a page or a page body, which the element panes do not show as elements.
    if (roots.size() > 1 || IsLayoutElement(firstParent->GetXmlElement()) ||
        IsPage(firstParent) || IsBodyElement(firstParent))
        return CVeskElementPtr();
    return firstParent;
}

// For "  =item" the blanks end at 2, where the "=" is found. An empty value fails in
// SkipWhitespace, and a blank one fails the size check before a character is read.
bool IsExpressionValue(const std::string& value)
{
    int end = 0;
    return SkipWhitespace(value, 0, &end) == 1 && static_cast<size_t>(end) < value.size() &&
           value[static_cast<size_t>(end)] == '=';
}

std::string StripExpressionMarker(const std::string& value)
{
    int end = 0;
    // With start 0 and a valid end pointer, this happens only for an empty value, which is
    // returned as it is.
    if (SkipWhitespace(value, 0, &end) != 1)
        return value;
    // Leading blanks are dropped with or without a marker: "  abc" and "  =abc" both give "abc".
    // Only one "=" goes, and what follows it is kept as written, so "==a" gives "=a".
    const size_t start = static_cast<size_t>(end);
    if (start < value.size() && value[start] == '=')
        return value.substr(start + 1);
    return value.substr(start);
}

// StripExpressionMarker undoes this exactly, because the marker is put at the very front.
std::string MakeExpressionValue(const std::string& expression)
{
    return "=" + expression;
}

// Text without an apostrophe, including empty text, becomes one literal in single quotes.
// Otherwise it is cut at the apostrophes: it's becomes concat('it',"'",'s').
std::string MakeXPathStringLiteral(std::string_view text)
{
    if (text.find('\'') == std::string_view::npos)
        return "'" + std::string(text) + "'";
    // XPath 1.0 string literals have no escape: an apostrophe is a piece of its own, quoted
    // with double quotes.
    std::vector<std::string> pieces;
    size_t start = 0;
    // After an apostrophe at the very end, start equals the size. The search then finds nothing,
    // no piece is added and the loop breaks.
    while (start <= text.size()) {
        const size_t apostrophe = text.find('\'', start);
        const size_t runEnd = apostrophe == std::string_view::npos ? text.size() : apostrophe;
        // Skips the empty run before a leading apostrophe, between two adjacent ones and after a
        // trailing one.
        if (runEnd > start)
            pieces.push_back("'" + std::string(text.substr(start, runEnd - start)) + "'");
        if (apostrophe == std::string_view::npos)
            break;
        pieces.push_back("\"'\"");
        start = apostrophe + 1;
    }
    return JoinXPathConcat(pieces);
}

std::string JoinXPathConcat(const std::vector<std::string>& parts)
{
    VESK_CHECK_ARGS(!parts.empty());
    // The XPath function concat needs at least two arguments, so a single part is returned bare. A
    // text that is just one apostrophe takes this way.
    if (parts.size() == 1)
        return parts.front();
    // An empty joined text marks the first part, so the parts must not be empty strings. The
    // pieces from MakeXPathStringLiteral hold at least their quotes.
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : ",") + part;
    return "concat(" + joined + ")";
}

// Keeps text literal that would otherwise be taken for an expression or for one of the three
// markers tested here. "abc" stays as it is, "=5" becomes ='=5' and a{{b becomes ='a{{b'. The
// whole text is quoted, not just the part that matched.
std::string MakeFixedTextValue(const std::string& text)
{
    const bool readByTheBuild = IsExpressionValue(text) ||
                                text.find("{{") != std::string::npos ||
                                text.find("{$") != std::string::npos ||
                                text.find("<$") != std::string::npos;
    return readByTheBuild ? MakeExpressionValue(MakeXPathStringLiteral(text)) : text;
}
