// The record that goes with one generation of the site, from the site generator through the
// skin pipeline, the layout compiler and the element plug-in host to the page writer, and
// the single path by which the generation's messages reach the build.
//
// One context lives on the stack of one GenerateSite call, on the build's worker thread.
#pragma once

#include <string>
#include <vector>

#include "Publishing/Common/ReplaceRule.h"

struct CrcInfo;

// A file an element plug-in made for a page; the site generator turns it into a temporary
// site resource.
struct PlugInResourceRecord {
    std::string sourceFile;  // the file the plug-in wrote
    std::string target;      // where it goes in the site
    std::string id;          // the id the plug-in's HTML uses after "res://"
    bool binary = false;

    friend bool operator==(const PlugInResourceRecord&, const PlugInResourceRecord&) = default;
};

// A user expression the layout compiler recorded, to be checked after the compilation.
struct ExpressionRecord {
    std::string expression;     // as emitted, without the expression marker
    int elementId = 0;          // the holder's "kxid"; 0 when it has none
    std::string attributeName;  // where the expression came from
    std::string originId;       // the holder's "kxsupid"; empty when it has none

    friend bool operator==(const ExpressionRecord&, const ExpressionRecord&) = default;
};

// A script block of the generated stylesheet.
struct ScriptBlock {
    std::string language;
    std::string code;
    int elementId = 0;      // the layout element it comes from; 0 for the program's own blocks
    bool embedded = false;  // made from a "{$ ... $}" text of that element

    friend bool operator==(const ScriptBlock&, const ScriptBlock&) = default;
};

// Message severities.
inline constexpr int kGenerationError = 0;
inline constexpr int kGenerationInformation = 1;
inline constexpr int kGenerationWarning = 2;

using GenerationMessageCallback = void (*)(int severity, const std::string& text, void* user);
// Non-zero when the build is to stop.
using GenerationStopCallback = int (*)(void* user);
// After each page the final pass wrote: the pages written so far, the pages it writes in all
// and the page's target.
using GenerationProgressCallback = void (*)(int written, int total, const std::string& target,
                                            void* user);

struct GenerationContext {
    std::string outputFolder;   // where pages are written; the plug-ins' work folder
    std::string projectFolder;  // the project file's folder; current while a plug-in runs
    std::vector<PlugInResourceRecord> plugInResources;
    std::vector<ExpressionRecord> expressionChecks;
    CrcInfo* crcInfo = nullptr;  // the build's checksum records
    bool siteChanged = false;    // result of HasSiteChanged
    bool modifiedOnly = false;   // the build was asked for modified pages only
    std::vector<std::string> selectedPageIds;
    GenerationMessageCallback messageCallback = nullptr;
    void* callbackUser = nullptr;
    GenerationStopCallback stopCallback = nullptr;  // asked with callbackUser; may be null
    GenerationProgressCallback progressCallback = nullptr;  // the same
    std::vector<ScriptBlock> scriptFunctions;
    int scriptFunctionCounter = 0;
    const ReplaceRules* replaceRules = nullptr;  // applied by the page writer
    bool notLocal = false;  // an FTP build: decides how index pages are linked
    bool quiet = false;     // messages are counted but not passed on
    int errorCount = 0;     // severity-0 messages of this generation
};

// Passes the message to the context's callback unless it has none or is quiet; an error
// (severity 0) is counted either way. Never fails; a null context does nothing.
void ReportGenerationMessage(GenerationContext* context, int severity, const std::string& text);

// A build stopped while its pages were generated (before any page was written).
inline constexpr const char* kGenerationStoppedMessage =
    "Stopping build. Stopped while generating web pages.";

// True when the context's stop callback asks the build to stop; false without a callback.
bool IsGenerationStopRequested(const GenerationContext* context);
// Throws CBuildStopped (kGenerationStoppedMessage) when the build is to stop.
void StopGenerationIfRequested(const GenerationContext* context);
