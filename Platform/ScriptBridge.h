// JavaScript for the XML layer, on Duktape: the msxsl:script functions of a stylesheet and the
// script steps of a skin. Internal to the XML layer, so it speaks libxml2 types; nothing outside
// Shared/Xml/ includes it.
//
// Threads: an object and the documents it is given are used on one thread at a time; every
// transform and every script run has a heap of its own. The functions of the layout's standard
// script blocks are answered without one: a transform whose blocks are all standard makes a
// heap only for a value whose conversion needs the engine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <libxml/tree.h>
#include <libxslt/xsltInternals.h>

#include "Platform/ScriptDocumentServices.h"
#include "Platform/ScriptWatch.h"

inline constexpr const char* kMsxslNamespace = "urn:schemas-microsoft-com:xslt";

// A transform's script ended from outside: the thread's watch asked to stop, or one call
// into a script ran past the watch's time limit.
struct ScriptInterruption {
    ScriptInterrupt kind = ScriptInterrupt::None;
    // The script function the transform called; empty when a block's own code was running.
    std::string function;
    // The msxsl:script block (0 for the first in document order) that defined the function or
    // whose code was running; -1 when none.
    int block = -1;
};

// The script functions of one transform. Create it before the transform and keep it alive until
// the transform has ended.
class CXsltScriptHost {
public:
    CXsltScriptHost();
    ~CXsltScriptHost();
    CXsltScriptHost(const CXsltScriptHost&) = delete;
    CXsltScriptHost& operator=(const CXsltScriptHost&) = delete;

    // Evaluates every msxsl:script block of the stylesheet document, in document order, into
    // one heap (none while every block is a standard layout block). False with a reason for a
    // block in another language than JavaScript/JScript
    // (the reason names the language) or code that does not compile (message and line).
    [[nodiscard]] bool Load(xmlDocPtr stylesheet, std::string* error);

    // True when Load found at least one block.
    bool HasScripts() const;

    // Registers every global function of the blocks as an XPath extension function on the
    // transform context, in the namespace bound to its block's implements-prefix; the layout
    // library's functions answer natively. The context keeps the host as its _private data.
    void Register(xsltTransformContextPtr context);

    // The failure of a script function during the transform (function name, message and
    // line); empty when none. A failing function stops the transform.
    const std::string& GetError() const;

    // Why Load or the transform ended a script from outside; kind None when nothing did.
    // Every function of the host, the layout's native ones too, ends the transform (state
    // stopped) as soon as the thread's watch asks to stop.
    const ScriptInterruption& GetInterruption() const;

private:
    // Takes the blocks when each is one of the layout's standard blocks, whose functions are
    // answered without a heap; false for any other block.
    bool LoadStandardBlocks(xmlDocPtr stylesheet, const std::vector<xmlNodePtr>& blocks);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The script heaps made on the calling thread so far (a transform makes at most one).
unsigned ScriptHeapsMadeOnThisThread();

// What the engine says of a failed script run.
struct ScriptRunError {
    std::string source;       // the engine's name for the failure's origin
    unsigned line = 0;
    unsigned column = 0;      // Duktape gives none: 0
    unsigned number = 0;
    std::string description;
    // The script was ended from outside (the thread's watch) rather than failing by itself.
    ScriptInterrupt interrupt = ScriptInterrupt::None;
};

// Runs a skin script: evaluates `code` in a fresh heap in which "InputFile" and "OutputFile" are
// document objects of `input` and `output` (with the DOM members that read and change a
// document), then calls the global function `procedure`. False with the engine's details when
// the language is not JavaScript/JScript (any case; the description names the language), the
// code does not compile, the procedure is missing or it fails. `services` does the loads and
// transforms scripts ask for; without it those members fail.
[[nodiscard]] bool RunDocumentScript(const std::string& language, const std::string& code,
                                     xmlDocPtr input, xmlDocPtr output,
                                     const std::string& procedure, ScriptRunError* error,
                                     CScriptDocumentServices* services);
