#include "Publishing/Layout/LayoutSlices.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Layout/LayoutCompilerPriv.h"
#include "Publishing/Common/PublishingPriv.h"
#include "Shared/Base/ScriptInterruptError.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlNodeList.h"

namespace {

constexpr const char* kUnitParam = "kestrune-slice-unit";
constexpr const char* kFirstParam = "kestrune-slice-first";
constexpr const char* kLastParam = "kestrune-slice-last";
constexpr const char* kCountElement = "kestrune-slice-count";

bool IsXslElement(const CXmlNode& node, std::string_view name)
{
    return node.GetNodeType() == kXmlNodeElement && node.GetNamespaceURI() == kXslNamespaceUri &&
           node.GetBaseName() == name;
}

std::vector<CXmlNode> ChildElements(const CXmlNode& parent)
{
    std::vector<CXmlNode> elements;
    for (CXmlNode child = parent.GetFirstChild(); child; child = child.GetNextSibling()) {
        if (child.GetNodeType() == kXmlNodeElement)
            elements.push_back(child);
    }
    return elements;
}

// True when the parent holds text that would be written (not blank).
bool HasWrittenText(const CXmlNode& parent)
{
    for (CXmlNode child = parent.GetFirstChild(); child; child = child.GetNextSibling()) {
        const int type = child.GetNodeType();
        if (type == kXmlNodeText || type == kXmlNodeCData) {
            std::string text;
            (void)child.GetNodeValue(text);
            if (text.find_first_not_of(" \t\r\n") != std::string::npos)
                return true;
        }
    }
    return false;
}

std::string SelectOf(const CXmlNode& element)
{
    std::string select;
    (void)element.GetAttribute("select", select);
    return select;
}

// The value-of that calls the function (as "kx:name(") and nothing else.
bool IsCallOf(const CXmlNode& element, std::string_view function)
{
    return IsXslElement(element, "value-of") && SelectOf(element).rfind(function, 0) == 0;
}

// What a for-each sets before anything else in each of its rounds.
struct Covered {
    bool page = false;      // kx:setPagePos
    bool iterator = false;  // kx:setIteratorPos
};

// The library's functions that read or change what stays from one page to the next.
enum class Use { Free, PageGetter, IteratorGetter, SetParam, PushOrPop };

bool ClassifyFunction(std::string_view name, Use* use)
{
    static constexpr std::string_view kFree[] = {"initContent__", "getUrl",         "getLanguage",
                                                 "getCurrentDoc", "setPagePos",     "setPageCurrent",
                                                 "setIteratorPos", "getParam"};
    static constexpr std::string_view kIteratorGetters[] = {"getIteratorPos", "getListPos",
                                                            "getGridPos", "getGridColumn"};
    if (std::find(std::begin(kFree), std::end(kFree), name) != std::end(kFree))
        *use = Use::Free;
    else if (name == "getPagePos")
        *use = Use::PageGetter;
    else if (std::find(std::begin(kIteratorGetters), std::end(kIteratorGetters), name) !=
             std::end(kIteratorGetters))
        *use = Use::IteratorGetter;
    else if (name == "setParam")
        *use = Use::SetParam;
    else if (name == "pushParams" || name == "popParams")
        *use = Use::PushOrPop;
    else
        return false;
    return true;
}

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// Checks one unit of the pages: every call of the library that reads what an earlier page
// left must find it set in this page first.
class UnitCheck {
public:
    bool Element(const CXmlNode& element, Covered covered)
    {
        XmlNodeVector attributes;
        (void)XmlGetAttributeNodes(element, attributes);
        for (const CXmlNode& attribute : attributes) {
            std::string value;
            (void)attribute.GetNodeValue(value);
            if (!Value(element, value, covered))
                return false;
        }
        const std::vector<CXmlNode> children = ChildElements(element);
        // Parameter frames opened and closed by siblings, in the order they run.
        int open = 0;
        for (const CXmlNode& child : children) {
            const bool push = IsCallOf(child, "kx:pushParams(");
            const bool pop = IsCallOf(child, "kx:popParams(");
            if (push)
                ++open;
            if (pop && --open < 0)
                return false;
            if (!push && !pop && IsCallOf(child, "kx:setParam(") && open == 0)
                return false;
        }
        if (open != 0)
            return false;
        Covered inner = covered;
        if (IsXslElement(element, "for-each")) {
            for (const CXmlNode& child : children) {
                if (IsXslElement(child, "sort"))
                    continue;
                inner.page = inner.page || IsCallOf(child, "kx:setPagePos(");
                inner.iterator = inner.iterator || IsCallOf(child, "kx:setIteratorPos(");
                break;
            }
        }
        for (const CXmlNode& child : children) {
            // A setter's own select runs in the round it sets.
            if (!Element(child, inner))
                return false;
        }
        return true;
    }

private:
    // Every function call of the text (a name followed by "("), wherever it stands.
    static bool Value(const CXmlNode& element, const std::string& text, Covered covered)
    {
        for (size_t open = text.find('('); open != std::string::npos; open = text.find('(', open + 1)) {
            size_t start = open;
            while (start > 0 && IsNameChar(text[start - 1]))
                --start;
            const std::string_view name(text.data() + start, open - start);
            // An XPath function, or a node test after an axis ("child::node()").
            if (start == 0 || text[start - 1] != ':' || (start >= 2 && text[start - 2] == ':'))
                continue;
            size_t prefixStart = start - 1;
            while (prefixStart > 0 && IsNameChar(text[prefixStart - 1]))
                --prefixStart;
            const std::string_view prefix(text.data() + prefixStart, start - 1 - prefixStart);
            Use use = Use::Free;
            // An extension function of any other kind may keep anything between pages.
            if (prefix != "kx" || !ClassifyFunction(name, &use))
                return false;
            switch (use) {
            case Use::Free:
                break;
            case Use::PushOrPop:
                // Counted with its siblings, so it must be one of them.
                if (!IsCallOf(element, "kx:" + std::string(name) + "("))
                    return false;
                break;
            case Use::PageGetter:
                if (!covered.page)
                    return false;
                break;
            case Use::IteratorGetter:
                if (!covered.iterator)
                    return false;
                break;
            case Use::SetParam:
                // Checked with its siblings.
                if (!IsCallOf(element, "kx:setParam("))
                    return false;
                break;
            }
        }
        return true;
    }
};

// A split page as the compiler writes it: a for-each whose rounds set the page number and
// the current item, then make one page.
bool IsSplitPage(const CXmlNode& element)
{
    if (!IsXslElement(element, "for-each"))
        return false;
    std::vector<CXmlNode> body;
    for (const CXmlNode& child : ChildElements(element)) {
        if (!IsXslElement(child, "sort"))
            body.push_back(child);
    }
    return body.size() == 3 && IsCallOf(body[0], "kx:setPagePos(") &&
           IsCallOf(body[1], "kx:setPageCurrent(") && body[2].GetNodeName() == "html-page" &&
           !HasWrittenText(element);
}

CXmlNode MakeXsl(const CXmlNode& document, std::string_view name)
{
    return document.CreateNode(kXmlNodeElement, "xsl:" + std::string(name), kXslNamespaceUri);
}

CXmlNode MakeIf(const CXmlNode& document, const std::string& test)
{
    CXmlNode element = MakeXsl(document, "if");
    element.SetAttribute("test", test);
    return element;
}

// Puts the unit inside an xsl:if that lets it through in its own slices only.
void GuardUnit(const CXmlNode& unit, int number)
{
    const CXmlNode document = unit.GetOwnerDocument();
    const CXmlNode parent = unit.GetParentNode();
    const CXmlNode guard = MakeIf(document, "$" + std::string(kUnitParam) + " = " + std::to_string(number));
    (void)parent.InsertBefore(guard, unit);
    (void)guard.AppendChild(parent.RemoveChild(unit));
}

// A split page makes the pages of its slice's range only, and says how many it has when
// asked.
void SliceSplitPage(const CXmlNode& forEach, int number)
{
    const CXmlNode document = forEach.GetOwnerDocument();
    const CXmlNode range = MakeIf(document, "position() >= $" + std::string(kFirstParam) +
                                                " and position() <= $" + std::string(kLastParam));
    for (const CXmlNode& child : ChildElements(forEach)) {
        if (!IsXslElement(child, "sort"))
            (void)range.AppendChild(forEach.RemoveChild(child));
    }
    (void)forEach.AppendChild(range);

    const CXmlNode counting = MakeIf(document, "$" + std::string(kUnitParam) + " = -1");
    const CXmlNode count = document.CreateElement(kCountElement);
    const CXmlNode value = MakeXsl(document, "value-of");
    value.SetAttribute("select", "count(" + SelectOf(forEach) + ")");
    (void)count.AppendChild(value);
    (void)counting.AppendChild(count);
    const CXmlNode parent = forEach.GetParentNode();
    const CXmlNode next = forEach.GetNextSibling();
    if (next)
        (void)parent.InsertBefore(counting, next);
    else
        (void)parent.AppendChild(counting);
    GuardUnit(forEach, number);
}

void AddParam(const CXmlNode& root, const char* name, const char* value)
{
    const CXmlNode param = MakeXsl(root.GetOwnerDocument(), "param");
    param.SetAttribute("name", name);
    param.SetAttribute("select", value);
    (void)root.InsertBefore(param, root.GetFirstChild());
}

// The html-pages element of the compiler's stylesheet, when the stylesheet is no more than the
// compiler writes; null otherwise.
CXmlNode FindPagesElement(const CXmlNode& root)
{
    CXmlNode pages;
    int templates = 0;
    for (const CXmlNode& child : ChildElements(root)) {
        if (IsXslElement(child, "output") || IsXslElement(child, "key"))
            continue;
        if (child.GetNamespaceURI() == "urn:schemas-microsoft-com:xslt" && child.GetBaseName() == "script")
            continue;
        std::string match;
        if (!IsXslElement(child, "template") || !child.GetAttribute("match", match) || match != "/" ||
            ++templates > 1)
            return CXmlNode();
        if (HasWrittenText(child))
            return CXmlNode();
        for (const CXmlNode& step : ChildElements(child)) {
            if (IsCallOf(step, "kx:initContent__(") && pages.IsNull())
                continue;
            if (step.GetNodeName() != kHtmlPagesElementName || !pages.IsNull())
                return CXmlNode();
            pages = step;
        }
    }
    return pages;
}

struct Unit {
    bool split = false;
    int pages = 1;  // of a split page: counted
};

}  // namespace

CXmlNode MakeSlicedLayoutStylesheet(const CXmlNode& stylesheet, const GenerationContext& context,
                                    std::vector<bool>* splitUnits)
{
    VESK_CHECK_ARGS(!stylesheet.IsNull() && splitUnits != nullptr);
    splitUnits->clear();
    // A script of the layout may keep anything from one page to the next.
    for (const ScriptBlock& block : context.scriptFunctions) {
        if (block.elementId != 0)
            return CXmlNode();
    }
    const CXmlNode copy = stylesheet.CloneNode(true);
    const CXmlNode root = copy.GetDocumentElement();
    if (root.IsNull())
        return CXmlNode();
    const CXmlNode pages = FindPagesElement(root);
    if (pages.IsNull() || HasWrittenText(pages))
        return CXmlNode();
    const std::vector<CXmlNode> units = ChildElements(pages);
    for (const CXmlNode& unit : units) {
        UnitCheck check;
        if (!check.Element(unit, Covered()))
            return CXmlNode();
    }
    int number = 0;
    for (const CXmlNode& unit : units) {
        ++number;
        const bool split = IsSplitPage(unit);
        if (split)
            SliceSplitPage(unit, number);
        else
            GuardUnit(unit, number);
        splitUnits->push_back(split);
    }
    AddParam(root, kLastParam, "0");
    AddParam(root, kFirstParam, "1");
    AddParam(root, kUnitParam, "0");
    return copy;
}

bool MakeLayoutPagesInSlices(const CXmlNode& source, const CXmlNode& stylesheet,
                             const GenerationContext& context, unsigned threads,
                             const CXmlNode& target)
{
    VESK_CHECK_ARGS(!source.IsNull() && !stylesheet.IsNull() && !target.IsNull());
    if (threads < 2)
        return false;
    std::vector<bool> splitUnits;
    const CXmlNode sliced = MakeSlicedLayoutStylesheet(stylesheet, context, &splitUnits);
    if (sliced.IsNull() || splitUnits.empty())
        return false;
    try {
        const CXmlCompiledStylesheet compiled = XmlCompileStylesheet(sliced);
        // How many pages each split page has: the counting run writes one element per split
        // page, in page order.
        CXmlNode counts;
        VESK_CHECK_INTERNAL(XmlCreateDocument(counts) == 1);
        if (!XmlTransformRunsToDocument(source, compiled, {{{kUnitParam, "-1"}}}, 1, counts))
            return false;
        XmlNodeVector countElements;
        XmlFindDescendants(counts, kCountElement, countElements);
        std::vector<Unit> units(splitUnits.size());
        size_t counted = 0;
        for (size_t i = 0; i < units.size(); ++i) {
            if (!splitUnits[i])
                continue;
            if (counted >= countElements.size())
                return false;
            units[i].split = true;
            units[i].pages = std::max(0, ReadDecimalInt(countElements[counted++].GetText()));
        }
        if (counted != countElements.size())
            return false;

        int total = 0;
        for (const Unit& each : units)
            total += each.split ? each.pages : 0;
        if (total < kLayoutSliceMinimumPages)
            return false;
        std::vector<XmlStylesheetParams> runs;
        // A page that is not split is made whole by one run, which may take longer than all
        // the slices of a split page (an index of every item): those start first.
        std::vector<size_t> wholePages;
        for (size_t i = 0; i < units.size(); ++i) {
            const std::string unitText = std::to_string(i + 1);
            if (!units[i].split) {
                wholePages.push_back(runs.size());
                runs.push_back({{kUnitParam, unitText}});
                continue;
            }
            const int count = units[i].pages;
            // Each slice goes through the split page's whole list to find its range, so
            // there are few of them: two per thread, for threads that end unevenly.
            const int slices = static_cast<int>(threads) * 2;
            const int size = std::max((count + slices - 1) / slices, kLayoutSliceMinimumPages);
            for (int first = 1; first <= count; first += size)
                runs.push_back({{kUnitParam, unitText},
                                {kFirstParam, std::to_string(first)},
                                {kLastParam, std::to_string(std::min(count, first + size - 1))}});
        }
        return XmlTransformRunsToDocument(source, compiled, runs, threads, target, wholePages);
    } catch (const CScriptInterruptError&) {
        throw;
    } catch (const CVeskException&) {
        // The whole transform tells the error as it always has.
        return false;
    }
}
