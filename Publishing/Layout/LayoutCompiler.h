// The layout compiler: turns the kx:layout of a site document into the XSLT stylesheet whose
// output is the html-pages document, by replacing every layout element of a copy of the
// layout with the XSL that produces its HTML.
//
// The frame builds the stylesheet skeleton, runs the pre-passes and the compile walk; the walk
// callback classifies each element and hands it, through the dispatcher, to the handler of its
// kind with an ElementCompileRecord. The handlers and the attribute translators build on the
// shared emitters declared here.
//
// Threads: runs on the build worker over documents that belong to the build alone.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Xml/XmlNode.h"

struct GenerationContext;
struct TRANSLATION_DATA;

// The kind of a layout element, decided by its tag name. A kind without handler removes the
// element (and its children) from the output.
enum class LayoutCompileKind : int {
    Other = 0,
    Text = 1,                    // "kx:text"
    Image = 2,                   // "img"
    Link = 3,                    // "a"
    Page = 5,                    // "kx:page"
    Placeholder = 6,             // "kx:placeholder"
    Iterator = 7,                // "kx:iterator"
    Conditional = 8,             // "kx:conditional"
    IncludedElementParam = 9,    // "kx:included-element-param"
    IncludeStatementParam = 10,  // "kx:include-statement-param"
    XslScript = 11,              // "kx:xsl-script"
};

// What the compile walk carries: the build's context and the layout object templates (which
// decide which elements a plug-in renders). Nested walks make a fresh copy.
struct CompileWalkContext {
    GenerationContext* context = nullptr;
    const LayoutObjectTemplateList* layoutObjectTemplates = nullptr;
};

// The state of one element's compilation, owned by the function that compiles the element.
struct ElementCompileRecord {
    CXmlNode sourceNode;      // the layout element being compiled
    CXmlNode outputFragment;  // replaces the element; null for plain copies and plug-in elements
    CXmlNode continueNode;    // receives the element's children; the walk descends there
    CXmlNode outputElement;   // receives class and expression attributes as xsl:attribute
    std::string styleText;    // XPath string arguments of the style concat, joined by ",';',"
    std::vector<std::pair<std::string, std::string>> collectedAttributes;  // copied to the output
    GenerationContext* context = nullptr;
    const CompileWalkContext* walkContext = nullptr;  // for nested compile walks
    std::string showWhen;  // the show-when test without its expression marker
};

// A handler of a layout element kind: builds the element's output in the record's fragment
// and may set the continue node.
using LayoutElementHandler = void (*)(ElementCompileRecord& record);

// --- The frame ---

// The stylesheet that turns the site document into the html-pages document: xsl:output, the
// "object-search" key, the template matching "/" with the compiled copy of the layout's
// children under html-pages, then one msxsl:script per script block of the context. The
// layout itself is not changed. A null layout element, or a stylesheet without its
// xsl:stylesheet element, is the internal error; failures of the XML layer and of reading the
// program folder's layoutscript.js pass through. Errors in the user's layout are reported
// through the context and counted, never thrown. A null context: argument failure.
CXmlNode CompileLayoutStylesheet(const TRANSLATION_DATA* translationData, const CXmlNode& layout,
                                 GenerationContext* context,
                                 const LayoutObjectTemplateList& layoutObjectTemplates);

// --- The walk, the kinds and the dispatcher ---

LayoutCompileKind GetLayoutCompileKind(const CXmlNode& element);

// The compile walk callback (walkContext is a CompileWalkContext*): compiles an element in
// place and returns the node whose children the walk visits next (null: the node itself).
// A null node or walk context is the internal error.
CXmlNode CompileLayoutCallback(const CXmlNode& node, void* walkContext);

// Runs the handler of the kind over the element, moves the element's children into the
// continue node the handler set, and puts the handler's fragment in the element's place.
// Returns the continue node (may be null).
CXmlNode CompileLayoutElement(const CXmlNode& element, LayoutCompileKind kind,
                              const CompileWalkContext* walkContext);

// A nested compile walk over the node, with a fresh walk context of the record's build.
void CompileLayoutSubtree(const CXmlNode& node, const ElementCompileRecord& record);

// Each child of the element in order: text and CDATA become text values at the end of the
// target, other nodes move there unchanged.
void MoveChildrenIntoContinueNode(GenerationContext* context, const CXmlNode& element,
                                  const CXmlNode& target);

// An element without a kind of its own stays as a literal result element; its attributes are
// translated and its text children compiled. A null element: argument failure.
void CompilePlainElement(const CXmlNode& element, GenerationContext* context);

// Prepares an element that a plug-in renders after the transform: show-when and expression
// attributes only; the attributes themselves stay for the plug-in. Always true.
bool CompilePlugInElement(const CXmlNode& element, const LayoutObjectTemplate& layoutObjectTemplate,
                          GenerationContext* context);

// Removes an element named exactly "kx:included-element" from its parent; other kx: elements
// stay unchanged. A null element or one without the program's prefix: argument failure.
void CompileIncludedElement(const CXmlNode& element, GenerationContext* context);

// True when the tag name is longer than "kx:" and begins with it (case-sensitive). A null
// element: argument failure.
bool HasProgramPrefix(const CXmlNode& element);

// The handler of kx:xsl-script: the element leaves no output (its text is already a script
// block of the stylesheet).
void CompileXslScriptElement(ElementCompileRecord& record);

// Appends an xsl:value-of selecting functionName(arguments) to the parent.
void AppendValueOf(const CXmlNode& parent, const std::string& functionName,
                   const std::string& arguments);

// --- Shared emitters. A before node is the node an emitter inserts in front of; null means at
// the end of the target. With the raw flag, literal text goes into kx:raw and computed text
// is not escaped by the page writer ---

// An xsl:attribute of the name (before the target's first child) holding an xsl:value-of of
// the expression; for the name "kxtext" a kx:cdata holding the xsl:value-of, before the
// before node. The expression is recorded for the later check when a layout element is
// given. False (nothing emitted) for a null target or an empty expression.
bool EmitValueOf(const std::string& name, const CXmlNode& before, const std::string& expression,
                 const CXmlNode& layoutElement, bool raw, const CXmlNode& target,
                 GenerationContext* context);
// One run of text: an expression as a kx:cdata value, a literal as a CDATA section (inside
// kx:raw with the raw flag).
bool EmitTextRun(bool raw, bool isExpression, const std::string& text,
                 const CXmlNode& layoutElement, const CXmlNode& before, const CXmlNode& target,
                 GenerationContext* context);
// A whole text: an expression value as one expression run, any other text with its embedded
// expressions and script blocks.
void EmitTextValue(const CXmlNode& layoutElement, const CXmlNode& before, const std::string& text,
                   bool raw, const CXmlNode& target, GenerationContext* context);
// An expression value as xsl:attribute, a literal one as an attribute of the target. True.
bool EmitAttribute(const std::string& name, const std::string& value,
                   const CXmlNode& layoutElement, const CXmlNode& target,
                   GenerationContext* context);
// The record's collected attributes, then its style parts as one xsl:attribute "style".
void EmitPlainAttributes(const CXmlNode& target, ElementCompileRecord& record);
// An expression value as xsl:attribute on the record's output element; false otherwise.
bool EmitExpressionAttribute(ElementCompileRecord& record, const std::string& name,
                             const std::string& value);
// Sets a literal value on a literal result element with "{" and "}" doubled, so that XSLT
// does not read it as an attribute value template.
void SetLiteralAttribute(const CXmlNode& element, const std::string& name,
                         const std::string& value);
// "style-..." and "kx..." (case-sensitive) and "show-when": names that never reach the output.
bool IsCompiledAttributeName(const std::string& name);

// --- Handlers of the other kinds and the placeholder pre-pass, defined with their kinds
// (LayoutText, LayoutPlaceholders, LayoutIterators) ---

void CompileText(ElementCompileRecord& record);         // Text
void CompileImage(ElementCompileRecord& record);        // Image
void CompileLink(ElementCompileRecord& record);         // Link
void CompileConditional(ElementCompileRecord& record);  // Placeholder, Conditional
void CompileIterator(ElementCompileRecord& record);     // Iterator
void CompilePage(ElementCompileRecord& record);         // Page
// Pre-pass callback over the layout copy, children first; walkContext is a CompileWalkContext*.
void ApplyPlaceholderParams(const CXmlNode& node, void* walkContext);
