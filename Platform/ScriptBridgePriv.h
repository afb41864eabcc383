// The Duktape heap behind the script bridge: libxml2 nodes seen by scripts as DOM objects,
// conversions between XPath values and script values, and protected calls into the engine.
//
// Ownership: the heap never frees a node while it runs, so no DOM object a script keeps can
// dangle. Nodes that scripts create or take out of a tree, copies of result-tree fragments and
// namespace snapshots stay with the heap and are freed, exactly once, when it is destroyed.
//
// Engine errors unwind with longjmp, so code that runs under the engine (the DOM functions and
// the bodies of protected calls) keeps no object with a destructor alive across an engine call
// that can fail for a reason other than memory exhaustion.
#pragma once

#include <duktape.h>

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include "Platform/ScriptDocumentServices.h"
#include "Platform/ScriptWatch.h"

// Hidden keys of the DOM objects (scripts cannot name hidden symbols).
inline constexpr const char* kNodeKey = DUK_HIDDEN_SYMBOL("node");
inline constexpr const char* kItemsKey = DUK_HIDDEN_SYMBOL("items");
inline constexpr const char* kOwnerKey = DUK_HIDDEN_SYMBOL("owner");
inline constexpr const char* kAttributesKey = DUK_HIDDEN_SYMBOL("attributes");
inline constexpr const char* kPositionKey = DUK_HIDDEN_SYMBOL("position");
inline constexpr const char* kParseErrorKey = DUK_HIDDEN_SYMBOL("parseError");

// `text` as valid UTF-8: surrogate pairs in the engine's internal form become one character,
// other invalid sequences U+FFFD.
std::string RepairUtf8(std::string_view text);

// True for "JavaScript" and "JScript", in any case, blanks around them ignored.
bool IsJavaScriptLanguage(std::string_view language);

// The blanks (space, tab, CR, LF) around `text` removed.
std::string_view TrimBlanks(std::string_view text);

// The reason given for a script in a language the bridge cannot run.
std::string UnsupportedLanguageText(std::string_view language);

// A script that failed: what the engine says of it.
struct ScriptFailure {
    bool compiling = false;   // the code did not compile
    unsigned line = 0;        // 0 when the engine knows none
    unsigned code = 0;        // the engine's error class (DUK_ERR_*), 0 for thrown non-errors
    std::string message;      // the thrown value as text ("TypeError: ...")
    // The script was ended from outside (the watch of the thread asked for it) rather than
    // failing by itself.
    ScriptInterrupt interrupt = ScriptInterrupt::None;
};

// One engine heap with its DOM objects; used on one thread at a time.
class CScriptHeap {
public:
    enum class Access { ReadOnly, ReadWrite };

    // ReadWrite lets the members that change documents (createElement, appendChild, text, ...)
    // work; on ReadOnly heaps they fail with the reason.
    explicit CScriptHeap(Access access);
    ~CScriptHeap();
    CScriptHeap(const CScriptHeap&) = delete;
    CScriptHeap& operator=(const CScriptHeap&) = delete;

    // Compiles `code` as a program named `fileName` and runs it.
    [[nodiscard]] bool Evaluate(std::string_view code, const char* fileName,
                                ScriptFailure* failure);

    // The global functions, by name, with the identity of the function object.
    std::vector<std::pair<std::string, const void*>> ListGlobalFunctions();

    // Calls the global function `name` with XPath values; the result (a new XPath object) goes
    // to `result`.
    [[nodiscard]] bool CallWithXPathValues(const std::string& name, xmlXPathObjectPtr* args,
                                           int count, xmlXPathObjectPtr* result,
                                           ScriptFailure* failure);

    // Calls the global function `name` without arguments; a missing function is a failure.
    [[nodiscard]] bool CallProcedure(const std::string& name, ScriptFailure* failure);

    // Makes `node` the global `name`.
    void SetGlobalNode(const char* name, xmlNodePtr node);

    // Assignments to and reads of the global variable `name`, as a script statement does
    // them; false when the engine refuses. SetGlobalNodeValue takes null for null;
    // SetGlobalFirstNode assigns the first item of the node list `value` would be as an
    // argument, or null when it is empty or no node list; SetGlobalStringTables an array of
    // one object per table with its strings.
    [[nodiscard]] bool SetGlobalNumber(const char* name, double value);
    [[nodiscard]] bool SetGlobalNodeValue(const char* name, xmlNodePtr node);
    [[nodiscard]] bool SetGlobalFirstNode(const char* name, xmlXPathObjectPtr value);
    [[nodiscard]] bool SetGlobalStringTables(
        const char* name, const std::vector<std::map<std::string, std::string>>& tables);
    [[nodiscard]] bool GetGlobalXPathValue(const char* name, xmlXPathObjectPtr* result);

    // The heaps made on the calling thread so far.
    static unsigned CountMadeOnThisThread();

    // The engine's interrupt hook: true when the running script is to end, because the watch
    // of the thread asks to stop or the call has run past the watch's time limit, and from then
    // on until the call into the engine has unwound, so that no catch or finally of the script
    // can go on running.
    bool CheckInterrupt();
    // Every entry into the engine from outside goes between these two: the outermost one starts
    // the time of the call and forgets the interrupt of the one before.
    void BeginCall();
    void EndCall();

    // The loads and transforms of the DOM members; null when the heap has none.
    void SetDocumentServices(CScriptDocumentServices* services);
    CScriptDocumentServices* GetDocumentServices() const;
    bool IsWritable() const;

    // For the DOM functions of the heap.
    static CScriptHeap& Of(duk_context* ctx);
    // Pushes the one DOM object of `node` (null for none). Namespace nodes of XPath results
    // (xmlNs in disguise) become attribute snapshots.
    void PushNode(xmlNodePtr node);
    // Pushes the snapshot attribute "xmlns[:prefix]" of a namespace in scope on `element`.
    void PushNamespace(xmlNodePtr element, const xmlChar* prefix, const xmlChar* href);
    // The node of the DOM object at `index`, or null when the value is none of this heap's.
    xmlNodePtr GetNode(duk_idx_t index);
    // Pushes a node list over the DOM objects of the array at the top, which it replaces.
    void PushSnapshotList();
    // Pushes a node list that follows the children (or attributes) of `owner` as they change.
    void PushLiveList(xmlNodePtr owner, bool attributes);
    // True for a node list of this heap; its length and items, live lists as they are now.
    bool IsList(duk_idx_t index);
    duk_uarridx_t ListLength(duk_idx_t list);
    // Pushes item `index` of the list, null past its end.
    void PushListItem(duk_idx_t list, duk_uarridx_t index);
    // Keeps a node that is (or may become) detached, to be freed with the heap.
    void KeepDetached(xmlNodePtr node);
    // Keeps a document a script made (a copy of one), to be freed with the heap.
    void KeepDocument(xmlDocPtr document);
    // The document that holds the namespace snapshots (null until there is one).
    xmlDocPtr GetScratchDocument() const;

private:
    void DefinePrototypes();
    ScriptFailure TakeFailure(bool compiling);
    void PushXPathValue(xmlXPathObjectPtr value);
    xmlXPathObjectPtr ToXPathValue(duk_idx_t index);
    xmlNodePtr ListOwner(duk_idx_t list, bool* attributes);
    xmlNodePtr Reachable(xmlNodePtr node);
    xmlNodePtr CopyOfFragmentNode(xmlNodePtr node);

    duk_context* m_ctx = nullptr;
    Access m_access;
    void* m_nodeProto = nullptr;
    void* m_listProto = nullptr;
    void* m_cache = nullptr;
    xmlDocPtr m_scratch = nullptr;          // holds the namespace snapshots
    std::vector<xmlDocPtr> m_copies;        // copies of result-tree fragments and documents
    std::vector<std::pair<xmlDocPtr, xmlDocPtr>> m_callCopies;  // fragment -> copy, this call
    std::vector<xmlNodePtr> m_detached;
    CScriptDocumentServices* m_services = nullptr;
    int m_callDepth = 0;
    std::chrono::steady_clock::time_point m_callStart;
    ScriptInterrupt m_interrupt = ScriptInterrupt::None;
};

// Pushes a libxml2 text (null as "").
void PushXmlText(duk_context* ctx, const xmlChar* text);

// True for the node kinds whose children scripts see (elements, attributes, documents and
// fragments).
bool HasChildList(xmlNodePtr node);

// Defines the DOM members on the node and node-list prototypes at `nodeProto` and `listProto`;
// without `writable` the members that change documents refuse to.
void DefineDomMembers(duk_context* ctx, duk_idx_t nodeProto, duk_idx_t listProto,
                      bool writable);
