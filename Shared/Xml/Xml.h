// The program's XML layer: documents, parsing and parse errors, transforms, tree walks,
// attributes, child lists, text content, XPath selection, source text, element renaming,
// XML text of nodes, and skin scripts. Every other part of the program reads and writes XML
// through these functions and the node handle CXmlNode (Shared/Xml/XmlNode.h).
//
// Failures: "argument failure" and "internal failure" are the CVeskExceptions of
// VESK_CHECK_ARGS and VESK_CHECK_INTERNAL; DOM errors are CXmlDomError
// (Shared/Xml/XmlDomError.h) and pass to the caller unless a function says it converts them
// into a plain CVeskException with the same description and code.
//
// Threads: the functions keep no state (but for the folders a thread's transforms may read,
// Shared/Xml/XmlProjectFolderScope.h). A document and its nodes are used by one thread at a time;
// different threads may parse, select and transform their own documents at once.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Shared/Base/Variant.h"
#include "Shared/Xml/XmlCompiledStylesheet.h"
#include "Shared/Xml/XmlDomError.h"
#include "Shared/Xml/XmlNode.h"
#include "Shared/Xml/XmlNodeList.h"

// --- Names and fixed texts ---

// The program's own vocabulary: prefix and namespace URI. The texts are literals, so they may
// be used while other globals are initialised.
#define KESTRUNE_XML_PROGRAM_URI "http://www.dolvane.example/kestrune/xsl/1.0"
#define KESTRUNE_XML_XSL_URI "http://www.w3.org/1999/XSL/Transform"
#define KESTRUNE_XML_MSXSL_URI "urn:schemas-microsoft-com:xslt"
inline constexpr const char* kProgramPrefix = "kx";
inline constexpr const char* kProgramNamespaceUri = KESTRUNE_XML_PROGRAM_URI;
inline constexpr const char* kXslNamespaceUri = KESTRUNE_XML_XSL_URI;
inline constexpr const char* kMsxslNamespaceUri = KESTRUNE_XML_MSXSL_URI;
// The declarations of the kx and xsl prefixes, as callers of XmlParseFragment pass them.
inline constexpr const char* kProgramNamespaceDeclarations =
    "xmlns:kx=\"" KESTRUNE_XML_PROGRAM_URI "\" xmlns:xsl=\"" KESTRUNE_XML_XSL_URI "\"";
// The text every generated stylesheet starts from (XmlCreateStylesheet).
inline constexpr const char* kBaseStylesheetText =
    "<xsl:stylesheet xmlns:xsl=\"" KESTRUNE_XML_XSL_URI "\" xmlns:kx=\"" KESTRUNE_XML_PROGRAM_URI
    "\" xmlns:msxsl=\"" KESTRUNE_XML_MSXSL_URI "\" version=\"1.0\">\n"
    "<xsl:output method=\"xml\" cdata-section-elements=\"kx:cdata script raw\" "
    "omit-xml-declaration=\"yes\" version=\"4.0\"/></xsl:stylesheet>";
#undef KESTRUNE_XML_PROGRAM_URI
#undef KESTRUNE_XML_XSL_URI
#undef KESTRUNE_XML_MSXSL_URI
// Put in front of a transform's output before it is loaded, so the output may use &nbsp;.
inline constexpr const char* kTransformPrefix =
    "<!DOCTYPE kx:website [<!ENTITY nbsp \"&#160;\">]>";

// --- Types ---

// Called for every node of a walk; a non-zero result stops the whole walk. The node is lent
// for the call.
using XmlWalkCallback = int (*)(const CXmlNode& node, void* context);
using XmlAttributeCallback = void (*)(void* context, const std::string& name,
                                      const std::string& value);

struct NameValuePair {
    std::string name;
    std::string value;
};

// Elements by the value of one of their attributes; each list in document order.
using ElementsByAttributeValue = std::map<std::string, XmlNodeVector>;

// What a content reference takes from a content element.
enum class ContentValueKind : int { HasChild = 0, ElementText = 1, ThisElement = 2 };

// --- Documents ---

// A new, empty document. 1 on success.
int XmlCreateDocument(CXmlNode& document);
// Creates a document and loads the file into it. 1 when loaded; 0 when the file does not
// parse (or cannot be read): the document stays in `document` for XmlThrowParseError.
int XmlLoadDocument(std::string_view path, CXmlNode& document);
// The text XmlSaveDocument writes: UTF-8 with an XML declaration. A null document: argument
// failure.
std::string XmlDocumentFileText(const CXmlNode& document);
// Writes the document as UTF-8 with an XML declaration. 1 on success, 0 on any failure.
// A null document or an empty path: argument failure.
int XmlSaveDocument(const CXmlNode& document, std::string_view path);
// A document holding the base stylesheet text. 1 on success.
int XmlCreateStylesheet(CXmlNode& document);

// --- Parsing and parse errors ---

// The nodes of the snippet in a fragment of a new document, which lives as long as the
// fragment or one of its nodes is held. A snippet that does not parse throws the message of
// XmlThrowParseError with the title "Error parsing XML source", placed in the snippet's own
// lines and columns; DOM errors are converted.
CXmlNode XmlParseFragment(std::string_view namespaceDeclarations, std::string_view snippet);
// XmlParseFragment of the file's text. 1 on success; 0 on any failure, with `fragment` and
// the thread's error text left as they were.
int XmlParseFileFragment(std::string_view namespaceDeclarations, std::string_view path,
                         CXmlNode& fragment);
// The one element of the snippet (still held by its fragment). Not exactly one top-level
// node: internal failure of kind kVeskExceptionKindNotOneElement; a single node that is no
// element: internal failure.
CXmlNode XmlParseElement(std::string_view namespaceDeclarations, std::string_view snippet);
// True when an element of a fresh document accepts the attribute name.
bool XmlIsValidAttributeName(std::string_view name);
// Throws the document's parse error formatted under the title (the title alone when the
// document has none) as a CXmlParseException, system error code 0. A null document: argument
// failure.
[[noreturn]] void XmlThrowParseError(const CXmlNode& document, std::string_view title);

// --- Transforms ---

// Everything below runs stylesheets with no right to write files, create folders or use the
// network; msxsl:script blocks (JavaScript) provide extension functions.

// The text the stylesheet produces from the node (a document, fragment or element).
// Null node or stylesheet: internal failure; DOM errors are converted.
std::string XmlTransformToString(const CXmlNode& node, const CXmlNode& stylesheet);
// Applies the stylesheet and loads the output, after kTransformPrefix, into the target.
// Output that does not parse throws under the title "Error performing XSL transformation".
void XmlTransformToDocument(const CXmlNode& source, const CXmlNode& stylesheet,
                            const CXmlNode& target);
// Compiles the stylesheet (a document, fragment or element) for the two transforms below,
// which behave as the ones above. A null node: internal failure; a stylesheet that does not
// compile throws its reason; DOM errors are converted. Script blocks are checked by each
// transform, as above.
CXmlCompiledStylesheet XmlCompileStylesheet(const CXmlNode& stylesheet);
// A null node or a null handle: internal failure.
std::string XmlTransformToString(const CXmlNode& node, const CXmlCompiledStylesheet& stylesheet);
// XmlTransformToString of a fragment holding copies of the node's children (as
// XmlCloneChildrenToFragment makes it), without making that fragment in the node's document.
std::string XmlTransformChildrenToString(const CXmlNode& node,
                                         const CXmlCompiledStylesheet& stylesheet);
// XmlTransformChildrenToString of a generated page through the program folder's raw.xsl.
// When that stylesheet is the program's own, the text is made without running it, reading
// the page only: pages of one document may then be serialised on several threads at once.
std::string XmlSerializeHtmlPage(const CXmlNode& page, const CXmlCompiledStylesheet& rawStylesheet);
void XmlTransformToDocument(const CXmlNode& source, const CXmlCompiledStylesheet& stylesheet,
                            const CXmlNode& target);

// One run of a compiled stylesheet: values of its top-level parameters, by name, each an
// XPath expression.
using XmlStylesheetParams = std::vector<std::pair<std::string, std::string>>;

// Runs the compiled stylesheet over one copy of the source once per parameter set, up to
// `threads` runs at once, each with its own transform context and script heap under the
// calling thread's script watch, and puts into the target what XmlTransformToDocument gives for
// the first run with the children of every later run's top element appended to its top
// element, run after run; each result goes into the target as soon as the runs before it are
// there, and few results wait for that at once. False when a result cannot be had without
// writing it as text and parsing that again, or the stylesheet would change its input: the
// target is then empty or partly filled, and the caller transforms as usual. The first failing
// run (in run order) throws as XmlTransformToDocument throws; no run after it starts. The runs
// numbered in `startFirst` (indexes into `runs`) start before the others, whatever their place:
// a run much longer than the rest then does not start last.
bool XmlTransformRunsToDocument(const CXmlNode& source, const CXmlCompiledStylesheet& stylesheet,
                                const std::vector<XmlStylesheetParams>& runs, unsigned threads,
                                const CXmlNode& target, const std::vector<size_t>& startFirst = {});

// --- Walks ---

// Pre-order walk. 1 when a callback stopped it, 0 otherwise. A node's children are listed
// after the callback has returned for it. A null node: argument failure.
int XmlWalk(const CXmlNode& node, void* context, XmlWalkCallback callback);
// The first element, start included, whose qualified name equals `name` exactly.
CXmlNode XmlFindDescendant(const CXmlNode& start, std::string_view name);
// The first element, start included, whose qualified name is one of `names`: one walk for
// all of them.
CXmlNode XmlFindDescendant(const CXmlNode& start, const std::vector<std::string>& names);
// Appends every element, start included, whose qualified name equals `name` (ASCII case
// ignored with `ignoreCase`), in walk order. Only what is found gets a handle, so these
// searches of large documents are cheap.
void XmlFindDescendants(const CXmlNode& start, std::string_view name, XmlNodeVector& elements,
                        bool ignoreCase = false);
// Appends, in walk order, every element of the subtree (start included) whose attribute map
// (namespace declarations included) holds a value containing `text`, and every text node
// and CDATA section whose value contains it.
void XmlFindNodesContaining(const CXmlNode& start, std::string_view text, XmlNodeVector& nodes);
// Adds every element named `elementName` whose attribute has a non-empty value to the map.
void XmlGroupElementsByAttribute(const CXmlNode& start, std::string_view elementName,
                                 std::string_view attributeName, ElementsByAttributeValue& map);
// Appends the elements of the subtree in pre-order; the node itself only with includeSelf.
void XmlCollectElements(const CXmlNode& node, bool includeSelf, XmlNodeVector& elements);
// Removes every attribute of an element (namespace declarations included); a walk callback.
int XmlRemoveAttributes(const CXmlNode& node, void* context);
void XmlRemoveAttributesInSubtree(const CXmlNode& node);

// --- Attribute maps ---

CXmlNode XmlGetAttributeNode(const CXmlNode& node, std::string_view name);
void XmlGetAttributeList(const CXmlNode& node, std::vector<NameValuePair>& list);
// 1 and the attribute nodes appended; 0 with the thread's error text set when the node is
// null or has no attribute map.
int XmlGetAttributeNodes(const CXmlNode& node, XmlNodeVector& nodes);
void XmlForEachAttribute(const CXmlNode& node, void* context, XmlAttributeCallback callback);
// True for "xmlns:" followed by a prefix; "xmlns" alone is false.
bool IsXmlnsAttributeName(std::string_view name);

// --- Moving and copying children ---

void XmlMoveChildren(const CXmlNode& source, const CXmlNode& destination);
void XmlCopyChildren(const CXmlNode& source, const CXmlNode& destination);
void XmlWrapChildren(const CXmlNode& parent, const CXmlNode& wrapper);
// Appends a line feed, the child and another line feed. 1 when done, 0 when the parent has
// no owner document.
int XmlAppendChildWithNewlines(const CXmlNode& child, const CXmlNode& parent);

// --- Conversions ---

CXmlNode XmlToElement(const CXmlNode& node);
CXmlNode XmlToNode(const CXmlNode& node);
// A variant holding the node (CXmlVariantNode); an empty variant for a null node.
Variant XmlToVariant(const CXmlNode& node);

// --- Child lists and structural edits ---

void XmlGetChildNodes(const CXmlNode& node, XmlNodeVector& nodes);
void XmlGetChildElements(const CXmlNode& node, XmlNodeVector& elements);
void XmlNodeListToVector(const CXmlNodeList& list, XmlNodeVector& nodes);
void XmlAppendChild(const CXmlNode& parent, const CXmlNode& node);
void XmlInsertBefore(const CXmlNode& parent, const CXmlNode& node, const CXmlNode& reference);
void XmlRemoveNode(const CXmlNode& node);
void XmlRemoveChildren(const CXmlNode& node);
void XmlReplaceNodeWithNodes(const CXmlNode& node, const XmlNodeVector& nodes);
void XmlCloneNodes(const XmlNodeVector& source, XmlNodeVector& destination);

// --- Identity ---

// Same place in their trees: equal depth and equal numbers of preceding siblings all the
// way up (so two nodes of different documents at the same place answer true).
bool XmlIsSameNode(const CXmlNode& a, const CXmlNode& b);
bool XmlIsChildOf(const CXmlNode& child, const CXmlNode& parent);

// --- Values and attributes ---

std::string XmlGetNodeValue(const CXmlNode& node);
void XmlSetNodeValue(const CXmlNode& node, std::string_view text);
// "" for a missing attribute.
std::string XmlGetAttribute(const CXmlNode& element, std::string_view name);
void XmlSetAttribute(const CXmlNode& element, std::string_view name, std::string_view value);
void XmlGetAttributeNames(const CXmlNode& node, std::vector<std::string>& names);
std::string XmlGetAttributeNodeValue(const CXmlNode& attribute);
void XmlCopyAttributes(const CXmlNode& source, const CXmlNode& destination);
void XmlRemoveEmptyAttributes(const CXmlNode& element);
// Removes, from the element and every element below it, the attributes and namespace
// declarations whose qualified name ("kxid", "xmlns:kx") the predicate accepts.
void XmlRemoveAttributesWhere(const CXmlNode& element, bool (*accepts)(std::string_view name));
// A deep copy of the element, out of the tree, in the document of `document` (any node of
// it, the element's own or another), without the attributes and namespace declarations
// whose qualified name `drops` accepts (null keeps them all). The copy is what CloneNode,
// XmlRemoveAttributesWhere and a move into that document make, in one walk.
CXmlNode XmlCloneElementInto(const CXmlNode& element, const CXmlNode& document,
                             bool (*drops)(std::string_view name));

// --- Text and CDATA content ---

CXmlNode XmlGetTextChild(const CXmlNode& element, bool create);
void XmlGetTextChildren(const CXmlNode& element, XmlNodeVector& nodes);
void XmlRemoveTextChildren(const CXmlNode& node);
void XmlReplaceElementText(const CXmlNode& element, std::string_view text);
CXmlNode XmlGetCDataChild(const CXmlNode& element);
void XmlGetCDataChildren(const CXmlNode& element, XmlNodeVector& nodes);
void XmlRemoveCDataChildren(const CXmlNode& node);
void XmlReplaceElementCData(const CXmlNode& element, std::string_view text);

// --- XPath selection and namespaces ---

// Declares the kx and xsl prefixes on the document's element when it is the first child.
void XmlDeclareNamespaces(const CXmlNode& node);
// Appends the nodes the XPath 1.0 expression selects from the document, in document order,
// with kx and xsl bound. Converted DOM errors: an expression that does not compile or run.
void XmlSelectNodes(const CXmlNode& document, std::string_view expression,
                    XmlNodeVector& nodes);
std::string GetContentValueKindLabel(ContentValueKind kind);
std::string GetContentValueKindXPath(ContentValueKind kind);
int GetShowWhenOperators(std::vector<std::string>& operators);
// 1 and the XPath form; 0, the form untouched and the thread's error text set otherwise.
int ShowWhenOperatorToXPath(const std::string& op, std::string& xpath);

// --- Source text, renaming and namespaced elements ---

// The node's XML text with line feeds around elements, for the XML source editors.
std::string XmlIndent(const CXmlNode& node);
int XmlIndentCallback(const CXmlNode& node, void* context);
CXmlNode XmlSkipEmptyTextNodes(const CXmlNode& node);
// Replaces the element by a new one of the name (children, attributes and place kept). A
// name the DOM refuses throws "Incorrect XML element name: \"%s\": " and the reason.
void XmlRenameElement(std::string_view newName, const CXmlNode& element, CXmlNode& newElement);
// A new element whose prefix is resolved in the scope of the context node.
CXmlNode XmlCreateElementNS(const std::string& qualifiedName, const CXmlNode& context);
std::string XmlGetNamePrefix(const std::string& qualifiedName);

// --- XML text, fragments and stylesheet checks ---

std::string XmlGetXml(const CXmlNode& node);
// Crc32String(XmlGetXml(element)) without the text. Not an element: argument failure.
std::uint32_t XmlGetXmlCrc32(const CXmlNode& element);
std::string XmlNodeListToXml(const CXmlNodeList& list);
std::string XmlNodesToXml(const XmlNodeVector& nodes);
// 1 when the node's XML text was written; 0 on any failure of getting or writing it.
int XmlWriteToFile(const CXmlNode& node, std::string_view path);
CXmlNode XmlCloneChildrenToFragment(const CXmlNode& node);
// Appends copies of the content of every child element whose name equals `name` ignoring
// case to the destination, and removes those children when `remove` is set.
void XmlCopyContentOfNamedChildren(const CXmlNode& node, std::string_view name,
                                   const CXmlNode& destination, bool remove);
CXmlNode XmlGetStylesheetElement(const CXmlNode& document);
// Compiles the stylesheet text and applies it to an empty document. 1 with the output; 0
// when the text is not well-formed (error text untouched) or the stylesheet fails (the
// thread's error text says why).
int XmlApplyStylesheetSource(const std::string& stylesheetText, std::string& output);

// --- Skin scripts ---

// Runs the JavaScript file's OnApply with "InputFile" and "OutputFile" as document objects;
// the script fills the output document. Failures throw "Error executing script \"%s\"" with
// the engine's source, line, column, number and description.
void XmlRunScript(std::string_view language, const CXmlNode& input, std::string_view scriptPath,
                  const CXmlNode& output);
