// What the XML layer lends the documents of skin scripts: its parser, its file loading and its
// transform. The script bridge reads no file and parses no text itself, so scripts get the
// layer's rules (no network, no external entities, the transform's security settings).
// Internal to the XML layer, so it speaks libxml2 types.
#pragma once

#include <string>
#include <string_view>

#include <libxml/tree.h>

// What a load that failed says: the parser's words and where it stopped.
struct ScriptParseError {
    unsigned errorCode = 0;
    std::string reason;
    std::string url;  // the path that was loaded; empty for a text
    int line = 0;
    int linepos = 0;
};

class CScriptDocumentServices {
public:
    virtual ~CScriptDocumentServices() = default;

    // A new document (the caller frees it) parsed from the text, or read from the local file at
    // `path`; null with `error` filled when it does not parse or cannot be read.
    virtual xmlDocPtr ParseText(std::string_view text, ScriptParseError* error) = 0;
    virtual xmlDocPtr ParseFile(std::string_view path, ScriptParseError* error) = 0;

    // The text that the stylesheet (a document or an element) makes of `source` (a document,
    // fragment or element); false with the reason when it fails.
    virtual bool Transform(xmlNodePtr source, xmlNodePtr stylesheet, std::string* output,
                           std::string* error) = 0;
};
