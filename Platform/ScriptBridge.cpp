/*
 * Answers the functions of a stylesheet's script blocks when XPath calls them, and runs
 * stand-alone skin scripts. Load sorts the blocks into functions with native answers and functions
 * that live in a script heap. Register then puts them on a transform context and leaves the host's
 * state in the context's _private. During the transform every call passes through CallFunction,
 * which finds that state again, hands the arguments to HostState and pushes the result or stops
 * the transform. The first failure is kept in the state and blocks later calls until the next
 * Load, so the order is Load, Register, transform, then GetError or GetInterruption.
 */
#include "Platform/ScriptBridge.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include <libxml/xpathInternals.h>
#include <libxslt/extensions.h>
#include <libxslt/transform.h>

#include "Platform/ScriptBridgeLayoutPriv.h"
#include "Platform/ScriptBridgePriv.h"

namespace {

constexpr const char* kCompileErrorSource = "JavaScript compilation error";
constexpr const char* kRuntimeErrorSource = "JavaScript runtime error";
// Names the origin of refusals made before any heap exists: a wrong language or a missing
// document.
constexpr const char* kEngineSource = "Script engine";

// A function the transform can call: by name in the namespace of the block that defined it,
// answered by the layout functions when it is one of theirs.
struct HostFunction {
    std::string name;
    std::string uri;
    std::optional<LayoutFunction> layout;
    int block = -1;  // the block that defined it

    // Leaves out layout and block, so a HostFunction with just a name and namespace filled in
    // works as a search key for std::find.
    bool operator==(const HostFunction& other) const
    {
        return name == other.name && uri == other.uri;
    }
};

// The script functions of one transform. While every block is one of the layout's standard
// blocks, their functions are answered natively and no heap exists; the heap is made, once, for
// other blocks or when a native function declines a value.
struct HostState {
    // Whether this is null picks the path in CallLayout: without a heap `layout` holds the
    // library's state, with one the heap's own variables do.
    std::unique_ptr<CScriptHeap> heap;
    std::vector<HostFunction> functions;
    std::vector<std::string> sources;  // the block codes, for a heap made during the transform
    bool hasScripts = false;
    // The heap's library functions are the shipped ones: the bookkeeping may work on its
    // variables directly.
    bool heapLibrary = false;
    CLayoutState layout;
    // The node of the last setPageCurrent beside user blocks: only a script reads it, so the
    // heap gets it (and makes its object) before the next call that can run one.
    bool pageCurrentPending = false;
    xmlNodePtr pageCurrent = nullptr;
    // Non-empty means the transform has failed: Call and CallLayout then return null at once. Load
    // clears it.
    std::string error;
    // Set together with `error` when a script is ended from outside; an ordinary script failure
    // sets `error` alone and leaves the kind at None.
    ScriptInterruption interruption;

    // The result belongs to the caller, and null means failure with the reason in `error`. The
    // arguments stay the caller's to free.
    xmlXPathObjectPtr Call(const std::string& name, std::vector<xmlXPathObjectPtr>& args);
    // Ends the transform: the thread's watch asks to stop.
    void Stop();
    // Takes a script's failure that came from outside; false for a failure of its own.
    bool TakeInterruption(const ScriptFailure& failure, const std::string& function, int block);
    xmlXPathObjectPtr CallLayout(LayoutFunction function, const std::string& name,
                                 std::vector<xmlXPathObjectPtr>& args);
    bool MakeHeap();
    void FlushPageCurrent();
    int BlockOf(const std::string& name) const;
};

// Any kind but Stopped reads as a time limit, so callers must not pass None.
std::string InterruptionText(const ScriptInterruption& interruption)
{
    if (interruption.kind == ScriptInterrupt::Stopped)
        return "The transformation was stopped.";
    if (!interruption.function.empty())
        return "The script function \"" + interruption.function + "\" ran past its time limit.";
    return "A script block ran past its time limit.";
}

// The cast relies on Register having stored exactly a HostState pointer in _private; a pointer of
// another type there would be misread without any diagnosis.
HostState* FindHost(xsltTransformContextPtr context)
{
    return context ? static_cast<HostState*>(context->_private) : nullptr;
}

xmlXPathObjectPtr HostState::Call(const std::string& name,
                                  std::vector<xmlXPathObjectPtr>& args)
{
    // After a failure the transform is stopping: nothing more runs.
    if (!error.empty() || !heap)
        return nullptr;
    // The function may read the page variable, so a postponed assignment has to reach the heap
    // before the script runs.
    FlushPageCurrent();
    ScriptFailure failure;
    xmlXPathObjectPtr result = nullptr;
    if (heap->CallWithXPathValues(name, args.data(), static_cast<int>(args.size()), &result,
                                  &failure))
        return result;
    if (TakeInterruption(failure, name, BlockOf(name)))
        return nullptr;
    error = "The script function \"" + name + "\" failed";
    if (failure.line > 0)
        error += " at line " + std::to_string(failure.line);
    error += ": " + failure.message;
    return nullptr;
}

// Tries the cheapest way first. Without a heap the native state answers; if it declines the value,
// MakeHeap moves the state into a new heap and the script function itself is called. Later calls
// then find a heap and work on its library variables directly, with the script function again as
// the fallback.
xmlXPathObjectPtr HostState::CallLayout(LayoutFunction function, const std::string& name,
                                        std::vector<xmlXPathObjectPtr>& args)
{
    if (!error.empty())
        return nullptr;
    xmlXPathObjectPtr result = nullptr;
    const int count = static_cast<int>(args.size());
    if (!heap) {
        if (layout.Call(function, args.data(), count, &result))
            return result;
        if (!MakeHeap())
            return nullptr;
    } else if (heapLibrary) {
        // Just remembers the node and answers with an empty string. Several such calls in a row
        // overwrite pageCurrent, so only the last node costs an assignment in the heap.
        if (function == LayoutFunction::SetPageCurrent &&
            PageCurrentArgument(args.data(), count, &pageCurrent)) {
            pageCurrentPending = true;
            return xmlXPathNewCString("");
        }
        // The other library functions work on the heap's variables, which must include the
        // postponed page first. If the native way declines, the flush inside Call finds nothing
        // left to do.
        FlushPageCurrent();
        if (CallLayoutFunctionOnHeap(function, *heap, args.data(), count, &result))
            return result;
    }
    return Call(name, args);
}

void HostState::Stop()
{
    // An earlier failure is the cause worth reporting, so a later stop request does not replace
    // it.
    if (!error.empty())
        return;
    interruption = ScriptInterruption{ScriptInterrupt::Stopped, {}, -1};
    error = InterruptionText(interruption);
}

// Records the failure with what the caller knows: Call gives the function and its block, Load an
// empty name and the block index, MakeHeap an empty name and -1. It overwrites `error` unchecked,
// which holds because all three get here with `error` still empty.
bool HostState::TakeInterruption(const ScriptFailure& failure, const std::string& function,
                                 int block)
{
    if (failure.interrupt == ScriptInterrupt::None)
        return false;
    interruption = ScriptInterruption{failure.interrupt, function, block};
    error = InterruptionText(interruption);
    return true;
}

// Gives -1 for a name that no entry has, which ScriptInterruption reads as no block.
int HostState::BlockOf(const std::string& name) const
{
    for (const HostFunction& function : functions) {
        if (function.name == name)
            return function.block;
    }
    return -1;
}

void HostState::FlushPageCurrent()
{
    // The heap is used below without a null check: the flag is raised only where CallLayout has
    // found a heap, and Load lowers it when it drops the heap.
    if (!pageCurrentPending)
        return;
    // Cleared before the assignment, so one that is refused is not tried again on the next call.
    pageCurrentPending = false;
    // A refused assignment leaves the variable as a refused script assignment does.
    (void)SetPageCurrentVariable(*heap, pageCurrent);
}

// The heap of blocks that were all standard ones, with the state kept so far.
bool HostState::MakeHeap()
{
    // The sources are evaluated in document order, so a later block's definitions replace earlier
    // ones just as when blocks are loaded into a heap from the start.
    heap = std::make_unique<CScriptHeap>(CScriptHeap::Access::ReadOnly);
    ScriptFailure failure;
    for (const std::string& source : sources) {
        if (!heap->Evaluate(source, "msxsl:script", &failure)) {
            if (!TakeInterruption(failure, {}, -1))
                error = "The script library failed: " + failure.message;
            return false;
        }
    }
    // Needs no identity check like the one in Load: `sources` holds only blocks that
    // LoadStandardBlocks recognised, so no foreign code can have redefined a library function.
    heapLibrary = true;
    // Comes after the sources because their top-level code sets up the variables; copying earlier
    // would let it overwrite the state gathered so far. From here on the native state is no longer
    // consulted.
    if (!layout.CopyTo(*heap)) {
        error = "The script library's state cannot be set.";
        return false;
    }
    return true;
}

// The shared body of all registered functions. A missing host, a stop request and a failed call
// all end the same way: no result, so the expression and the transform are stopped.
void CallFunction(xmlXPathParserContextPtr parser, int nargs,
                  std::optional<LayoutFunction> layout)
{
    xsltTransformContextPtr transform = xsltXPathGetTransformContext(parser);
    HostState* host = FindHost(transform);
    std::vector<xmlXPathObjectPtr> args(nargs > 0 ? static_cast<std::size_t>(nargs) : 0);
    // The last argument lies on top of the XPath stack, so the array is filled from its end: for
    // f(a, b, c) the pops put c in args[2], b in args[1] and a in args[0]. Testing before
    // decrementing keeps the unsigned index from wrapping, also for no arguments.
    for (std::size_t i = args.size(); i-- > 0;)
        args[i] = valuePop(parser);
    const xmlChar* function = parser->context->function;
    // libxml2 notes the name of the called function in its context, which lets the single callback
    // CallScriptFunction serve every script function. Layout calls need it too, for their fallback
    // to the script.
    const std::string name = function ? reinterpret_cast<const char*>(function) : "";
    xmlXPathObjectPtr result = nullptr;
    // Asked before each call, native ones included, since a native answer may run no script that
    // the watch could interrupt.
    if (host && IsScriptStopRequested())
        host->Stop();
    else if (host)
        result = layout ? host->CallLayout(*layout, name, args) : host->Call(name, args);
    // The popped arguments are owned here and freed on success and failure alike, so a result must
    // be an object of its own and not one of them.
    for (xmlXPathObjectPtr arg : args)
        xmlXPathFreeObject(arg);
    if (result) {
        valuePush(parser, result);
        return;
    }
    // The parser error ends this expression; the stopped state keeps the transform from going on
    // with its next instructions.
    parser->error = XPATH_EXPR_ERROR;
    if (transform)
        transform->state = XSLT_STATE_STOPPED;
}

void CallScriptFunction(xmlXPathParserContextPtr parser, int nargs)
{
    CallFunction(parser, nargs, std::nullopt);
}

// An XPath callback is a plain function pointer with no room for data, so the template parameter
// builds the LayoutFunction into a separate callback for each value.
template <LayoutFunction Function>
void CallLayoutFunction(xmlXPathParserContextPtr parser, int nargs)
{
    CallFunction(parser, nargs, Function);
}

// The XPath function of each layout function, in the order of LayoutFunction.
template <std::size_t... Index>
constexpr std::array<xmlXPathFunction, sizeof...(Index)> MakeLayoutFunctionTable(
    std::index_sequence<Index...>)
{
    return {CallLayoutFunction<static_cast<LayoutFunction>(Index)>...};
}

// The size comes from GetCurrentDoc as the last enumerator: if its value were 4, the table would
// have 5 entries, 0 to 4. The enumerators must run from 0 without gaps, and one added after
// GetCurrentDoc would lie outside the table, which Register indexes without a check.
constexpr auto kLayoutFunctionTable = MakeLayoutFunctionTable(
    std::make_index_sequence<static_cast<std::size_t>(LayoutFunction::GetCurrentDoc) + 1>());

// A missing attribute and an empty one both give "", and the callers treat them alike. Attributes
// in a namespace are not considered.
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
    // Looks at the direct children of the root only, and compares the namespace URI, so the
    // stylesheet may bind any prefix to it. The order matters: a block's position is the index
    // reported in ScriptInterruption, and later blocks may redefine functions of earlier ones.
    for (xmlNodePtr node = root ? root->children : nullptr; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && node->ns &&
            xmlStrEqual(node->ns->href, BAD_CAST kMsxslNamespace) &&
            xmlStrEqual(node->name, BAD_CAST "script"))
            blocks.push_back(node);
    }
    return blocks;
}

std::string BlockCode(xmlNodePtr block)
{
    xmlChar* code = xmlNodeGetContent(block);
    std::string source = code ? reinterpret_cast<const char*>(code) : "";
    xmlFree(code);
    return source;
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

// Impl is private to the class, so the free functions above could not name it; deriving it from
// HostState lets them work on the same object.
struct CXsltScriptHost::Impl : HostState {};

CXsltScriptHost::CXsltScriptHost() : m_impl(std::make_unique<Impl>()) {}

// Defaulted here rather than in the header because unique_ptr needs the complete Impl to delete
// it.
CXsltScriptHost::~CXsltScriptHost() = default;

// Resets everything first, so one host can be loaded again. Blocks that are all standard are taken
// without running them; otherwise every block is evaluated into one shared heap, where later code
// sees earlier definitions. A stylesheet without blocks takes the first way, so past that point
// there is at least one block.
bool CXsltScriptHost::Load(xmlDocPtr stylesheet, std::string* error)
{
    HostState& state = *m_impl;
    state.heap.reset();
    state.functions.clear();
    state.sources.clear();
    state.hasScripts = false;
    state.heapLibrary = false;
    state.pageCurrentPending = false;
    state.layout.Reset("");
    state.error.clear();
    state.interruption = ScriptInterruption();
    std::string ignored;
    std::string& reason = error ? *error : ignored;
    reason.clear();
    if (!stylesheet)
        return true;

    const std::vector<xmlNodePtr> blocks = ScriptBlocks(stylesheet);
    if (LoadStandardBlocks(stylesheet, blocks)) {
        state.hasScripts = !blocks.empty();
        return true;
    }
    // LoadStandardBlocks may have added entries before it met the block it declined. Left in
    // place, their native marks would bypass whatever the evaluated blocks define.
    state.sources.clear();
    state.functions.clear();

    // The identity last seen for each global function name. Comparing it with a new listing after
    // every block shows which functions that block made.
    std::map<std::string, const void*> known;
    // The identities of the library's functions as its last block defined them, and the
    // namespace of that block.
    std::map<std::string, const void*> library;
    std::string libraryUri;
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        xmlNodePtr block = blocks[index];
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
        // Searches from the block up through its ancestors, so the prefix may be declared on the
        // script element itself or on the stylesheet's root.
        xmlNsPtr ns = xmlSearchNs(stylesheet, block, BAD_CAST prefix.c_str());
        if (!ns || !ns->href) {
            reason = "The implements-prefix \"" + prefix + "\" of " + BlockText(line) +
                     " is not a declared namespace prefix.";
            return false;
        }
        const std::string uri = reinterpret_cast<const char*>(ns->href);

        const std::string source = BlockCode(block);
        if (!state.heap)
            state.heap = std::make_unique<CScriptHeap>(CScriptHeap::Access::ReadOnly);
        ScriptFailure failure;
        if (!state.heap->Evaluate(source, "msxsl:script", &failure)) {
            // An interruption is also kept in the state for GetInterruption; a plain compile or
            // run failure goes to the caller's reason alone, and GetError stays empty.
            if (state.TakeInterruption(failure, {}, static_cast<int>(index)))
                reason = state.error;
            else
                reason = BlockFailureText(line, failure);
            return false;
        }
        // The functions this block defined or redefined belong to its namespace.
        for (const auto& [name, identity] : state.heap->ListGlobalFunctions()) {
            // A name seen for the first time starts as null and so counts as changed. If block 0
            // defines f and g and block 1 redefines g, the pass after block 1 skips f and credits
            // g to block 1.
            auto& seen = known[name];
            if (seen == identity)
                continue;
            seen = identity;
            const HostFunction function{name, uri, std::nullopt, static_cast<int>(index)};
            // A redefinition in the same namespace only moves the entry to the new block; the same
            // name in another namespace gets an entry of its own.
            const auto known = std::find(state.functions.begin(), state.functions.end(), function);
            if (known == state.functions.end())
                state.functions.push_back(function);
            else
                known->block = function.block;
        }
        // Noted right after the library block ran, before a later block can replace its functions.
        // A second library block starts the record afresh.
        if (ClassifyLayoutBlock(source, nullptr) == LayoutBlock::Library) {
            library.clear();
            libraryUri = uri;
            for (const auto& [name, layout] : LayoutBlockFunctions(LayoutBlock::Library))
                library[name] = known[name];
        }
    }
    // The bookkeeping may skip the engine while every library function is still the one the
    // library defined: no later block redefined one or made it something else.
    state.heapLibrary = !library.empty();
    // Listed anew because `known` keeps names that have since stopped being functions: a later
    // block that assigns a number to one would go unnoticed there.
    std::map<std::string, const void*> current;
    for (const auto& [name, identity] : state.heap->ListGlobalFunctions())
        current[name] = identity;
    for (const auto& [name, identity] : library) {
        const auto found = current.find(name);
        // Fails for a function the library block did not leave as a global one (null), one that is
        // gone by now, and one replaced since. A single mismatch turns native answers off for the
        // whole library.
        if (identity == nullptr || found == current.end() || found->second != identity)
            state.heapLibrary = false;
    }
    if (state.heapLibrary) {
        for (const auto& [name, layout] : LayoutBlockFunctions(LayoutBlock::Library)) {
            // The namespace is part of the key, so a function of the same name that another block
            // put in a different namespace keeps calling the script.
            const auto function = std::find(state.functions.begin(), state.functions.end(),
                                            HostFunction{name, libraryUri, std::nullopt, -1});
            if (function != state.functions.end())
                function->layout = layout;
        }
    }
    state.hasScripts = !blocks.empty();
    return true;
}

// Declines without a reason: Load then goes through the same blocks again and words the message
// for a bad language or prefix itself. Entries added before the refusal are left for Load to
// clear.
bool CXsltScriptHost::LoadStandardBlocks(xmlDocPtr stylesheet,
                                         const std::vector<xmlNodePtr>& blocks)
{
    HostState& state = *m_impl;
    std::string libraryLanguage;
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        xmlNodePtr block = blocks[index];
        const std::string language = AttributeText(block, "language");
        const std::string prefix = AttributeText(block, "implements-prefix");
        if ((!TrimBlanks(language).empty() && !IsJavaScriptLanguage(language)) || prefix.empty())
            return false;
        xmlNsPtr ns = xmlSearchNs(stylesheet, block, BAD_CAST prefix.c_str());
        if (!ns || !ns->href)
            return false;
        std::string source = BlockCode(block);
        const LayoutBlock kind = ClassifyLayoutBlock(source, &libraryLanguage);
        if (kind == LayoutBlock::Other)
            return false;
        const std::string uri = reinterpret_cast<const char*>(ns->href);
        for (const auto& [name, layout] : LayoutBlockFunctions(kind)) {
            const HostFunction function{name, uri, layout, static_cast<int>(index)};
            if (std::find(state.functions.begin(), state.functions.end(), function) ==
                state.functions.end())
                state.functions.push_back(function);
        }
        // Kept for MakeHeap, which may need the code in the middle of the transform. The move
        // comes last because the classification above still reads the text.
        state.sources.push_back(std::move(source));
    }
    // A later library block redefines getLanguage().
    state.layout.Reset(libraryLanguage);
    return true;
}

bool CXsltScriptHost::HasScripts() const
{
    return m_impl->hasScripts;
}

// Needs a finished Load, and takes over the context's _private, so nothing else may store data
// there while the transform runs.
void CXsltScriptHost::Register(xsltTransformContextPtr context)
{
    if (!context)
        return;
    for (const HostFunction& function : m_impl->functions) {
        const xmlXPathFunction call =
            function.layout ? kLayoutFunctionTable[static_cast<std::size_t>(*function.layout)]
                            : CallScriptFunction;
        xsltRegisterExtFunction(context, BAD_CAST function.name.c_str(),
                                BAD_CAST function.uri.c_str(), call);
    }
    // XPath calls an extension function without data of ours: the transform context leads to
    // the host.
    context->_private = static_cast<HostState*>(m_impl.get());
}

// Refers to the host's own string, which a failing call or the next Load changes; copy it to keep
// it longer.
const std::string& CXsltScriptHost::GetError() const
{
    return m_impl->error;
}

const ScriptInterruption& CXsltScriptHost::GetInterruption() const
{
    return m_impl->interruption;
}

bool RunDocumentScript(const std::string& language, const std::string& code, xmlDocPtr input,
                       xmlDocPtr output, const std::string& procedure, ScriptRunError* error,
                       CScriptDocumentServices* services)
{
    ScriptRunError ignored;
    ScriptRunError& result = error ? *error : ignored;
    // Cleared at the start so that a reused error object carries nothing over from an earlier run.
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
    // The services and both documents are set before the code is evaluated, since its top-level
    // statements may already use them.
    heap.SetDocumentServices(services);
    heap.SetGlobalNode("InputFile", reinterpret_cast<xmlNodePtr>(input));
    heap.SetGlobalNode("OutputFile", reinterpret_cast<xmlNodePtr>(output));
    ScriptFailure failure;
    // The procedure is called only after the code has evaluated, so `failure` describes the first
    // step that went wrong.
    if (heap.Evaluate(code, "script", &failure) && heap.CallProcedure(procedure, &failure))
        return true;
    result.source = failure.compiling ? kCompileErrorSource : kRuntimeErrorSource;
    result.line = failure.line;
    result.column = 0;
    result.number = failure.code;
    result.description = failure.message;
    result.interrupt = failure.interrupt;
    return false;
}

unsigned ScriptHeapsMadeOnThisThread()
{
    return CScriptHeap::CountMadeOnThisThread();
}
