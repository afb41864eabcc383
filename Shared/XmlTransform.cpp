// XSL transforms: to text, into a document, and the layout compiler's stylesheet check.
//
// A transform works on private copies of the source and the stylesheet: libxslt may strip
// white space from its input and number its elements, and neither must touch documents that
// handles refer to. Scripts of msxsl:script blocks run through the script bridge.
#include <cstdarg>
#include <memory>

#include <libxml/xmlIO.h>
#include <libxslt/imports.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include "Platform/ScriptBridge.h"
#include "Shared/ErrorTextStore.h"
#include "Shared/StringFormat.h"
#include "Shared/Xml.h"
#include "Shared/XmlPriv.h"

namespace {

struct DocumentDeleter {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
struct StylesheetDeleter {
    void operator()(xsltStylesheetPtr style) const { xsltFreeStylesheet(style); }
};
struct TransformContextDeleter {
    void operator()(xsltTransformContextPtr context) const { xsltFreeTransformContext(context); }
};
struct OutputDeleter {
    void operator()(xmlOutputBufferPtr output) const { xmlOutputBufferClose(output); }
};

using DocumentPtr = std::unique_ptr<xmlDoc, DocumentDeleter>;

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

// The text the stylesheet produces from the node. Throws CXmlDomError.
std::string TransformToText(const CXmlNode& source, const CXmlNode& stylesheet)
{
    XmlInitialize();
    XmlErrorScope errors;
    DocumentPtr styleCopy(XmlCopyToStandaloneDocument(SourceNode(stylesheet)));
    std::unique_ptr<xsltStylesheet, StylesheetDeleter> style(
        xsltParseStylesheetDoc(styleCopy.get()));
    if (style == nullptr)
        ThrowTransformError(errors, "The stylesheet does not compile.");
    styleCopy.release();  // the stylesheet owns it now
    DocumentPtr input(XmlCopyToStandaloneDocument(SourceNode(source)));

    std::unique_ptr<xsltTransformContext, TransformContextDeleter> context;
    CXsltScriptHost scripts;  // goes before the context it is registered with
    std::string scriptError;
    if (!scripts.Load(style->doc, &scriptError))
        ThrowXmlDomError(scriptError, kXmlErrorFail);
    context.reset(xsltNewTransformContext(style.get(), input.get()));
    if (context == nullptr)
        ThrowTransformError(errors, "The transformation cannot be started.");
    xsltSetCtxtSecurityPrefs(xsltGetDefaultSecurityPrefs(), context.get());
    xsltSetTransformErrorFunc(context.get(), &errors, TransformErrorHandler);
    scripts.Register(context.get());

    DocumentPtr result(xsltApplyStylesheetUser(style.get(), input.get(), nullptr, nullptr,
                                               nullptr, context.get()));
    if (!scripts.GetError().empty())
        ThrowXmlDomError(scripts.GetError(), kXmlErrorFail);
    if (result == nullptr || context->state == XSLT_STATE_ERROR ||
        context->state == XSLT_STATE_STOPPED)
        ThrowTransformError(errors, "The transformation failed.");

    // A buffer without encoder keeps the text in UTF-8 whatever xsl:output declares.
    std::unique_ptr<xmlOutputBuffer, OutputDeleter> output(xmlAllocOutputBuffer(nullptr));
    VESK_CHECK_INTERNAL(output != nullptr);
    if (xsltSaveResultTo(output.get(), result.get(), style.get()) < 0)
        ThrowTransformError(errors, "The transformation output cannot be written.");
    const xmlChar* content = xmlOutputBufferGetContent(output.get());
    const size_t size = xmlOutputBufferGetSize(output.get());
    std::string text = content != nullptr
                           ? std::string(reinterpret_cast<const char*>(content), size)
                           : std::string();
    // Unless indenting was asked for, XML output ends where the result ends; libxslt adds
    // one line feed after it.
    const xmlChar* method = nullptr;
    int indent = -1;
    XSLT_GET_IMPORT_PTR(method, style.get(), method)
    XSLT_GET_IMPORT_INT(indent, style.get(), indent)
    const bool xmlMethod = result->type != XML_HTML_DOCUMENT_NODE &&
                           (method == nullptr || xmlStrEqual(method, BAD_CAST "xml"));
    if (xmlMethod && indent == -1 && result->children != nullptr && !text.empty() &&
        text.back() == '\n')
        text.pop_back();
    return text;
}

}  // namespace

std::string XmlTransformToString(const CXmlNode& node, const CXmlNode& stylesheet)
{
    VESK_CHECK_INTERNAL(!node.IsNull() && !stylesheet.IsNull());
    try {
        return TransformToText(node, stylesheet);
    } catch (const CXmlDomError& e) {
        ThrowVeskException(e.GetDescription(), e.GetCode(), 0);
    }
}

void XmlTransformToDocument(const CXmlNode& source, const CXmlNode& stylesheet,
                            const CXmlNode& target)
{
    VESK_CHECK_INTERNAL(!source.IsNull() && !stylesheet.IsNull() && !target.IsNull());
    try {
        const std::string text = TransformToText(source, stylesheet);
        target.SetValidateOnParse(false);
        if (!target.LoadXml(std::string(kTransformPrefix) + text)) {
            target.SetValidateOnParse(true);
            XmlThrowParseError(target, "Error performing XSL transformation");
        }
    } catch (const CXmlDomError& e) {
        target.SetValidateOnParse(true);
        ThrowVeskException(e.GetDescription(), e.GetCode(), 0);
    }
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
