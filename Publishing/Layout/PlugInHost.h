// The element plug-in host: after the layout transform, every element whose layout object
// template names a plug-in library is rendered by that library, and the markup it returns
// takes the element's place in the pages document.
//
// Each plug-in element causes one load of its library, one InitPlugIn, one RunPlugIn, one
// CleanUpPlugIn and one unload, in that order. While that sequence runs the process's
// current folder is the project folder, so plug-ins resolve the element's relative paths
// against it; runs are serialised by a process-wide lock because the current folder belongs
// to the whole process.
//
// Threads: the plug-in pass runs on the build's worker thread.
#pragma once

#include <string>
#include <vector>

#include "PlugIns/ElementPlugIn.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Xml/Xml.h"

struct GenerationContext;

// The thrown text when a plug-in element could not be rendered; it ends the build.
inline constexpr const char* kPlugInRunFailedMessage =
    "An error occurred while running the plug-in.";
// The error reported when the markup a plug-in returned cannot take the element's place:
// the element's id and the reason.
inline constexpr const char* kPlugInMarkupInvalidMessage =
    "The markup returned by the plug-in for layout element {ELEMENT_ID%d} is not valid: %s";

// What the walk of the plug-in pass carries: the generation and the build's layout object
// templates, which decide which elements are plug-in elements.
struct PlugInWalkContext {
    GenerationContext* generationContext = nullptr;
    const LayoutObjectTemplateList* templates = nullptr;
};

// The user value of OnPlugInMessage for one run.
struct PlugInCallbackContext {
    GenerationContext* generationContext = nullptr;
    int elementId = 0;  // the element's "kxid"
};

// True, with the template copied out, when a template whose element-name equals the
// element's tag name names a plug-in. A null element: internal failure.
[[nodiscard]] bool FindPlugInDescriptor(const CXmlNode& element,
                                        const LayoutObjectTemplateList& templates,
                                        LayoutObjectTemplate& descriptor);

// The walk callback of the plug-in pass (WalkNodeTree); the context is a PlugInWalkContext.
// Runs the plug-in of every plug-in element; a failed run throws kPlugInRunFailedMessage
// (no source location). Returns the node.
CXmlNode RunPlugInsCallback(const CXmlNode& node, void* walkContext);

// One run of the plug-in for the element. Non-zero on success: the element was replaced by
// the plug-in's markup and its files were added to the context's plug-in resources. 0 on
// failure, with the element removed from its parent. Never throws.
int RunLayoutPlugIn(const CXmlNode& element, const LayoutObjectTemplate& descriptor,
                    GenerationContext* context);

// Fills a zeroed input: workDir from the context's output folder, a copy of every pair,
// the callback and its context. An output folder that does not fit workDir, a null context
// or a null input: argument failure (the input then holds nothing to free).
void FillPlugInInput(const std::vector<NameValuePair>& pairs, GenerationContext* context,
                     PlugInMessageCallback callback, void* callbackContext, PlugInInput* input);
// Frees the attribute copies and the array; attributes becomes null and the count 0.
void FreePlugInInput(PlugInInput* input);

// The host's PlugInMessageCallback; the context is a PlugInCallbackContext. Kinds 0, 1 and
// 2 are reported with each "%d" of the text replaced by the element's id and "%%" by "%";
// other kinds, a null context and a null text are ignored.
void OnPlugInMessage(int kind, const char* text, void* context);

// Puts the output's html in the element's place (an empty or null html removes the
// element) and appends a non-empty head to the head of the page that holds the element.
// Both are parsed, with the kx and xsl prefixes declared, before anything changes. False,
// with the document unchanged and the thread's error text saying why, when the element is
// null or has no parent or the markup cannot be used.
[[nodiscard]] bool MergePlugInOutput(const PlugInOutput* output, const CXmlNode& element);
