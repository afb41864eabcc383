/*
 * Runs scripts in a Duktape heap and carries values between XPath and the engine. The constructor
 * builds the heap and the prototypes that PushNode and the list functions rely on; afterwards
 * Evaluate loads code and CallWithXPathValues pushes arguments, calls a function and converts its
 * result back. Most engine work goes through RunProtected, which turns engine errors into a false
 * return and times the outermost call for CheckInterrupt. Each DOM node has one script object,
 * found through a cache keyed by the node's address, so nodes must stay allocated while the heap
 * lives. Detached nodes, fragment copies and namespace snapshots are therefore collected and freed
 * only in the destructor.
 */
#include "Platform/ScriptBridgePriv.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <libxml/xpathInternals.h>
#include <libxslt/xsltInternals.h>

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The code point of the sequence at `i` and its length, or -1 for an invalid sequence.
// Surrogates are returned as code points; the caller decides what to do with them.
long DecodeAt(const unsigned char* s, std::size_t n, std::size_t i, std::size_t* length)
{
    // ASCII bytes end in -1 as well, so RepairUtf8 handles them before it calls. Lead bytes 0xC0
    // and 0xC1 could only start overlong forms, and those above 0xF4 would pass U+10FFFF.
    const unsigned char c = s[i];
    std::size_t len = 0;
    long cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return -1;
    }
    // A sequence cut off by the end of the text is invalid; this test also keeps the loop below
    // inside the buffer.
    if (i + len > n)
        return -1;
    for (std::size_t k = 1; k < len; ++k) {
        if ((s[i + k] & 0xC0) != 0x80)
            return -1;
        // Each following byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
        // 0x20AC.
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Refuses values written with more bytes than they need, such as E0 80 80 for 0, and values
    // beyond the Unicode range.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return -1;
    *length = len;
    return cp;
}

// Writes the four-byte form only, so the code point must be 0x10000 or more. A joined surrogate
// pair always is.
void AppendUtf8(std::string& out, long cp)
{
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

bool IsHighSurrogate(long cp)
{
    return cp >= 0xD800 && cp <= 0xDBFF;
}

bool IsLowSurrogate(long cp)
{
    return cp >= 0xDC00 && cp <= 0xDFFF;
}

// Counted separately for each thread, so no locking is needed.
thread_local unsigned t_heapsMade = 0;

// The engine must not be returned to after a fatal error, hence the abort.
[[noreturn]] void FatalError(void*, const char* message)
{
    std::fprintf(stderr, "Script engine failure: %s\n", message ? message : "");
    std::abort();
}

// Runs `body` under the engine's protection with the top `nargs` values as its arguments.
// Leaves one value: the body's result or the error. `body` must follow the rule of the header
// about objects with destructors.
template <typename Body>
bool RunProtected(duk_context* ctx, duk_idx_t nargs, Body& body)
{
    // The engine takes a plain function pointer, so the lambda captures nothing and gets the body
    // through the data pointer.
    auto call = [](duk_context* c, void* data) -> duk_ret_t {
        return (*static_cast<Body*>(data))(c);
    };
    CScriptHeap& heap = CScriptHeap::Of(ctx);
    // BeginCall and EndCall must stay paired around the call. An engine error comes back as a
    // return code, so EndCall is reached in that case too.
    heap.BeginCall();
    // One result is asked for, so a body that returns 0 leaves undefined on the stack. Callers
    // have to pop a value after success as well as after failure.
    const bool ok = duk_safe_call(ctx, call, &body, nargs, 1) == DUK_EXEC_SUCCESS;
    heap.EndCall();
    return ok;
}

// Assigns the global `name` the value `push` leaves on the stack, under the engine's
// protection; false when the engine refuses.
template <typename Push>
bool PutGlobalProtected(duk_context* ctx, const char* name, Push&& push)
{
    auto body = [&](duk_context* c) -> duk_ret_t {
        push(c);
        duk_put_global_string(c, name);
        return 0;
    };
    const bool ok = RunProtected(ctx, 0, body);
    // Drops the undefined of a success or the error of a failure; the caller learns only that the
    // assignment did not happen.
    duk_pop(ctx);
    return ok;
}

// The node of `copy` that stands where `node` stands in the fragment that was copied.
xmlNodePtr Counterpart(xmlNodePtr node, xmlDocPtr copy)
{
    // Climbs to the document by recursion, then finds the place on the way back down, one level at
    // a time. Both trees have the same shape, so the third child of a parent corresponds to the
    // third child of that parent's counterpart.
    if (node->type == XML_DOCUMENT_NODE)
        return reinterpret_cast<xmlNodePtr>(copy);
    if (!node->parent)
        return nullptr;
    xmlNodePtr parent = Counterpart(node->parent, copy);
    if (!parent)
        return nullptr;
    // Attributes hang on the element's properties and not among its children, so they need a walk
    // of their own.
    if (node->type == XML_ATTRIBUTE_NODE) {
        if (node->parent->type != XML_ELEMENT_NODE || parent->type != XML_ELEMENT_NODE)
            return nullptr;
        xmlAttrPtr to = parent->properties;
        for (xmlAttrPtr from = node->parent->properties; from && to; from = from->next) {
            if (from == reinterpret_cast<xmlAttrPtr>(node))
                return reinterpret_cast<xmlNodePtr>(to);
            to = to->next;
        }
        return nullptr;
    }
    xmlNodePtr to = parent->children;
    // The two sibling lists are stepped together; `from` is compared with the node while `to`
    // keeps the same position in the copy.
    for (xmlNodePtr from = node->parent->children; from && to; from = from->next) {
        if (from == node)
            return to;
        to = to->next;
    }
    return nullptr;
}

}  // namespace

std::string RepairUtf8(std::string_view text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::string out;
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        if (s[i] < 0x80) {
            out += static_cast<char>(s[i++]);
            continue;
        }
        std::size_t len = 0;
        const long cp = DecodeAt(s, n, i, &len);
        if (cp < 0) {
            out += kReplacement;
            // Moves on by one byte only, so that valid text right after the damage is kept: E2 82
            // followed by 'a' gives two replacement characters and then the 'a'.
            ++i;
        } else if (IsHighSurrogate(cp)) {
            // The engine keeps characters beyond U+FFFF as two surrogates of three bytes each.
            std::size_t lowLen = 0;
            const long low = i + len < n ? DecodeAt(s, n, i + len, &lowLen) : -1;
            if (IsLowSurrogate(low)) {
                // Each half carries ten bits. For D83D and DE00 this is 0x10000 + (0x3D << 10) +
                // 0x200 = 0x1F600, written as one four-byte character.
                AppendUtf8(out, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
                i += len + lowLen;
            } else {
                // A high surrogate without its partner is replaced alone; what follows it is
                // decoded afresh in the next round.
                out += kReplacement;
                i += len;
            }
        } else if (IsLowSurrogate(cp)) {
            out += kReplacement;
            i += len;
        } else {
            out.append(text.substr(i, len));
            i += len;
        }
    }
    return out;
}

// The result points into the argument's characters and is valid only as long as they are.
std::string_view TrimBlanks(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool IsJavaScriptLanguage(std::string_view language)
{
    const std::string_view name = TrimBlanks(language);
    auto equals = [name](std::string_view known) {
        // Both ends are given, so the lengths must match too: " JScript " passes after trimming,
        // "javascript1.2" does not. Only ASCII letters are folded, whatever the locale.
        return std::equal(name.begin(), name.end(), known.begin(), known.end(),
                          [](char a, char b) {
                              return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
                          });
    };
    return equals("javascript") || equals("jscript");
}

std::string UnsupportedLanguageText(std::string_view language)
{
    return "The script language \"" + std::string(TrimBlanks(language)) +
           "\" is not supported: only JavaScript (JScript) scripts can run.";
}

CScriptHeap::CScriptHeap(Access access) : m_access(access)
{
    // The heap keeps this object's address as its user data, which Of() and the interrupt check
    // read back, so the object must stay at the same address.
    m_ctx = duk_create_heap(nullptr, nullptr, nullptr, this, FatalError);
    if (!m_ctx)
        throw std::bad_alloc();
    ++t_heapsMade;
    DefinePrototypes();
}

unsigned CScriptHeap::CountMadeOnThisThread()
{
    return t_heapsMade;
}

bool CScriptHeap::CheckInterrupt()
{
    // Once an interrupt is noted the answer stays true until the next outermost call begins, so a
    // script cannot catch the error and carry on.
    if (m_interrupt != ScriptInterrupt::None)
        return true;
    const ScriptWatch* watch = CurrentScriptWatch();
    if (watch == nullptr)
        return false;
    // A stop request is looked at before the time limit and wins when both apply. A limit of zero
    // or less means no limit.
    if (watch->stopRequested != nullptr && watch->stopRequested(watch->user) != 0)
        m_interrupt = ScriptInterrupt::Stopped;
    else if (watch->timeLimit.count() > 0 &&
             std::chrono::steady_clock::now() - m_callStart > watch->timeLimit)
        m_interrupt = ScriptInterrupt::TimedOut;
    return m_interrupt != ScriptInterrupt::None;
}

void CScriptHeap::BeginCall()
{
    // Calls can nest when native code called by a script enters the heap again. Only the outermost
    // one starts the clock, so nesting neither extends the time limit nor clears an interrupt.
    if (m_callDepth++ > 0)
        return;
    m_interrupt = ScriptInterrupt::None;
    m_callStart = std::chrono::steady_clock::now();
}

void CScriptHeap::EndCall()
{
    --m_callDepth;
}

// Asked by the engine every so many instructions; the heap is the user data it was made with.
extern "C" int kestrune_script_interrupt(void* udata)
{
    return udata != nullptr && static_cast<CScriptHeap*>(udata)->CheckInterrupt() ? 1 : 0;
}

CScriptHeap::~CScriptHeap()
{
    // No DOM object has a finaliser, so the engine touches no node while it goes.
    duk_destroy_heap(m_ctx);

    // Free the tops of the detached trees only: a kept node that now sits under another node
    // goes with that node's tree (or stays with its document).
    std::sort(m_detached.begin(), m_detached.end());
    // A node may have been kept more than once, and freeing it twice would corrupt memory.
    m_detached.erase(std::unique(m_detached.begin(), m_detached.end()), m_detached.end());
    // The tops are all picked before anything is freed, since a later entry may sit inside an
    // earlier tree and its parent field could no longer be read.
    std::vector<xmlNodePtr> roots;
    for (xmlNodePtr node : m_detached) {
        if (!node->parent)
            roots.push_back(node);
    }
    // xmlFreeNode consults the node's document for its string dictionary, so detached nodes go
    // before the documents freed below.
    for (xmlNodePtr node : roots)
        xmlFreeNode(node);
    for (xmlDocPtr copy : m_copies)
        xmlFreeDoc(copy);
    if (m_scratch)
        xmlFreeDoc(m_scratch);
}

CScriptHeap& CScriptHeap::Of(duk_context* ctx)
{
    // The user data is the same for every context of a heap, so this also works from a native
    // function the engine calls.
    duk_memory_functions functions;
    duk_get_memory_functions(ctx, &functions);
    return *static_cast<CScriptHeap*>(functions.udata);
}

void CScriptHeap::DefinePrototypes()
{
    duk_context* ctx = m_ctx;
    duk_push_global_stash(ctx);
    const duk_idx_t stash = duk_get_top_index(ctx);
    duk_push_object(ctx);
    // The engine does not count this raw pointer as a reference. It stays valid because the object
    // is stored in the stash below; the list prototype and the cache are held in the same way.
    m_nodeProto = duk_get_heapptr(ctx, -1);
    duk_push_object(ctx);
    m_listProto = duk_get_heapptr(ctx, -1);
    DefineDomMembers(ctx, stash + 1, stash + 2, m_access == Access::ReadWrite);
    // Each put takes the top of the stack, so the list prototype, pushed last, is stored first.
    duk_put_prop_string(ctx, stash, "listPrototype");
    duk_put_prop_string(ctx, stash, "nodePrototype");
    // One DOM object per node, so that scripts can compare nodes and keep them.
    duk_push_object(ctx);
    m_cache = duk_get_heapptr(ctx, -1);
    duk_put_prop_string(ctx, stash, "nodes");
    duk_pop(ctx);
}

bool CScriptHeap::Evaluate(std::string_view code, const char* fileName, ScriptFailure* failure)
{
    // Repaired out here because the protected body may hold no object with a destructor when the
    // engine raises an error.
    const std::string source = RepairUtf8(code);
    bool compiled = false;
    auto body = [&](duk_context* ctx) -> duk_ret_t {
        duk_push_string(ctx, fileName);
        duk_compile_lstring_filename(ctx, 0, source.data(), source.size());
        // Reached only if compilation succeeded, which lets the failure tell a syntax error from
        // one raised while running.
        compiled = true;
        duk_call(ctx, 0);
        return 0;
    };
    if (RunProtected(m_ctx, 0, body)) {
        duk_pop(m_ctx);
        return true;
    }
    *failure = TakeFailure(!compiled);
    return false;
}

std::vector<std::pair<std::string, const void*>> CScriptHeap::ListGlobalFunctions()
{
    std::vector<std::pair<std::string, const void*>> functions;
    auto body = [&](duk_context* ctx) -> duk_ret_t {
        duk_push_global_object(ctx);
        duk_enum(ctx, -1, DUK_ENUM_OWN_PROPERTIES_ONLY);
        while (duk_next(ctx, -1, 1)) {
            // The pointer serves to identify the function and does not keep it alive; it means
            // something only while the script still refers to that function.
            if (duk_is_function(ctx, -1))
                functions.emplace_back(duk_get_string(ctx, -2), duk_get_heapptr(ctx, -1));
            duk_pop_2(ctx);
        }
        return 0;
    };
    // A global whose getter throws ends the listing; what was listed stands.
    (void)RunProtected(m_ctx, 0, body);
    duk_pop(m_ctx);
    return functions;
}

bool CScriptHeap::CallWithXPathValues(const std::string& name, xmlXPathObjectPtr* args,
                                      int count, xmlXPathObjectPtr* result,
                                      ScriptFailure* failure)
{
    // The pairs hold for one call only: a fragment may be freed afterwards and another made at the
    // same address, which would then be given the wrong copy.
    m_callCopies.clear();
    xmlXPathObjectPtr value = nullptr;
    auto body = [&](duk_context* ctx) -> duk_ret_t {
        duk_get_global_string(ctx, name.c_str());
        for (int i = 0; i < count; ++i)
            PushXPathValue(args[i]);
        duk_call(ctx, count);
        // Converted inside the body, because turning an object into text can run its toString()
        // and fail like any other script code.
        value = ToXPathValue(-1);
        return 0;
    };
    // On failure the error is left on the stack for TakeFailure, which pops it; on success the
    // value is popped here.
    const bool ok = RunProtected(m_ctx, 0, body);
    if (!ok)
        *failure = TakeFailure(false);
    else
        duk_pop(m_ctx);
    *result = value;
    return ok && value;
}

bool CScriptHeap::CallProcedure(const std::string& name, ScriptFailure* failure)
{
    bool missing = false;
    auto body = [&](duk_context* ctx) -> duk_ret_t {
        duk_get_global_string(ctx, name.c_str());
        // The absence is only noted here, since the failure text needs strings that may not be
        // built inside the body.
        if (!duk_is_callable(ctx, -1)) {
            missing = true;
            return 0;
        }
        duk_call(ctx, 0);
        return 0;
    };
    if (!RunProtected(m_ctx, 0, body)) {
        *failure = TakeFailure(false);
        return false;
    }
    duk_pop(m_ctx);
    if (missing) {
        *failure = ScriptFailure{false, 0, DUK_ERR_REFERENCE_ERROR,
                                 "ReferenceError: procedure '" + RepairUtf8(name) +
                                     "' undefined"};
        return false;
    }
    return true;
}

// Has no protection of its own: outside a protected call an engine error here ends in FatalError,
// whereas SetGlobalNodeValue reports it as false.
void CScriptHeap::SetGlobalNode(const char* name, xmlNodePtr node)
{
    PushNode(node);
    duk_put_global_string(m_ctx, name);
}

bool CScriptHeap::SetGlobalNumber(const char* name, double value)
{
    return PutGlobalProtected(m_ctx, name, [&](duk_context* ctx) { duk_push_number(ctx, value); });
}

bool CScriptHeap::SetGlobalNodeValue(const char* name, xmlNodePtr node)
{
    return PutGlobalProtected(m_ctx, name, [&](duk_context*) { PushNode(node); });
}

bool CScriptHeap::SetGlobalFirstNode(const char* name, xmlXPathObjectPtr value)
{
    // Starts a fresh set of fragment copies, for the same reason as a function call does.
    m_callCopies.clear();
    return PutGlobalProtected(m_ctx, name, [&](duk_context* ctx) {
        const bool list =
            value && (value->type == XPATH_NODESET || value->type == XPATH_XSLT_TREE);
        const xmlNodeSetPtr set = list ? value->nodesetval : nullptr;
        if (set && set->nodeNr > 0) {
            // The item a node list argument would give as its first.
            PushXPathValue(value);
            PushListItem(-1, 0);
            // Takes the list out from under its item, so that exactly one value is left for the
            // assignment.
            duk_remove(ctx, -2);
        } else {
            duk_push_null(ctx);
        }
    });
}

// Builds an array of plain objects in the order of the vector, so the parameter frames of
// CLayoutState arrive with the outermost at index 0 and the innermost last.
bool CScriptHeap::SetGlobalStringTables(
    const char* name, const std::vector<std::map<std::string, std::string>>& tables)
{
    return PutGlobalProtected(m_ctx, name, [&](duk_context* ctx) {
        duk_push_array(ctx);
        duk_uarridx_t index = 0;
        for (const auto& table : tables) {
            duk_push_object(ctx);
            for (const auto& [key, text] : table) {
                // Keys and texts are pushed with their lengths, so a zero byte inside does not cut
                // them short.
                duk_push_lstring(ctx, text.data(), text.size());
                duk_put_prop_lstring(ctx, -2, key.data(), key.size());
            }
            duk_put_prop_index(ctx, -2, index++);
        }
    });
}

bool CScriptHeap::GetGlobalXPathValue(const char* name, xmlXPathObjectPtr* result)
{
    xmlXPathObjectPtr value = nullptr;
    auto body = [&](duk_context* ctx) -> duk_ret_t {
        duk_get_global_string(ctx, name);
        value = ToXPathValue(-1);
        return 0;
    };
    const bool ok = RunProtected(m_ctx, 0, body);
    // Pops the placeholder or the error alike. The reason for a failure is dropped, and the result
    // is null in that case.
    duk_pop(m_ctx);
    *result = value;
    return ok && value;
}

// Expects the error on top of the stack and removes it.
ScriptFailure CScriptHeap::TakeFailure(bool compiling)
{
    ScriptFailure failure;
    failure.compiling = compiling;
    // Must be read before the protected call below: as an outermost call that one resets the
    // interrupt, and a timeout would then look like an ordinary error.
    failure.interrupt = m_interrupt;
    failure.code = static_cast<unsigned>(duk_get_error_code(m_ctx, -1));
    double line = 0;
    auto body = [&](duk_context* ctx) -> duk_ret_t {
        // A script can throw any value, such as a number; only error objects are asked for a line.
        // The read is protected because a property may be a getter that fails.
        if (duk_is_error(ctx, 0)) {
            duk_get_prop_string(ctx, 0, "lineNumber");
            line = duk_get_number_default(ctx, -1, 0);
        }
        return 0;
    };
    // The protected call consumes its argument, and the error itself is still needed for the
    // message.
    duk_dup_top(m_ctx);
    (void)RunProtected(m_ctx, 1, body);
    duk_pop(m_ctx);
    // The range test keeps the conversion to unsigned defined and also drops NaN. Otherwise the
    // line keeps its default.
    if (line >= 1 && line < static_cast<double>(UINT_MAX))
        failure.line = static_cast<unsigned>(line);
    // Unlike a plain conversion this does not raise an error when the thrown object's own
    // toString() fails.
    const char* text = duk_safe_to_string(m_ctx, -1);
    failure.message = RepairUtf8(text ? text : "");
    duk_pop(m_ctx);
    return failure;
}

// Leaves exactly one value: null, a namespace snapshot or the node's one script object. Repeated
// calls for a node give the identical object, which is what makes === work between nodes in
// scripts.
void CScriptHeap::PushNode(xmlNodePtr node)
{
    duk_context* ctx = m_ctx;
    if (!node) {
        duk_push_null(ctx);
        return;
    }
    if (node->type == XML_NAMESPACE_DECL) {
        // XPath puts the element of a namespace node in its `next`.
        auto* ns = reinterpret_cast<xmlNsPtr>(node);
        auto* element = reinterpret_cast<xmlNodePtr>(ns->next);
        if (element && element->type != XML_ELEMENT_NODE)
            element = nullptr;
        PushNamespace(element, ns->prefix, ns->href);
        return;
    }
    duk_push_heapptr(ctx, m_cache);
    // The address is the key, so a node freed while the heap lives could lend its object to a new
    // node at the same place. KeepDetached and KeepDocument put off the freeing for that reason.
    duk_push_sprintf(ctx, "%p", static_cast<void*>(node));
    duk_dup_top(ctx);
    // The lookup replaces the second copy of the key with the value found; the first copy remains
    // for storing a new object.
    if (!duk_get_prop(ctx, -3)) {
        duk_pop(ctx);
        duk_push_object(ctx);
        duk_push_heapptr(ctx, m_nodeProto);
        duk_set_prototype(ctx, -2);
        duk_push_pointer(ctx, node);
        duk_put_prop_string(ctx, -2, kNodeKey);
        duk_dup_top(ctx);
        // Slips one reference beneath cache and key. The put then uses up the key and the other
        // reference, the pop removes the cache, and the new object is left alone on top.
        duk_insert(ctx, -4);
        duk_put_prop(ctx, -3);
        duk_pop(ctx);
        return;
    }
    duk_insert(ctx, -3);
    duk_pop_2(ctx);
}

void CScriptHeap::PushNamespace(xmlNodePtr element, const xmlChar* prefix, const xmlChar* href)
{
    duk_context* ctx = m_ctx;
    duk_push_heapptr(ctx, m_cache);
    // The leading "ns" keeps these keys apart from the bare addresses PushNode uses. Element and
    // prefix together name a snapshot, and the default namespace has an empty prefix.
    duk_push_sprintf(ctx, "ns %p %s", static_cast<void*>(element),
                     prefix ? reinterpret_cast<const char*>(prefix) : "");
    duk_dup_top(ctx);
    if (duk_get_prop(ctx, -3)) {
        duk_insert(ctx, -3);
        duk_pop_2(ctx);
        return;
    }
    duk_pop(ctx);
    if (!m_scratch) {
        m_scratch = xmlNewDoc(BAD_CAST "1.0");
        xmlDocSetRootElement(m_scratch,
                             xmlNewDocNode(m_scratch, nullptr, BAD_CAST "namespaces", nullptr));
    }
    // The snapshot lives on a holder element of the scratch document, which frees it.
    xmlNodePtr holder = xmlDocGetRootElement(m_scratch);
    // The snapshot looks like the declaration it stands for: prefix "a" gives an attribute named
    // "xmlns:a", no prefix gives "xmlns".
    xmlChar* name = prefix ? xmlStrncatNew(BAD_CAST "xmlns:", prefix, -1)
                           : xmlStrdup(BAD_CAST "xmlns");
    xmlAttrPtr attribute = xmlNewDocProp(m_scratch, name, href);
    xmlFree(name);
    // Linked in by hand at the front, so that the holder can carry several attributes of the same
    // name, taken from different elements.
    attribute->parent = holder;
    attribute->next = holder->properties;
    if (holder->properties)
        holder->properties->prev = attribute;
    holder->properties = attribute;
    // This files the attribute under its own address as well, which GetNode needs to recognise it.
    // The lines below add the second entry under the namespace key.
    PushNode(reinterpret_cast<xmlNodePtr>(attribute));
    duk_dup_top(ctx);
    duk_insert(ctx, -4);
    duk_put_prop(ctx, -3);
    duk_pop(ctx);
}

xmlNodePtr CScriptHeap::GetNode(duk_idx_t index)
{
    duk_context* ctx = m_ctx;
    if (!duk_is_object(ctx, index))
        return nullptr;
    // A negative index counts from the top and would point elsewhere after the pushes below.
    index = duk_normalize_index(ctx, index);
    duk_get_prop_string(ctx, index, kNodeKey);
    void* node = duk_get_pointer_default(ctx, -1, nullptr);
    duk_pop(ctx);
    if (!node)
        return nullptr;
    // Only the object this heap made for the node counts, so nothing can pass for a node.
    duk_push_heapptr(ctx, m_cache);
    duk_push_sprintf(ctx, "%p", node);
    duk_get_prop(ctx, -2);
    const bool ours = duk_strict_equals(ctx, -1, index);
    duk_pop_2(ctx);
    return ours ? static_cast<xmlNodePtr>(node) : nullptr;
}

// Null until PushNamespace has made its first snapshot.
xmlDocPtr CScriptHeap::GetScratchDocument() const
{
    return m_scratch;
}

// Takes the array on top of the stack and leaves a list object in its place. The items are fixed
// from then on, unlike those of PushLiveList.
void CScriptHeap::PushSnapshotList()
{
    duk_context* ctx = m_ctx;
    duk_push_object(ctx);
    duk_push_heapptr(ctx, m_listProto);
    duk_set_prototype(ctx, -2);
    // Brings the array above the new object, where the property assignment expects its value.
    duk_swap_top(ctx, -2);
    duk_put_prop_string(ctx, -2, kItemsKey);
    duk_push_uint(ctx, 0);
    duk_put_prop_string(ctx, -2, kPositionKey);
}

// Stores the owner and a flag instead of items. Length and items are read from the tree at each
// request, so changes a script makes to the tree show at once.
void CScriptHeap::PushLiveList(xmlNodePtr owner, bool attributes)
{
    duk_context* ctx = m_ctx;
    duk_push_object(ctx);
    duk_push_heapptr(ctx, m_listProto);
    duk_set_prototype(ctx, -2);
    PushNode(owner);
    duk_put_prop_string(ctx, -2, kOwnerKey);
    duk_push_boolean(ctx, attributes);
    duk_put_prop_string(ctx, -2, kAttributesKey);
    duk_push_uint(ctx, 0);
    duk_put_prop_string(ctx, -2, kPositionKey);
}

// Snapshot lists are known by their items, live ones by their owner; ListLength and PushListItem
// make the same distinction.
bool CScriptHeap::IsList(duk_idx_t index)
{
    duk_context* ctx = m_ctx;
    if (!duk_is_object(ctx, index))
        return false;
    return duk_has_prop_string(ctx, index, kItemsKey) ||
           duk_has_prop_string(ctx, index, kOwnerKey);
}

duk_uarridx_t CScriptHeap::ListLength(duk_idx_t list)
{
    duk_context* ctx = m_ctx;
    list = duk_normalize_index(ctx, list);
    if (duk_get_prop_string(ctx, list, kItemsKey)) {
        const duk_uarridx_t length = static_cast<duk_uarridx_t>(duk_get_length(ctx, -1));
        duk_pop(ctx);
        return length;
    }
    duk_pop(ctx);
    bool attributes = false;
    xmlNodePtr owner = ListOwner(list, &attributes);
    duk_uarridx_t length = 0;
    // Namespace declarations count as attributes and come first. The order has to match
    // PushListItem: one declaration and two attributes give length 3, with the declaration at
    // index 0.
    if (owner && attributes) {
        for (xmlNsPtr ns = owner->nsDef; ns; ns = ns->next)
            ++length;
        for (xmlAttrPtr attribute = owner->properties; attribute; attribute = attribute->next)
            ++length;
    } else if (owner) {
        for (xmlNodePtr child = owner->children; child; child = child->next)
            ++length;
    }
    return length;
}

// Pushes exactly one value, null for an index past the end or a list without a usable owner, so
// callers can pop without checking.
void CScriptHeap::PushListItem(duk_idx_t list, duk_uarridx_t index)
{
    duk_context* ctx = m_ctx;
    list = duk_normalize_index(ctx, list);
    if (duk_get_prop_string(ctx, list, kItemsKey)) {
        if (index < duk_get_length(ctx, -1)) {
            duk_get_prop_index(ctx, -1, index);
        } else {
            duk_push_null(ctx);
        }
        duk_remove(ctx, -2);
        return;
    }
    duk_pop(ctx);
    bool attributes = false;
    xmlNodePtr owner = ListOwner(list, &attributes);
    if (owner && attributes) {
        for (xmlNsPtr ns = owner->nsDef; ns; ns = ns->next) {
            // The index counts down across both loops. With one declaration, index 1 drops to 0
            // here and then matches the first attribute below.
            if (index-- == 0) {
                PushNamespace(owner, ns->prefix, ns->href);
                return;
            }
        }
        for (xmlAttrPtr attribute = owner->properties; attribute; attribute = attribute->next) {
            if (index-- == 0) {
                PushNode(reinterpret_cast<xmlNodePtr>(attribute));
                return;
            }
        }
    } else if (owner) {
        for (xmlNodePtr child = owner->children; child; child = child->next) {
            if (index-- == 0) {
                PushNode(child);
                return;
            }
        }
    }
    duk_push_null(ctx);
}

xmlNodePtr CScriptHeap::ListOwner(duk_idx_t list, bool* attributes)
{
    duk_context* ctx = m_ctx;
    duk_get_prop_string(ctx, list, kAttributesKey);
    *attributes = duk_get_boolean_default(ctx, -1, false) != 0;
    duk_pop(ctx);
    duk_get_prop_string(ctx, list, kOwnerKey);
    // Going through GetNode means that an owner property holding anything but a node object of
    // this heap gives an empty list.
    xmlNodePtr owner = GetNode(-1);
    duk_pop(ctx);
    if (!owner)
        return nullptr;
    // Only elements have attributes; only these node kinds have children a script may see.
    if (*attributes)
        return owner->type == XML_ELEMENT_NODE ? owner : nullptr;
    return HasChildList(owner) ? owner : nullptr;
}

// The heap takes charge of a node cut out of its tree. If it is attached elsewhere later, the
// destructor sees its parent and leaves it to that tree.
void CScriptHeap::KeepDetached(xmlNodePtr node)
{
    m_detached.push_back(node);
}

// The document belongs to the heap from here on and is freed in the destructor.
void CScriptHeap::KeepDocument(xmlDocPtr document)
{
    m_copies.push_back(document);
}

// Only borrowed: the heap does not delete the services.
void CScriptHeap::SetDocumentServices(CScriptDocumentServices* services)
{
    m_services = services;
}

CScriptDocumentServices* CScriptHeap::GetDocumentServices() const
{
    return m_services;
}

bool CScriptHeap::IsWritable() const
{
    return m_access == Access::ReadWrite;
}

void CScriptHeap::PushXPathValue(xmlXPathObjectPtr value)
{
    duk_context* ctx = m_ctx;
    switch (value->type) {
    case XPATH_BOOLEAN:
        duk_push_boolean(ctx, value->boolval);
        break;
    case XPATH_NUMBER:
        duk_push_number(ctx, value->floatval);
        break;
    case XPATH_STRING:
        PushXmlText(ctx, value->stringval);
        break;
    case XPATH_NODESET:
    case XPATH_XSLT_TREE: {
        duk_push_array(ctx);
        const xmlNodeSetPtr set = value->nodesetval;
        // A node list without a set becomes an empty list, not null.
        for (int i = 0; set && i < set->nodeNr; ++i) {
            xmlNodePtr node = set->nodeTab[i];
            // Namespace nodes are sorted out before Reachable, which reads a doc field they do not
            // have. Their element does pass through it, so a snapshot from a fragment is filed
            // under the copied element.
            if (node && node->type == XML_NAMESPACE_DECL) {
                auto* ns = reinterpret_cast<xmlNsPtr>(node);
                auto* element = reinterpret_cast<xmlNodePtr>(ns->next);
                if (element && element->type != XML_ELEMENT_NODE)
                    element = nullptr;
                PushNamespace(Reachable(element), ns->prefix, ns->href);
            } else {
                PushNode(Reachable(node));
            }
            // The array fills in the order of the node set, so script index i is nodeTab[i].
            duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
        }
        PushSnapshotList();
        break;
    }
    default: {
        xmlChar* text = xmlXPathCastToString(value);
        PushXmlText(ctx, text);
        xmlFree(text);
        break;
    }
    }
}

xmlNodePtr CScriptHeap::Reachable(xmlNodePtr node)
{
    // The transform frees a result-tree fragment when its variable goes out of scope; a script
    // may keep its nodes longer, so it gets a copy that lives as long as the heap.
    if (node && node->doc && XSLT_IS_RES_TREE_FRAG(node->doc))
        return CopyOfFragmentNode(node);
    return node;
}

xmlNodePtr CScriptHeap::CopyOfFragmentNode(xmlNodePtr node)
{
    xmlDocPtr fragment = node->doc;
    xmlDocPtr copy = nullptr;
    // Nodes of one fragment share one copy within a call, so parent, sibling and identity
    // relations between the arguments still hold in the script.
    for (const auto& [from, to] : m_callCopies) {
        if (from == fragment)
            copy = to;
    }
    if (!copy) {
        copy = xmlCopyDoc(fragment, 1);
        if (!copy)
            return nullptr;
        // Without the fragment's name the transform does not take the copy for one of its own.
        xmlFree(copy->name);
        // The name has just been freed, and xmlFreeDoc would free it again if the pointer stayed.
        copy->name = nullptr;
        // Entered in the heap's own list at once, so the copy is freed even if the script call
        // fails.
        m_copies.push_back(copy);
        m_callCopies.emplace_back(fragment, copy);
    }
    return Counterpart(node, copy);
}

xmlXPathObjectPtr CScriptHeap::ToXPathValue(duk_idx_t index)
{
    duk_context* ctx = m_ctx;
    index = duk_normalize_index(ctx, index);
    switch (duk_get_type(ctx, index)) {
    // No value and null both become the empty string, as XPath has no null.
    case DUK_TYPE_NONE:
    case DUK_TYPE_UNDEFINED:
    case DUK_TYPE_NULL:
        return xmlXPathNewCString("");
    case DUK_TYPE_BOOLEAN:
        return xmlXPathNewBoolean(duk_get_boolean(ctx, index));
    case DUK_TYPE_NUMBER:
        return xmlXPathNewFloat(duk_get_number(ctx, index));
    case DUK_TYPE_OBJECT:
        // Tried before the list test, so a node gives a set holding just itself and not its
        // children.
        if (xmlNodePtr node = GetNode(index))
            return xmlXPathNewNodeSet(node);
        if (IsList(index)) {
            xmlNodeSetPtr set = xmlXPathNodeSetCreate(nullptr);
            const duk_uarridx_t length = ListLength(index);
            for (duk_uarridx_t i = 0; i < length; ++i) {
                PushListItem(index, i);
                // Items that are not nodes are left out, and xmlXPathNodeSetAdd ignores a node
                // already in the set, so the result can be shorter than the list.
                if (xmlNodePtr node = GetNode(-1))
                    xmlXPathNodeSetAdd(set, node);
                duk_pop(ctx);
            }
            return xmlXPathWrapNodeSet(set);
        }
        break;
    default:
        break;
    }
    // duk_to_string converts in place, so it works on a duplicate and leaves the caller's value as
    // it was.
    duk_dup(ctx, index);
    const char* text = duk_to_string(ctx, -1);
    xmlXPathObjectPtr value;
    {
        // The inner block ends the string's life before the engine is used again. Repairing also
        // joins surrogate pairs, which libxml2 would not accept as UTF-8.
        const std::string repaired = RepairUtf8(text);
        value = xmlXPathNewString(BAD_CAST repaired.c_str());
    }
    duk_pop(ctx);
    return value;
}

// A null text, as libxml2 uses for an absent value, becomes the empty string.
void PushXmlText(duk_context* ctx, const xmlChar* text)
{
    duk_push_string(ctx, text ? reinterpret_cast<const char*>(text) : "");
}

// Names the node kinds whose children field is a list of their own. An entity reference is not
// among them, because its children field leads to the entity's declaration.
bool HasChildList(xmlNodePtr node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
        return true;
    default:
        return false;
    }
}
