// Handlers of kx:iterator and kx:page, with the page splitter and the page skeleton.
#include "Publishing/Layout/LayoutIterators.h"

#include <cctype>

#include "Publishing/Common/BuildMessages.h"
#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Layout/LayoutAttributes.h"
#include "Publishing/Layout/LayoutCompiler.h"
#include "Publishing/Layout/LayoutText.h"
#include "Publishing/Layout/StylesheetPage.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

// An xsl:attribute of the name appended to the element; null when it cannot be created.
CXmlNode AppendAttributeInstruction(const CXmlNode& element, const char* name)
{
    CXmlNode instruction = element.GetOwnerDocument().CreateElement("xsl:attribute");
    // A null result is passed on to the callers, which then leave the attribute out and go on with
    // the page.
    if (instruction) {
        instruction.SetAttribute("name", name);
        element.AppendChild(instruction);
    }
    return instruction;
}

CXmlNode AppendSelect(const CXmlNode& parent, const std::string& select)
{
    CXmlNode valueOf = parent.GetOwnerDocument().CreateElement("xsl:value-of");
    if (valueOf) {
        valueOf.SetAttribute("select", select);
        parent.AppendChild(valueOf);
    }
    return valueOf;
}

// The first element of the name in the page's subtree is compiled where it stands; its
// children then go to the end of the html-page and the element itself is dropped.
void MovePagePart(const char* name, const CXmlNode& htmlPage, ElementCompileRecord& record)
{
    // A page need not have the part; nothing is added then. Only the first match is taken in one
    // call.
    CXmlNode part = XmlFindDescendant(record.sourceNode, name);
    if (!part) {
        return;
    }
    CompileLayoutSubtree(part, record);
    // The children have to leave the part before it is removed, or they would go with it.
    XmlMoveChildren(part, htmlPage);
    XmlRemoveNode(part);
}

// The numbered output of a split page: the name with kx:getPagePos() before the extension,
// in the output's own folder.
std::string MakeNumberedOutput(const std::string& output)
{
    // The extension comes without its dot, which is put back in the literal below. "page.html"
    // becomes a concat of 'page', kx:getPagePos() and '.html', so the third page is written to
    // page3.html.
    std::string extension = GetFileExtension(output);
    if (extension.empty()) {
        extension = "htm";
    }
    std::string name = GetFileNameWithoutExtension(output);
    // A split page keeps its folder: its pages belong where its output says, like the pages
    // of an unsplit one.
    const std::string folder = GetFolderPart(output);
    if (!folder.empty()) {
        name = JoinPath(folder, name);
    }
    // A name with an apostrophe still makes a valid XPath string.
    return "concat (" + MakeXPathStringLiteral(name) + ",kx:getPagePos()," +
           MakeXPathStringLiteral("." + extension) + ")";
}

// Whether the page element stands inside another page: below its source (header or footer)
// or below the page it has become by now (head or body).
bool IsInsidePage(const CXmlNode& element)
{
    // Starts at the parent, so the page element itself does not count as its own surrounding page.
    for (CXmlNode parent = element.GetParentNode(); parent; parent = parent.GetParentNode()) {
        if (parent.GetNodeType() != kXmlNodeElement) {
            continue;
        }
        const std::string name = parent.GetNodeName();
        if (name == "kx:page" || name == "html-page") {
            return true;
        }
    }
    return false;
}

}  // namespace

// Joins up to three conditions in one bracket. First 2, last 5 and step 3 give "[position() >= 2
// and position() <= 5 and position() mod 3 = 2 mod 3]", which keeps positions 2 and 5.
std::string BuildPositionPredicate(const std::string& first, const std::string& last,
                                   const std::string& step)
{
    std::string predicate;
    // Tells whether the bracket has been opened, which decides between "[" and " and " for the
    // next condition and whether a closing bracket is still due.
    bool open = false;
    if (!first.empty()) {
        predicate += "[position() >= " + first;
        open = true;
    }
    if (!last.empty()) {
        predicate += open ? " and " : "[";
        predicate += "position() <= " + last;
        open = true;
    }
    // Without a first the count starts at 1, so a step of 3 keeps 1, 4, 7 and so on. This branch
    // closes the bracket itself.
    if (!step.empty()) {
        predicate += open ? " and " : "[";
        predicate += "position() mod " + step + " = " +
                     FormatString("%s mod %s", first.empty() ? "1" : first.c_str(), step.c_str()) +
                     "]";
    } else if (open) {
        predicate += "]";
    }
    return predicate;
}

// Writes an xsl:for-each into the output fragment and makes it the continue node, so the
// iterator's content is compiled inside the loop.
void CompileIterator(ElementCompileRecord& record)
{
    // Cleared first, so that each early return leaves no node to continue in and no output
    // element.
    record.continueNode = CXmlNode();
    record.outputElement = CXmlNode();
    const CXmlNode& element = record.sourceNode;
    if (!element || !record.outputFragment) {
        return;
    }
    IteratorAttributes attributes;
    attributes.record = &record;
    XmlForEachAttribute(element, &attributes, TranslateIteratorAttribute);
    // The marker has to go before the emptiness test and before the predicate is appended, because
    // the select takes a bare XPath expression.
    StripExpressionText(attributes.src);
    if (attributes.src.empty()) {
        ReportEmptyAttribute(record.context, kGenerationError, "src", element);
        return;
    }
    CXmlNode forEach = element.GetOwnerDocument().CreateElement("xsl:for-each");
    if (!forEach) {
        return;
    }
    record.outputFragment.AppendChild(forEach);
    TranslateShowWhen(&record, "show-when", XmlGetAttribute(element, "show-when"));
    forEach.SetAttribute("select", attributes.src + BuildPositionPredicate(attributes.first,
                                                                           attributes.last,
                                                                           attributes.step));
    record.continueNode = forEach;
    // Recorded without the position predicate, so a later check tests the src alone.
    RecordExpression(attributes.src, element, "src", record.context);
    // The position counts the nodes left after the predicate: with a first of 2, the second node
    // of the source is position 1 here.
    AppendValueOf(forEach, "kx:setIteratorPos", "position()");
}

bool IsShowWhenFalse(const ElementCompileRecord& record)
{
    const std::string& text = record.showWhen;
    // The length test comes first and keeps size() - 2 from wrapping around on a short text; 7 is
    // the length of "false()".
    if (text.size() < 7 || text.compare(text.size() - 2, 2, "()") != 0) {
        return false;
    }
    static constexpr char kFalse[] = "false";
    for (size_t i = 0; i < 5; ++i) {
        // The cast matters because tolower is undefined for negative values, which a plain char
        // can hold for bytes outside ASCII.
        if (std::tolower(static_cast<unsigned char>(text[i])) != kFalse[i]) {
            return false;
        }
    }
    return true;
}

// Checks the page, reads its attributes and builds the html-page element, then takes one of two
// ways: CompileSplitPage when there is a src, otherwise a single page with its target. Both end in
// CompilePageDocument, which sets the continue node; the early returns leave it null.
void CompilePage(ElementCompileRecord& record)
{
    record.continueNode = CXmlNode();
    const CXmlNode& element = record.sourceNode;
    GenerationContext* context = record.context;
    if (!element || !record.outputFragment) {
        return;
    }
    if (IsInsidePage(element)) {
        // Its page would be written into the page around it, which is written on its own.
        ReportBuildMessage(context, kGenerationError,
                           FormatString(kNestedPageMessage, CVeskElement::GetXmlElementId(element)));
        // Drops the nested page's content, so nothing below it is left to compile.
        XmlRemoveChildren(element);
        return;
    }
    CXmlNode htmlPage = record.outputFragment.GetOwnerDocument().CreateElement("html-page");
    if (!htmlPage) {
        return;
    }
    AddStylesheetLink(element);
    // Set before the attributes are translated, because their handler receives this record through
    // the attributes structure.
    record.outputElement = htmlPage;

    PageAttributes attributes;
    attributes.record = &record;
    XmlForEachAttribute(element, &attributes, TranslatePageAttribute);
    StripExpressionText(attributes.output);
    StripExpressionText(attributes.src);

    if (IsShowWhenFalse(record)) {
        // Nothing of the page is emitted, not even the empty test its show-when made.
        XmlRemoveChildren(element);
        // The html-page has not been attached to the fragment yet, so it needs no removal of its
        // own.
        XmlRemoveChildren(record.outputFragment);
        return;
    }
    ReportBuildMessage(context, kGenerationInformation, kProcessingPageMessage + attributes.id);

    EmitAttribute("key", attributes.key, element, htmlPage, context);
    // The id is written as a literal attribute of the stylesheet, where braces would start an
    // XPath value template; hence the escaping. An empty id is reported as an error, but the page
    // is still compiled.
    if (!attributes.id.empty()) {
        htmlPage.SetAttribute("id", EscapeAttributeBraces(attributes.id));
    } else {
        ReportEmptyAttribute(context, kGenerationError, "id", element);
    }
    if (attributes.output.empty()) {
        // An id of "home" gives "home.htm".
        attributes.output = attributes.id + ".htm";
        ReportBuildMessage(context, kGenerationWarning,
                           FormatString(kEmptyPageOutputMessage,
                                        CVeskElement::GetXmlElementId(element)));
    }
    if (!attributes.src.empty()) {
        CompileSplitPage(&attributes, htmlPage);
        return;
    }

    // The target instruction is added before CompilePageDocument fills the page, because XSLT
    // accepts attributes on an element only before its first child.
    CXmlNode target = AppendAttributeInstruction(htmlPage, "target");
    record.outputFragment.AppendChild(htmlPage);
    if (target) {
        // A fixed output is written as text. Other kinds are XPath, evaluated by an xsl:value-of
        // and recorded so that a later failure can be traced to this attribute.
        if (attributes.outputKind == "fixed") {
            target.AppendChild(target.GetOwnerDocument().CreateTextNode(attributes.output));
        } else if (AppendSelect(target, attributes.output)) {
            RecordExpression(attributes.output, element, "output", context);
        }
    }
    CompilePageDocument(htmlPage, record, context);
}

// Puts the html-page inside an xsl:for-each over the src, so the transform writes one page per
// selected node. The caller must have filled the attributes and their record; the html-page must
// not be null.
void CompileSplitPage(PageAttributes* attributes, const CXmlNode& htmlPage)
{
    VESK_CHECK_ARGS(attributes != nullptr && attributes->record != nullptr && htmlPage);
    ElementCompileRecord& record = *attributes->record;
    CXmlNode forEach = htmlPage.GetOwnerDocument().CreateElement("xsl:for-each");
    if (!forEach) {
        return;
    }
    forEach.SetAttribute("select", attributes->src);
    record.outputFragment.AppendChild(forEach);
    // Both calls stand in front of the html-page, since the transform runs the loop body in order
    // and the numbered target reads the page position back.
    AppendValueOf(forEach, "kx:setPagePos", "position()");
    AppendValueOf(forEach, "kx:setPageCurrent", "current()");

    if (attributes->outputKind == "fixed") {
        attributes->output = MakeNumberedOutput(attributes->output);
        // The name is now a concat expression, so the kind must no longer say fixed.
        attributes->outputKind = "content";
    }
    forEach.AppendChild(htmlPage);
    EmitPlainAttributes(htmlPage, record);

    CXmlNode target = AppendAttributeInstruction(htmlPage, "target");
    // The index attribute holds the same number that kx:setPagePos received for this node. Like
    // the target, it has to precede the page's children.
    if (CXmlNode index = AppendAttributeInstruction(htmlPage, "index")) {
        AppendSelect(index, "position()");
    }
    if (target) {
        AppendSelect(target, attributes->output);
        RecordExpression(attributes->output, record.sourceNode, "output", record.context);
    }
    CompilePageDocument(htmlPage, record, record.context);
}

// Builds the page in output order. Header, head and footer are compiled here at once, while the
// body is only filled with a copy of its content and left to the walk as the continue node.
void CompilePageDocument(const CXmlNode& htmlPage, ElementCompileRecord& record,
                         GenerationContext* /*context*/)
{
    CXmlNode document = htmlPage.GetOwnerDocument();
    // The parts are appended to the end of the html-page, so moving the header before html is
    // attached and the footer after it is what places them above and below.
    MovePagePart("kx:header", htmlPage, record);
    CXmlNode html = document.CreateElement("html");
    if (html) {
        htmlPage.AppendChild(html);
    }
    MovePagePart("kx:footer", htmlPage, record);
    if (!html) {
        return;
    }

    CXmlNode head = document.CreateElement("head");
    if (head) {
        html.AppendChild(head);
        XmlCopyContentOfNamedChildren(record.sourceNode, "kx:head", head, true);
        CXmlNode meta = document.CreateElement("meta");
        if (meta) {
            meta.SetAttribute("name", "generator");
            meta.SetAttribute("content", kGeneratorName);
            head.AppendChild(meta);
        }
        // Runs after the copied content and the generator meta are both in place, so one pass
        // compiles the whole head.
        CompileLayoutSubtree(head, record);
    }

    CXmlNode body = document.CreateElement("body");
    if (!body) {
        return;
    }
    EmitPlainAttributes(body, record);
    html.AppendChild(body);
    XmlCopyContentOfNamedChildren(record.sourceNode, "kx:body", body, true);
    // Set last, so a body that could not be created leaves the walk nothing to continue in.
    record.continueNode = body;
}
