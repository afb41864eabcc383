// XSL transforms: compiled stylesheets, transforms to text and into a document, and the layout
// compiler's stylesheet check.
//
// A transform works on private copies of the source and the stylesheet: libxslt may strip
// white space from its input and number its elements, and neither must touch documents that
// handles refer to. Scripts of msxsl:script blocks run through the script bridge, in a heap of
// each transform's own.
#include <algorithm>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <libxml/uri.h>
#include <libxml/xmlIO.h>
#include <libxslt/imports.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include "Platform/ScriptBridge.h"
#include "Platform/ScriptWatch.h"
#include "Platform/XmlAdoptPriv.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/ScriptInterruptError.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlHtmlPagePriv.h"
#include "Shared/Xml/XmlPriv.h"
#include "Shared/Xml/XmlProjectFolderScope.h"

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

using TransformContextPtr = std::unique_ptr<xsltTransformContext, TransformContextDeleter>;

// The result tree the compiled stylesheet produces from the input document, with the
// top-level parameters given (null-ended name and value pairs, or null), through the transform
// context made for it when one is given. Throws CXmlDomError.
DocumentPtr ApplyStylesheetTo(xmlDocPtr input, const CXmlCompiledStylesheet::Impl& compiled,
                              XmlErrorScope& errors, const char** params = nullptr,
                              TransformContextPtr made = nullptr)
{
    xsltStylesheetPtr style = compiled.style.get();
    TransformContextPtr context = std::move(made);
    std::optional<CXsltScriptHost> scripts;  // goes before the context it is registered with
    if (compiled.hasScriptBlocks) {
        std::string scriptError;
        if (!scripts.emplace().Load(style->doc, &scriptError))
            ThrowScriptError(*scripts, scriptError);
    }
    if (context == nullptr)
        context.reset(xsltNewTransformContext(style, input));
    if (context == nullptr)
        ThrowTransformError(errors, "The transformation cannot be started.");
    xsltSetCtxtSecurityPrefs(xsltGetDefaultSecurityPrefs(), context.get());
    xsltSetTransformErrorFunc(context.get(), &errors, TransformErrorHandler);
    if (scripts)
        scripts->Register(context.get());

    DocumentPtr result(
        xsltApplyStylesheetUser(style, input, params, nullptr, nullptr, context.get()));
    if (scripts && !scripts->GetError().empty())
        ThrowScriptError(*scripts, scripts->GetError());
    if (result == nullptr || context->state == XSLT_STATE_ERROR ||
        context->state == XSLT_STATE_STOPPED)
        ThrowTransformError(errors, "The transformation failed.");
    return result;
}

// The result tree the compiled stylesheet produces from the node, or from its children
// only. Throws CXmlDomError.
DocumentPtr ApplyStylesheet(const CXmlNode& source, bool childrenOnly,
                            const CXmlCompiledStylesheet::Impl& compiled, XmlErrorScope& errors)
{
    DocumentPtr input(XmlCopyToStandaloneDocument(SourceNode(source), childrenOnly));
    return ApplyStylesheetTo(input.get(), compiled, errors);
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

// Whether the stylesheet writes its result (a document node) as plain XML text without a
// declaration or document type: what LoadTransformOutput gives from such a text can be had
// from the tree.
bool WritesPlainXml(xsltStylesheetPtr style)
{
    const xmlChar* method = nullptr;
    const xmlChar* doctypeSystem = nullptr;
    const xmlChar* doctypePublic = nullptr;
    int omitDeclaration = -1;
    int indent = -1;
    XSLT_GET_IMPORT_PTR(method, style, method)
    XSLT_GET_IMPORT_PTR(doctypeSystem, style, doctypeSystem)
    XSLT_GET_IMPORT_PTR(doctypePublic, style, doctypePublic)
    XSLT_GET_IMPORT_INT(omitDeclaration, style, omitXmlDeclaration)
    XSLT_GET_IMPORT_INT(indent, style, indent)
    return (method == nullptr || xmlStrEqual(method, BAD_CAST "xml")) && doctypeSystem == nullptr &&
           doctypePublic == nullptr && omitDeclaration == 1 && indent != 1;
}

// Applies the compiled stylesheet and puts its result into the target as loading its text
// would. The result tree itself becomes the target's document when it can (no text written
// and parsed again); otherwise it is freed before its text is parsed: the two documents at
// once would be the build's peak of memory. Throws CXmlDomError.
void TransformIntoDocument(const CXmlNode& source, const CXmlCompiledStylesheet::Impl& compiled,
                           const CXmlNode& target, XmlErrorScope& errors)
{
    DocumentPtr result = ApplyStylesheet(source, false, compiled, errors);
    if (result->type == XML_DOCUMENT_NODE && WritesPlainXml(compiled.style.get())) {
        // As loading the text leaves it.
        target.SetValidateOnParse(false);
        if (XmlInstallTransformResult(target, result.get(), kTransformPrefix)) {
            (void)result.release();
            return;
        }
    }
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

// The runs of XmlTransformRunsToDocument: workers take the runs given to start first, then
// the others in order, each of those at most `window` ahead of the one the caller joins next,
// so that only the results in flight are in memory.
class TransformRuns {
public:
    TransformRuns(xmlDocPtr input, const CXmlCompiledStylesheet::Impl& compiled,
                  const std::vector<XmlStylesheetParams>& runs, const std::vector<size_t>& startFirst,
                  size_t window)
        : m_input(input), m_compiled(compiled), m_params(runs), m_slots(runs.size()), m_window(window)
    {
        std::vector<char> first(runs.size(), 0);
        for (const size_t run : startFirst) {
            if (run < runs.size() && first[run] == 0) {
                first[run] = 1;
                m_order.push_back(run);
            }
        }
        m_early = m_order.size();
        for (size_t run = 0; run < runs.size(); ++run) {
            if (first[run] == 0)
                m_order.push_back(run);
        }
        // Making a context numbers the input's elements anew, which must not happen while
        // another transform reads them: every context is made here, before any run starts.
        for (Slot& slot : m_slots)
            slot.context.reset(xsltNewTransformContext(compiled.style.get(), input));
    }

    ~TransformRuns() { Halt(); }

    void Start(unsigned threads)
    {
        const ScriptWatch* watch = CurrentScriptWatch();
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this, watch] {
                std::optional<CScriptWatchScope> scope;
                if (watch != nullptr)
                    scope.emplace(*watch);
                Work();
            });
    }

    // The result of the run, once it is there, prepared for its document (null when only its
    // text would give it). A failed run throws its failure.
    DocumentPtr Take(size_t run)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_slots[run].done; });
        Slot& slot = m_slots[run];
        if (slot.failure)
            std::rethrow_exception(slot.failure);
        m_taken = run + 1;
        m_changed.notify_all();
        return std::move(slot.result);
    }

    // No run starts any more; those running end first.
    void Halt()
    {
        {
            std::lock_guard lock(m_mutex);
            m_halted = true;
        }
        m_changed.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }

private:
    struct Slot {
        TransformContextPtr context;  // until its run starts
        DocumentPtr result;
        std::exception_ptr failure;
        bool done = false;
    };

    void Work()
    {
        XmlInitialize();
        for (;;) {
            size_t run = 0;
            TransformContextPtr context;
            {
                std::unique_lock lock(m_mutex);
                // The runs started first keep no window: the caller joins them late, and
                // no run waits for another.
                m_changed.wait(lock, [&] {
                    // Runs after a failed one are not wanted; those before it still are.
                    while (m_next < m_order.size() && m_order[m_next] > m_lastWanted)
                        ++m_next;
                    return m_halted || m_next >= m_order.size() || m_next < m_early ||
                           m_order[m_next] < m_taken + m_window;
                });
                if (m_halted || m_next >= m_order.size())
                    return;
                run = m_order[m_next++];
                context = std::move(m_slots[run].context);
            }
            Slot done;
            try {
                if (context == nullptr)
                    ThrowXmlDomError("The transformation cannot be started.", kXmlErrorFail);
                done.result = RunOne(m_params[run], std::move(context));
            } catch (...) {
                done.failure = std::current_exception();
            }
            {
                std::lock_guard lock(m_mutex);
                // A run that fails ends the work: what comes after it is not wanted.
                if (done.failure || done.result == nullptr)
                    m_lastWanted = std::min(m_lastWanted, run);
                done.done = true;
                m_slots[run] = std::move(done);
            }
            m_changed.notify_all();
        }
    }

    DocumentPtr RunOne(const XmlStylesheetParams& params, TransformContextPtr context)
    {
        std::vector<const char*> pairs;
        for (const auto& [name, value] : params) {
            pairs.push_back(name.c_str());
            pairs.push_back(value.c_str());
        }
        pairs.push_back(nullptr);
        XmlErrorScope errors;
        DocumentPtr result = ApplyStylesheetTo(m_input, m_compiled, errors, pairs.data(), std::move(context));
        if (!XmlPrepareTransformResult(result.get()))
            result.reset();
        return result;
    }

    xmlDocPtr m_input;
    const CXmlCompiledStylesheet::Impl& m_compiled;
    const std::vector<XmlStylesheetParams>& m_params;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Slot> m_slots;  // under m_mutex
    std::vector<size_t> m_order;  // the runs in the order they start
    size_t m_early = 0;           // how many of them start first
    size_t m_next = 0;            // under m_mutex: the place in m_order of the next to start
    size_t m_taken = 0;         // under m_mutex: the runs the caller has taken
    size_t m_lastWanted = SIZE_MAX;  // under m_mutex: the first failed run, in run order
    bool m_halted = false;      // under m_mutex
    const size_t m_window;
    std::vector<std::thread> m_threads;
};

// Whether transforms on several threads may read one input at once: a stylesheet that strips
// white space changes its input.
bool MayShareInput(xsltStylesheetPtr style)
{
    return style->stripSpaces == nullptr && style->stripAll == 0 && style->imports == nullptr;
}

bool TransformRunsIntoDocument(const CXmlNode& source, const CXmlCompiledStylesheet::Impl& compiled,
                               const std::vector<XmlStylesheetParams>& runs, unsigned threads,
                               const CXmlNode& target, const std::vector<size_t>& startFirst)
{
    XmlInitialize();
    if (runs.empty() || !WritesPlainXml(compiled.style.get()) || !MayShareInput(compiled.style.get()))
        return false;
    // One copy of the source serves every run.
    DocumentPtr input(XmlCopyToStandaloneDocument(SourceNode(source)));
    threads = static_cast<unsigned>(std::min<size_t>(std::max(1u, threads), runs.size()));
    TransformRuns work(input.get(), compiled, runs, startFirst, static_cast<size_t>(threads) * 2);
    work.Start(threads);
    xmlNodePtr root = nullptr;
    xmlDocPtr doc = nullptr;
    for (size_t run = 0; run < runs.size(); ++run) {
        DocumentPtr result = work.Take(run);
        if (result == nullptr)
            return false;
        if (run == 0) {
            target.SetValidateOnParse(false);
            if (!XmlInstallTransformResult(target, result.get(), kTransformPrefix, true))
                return false;
            doc = result.release();
            root = xmlDocGetRootElement(doc);
            continue;
        }
        xmlNodePtr top = xmlDocGetRootElement(result.get());
        if (root == nullptr || top == nullptr)
            return false;
        while (xmlNodePtr child = top->children) {
            xmlUnlinkNode(child);
            if (!XmlAdoptSubtree(child, doc, root)) {
                xmlFreeNode(child);
                return false;
            }
            xmlAddChild(root, child);
        }
    }
    return true;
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

bool XmlTransformRunsToDocument(const CXmlNode& source, const CXmlCompiledStylesheet& stylesheet,
                                const std::vector<XmlStylesheetParams>& runs, unsigned threads,
                                const CXmlNode& target, const std::vector<size_t>& startFirst)
{
    VESK_CHECK_INTERNAL(!source.IsNull() && !stylesheet.IsNull() && !target.IsNull());
    try {
        return TransformRunsIntoDocument(source, XmlCompiledStylesheetAccess::Get(stylesheet), runs,
                                         threads, target, startFirst);
    } catch (const CXmlDomError& e) {
        target.SetValidateOnParse(true);
        ThrowVeskException(e.GetDescription(), e.GetCode(), 0);
    }
}
