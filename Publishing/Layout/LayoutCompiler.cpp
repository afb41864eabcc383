/*
 * Builds an XSLT stylesheet from a layout tree by copying the layout into a root template and
 * rewriting the copy in place. CompileLayoutStylesheet sets up the skeleton and the standard
 * scripts, then a tree walk calls CompileLayoutCallback. Elements with a kind go through
 * CompileLayoutElement to a handler and are replaced by its fragment; plug-in, kx: and plain
 * elements are edited where they stand. Both routes share the emitters at the end, which write the
 * xsl:attribute, kx:cdata, kx:raw and CDATA nodes. The GenerationContext travels with the walk and
 * holds the script blocks, which are appended to the stylesheet last.
 */
#include "Publishing/Layout/LayoutCompiler.h"

#include "Publishing/Common/BuildMessages.h"
#include "Publishing/Layout/LayoutAttributes.h"
#include "Publishing/Layout/LayoutCompilerPriv.h"
#include "Publishing/Layout/LayoutExpressions.h"
#include "Publishing/Layout/NodeTreeWalk.h"
#include "Publishing/Layout/PlugInHost.h"
#include "PlugIns/ElementPlugIn.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

// The select text is joined as given, with no escaping or checking: "kx:initContent__" with
// "current()" gives "kx:initContent__(current())".
void AppendValueOf(const CXmlNode& parent, const std::string& functionName,
                   const std::string& arguments)
{
    CXmlNode valueOf = parent.GetOwnerDocument().CreateElement("xsl:value-of");
    valueOf.SetAttribute("select", functionName + "(" + arguments + ")");
    parent.AppendChild(valueOf);
}

CXmlNode CompileLayoutStylesheet(const TRANSLATION_DATA* translationData, const CXmlNode& layout,
                                 GenerationContext* context,
                                 const LayoutObjectTemplateList& layoutObjectTemplates)
{
    VESK_CHECK_INTERNAL(!layout.IsNull());
    VESK_CHECK_ARGS(context != nullptr);

    CXmlNode stylesheet;
    if (XmlCreateStylesheet(stylesheet) == 0 || stylesheet.IsNull())
        ThrowXmlDomError("Invalid pointer", kXmlErrorPointer);
    // The key and the template are gathered in a fragment, so they enter the stylesheet element
    // together and in this order once it has been looked up.
    const CXmlNode head = stylesheet.CreateDocumentFragment();
    head.AppendChild(CreateObjectSearchKey(stylesheet));

    AddStandardScripts(translationData, context->scriptFunctions);
    // Reads the original layout, because the walk below removes the kx:xsl-script elements from
    // the copy. Running after AddStandardScripts keeps the standard blocks ahead of the user's.
    CollectScriptElements(layout, context);

    CXmlNode xslTemplate = stylesheet.CreateNode(kXmlNodeElement, "xsl:template", kXslNamespaceUri);
    head.AppendChild(xslTemplate);
    xslTemplate.SetAttribute("match", "/");
    // Must come before html-pages is appended, so that the init call is the first instruction of
    // the template.
    AppendInitContent(xslTemplate);

    const CXmlNode htmlPages = stylesheet.CreateElement(kHtmlPagesElementName);
    xslTemplate.AppendChild(htmlPages);
    XmlCopyChildren(layout, htmlPages);

    const CXmlNode root = XmlGetStylesheetElement(stylesheet);
    VESK_CHECK_INTERNAL(!root.IsNull());
    root.AppendChild(head);

    CompileWalkContext walkContext{context, &layoutObjectTemplates};
    // The pre-passes need the copy still in its layout form; the compile walk replaces the
    // placeholders they work on.
    PrepareLayoutTree(stylesheet, &walkContext);
    CompileLayoutElements(stylesheet, &walkContext);

    // Appended after the walk for two reasons: blocks added to the context while compiling are
    // included, and the walk does not visit the msxsl:script elements themselves.
    const CXmlNode scripts = stylesheet.CreateDocumentFragment();
    AppendScriptElements(context->scriptFunctions, scripts);
    root.AppendChild(scripts);

    // Reading the text back binds the prefixes of elements created by name only and drops
    // the white space the compilers left between them.
    const std::string text = stylesheet.GetXml();
    CXmlNode result;
    if (XmlCreateDocument(result) == 0 || result.IsNull())
        ThrowXmlDomError("Invalid pointer", kXmlErrorPointer);
    (void)result.LoadXml(text);
    return result;
}

// --- Kinds, walk callback and dispatcher ---

namespace {

struct KindName {
    const char* tagName;
    LayoutCompileKind kind;
};

// Compared exactly, in this order; only the plain lower-case HTML names count.
constexpr KindName kKindNames[] = {
    {"img", LayoutCompileKind::Image},
    {"kx:text", LayoutCompileKind::Text},
    {"a", LayoutCompileKind::Link},
    {"kx:iterator", LayoutCompileKind::Iterator},
    {"kx:placeholder", LayoutCompileKind::Placeholder},
    {"kx:conditional", LayoutCompileKind::Conditional},
    {"kx:included-element-param", LayoutCompileKind::IncludedElementParam},
    {"kx:include-statement-param", LayoutCompileKind::IncludeStatementParam},
    {"kx:xsl-script", LayoutCompileKind::XslScript},
};

constexpr const char* kIncludedElementName = "kx:included-element";
// Not an attribute name but a switch: EmitValueOf writes text instead of an xsl:attribute when it
// gets this name.
constexpr const char* kTextValueName = "kxtext";

// Maps a kind to its handler. Null is a valid answer: CompileLayoutElement then puts an empty
// fragment in the element's place, which is how the two param kinds disappear from the output
// together with their children.
LayoutElementHandler FindHandler(LayoutCompileKind kind)
{
    switch (kind) {
    case LayoutCompileKind::Text:
        return CompileText;
    case LayoutCompileKind::Image:
        return CompileImage;
    case LayoutCompileKind::Link:
        return CompileLink;
    case LayoutCompileKind::Page:
        return CompilePage;
    // A placeholder is compiled like a conditional, so a change to CompileConditional affects both
    // kinds.
    case LayoutCompileKind::Placeholder:
    case LayoutCompileKind::Conditional:
        return CompileConditional;
    case LayoutCompileKind::Iterator:
        return CompileIterator;
    case LayoutCompileKind::XslScript:
        return CompileXslScriptElement;
    default:
        return nullptr;
    }
}

bool IsTextNode(const CXmlNode& node)
{
    const int type = node.GetNodeType();
    return type == kXmlNodeText || type == kXmlNodeCData;
}

// Elements of the XSLT vocabulary take their attribute values as written; every other
// element is a literal result element whose values XSLT reads as attribute value templates.
bool IsXsltElement(const CXmlNode& element)
{
    // Both tests are needed: an element created by name only, such as "xsl:attribute", has no
    // namespace bound yet, while one created or parsed with the XSLT namespace could carry another
    // prefix.
    return element.GetNodeName().rfind("xsl:", 0) == 0 ||
           element.GetNamespaceURI() == kXslNamespaceUri;
}

// Rewrites an attribute that stays on its element only if it holds a brace, so "a{b}" becomes
// "a{{b}}" and XSLT outputs "a{b}" again. Call it once per attribute, since a second call would
// double the braces again.
void KeepLiteralValue(const CXmlNode& element, const std::string& name, const std::string& value)
{
    if (value.find_first_of("{}") != std::string::npos && !IsXsltElement(element))
        element.SetAttribute(name, EscapeAttributeBraces(value));
}

// Takes a snapshot of names and values, so callers can add and remove attributes while they loop
// over it. Namespace declarations are left out because they must stay on the element and are never
// translated.
void ListAttributes(const CXmlNode& element, std::vector<NameValuePair>& attributes)
{
    XmlNodeVector nodes;
    if (XmlGetAttributeNodes(element, nodes) == 0)
        return;
    for (const CXmlNode& node : nodes) {
        const std::string name = node.GetNodeName();
        if (name == "xmlns" || IsXmlnsAttributeName(name))
            continue;
        attributes.push_back({name, XmlGetAttributeNodeValue(node)});
    }
}

// Lets EmitValueOf accept an expression with or without its marker.
std::string ExpressionText(const std::string& value)
{
    return IsExpressionValue(value) ? StripExpressionMarker(value) : value;
}

}  // namespace

LayoutCompileKind GetLayoutCompileKind(const CXmlNode& element)
{
    if (element.IsNull() || element.GetNodeType() != kXmlNodeElement)
        return LayoutCompileKind::Other;
    const std::string name = element.GetNodeName();
    for (const KindName& entry : kKindNames) {
        if (name == entry.tagName)
            return entry.kind;
    }
    // Pages are recognised by IsPageElement and not by the table, so they are tested last; a name
    // such as "IMG" matches no entry and falls through to here.
    return IsPageElement(element) ? LayoutCompileKind::Page : LayoutCompileKind::Other;
}

CXmlNode CompileLayoutCallback(const CXmlNode& node, void* walkContext)
{
    VESK_CHECK_INTERNAL(!node.IsNull() && walkContext != nullptr);
    // Text needs no work here: it is compiled together with the element that holds it.
    if (node.GetNodeType() != kXmlNodeElement)
        return node;
    const auto* walk = static_cast<const CompileWalkContext*>(walkContext);
    const LayoutCompileKind kind = GetLayoutCompileKind(node);
    // Kinds win over plug-ins, so an "img" or "a" element is never looked up among the layout
    // object templates.
    if (kind != LayoutCompileKind::Other)
        return CompileLayoutElement(node, kind, walk);

    // The order of the tests matters: a plug-in may claim an element whose name starts with "kx:",
    // and only unclaimed ones reach CompileIncludedElement.
    LayoutObjectTemplate plugIn;
    if (walk->layoutObjectTemplates != nullptr &&
        FindPlugInDescriptor(node, *walk->layoutObjectTemplates, plugIn))
        CompilePlugInElement(node, plugIn, walk->context);
    else if (HasProgramPrefix(node))
        CompileIncludedElement(node, walk->context);
    else
        CompilePlainElement(node, walk->context);
    // These three branches edit the element itself, so the walk goes on with its own children.
    return node;
}

// The handler sees the element still in its place with its children, so it can read both. Only
// afterwards are the children moved and the element swapped for the fragment.
CXmlNode CompileLayoutElement(const CXmlNode& element, LayoutCompileKind kind,
                              const CompileWalkContext* walkContext)
{
    VESK_CHECK_INTERNAL(walkContext != nullptr);
    const CXmlNode fragment = element.GetOwnerDocument().CreateDocumentFragment();
    if (fragment.IsNull())
        return {};

    ElementCompileRecord record;
    record.sourceNode = element;
    record.outputFragment = fragment;
    record.context = walkContext->context;
    record.walkContext = walkContext;
    if (const LayoutElementHandler handler = FindHandler(kind))
        handler(record);

    // Done before the fragment is inserted. The moved child elements are still uncompiled; the
    // walk reaches them through the returned continue node.
    if (!record.continueNode.IsNull())
        MoveChildrenIntoContinueNode(record.context, element, record.continueNode);

    const CXmlNode parent = element.GetParentNode();
    if (!parent.IsNull()) {
        // Inserting a fragment moves its children into the parent and leaves the fragment empty,
        // but the continue node stays valid at its new place. The element must still be in the
        // tree here, as it marks the position.
        parent.InsertBefore(fragment, element);
        parent.RemoveChild(element);
    }
    return record.continueNode;
}

void CompileLayoutSubtree(const CXmlNode& node, const ElementCompileRecord& record)
{
    // Records made by CompilePlainElement and CompilePlugInElement carry no walk context. The
    // templates then stay null, and the callback treats no element as a plug-in's.
    CompileWalkContext walkContext{record.context, nullptr};
    if (record.walkContext != nullptr)
        walkContext.layoutObjectTemplates = record.walkContext->layoutObjectTemplates;
    WalkNodeTree(node, CompileLayoutCallback, &walkContext);
}

void MoveChildrenIntoContinueNode(GenerationContext* context, const CXmlNode& element,
                                  const CXmlNode& target)
{
    // The list is taken first because AppendChild takes each child out of the element and would
    // upset a live iteration.
    XmlNodeVector children;
    XmlGetChildNodes(element, children);
    for (const CXmlNode& child : children) {
        // Text is written anew as raw output at the end of the target, and its old node stays
        // behind in the element. Sibling order is kept, since both branches append.
        if (IsTextNode(child))
            EmitTextValue(element, CXmlNode(), XmlGetNodeValue(child), true, target, context);
        else
            target.AppendChild(child);
    }
}

// --- Elements without a kind of their own ---

bool HasProgramPrefix(const CXmlNode& element)
{
    VESK_CHECK_ARGS(!element.IsNull());
    const std::string name = element.GetNodeName();
    // "kx:" alone is refused, "kx:a" is accepted.
    return name.size() > 3 && name.compare(0, 3, "kx:") == 0;
}

void CompileIncludedElement(const CXmlNode& element, GenerationContext* /*context*/)
{
    VESK_CHECK_ARGS(!element.IsNull() && HasProgramPrefix(element));
    if (element.GetNodeName() != kIncludedElementName)
        return;
    const CXmlNode parent = element.GetParentNode();
    if (!parent.IsNull())
        parent.RemoveChild(element);
}

// With no continue node and nothing in the fragment, the dispatcher moves no children and simply
// removes the element. CollectScriptElements has already read its text.
void CompileXslScriptElement(ElementCompileRecord& record)
{
    record.outputElement = CXmlNode();
    record.continueNode = CXmlNode();
}

void CompilePlainElement(const CXmlNode& element, GenerationContext* context)
{
    VESK_CHECK_ARGS(!element.IsNull());
    ElementCompileRecord record;
    record.sourceNode = element;
    // Source and output are the same element here, so attributes the loop handles must be removed
    // or rewritten on it, or the layout's own value would remain in the result.
    record.outputElement = element;
    record.context = context;

    // The program's attributes (kxid, kxsupid) go last: the expressions of the attributes
    // and texts below are recorded with them.
    std::vector<std::string> compiledNames;
    std::vector<NameValuePair> attributes;
    ListAttributes(element, attributes);
    for (const NameValuePair& attribute : attributes) {
        const std::string& name = attribute.name;
        const std::string& value = attribute.value;
        // An empty value is dropped unless the name is one that has a meaning when empty; it is
        // not offered to the translators.
        if (value.empty()) {
            if (!KeepsEmptyValue(name))
                element.RemoveAttribute(name);
            continue;
        }
        // True means the translator has dealt with the attribute, so the general expression and
        // literal paths below must not emit it again.
        if (TranslateCommonAttribute(&record, name, value)) {
            // A literal class stays as the translator set it; the rest now lives in the
            // compiled output.
            if (IsCompiledAttributeName(name))
                compiledNames.push_back(name);
            else if (IsExpressionValue(value))
                element.RemoveAttribute(name);
            continue;
        }
        if (IsCompiledAttributeName(name))
            compiledNames.push_back(name);
        else if (EmitExpressionAttribute(record, name, value))
            element.RemoveAttribute(name);
        else
            KeepLiteralValue(element, name, value);
    }

    XmlNodeVector children;
    XmlGetChildNodes(element, children);
    // Only text nodes are replaced; CDATA children stay as they are. The new nodes are not in this
    // list, so they are not compiled twice.
    for (const CXmlNode& child : children) {
        if (child.GetNodeType() != kXmlNodeText)
            continue;
        // The new text goes in front of the old node, which is then removed, so in "a<b/>c" the
        // "a" stays before the b element and the "c" after it.
        EmitTextValue(element, child, XmlGetNodeValue(child), true, element, context);
        element.RemoveChild(child);
    }

    for (const std::string& name : compiledNames)
        element.RemoveAttribute(name);
    // Running after the texts is harmless, because EmitValueOf puts each xsl:attribute in front of
    // the existing children.
    EmitPlainAttributes(element, record);
}

bool CompilePlugInElement(const CXmlNode& element,
                          const LayoutObjectTemplate& /*layoutObjectTemplate*/,
                          GenerationContext* context)
{
    ElementCompileRecord record;
    record.sourceNode = element;
    record.outputElement = element;
    record.context = context;

    std::vector<NameValuePair> attributes;
    ListAttributes(element, attributes);
    for (const NameValuePair& attribute : attributes) {
        (void)TranslateShowWhen(&record, attribute.name, attribute.value);
        // The original attribute is kept beside the xsl:attribute. During the transform the
        // computed value replaces the literal one of the same name.
        if (IsExpressionValue(attribute.value))
            EmitValueOf(attribute.name, CXmlNode(), StripExpressionMarker(attribute.value),
                        element, true, element, context);
        // The plug-in reads the transform's output, where the doubled braces are single again.
        KeepLiteralValue(element, attribute.name, attribute.value);
    }
    return true;
}

// --- Emitters ---

bool EmitValueOf(const std::string& name, const CXmlNode& before, const std::string& expression,
                 const CXmlNode& layoutElement, bool raw, const CXmlNode& target,
                 GenerationContext* context)
{
    if (target.IsNull() || expression.empty())
        return false;
    const CXmlNode document = target.GetOwnerDocument();
    if (document.IsNull())
        return false;

    // Stays null for text, which is what selects the kx:cdata branch below.
    CXmlNode attribute;
    std::string escaping = "no";
    if (name != kTextValueName) {
        attribute = document.CreateElement("xsl:attribute");
        // XSLT allows attributes to be added only before an element has children, so the node goes
        // to the front. Attributes emitted one after another therefore stand in reverse order.
        target.InsertBefore(attribute, target.GetFirstChild());
        attribute.SetAttribute("name", name);
        escaping = raw ? "yes" : "no";
    }
    const CXmlNode valueOf = document.CreateElement("xsl:value-of");
    if (valueOf.IsNull())
        return false;
    valueOf.SetAttribute("disable-output-escaping", escaping);
    if (!attribute.IsNull()) {
        attribute.AppendChild(valueOf);
    } else {
        // For text the raw flag is carried by the kx:cdata element, while the xsl:value-of inside
        // always says "no".
        const CXmlNode cdata = document.CreateElement("kx:cdata");
        cdata.SetAttribute("disable-output-escaping", raw ? "yes" : "no");
        cdata.AppendChild(valueOf);
        target.InsertBefore(cdata, before);
    }

    const std::string select = ExpressionText(expression);
    // A null layout element skips the recording, as EmitPlainAttributes does for the combined
    // style expression.
    if (!layoutElement.IsNull())
        RecordExpression(select, layoutElement, name, context);
    valueOf.SetAttribute("select", select);
    return true;
}

bool EmitTextRun(bool raw, bool isExpression, const std::string& text,
                 const CXmlNode& layoutElement, const CXmlNode& before, const CXmlNode& target,
                 GenerationContext* context)
{
    if (target.IsNull())
        return false;
    const CXmlNode document = target.GetOwnerDocument();
    if (document.IsNull())
        return false;
    if (isExpression)
        return EmitValueOf(kTextValueName, before, text, layoutElement, raw, target, context);

    // A CDATA section keeps markup characters in the text from being parsed when the stylesheet is
    // read back.
    CXmlNode run = document.CreateCDATASection(text);
    if (raw) {
        const CXmlNode rawElement = document.CreateElement("kx:raw");
        if (rawElement.IsNull())
            return false;
        rawElement.AppendChild(run);
        run = rawElement;
    }
    target.InsertBefore(run, before);
    return true;
}

// The marker must cover the whole text to make it one expression; otherwise CompileEmbeddedText
// splits the text into its runs.
void EmitTextValue(const CXmlNode& layoutElement, const CXmlNode& before, const std::string& text,
                   bool raw, const CXmlNode& target, GenerationContext* context)
{
    if (layoutElement.IsNull() || target.IsNull() || target.GetOwnerDocument().IsNull())
        return;
    if (IsExpressionValue(text))
        EmitTextRun(raw, true, StripExpressionMarker(text), layoutElement, before, target,
                    context);
    else
        CompileEmbeddedText(layoutElement, before, text, raw, target, context);
}

bool EmitAttribute(const std::string& name, const std::string& value,
                   const CXmlNode& layoutElement, const CXmlNode& target,
                   GenerationContext* context)
{
    if (IsExpressionValue(value))
        EmitValueOf(name, CXmlNode(), StripExpressionMarker(value), layoutElement, true, target,
                    context);
    else
        SetLiteralAttribute(target, name, value);
    return true;
}

void EmitPlainAttributes(const CXmlNode& target, ElementCompileRecord& record)
{
    for (const auto& [name, value] : record.collectedAttributes) {
        // The same rule for empty values as in CompilePlainElement, applied here to the values the
        // translators collected.
        if (!value.empty() || KeepsEmptyValue(name))
            EmitAttribute(name, value, record.sourceNode, target, record.context);
    }
    // The style parts are already XPath arguments: 'color:red' and @w, joined by ",';',", give
    // concat('color:red',';',@w), evaluated during the transform.
    if (!record.styleText.empty())
        EmitValueOf("style", CXmlNode(), "concat(" + record.styleText + ")", CXmlNode(), true,
                    target, record.context);
}

// False tells the caller that nothing was emitted and that it must keep the value as a literal
// attribute; true lets it remove the original.
bool EmitExpressionAttribute(ElementCompileRecord& record, const std::string& name,
                             const std::string& value)
{
    if (record.sourceNode.IsNull())
        return false;
    if (!IsExpressionValue(value) || record.outputElement.IsNull())
        return false;
    EmitValueOf(name, CXmlNode(), StripExpressionMarker(value), record.sourceNode, true,
                record.outputElement, record.context);
    return true;
}

// Takes the unescaped value. Unlike KeepLiteralValue it always sets the attribute, because the
// target may not have it yet.
void SetLiteralAttribute(const CXmlNode& element, const std::string& name,
                         const std::string& value)
{
    element.SetAttribute(name, IsXsltElement(element) ? value : EscapeAttributeBraces(value));
}

bool IsCompiledAttributeName(const std::string& name)
{
    return PlugInIsLayoutAttribute(name.c_str()) != 0;
}
