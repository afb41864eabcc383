// XSL transforms: compiled stylesheets, transforms to text and into a document, and the layout
// compiler's stylesheet check.
//
// A transform works on private copies of the source and the stylesheet: libxslt may strip
// white space from its input and number its elements, and neither must touch documents that
// handles refer to. Scripts of msxsl:script blocks run through the script bridge, in a heap of
// each transform's own.
#include <cstdarg>
#include <memory>
#include <optional>
#include <utility>

#include <libxml/uri.h>
#include <libxml/xmlIO.h>
#include <libxslt/imports.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include "Platform/ScriptBridge.h"
#include "Shared/ErrorTextStore.h"
#include "Shared/ScriptInterruptError.h"
#include "Shared/StringFormat.h"
#include "Shared/Xml.h"
#include "Shared/XmlHtmlPagePriv.h"
#include "Shared/XmlPriv.h"
#include "Shared/XmlProjectFolderScope.h"

namespace {

struct StylesheetDeleter {
    void operator()(xsltStylesheetPtr style) const { xsltFreeStylesheet(style); }
};

}  // namespace

struct CXmlCompiledStylesheet::Impl {
    Impl(std::unique_ptr<xsltStylesheet, StylesheetDeleter> compiled, bool shippedPageStylesheet)
        : style(std::move(compiled)),
          hasScriptBlocks(HasScriptBlocks(style->doc)),
          writesHtmlPagesNatively(shippedPageStylesheet)
    {
    }

    // Whether a top-level msxsl:script element is there for the script bridge to load; a
    // stylesheet without one needs no script heap at all.
    static bool HasScriptBlocks(xmlDocPtr doc)
    {
        xmlNodePtr root = xmlDocGetRootElement(doc);
        for (xmlNodePtr node = root != nullptr ? root->children : nullptr; node; node = node->next) {
            if (node->type == XML_ELEMENT_NODE && node->ns != nullptr &&
                xmlStrEqual(node->ns->href, BAD_CAST kMsxslNamespaceUri) &&
                xmlStrEqual(node->name, BAD_CAST "script"))
                return true;
        }
        return false;
    }

    std::unique_ptr<xsltStylesheet, StylesheetDeleter> style;
    bool hasScriptBlocks;
    // The program's own raw.xsl: pages are serialised without running it (XmlHtmlPagePriv.h).
    bool writesHtmlPagesNatively;
};

struct XmlCompiledStylesheetAccess {
    static CXmlCompiledStylesheet Make(std::shared_ptr<const CXmlCompiledStylesheet::Impl> impl)
    {
        return CXmlCompiledStylesheet(std::move(impl));
    }
    static const CXmlCompiledStylesheet::Impl& Get(const CXmlCompiledStylesheet& stylesheet)
    {
        return *stylesheet.m_impl;
    }
};

namespace {

struct DocumentDeleter {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
struct TransformContextDeleter {
    void operator()(xsltTransformContextPtr context) const { xsltFreeTransformContext(context); }
};
struct OutputDeleter {
    void operator()(xmlOutputBufferPtr output) const { xmlOutputBufferClose(output); }
};

using DocumentPtr = std::unique_ptr<xmlDoc, DocumentDeleter>;

// The failure of the transform's scripts, an interruption as one of its own kind.
[[noreturn]] void ThrowScriptError(const CXsltScriptHost& scripts, const std::string& error)
{
    const ScriptInterruption& interruption = scripts.GetInterruption();
    if (interruption.kind != ScriptInterrupt::None)
        throw CScriptInterruptError(interruption.kind, interruption.function, interruption.block,
                                    error);
    ThrowXmlDomError(error, kXmlErrorFail);
}

void TransformErrorHandler(void* context, const char* format, ...)
{
    auto* errors = static_cast<XmlErrorScope*>(context);
    if (errors == nullptr || format == nullptr)
        return;
    va_list args;
    va_start(args, format);
    errors->AddText(FormatStringV(format, args));
    va_end(args);
}

[[noreturn]] void ThrowTransformError(const XmlErrorScope& errors, const char* fallback)
{
    std::string description = errors.Description();
    ThrowXmlDomError(description.empty() ? std::string(fallback) : description, kXmlErrorFail);
}

xmlNodePtr SourceNode(const CXmlNode& node)
{
    xmlNodePtr raw = XmlRawNode(node);
    if (raw == nullptr || raw->type == XML_ATTRIBUTE_NODE)
        ThrowXmlDomError("Only documents, fragments and elements can be transformed.",
                         kXmlErrorInvalidArg);
    return raw;
}

// Compiles a private copy of the stylesheet. Throws CXmlDomError.
std::shared_ptr<const CXmlCompiledStylesheet::Impl> Compile(const CXmlNode& stylesheet,
                                                            const XmlErrorScope& errors)
{
    DocumentPtr copy(XmlCopyToStandaloneDocument(SourceNode(stylesheet)));
    // A stylesheet made in memory belongs to the project: its relative references
    // (document(), xsl:import) start from the project's folder.
    std::string projectFolder = CXmlProjectFolderScope::CurrentFolder();
    if (copy->URL == nullptr && !projectFolder.empty()) {
        if (projectFolder.back() != '/')
            projectFolder += '/';
        copy->URL = xmlPathToURI(BAD_CAST projectFolder.c_str());
    }
    // Compared before compiling, which strips and rewrites the stylesheet's tree.
    const bool shippedPageStylesheet = XmlIsShippedPageStylesheet(xmlDocGetRootElement(copy.get()));
    std::unique_ptr<xsltStylesheet, StylesheetDeleter> style(xsltParseStylesheetDoc(copy.get()));
    if (style == nullptr)
        ThrowTransformError(errors, "The stylesheet does not compile.");
    copy.release();  // the stylesheet owns it now
    return std::make_shared<const CXmlCompiledStylesheet::Impl>(std::move(style),
                                                                shippedPageStylesheet);
}

// The result tree as the stylesheet's xsl:output writes it, in UTF-8. Throws CXmlDomError.
std::string SaveResultText(xmlDocPtr result, xsltStylesheetPtr style,
                           const XmlErrorScope& errors)
{
    // A buffer without encoder keeps the text in UTF-8 whatever xsl:output declares.
    std::unique_ptr<xmlOutputBuffer, OutputDeleter> output(xmlAllocOutputBuffer(nullptr));
    VESK_CHECK_INTERNAL(output != nullptr);
    if (xsltSaveResultTo(output.get(), result, style) < 0)
        ThrowTransformError(errors, "The transformation output cannot be written.");
    const xmlChar* content = xmlOutputBufferGetContent(output.get());
    const size_t size = xmlOutputBufferGetSize(output.get());
    return content != nullptr ? std::string(reinterpret_cast<const char*>(content), size)
                              : std::string();
}

// The result tree the compiled stylesheet produces from the node, or from its children
// only. Throws CXmlDomError.
DocumentPtr ApplyStylesheet(const CXmlNode& source, bool childrenOnly,
                            const CXmlCompiledStylesheet::Impl& compiled, XmlErrorScope& errors)
{
    xsltStylesheetPtr style = compiled.style.get();
    DocumentPtr input(XmlCopyToStandaloneDocument(SourceNode(source), childrenOnly));

    std::unique_ptr<xsltTransformContext, TransformContextDeleter> context;
    std::optional<CXsltScriptHost> scripts;  // goes before the context it is registered with
    if (compiled.hasScriptBlocks) {
        std::string scriptError;
        if (!scripts.emplace().Load(style->doc, &scriptError))
            ThrowScriptError(*scripts, scriptError);
    }
    context.reset(xsltNewTransformContext(style, input.get()));
    if (context == nullptr)
        ThrowTransformError(errors, "The transformation cannot be started.");
    xsltSetCtxtSecurityPrefs(xsltGetDefaultSecurityPrefs(), context.get());
    xsltSetTransformErrorFunc(context.get(), &errors, TransformErrorHandler);
    if (scripts)
        scripts->Register(context.get());

    DocumentPtr result(
        xsltApplyStylesheetUser(style, input.get(), nullptr, nullptr, nullptr, context.get()));
    if (scripts && !scripts->GetError().empty())
        ThrowScriptError(*scripts, scripts->GetError());
    if (result == nullptr || context->state == XSLT_STATE_ERROR ||
        context->state == XSLT_STATE_STOPPED)
        ThrowTransformError(errors, "The transformation failed.");
    return result;
}

// The result tree as text, written as xsl:output says. Throws CXmlDomError.
std::string ResultText(xmlDocPtr result, xsltStylesheetPtr style, XmlErrorScope& errors)
{
    std::string text = SaveResultText(result, style, errors);
    // Unless indenting was asked for, XML output ends where the result ends; libxslt adds
    // one line feed after it.
    const xmlChar* method = nullptr;
    int indent = -1;
    XSLT_GET_IMPORT_PTR(method, style, method)
    XSLT_GET_IMPORT_INT(indent, style, indent)
    const bool xmlMethod = result->type != XML_HTML_DOCUMENT_NODE &&
                           (method == nullptr || xmlStrEqual(method, BAD_CAST "xml"));
    if (xmlMethod && indent == -1 && result->children != nullptr && !text.empty() &&
        text.back() == '\n')
        text.pop_back();
    return text;
}

// The text the compiled stylesheet produces from the node, or from its children only.
// Throws CXmlDomError.
std::string TransformToText(const CXmlNode& source, bool childrenOnly,
                            const CXmlCompiledStylesheet::Impl& compiled, XmlErrorScope& errors)
{
    DocumentPtr result = ApplyStylesheet(source, childrenOnly, compiled, errors);
    return ResultText(result.get(), compiled.style.get(), errors);
}

// Compiles and applies a stylesheet given as a node, under one error scope. Throws
// CXmlDomError.
std::string TransformToText(const CXmlNode& source, const CXmlNode& stylesheet)
{
    XmlInitialize();
    XmlErrorScope errors;
    return TransformToText(source, false, *Compile(stylesheet, errors), errors);
}

std::string TransformToText(const CXmlNode& source, const CXmlCompiledStylesheet& stylesheet,
                            bool childrenOnly = false)
{
    XmlInitialize();
    XmlErrorScope errors;
    return TransformToText(source, childrenOnly, XmlCompiledStylesheetAccess::Get(stylesheet),
                           errors);
}

// Loads a transform's text, after kTransformPrefix, into the target. Throws CXmlDomError.
void LoadTransformOutput(const std::string& text, const CXmlNode& target)
{
    target.SetValidateOnParse(false);
    if (!target.LoadXml(std::string(kTransformPrefix) + text)) {
        target.SetValidateOnParse(true);
        XmlThrowParseError(target, "Error performing XSL transformation");
    }
}

// Applies the compiled stylesheet and loads its result's text into the target. The result
// tree is freed before the text is parsed: the two documents at once would be the build's
// peak of memory. Throws CXmlDomError.
void TransformIntoDocument(const CXmlNode& source, const CXmlCompiledStylesheet::Impl& compiled,
                           const CXmlNode& target, XmlErrorScope& errors)
{
    DocumentPtr result = ApplyStylesheet(source, false, compiled, errors);
    const std::string text = ResultText(result.get(), compiled.style.get(), errors);
    result.reset();
    LoadTransformOutput(text, target);
}

void TransformIntoDocument(const CXmlNode& source, const CXmlNode& stylesheet,
                           const CXmlNode& target)
{
    XmlInitialize();
    XmlErrorScope errors;
    TransformIntoDocument(source, *Compile(stylesheet, errors), target, errors);
}

void TransformIntoDocument(const CXmlNode& source, const CXmlCompiledStylesheet& stylesheet,
                           const CXmlNode& target)
{
    XmlInitialize();
    XmlErrorScope errors;
    TransformIntoDocument(source, XmlCompiledStylesheetAccess::Get(stylesheet), target, errors);
}

// The call's result, its DOM errors turned into plain CVeskExceptions of the same description
// and code.
template <typename Call>
auto ConvertingDomErrors(Call&& call) -> decltype(call())
{
    try {
        return call();
    } catch (const CXmlDomError& e) {
        ThrowVeskException(e.GetDescription(), e.GetCode(), 0);
    }
}

template <typename Stylesheet>
void TransformToDocumentConverted(const CXmlNode& source, const Stylesheet& stylesheet,
                                  const CXmlNode& target)
{
    try {
        TransformIntoDocument(source, stylesheet, target);
    } catch (const CXmlDomError& e) {
        target.SetValidateOnParse(true);
        ThrowVeskException(e.GetDescription(), e.GetCode(), 0);
    }
}

}  // namespace

std::string XmlTransformToString(const CXmlNode& node, const CXmlNode& stylesheet)
{
    VESK_CHECK_INTERNAL(!node.IsNull() && !stylesheet.IsNull());
    return ConvertingDomErrors([&] { return TransformToText(node, stylesheet); });
}

void XmlTransformToDocument(const CXmlNode& source, const CXmlNode& stylesheet,
                            const CXmlNode& target)
{
    VESK_CHECK_INTERNAL(!source.IsNull() && !stylesheet.IsNull() && !target.IsNull());
    TransformToDocumentConverted(source, stylesheet, target);
}

CXmlCompiledStylesheet XmlCompileStylesheet(const CXmlNode& stylesheet)
{
    VESK_CHECK_INTERNAL(!stylesheet.IsNull());
    XmlInitialize();
    XmlErrorScope errors;
    return ConvertingDomErrors(
        [&] { return XmlCompiledStylesheetAccess::Make(Compile(stylesheet, errors)); });
}

std::string XmlTransformToString(const CXmlNode& node, const CXmlCompiledStylesheet& stylesheet)
{
    VESK_CHECK_INTERNAL(!node.IsNull() && !stylesheet.IsNull());
    return ConvertingDomErrors([&] { return TransformToText(node, stylesheet); });
}

std::string XmlTransformChildrenToString(const CXmlNode& node,
                                         const CXmlCompiledStylesheet& stylesheet)
{
    VESK_CHECK_INTERNAL(!node.IsNull() && !stylesheet.IsNull());
    return ConvertingDomErrors([&] { return TransformToText(node, stylesheet, true); });
}

std::string XmlSerializeHtmlPage(const CXmlNode& page, const CXmlCompiledStylesheet& rawStylesheet)
{
    VESK_CHECK_INTERNAL(!page.IsNull() && !rawStylesheet.IsNull());
    const CXmlCompiledStylesheet::Impl& compiled = XmlCompiledStylesheetAccess::Get(rawStylesheet);
    return ConvertingDomErrors([&] {
        if (compiled.writesHtmlPagesNatively) {
            XmlInitialize();
            DocumentPtr result(XmlBuildHtmlPageResult(SourceNode(page)));
            if (result != nullptr) {
                XmlErrorScope errors;
                return SaveResultText(result.get(), compiled.style.get(), errors);
            }
        }
        return TransformToText(page, rawStylesheet, true);
    });
}

void XmlTransformToDocument(const CXmlNode& source, const CXmlCompiledStylesheet& stylesheet,
                            const CXmlNode& target)
{
    VESK_CHECK_INTERNAL(!source.IsNull() && !stylesheet.IsNull() && !target.IsNull());
    TransformToDocumentConverted(source, stylesheet, target);
}

int XmlApplyStylesheetSource(const std::string& stylesheetText, std::string& output)
{
    output.clear();
    CXmlNode stylesheet;
    if (!XmlCreateDocument(stylesheet))
        return 1;
    try {
        if (!stylesheet.LoadXml(stylesheetText))
            return 0;
        CXmlNode empty;
        VESK_CHECK_INTERNAL(XmlCreateDocument(empty));
        empty.SetValidateOnParse(true);
        output = TransformToText(empty, stylesheet);
        return 1;
    } catch (const CXmlDomError& e) {
        SetErrorText("%s", e.GetDescription().c_str());
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
    } catch (...) {
        SetErrorText("%s", InternalErrorMessage(__FILE__, __LINE__).c_str());
    }
    return 0;
}
