// The pieces of the layout stylesheet frame: the fixed parts of the stylesheet, its script
// blocks and the two passes over the copied layout. Private to the layout compiler.
#pragma once

#include <string>
#include <vector>

#include "Platform/LayoutScriptLibrary.h"
#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Layout/LayoutCompiler.h"

inline constexpr const char* kObjectSearchKeyName = "object-search";
inline constexpr const char* kHtmlPagesElementName = "html-pages";
inline constexpr const char* kDefaultScriptLanguage = "JavaScript";

// The xsl:key "object-search" over the content elements, created in the stylesheet document
// and not yet attached.
CXmlNode CreateObjectSearchKey(const CXmlNode& stylesheet);

// Appends the program folder's script library with getLanguage for the build's language, and
// the block that keeps the source document for getCurrentDoc. A library that cannot be read
// throws the file reader's error.
void AddStandardScripts(const TRANSLATION_DATA* translationData,
                        std::vector<ScriptBlock>& scripts);

// Appends one block per kx:xsl-script element of the layout, in document order.
void CollectScriptElements(const CXmlNode& layout, GenerationContext* context);

// One msxsl:script per block, appended to the parent.
void AppendScriptElements(const std::vector<ScriptBlock>& scripts, const CXmlNode& parent);
void AppendScriptElement(const ScriptBlock& block, const CXmlNode& parent);

// The xsl:value-of that hands the source document to the scripts when the transform starts.
void AppendInitContent(const CXmlNode& parent);

// Rewrites element references, then expands placeholders, children first, over the tree.
void PrepareLayoutTree(const CXmlNode& root, CompileWalkContext* walkContext);

// The compile walk over the whole tree, parents first.
void CompileLayoutElements(const CXmlNode& root, CompileWalkContext* walkContext);
