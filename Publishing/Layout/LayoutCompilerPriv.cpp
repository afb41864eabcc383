/*
 * Supplies the steps that CompileLayoutStylesheet runs around the compile walk. Script blocks are
 * first gathered in a list, the standard ones and then those of the layout, and later written out
 * as msxsl:script elements in that same order. PrepareLayoutTree must run before
 * CompileLayoutElements, as both change the same tree.
 */
#include "Publishing/Layout/LayoutCompilerPriv.h"

#include "Publishing/Layout/LayoutAttributes.h"
#include "Publishing/Layout/LayoutExpressions.h"
#include "Publishing/Layout/NodeTreeWalk.h"
#include "Publishing/Translation/TranslationTable.h"
#include "Publishing/Layout/XslScripts.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/TextTrimPriv.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

CXmlNode CreateObjectSearchKey(const CXmlNode& stylesheet)
{
    CXmlNode key = stylesheet.CreateNode(kXmlNodeElement, "xsl:key", kXslNamespaceUri);
    key.SetAttribute("name", kObjectSearchKeyName);
    // Covers kx:content elements and everything below them; elements without an id get no entry in
    // the key.
    key.SetAttribute("match", "//kx:content//*|//kx:content");
    key.SetAttribute("use", "@id");
    return key;
}

void AddStandardScripts(const TRANSLATION_DATA* translationData,
                        std::vector<ScriptBlock>& scripts)
{
    std::string language;
    // With no translation data the language stays empty, and the generated function is still
    // added.
    if (translationData != nullptr)
        (void)GetCurrentLanguageName(*translationData, language);
    std::string library = ReadTextFile(JoinPath(GetProgramFolder(), kLayoutScriptFileName));
    // The name is placed inside a script string, so it is escaped to keep a quote or backslash
    // from breaking the script.
    library += kLanguageFunctionStart + EscapeJavaScriptString(language) + kLanguageFunctionEnd;
    scripts.push_back({kDefaultScriptLanguage, std::move(library)});
    scripts.push_back({kDefaultScriptLanguage, kInitContentCode});
}

void CollectScriptElements(const CXmlNode& layout, GenerationContext* context)
{
    VESK_CHECK_ARGS(context != nullptr);
    std::vector<XslScriptEntry> entries;
    XmlWalk(layout, &entries, CollectXslScripts);
    for (XslScriptEntry& entry : entries)
        context->scriptFunctions.push_back(
            {std::move(entry.language), std::move(entry.scriptText), entry.elementId, false});
}

void AppendScriptElement(const ScriptBlock& block, const CXmlNode& parent)
{
    // A document node has no owner document, so it has to serve as its own factory.
    const CXmlNode document = parent.GetNodeType() == kXmlNodeDocument
                                  ? parent
                                  : parent.GetOwnerDocument();
    CXmlNode script = document.CreateElement("msxsl:script");
    // A language of only white space counts as missing and gets the default.
    std::string language = TrimWhiteSpace(block.language);
    if (language.empty())
        language = kDefaultScriptLanguage;
    script.SetAttribute("language", language);
    // Makes the block's functions callable from XPath expressions under this prefix.
    script.SetAttribute("implements-prefix", kProgramPrefix);
    // CDATA lets the code contain "<" and "&" unescaped.
    script.AppendChild(document.CreateCDATASection(block.code));
    parent.AppendChild(script);
}

void AppendScriptElements(const std::vector<ScriptBlock>& scripts, const CXmlNode& parent)
{
    for (const ScriptBlock& block : scripts)
        AppendScriptElement(block, parent);
}

void AppendInitContent(const CXmlNode& parent)
{
    AppendValueOf(parent, "kx:initContent__", "current()");
}

// Two full passes, children before parents: references are rewritten in the whole tree before any
// placeholder parameter is applied.
void PrepareLayoutTree(const CXmlNode& root, CompileWalkContext* walkContext)
{
    WalkNodeTreePostOrder(root, nullptr, RewriteElementReferences);
    WalkNodeTreePostOrder(root, walkContext, ApplyPlaceholderParams);
}

void CompileLayoutElements(const CXmlNode& root, CompileWalkContext* walkContext)
{
    WalkNodeTree(root, CompileLayoutCallback, walkContext);
}
