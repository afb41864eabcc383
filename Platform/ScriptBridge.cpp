#include "Platform/ScriptBridge.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include <libxml/xpathInternals.h>
#include <libxslt/extensions.h>
#include <libxslt/transform.h>

#include "Platform/ScriptBridgePriv.h"

namespace {

constexpr const char* kCompileErrorSource = "JavaScript compilation error";
constexpr const char* kRuntimeErrorSource = "JavaScript runtime error";
constexpr const char* kEngineSource = "Script engine";

struct HostState {
    std::unique_ptr<CScriptHeap> heap;
    std::vector<std::pair<std::string, std::string>> functions;  // name, namespace URI
    bool hasScripts = false;
    std::string error;

    xmlXPathObjectPtr Call(const std::string& name, std::vector<xmlXPathObjectPtr>& args);
};

// XPath calls an extension function without data of ours, so the host of a call is found by
// its transform context.
std::mutex g_hostsLock;
std::map<xsltTransformContextPtr, HostState*> g_hosts;

HostState* FindHost(xsltTransformContextPtr context)
{
    std::lock_guard<std::mutex> lock(g_hostsLock);
    const auto found = g_hosts.find(context);
    return found == g_hosts.end() ? nullptr : found->second;
}

xmlXPathObjectPtr HostState::Call(const std::string& name,
                                  std::vector<xmlXPathObjectPtr>& args)
{
    // After a failure the transform is stopping: nothing more runs.
    if (!error.empty() || !heap)
        return nullptr;
    ScriptFailure failure;
    xmlXPathObjectPtr result = nullptr;
    if (heap->CallWithXPathValues(name, args.data(), static_cast<int>(args.size()), &result,
                                  &failure))
        return result;
    error = "The script function \"" + name + "\" failed";
    if (failure.line > 0)
        error += " at line " + std::to_string(failure.line);
    error += ": " + failure.message;
    return nullptr;
}

void CallScriptFunction(xmlXPathParserContextPtr parser, int nargs)
{
    xsltTransformContextPtr transform = xsltXPathGetTransformContext(parser);
    HostState* host = FindHost(transform);
    std::vector<xmlXPathObjectPtr> args(nargs > 0 ? static_cast<std::size_t>(nargs) : 0);
    for (std::size_t i = args.size(); i-- > 0;)
        args[i] = valuePop(parser);
    const xmlChar* name = parser->context->function;
    xmlXPathObjectPtr result =
        host ? host->Call(name ? reinterpret_cast<const char*>(name) : "", args) : nullptr;
    for (xmlXPathObjectPtr arg : args)
        xmlXPathFreeObject(arg);
    if (result) {
        valuePush(parser, result);
        return;
    }
    parser->error = XPATH_EXPR_ERROR;
    if (transform)
        transform->state = XSLT_STATE_STOPPED;
}

std::string AttributeText(xmlNodePtr element, const char* name)
{
    xmlChar* value = xmlGetNoNsProp(element, BAD_CAST name);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// The msxsl:script elements among the top-level elements of the stylesheet, in order.
std::vector<xmlNodePtr> ScriptBlocks(xmlDocPtr stylesheet)
{
    std::vector<xmlNodePtr> blocks;
    xmlNodePtr root = xmlDocGetRootElement(stylesheet);
    for (xmlNodePtr node = root ? root->children : nullptr; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && node->ns &&
            xmlStrEqual(node->ns->href, BAD_CAST kMsxslNamespace) &&
            xmlStrEqual(node->name, BAD_CAST "script"))
            blocks.push_back(node);
    }
    return blocks;
}

std::string BlockText(long blockLine)
{
    std::string text = "the msxsl:script block";
    if (blockLine > 0)
        text += " at line " + std::to_string(blockLine);
    return text;
}

std::string BlockFailureText(long blockLine, const ScriptFailure& failure)
{
    std::string text = "Error in " + BlockText(blockLine);
    if (failure.line > 0)
        text += ", script line " + std::to_string(failure.line);
    return text + ": " + failure.message;
}

}  // namespace

struct CXsltScriptHost::Impl : HostState {};

CXsltScriptHost::CXsltScriptHost() : m_impl(std::make_unique<Impl>()) {}

CXsltScriptHost::~CXsltScriptHost()
{
    std::lock_guard<std::mutex> lock(g_hostsLock);
    for (auto entry = g_hosts.begin(); entry != g_hosts.end();) {
        if (entry->second == m_impl.get())
            entry = g_hosts.erase(entry);
        else
            ++entry;
    }
}

bool CXsltScriptHost::Load(xmlDocPtr stylesheet, std::string* error)
{
    HostState& state = *m_impl;
    state.heap.reset();
    state.functions.clear();
    state.hasScripts = false;
    state.error.clear();
    std::string ignored;
    std::string& reason = error ? *error : ignored;
    reason.clear();
    if (!stylesheet)
        return true;

    const std::vector<xmlNodePtr> blocks = ScriptBlocks(stylesheet);
    std::map<std::string, const void*> known;
    for (xmlNodePtr block : blocks) {
        const long line = xmlGetLineNo(block);
        // A block without a language is JavaScript, as the layout compiler writes it.
        const std::string language = AttributeText(block, "language");
        if (!TrimBlanks(language).empty() && !IsJavaScriptLanguage(language)) {
            reason = UnsupportedLanguageText(language);
            return false;
        }
        const std::string prefix = AttributeText(block, "implements-prefix");
        if (prefix.empty()) {
            reason = "The implements-prefix of " + BlockText(line) + " is missing.";
            return false;
        }
        xmlNsPtr ns = xmlSearchNs(stylesheet, block, BAD_CAST prefix.c_str());
        if (!ns || !ns->href) {
            reason = "The implements-prefix \"" + prefix + "\" of " + BlockText(line) +
                     " is not a declared namespace prefix.";
            return false;
        }
        const std::string uri = reinterpret_cast<const char*>(ns->href);

        xmlChar* code = xmlNodeGetContent(block);
        const std::string source = code ? reinterpret_cast<const char*>(code) : "";
        xmlFree(code);
        if (!state.heap)
            state.heap = std::make_unique<CScriptHeap>(CScriptHeap::Access::ReadOnly);
        ScriptFailure failure;
        if (!state.heap->Evaluate(source, "msxsl:script", &failure)) {
            reason = BlockFailureText(line, failure);
            return false;
        }
        // The functions this block defined or redefined belong to its namespace.
        for (const auto& [name, identity] : state.heap->ListGlobalFunctions()) {
            auto& seen = known[name];
            if (seen == identity)
                continue;
            seen = identity;
            const std::pair<std::string, std::string> function(name, uri);
            if (std::find(state.functions.begin(), state.functions.end(), function) ==
                state.functions.end())
                state.functions.push_back(function);
        }
    }
    state.hasScripts = !blocks.empty();
    return true;
}

bool CXsltScriptHost::HasScripts() const
{
    return m_impl->hasScripts;
}

void CXsltScriptHost::Register(xsltTransformContextPtr context)
{
    if (!context)
        return;
    for (const auto& [name, uri] : m_impl->functions)
        xsltRegisterExtFunction(context, BAD_CAST name.c_str(), BAD_CAST uri.c_str(),
                                CallScriptFunction);
    std::lock_guard<std::mutex> lock(g_hostsLock);
    g_hosts[context] = m_impl.get();
}

const std::string& CXsltScriptHost::GetError() const
{
    return m_impl->error;
}

bool RunDocumentScript(const std::string& language, const std::string& code, xmlDocPtr input,
                       xmlDocPtr output, const std::string& procedure, ScriptRunError* error,
                       CScriptDocumentServices* services)
{
    ScriptRunError ignored;
    ScriptRunError& result = error ? *error : ignored;
    result = ScriptRunError();
    if (!IsJavaScriptLanguage(language)) {
        result.source = kEngineSource;
        result.description = UnsupportedLanguageText(language);
        return false;
    }
    if (!input || !output) {
        result.source = kEngineSource;
        result.description = "The script has no input or no output document.";
        return false;
    }

    CScriptHeap heap(CScriptHeap::Access::ReadWrite);
    heap.SetDocumentServices(services);
    heap.SetGlobalNode("InputFile", reinterpret_cast<xmlNodePtr>(input));
    heap.SetGlobalNode("OutputFile", reinterpret_cast<xmlNodePtr>(output));
    ScriptFailure failure;
    if (heap.Evaluate(code, "script", &failure) && heap.CallProcedure(procedure, &failure))
        return true;
    result.source = failure.compiling ? kCompileErrorSource : kRuntimeErrorSource;
    result.line = failure.line;
    result.column = 0;
    result.number = failure.code;
    result.description = failure.message;
    return false;
}
