/*
 * Moves replacer rules between the project document and a list, and carries out their text
 * substitution. LoadReplaceRules and SaveReplaceRules walk the stored elements and leave the
 * attributes of each one to ReadReplaceRule and WriteReplaceRule. A build resolves object rules
 * against the document's content with ResolveObjectReplaceRules before their new text can be used,
 * and ReplaceNoCase then works on plain strings without knowing the rules.
 */
#include "Publishing/Common/ReplaceRule.h"

#include <cstring>

#include "Publishing/Common/GenerationContext.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Xml/Xml.h"

namespace {

constexpr const char* kReplacerElement = "kx:replacer";
constexpr const char* kReplaceSnippet = "<kx:replace/>";
constexpr const char* kTypeAttribute = "type";
constexpr const char* kMatchTextAttribute = "match-text";
constexpr const char* kNewTextAttribute = "new-text";
constexpr const char* kObjectIdAttribute = "element-name";
constexpr const char* kFixedType = "fixed";
constexpr const char* kObjectType = "object";

// Works without the locale, so the result does not depend on the environment and the bytes of
// UTF-8 sequences stay untouched.
char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool MatchesNoCase(const std::string& text, size_t position, const char* find, size_t length)
{
    // Tested before the loop so that the indexing below stays within the text near its end.
    if (position + length > text.size())
        return false;
    for (size_t i = 0; i < length; ++i)
        if (FoldAscii(text[position + i]) != FoldAscii(find[i]))
            return false;
    return true;
}

// The text of the element's first text node, as the element's value.
std::string ElementText(const CXmlNode& element)
{
    const CXmlNode text = XmlGetTextChild(element, false);
    return text.IsNull() ? std::string() : XmlGetNodeValue(text);
}

}  // namespace

void LoadReplaceRules(const CXmlNode& document, ReplaceRules& rules)
{
    VESK_CHECK_ARGS(!document.IsNull());
    rules.clear();
    try {
        const CXmlNode replacer = GetOrCreateWebsiteChild(document, kReplacerElement);
        VESK_CHECK_INTERNAL(!replacer.IsNull());
        XmlNodeVector children;
        XmlGetChildNodes(replacer, children);
        for (const CXmlNode& child : children) {
            VESK_CHECK_INTERNAL(!child.IsNull());
            // Text and comments between the rules, such as indentation, are no rules.
            if (child.GetNodeType() != kXmlNodeElement)
                continue;
            ReplaceRule rule;
            ReadReplaceRule(child, rule);
            rules.push_back(rule);
        }
    } catch (const CXmlDomError& e) {
        ThrowVeskException(e.GetDescription(), e.GetCode());
    }
}

void SaveReplaceRules(const ReplaceRules& rules, const CXmlNode& document)
{
    VESK_CHECK_ARGS(!document.IsNull());
    try {
        const CXmlNode replacer = GetOrCreateWebsiteChild(document, kReplacerElement);
        VESK_CHECK_INTERNAL(!replacer.IsNull());
        XmlRemoveChildren(replacer);
        for (const ReplaceRule& rule : rules) {
            // The snippet is parsed together with the namespace declarations because the "kx"
            // prefix must be bound for the element to be read.
            const CXmlNode element = XmlParseElement(kProgramNamespaceDeclarations, kReplaceSnippet);
            VESK_CHECK_INTERNAL(!element.IsNull());
            WriteReplaceRule(rule, element);
            replacer.AppendChild(element);
        }
    } catch (const CXmlDomError& e) {
        ThrowVeskException(e.GetDescription(), e.GetCode());
    }
}

// Overwrites all four fields, so a reused rule keeps nothing from before. Any type but "fixed"
// reads as an object rule, so an element with type "other" is written back by WriteReplaceRule as
// "object".
void ReadReplaceRule(const CXmlNode& element, ReplaceRule& rule)
{
    VESK_CHECK_ARGS(!element.IsNull());
    rule.fixed = XmlGetAttribute(element, kTypeAttribute) == kFixedType;
    rule.matchText = XmlGetAttribute(element, kMatchTextAttribute);
    rule.newText = XmlGetAttribute(element, kNewTextAttribute);
    rule.objectId = XmlGetAttribute(element, kObjectIdAttribute);
}

void WriteReplaceRule(const ReplaceRule& rule, const CXmlNode& element)
{
    VESK_CHECK_ARGS(!element.IsNull());
    XmlSetAttribute(element, kTypeAttribute, rule.fixed ? kFixedType : kObjectType);
    XmlSetAttribute(element, kMatchTextAttribute, rule.matchText);
    XmlSetAttribute(element, kNewTextAttribute, rule.newText);
    XmlSetAttribute(element, kObjectIdAttribute, rule.objectId);
}

// Text between matches is copied in runs: copiedTo marks the end of what the result already
// covers. In "aAa" with find "aa" and replacement "b", the match at 0 appends "b" and moves both
// positions to 2; no match fits there, so the tail "a" is added and the result is "ba" with count
// 1.
int ReplaceNoCase(std::string& text, const char* find, const char* replacement)
{
    if (find == nullptr || *find == '\0')
        return 0;
    const size_t findLength = std::strlen(find);
    const std::string with = replacement != nullptr ? replacement : "";
    std::string result;
    int count = 0;
    size_t copiedTo = 0;
    for (size_t position = 0; position < text.size();) {
        if (MatchesNoCase(text, position, find, findLength)) {
            result.append(text, copiedTo, position - copiedTo);
            result += with;
            position += findLength;
            copiedTo = position;
            ++count;
        } else {
            ++position;
        }
    }
    // Without a match the text is left as it is, and the empty result is discarded.
    if (count == 0)
        return 0;
    result.append(text, copiedTo, std::string::npos);
    text = std::move(result);
    return count;
}

// Overwrites the new text of object rules and erases unmatched ones, so it must not run on a list
// that is saved later: SaveReplaceRules would store the resolved texts and lose the erased rules.
void ResolveObjectReplaceRules(const CXmlNode& document, ReplaceRules& rules,
                               GenerationContext* context)
{
    VESK_CHECK_ARGS(!document.IsNull());
    XmlNodeVector elements;
    XmlCollectElements(GetOrCreateContentElement(document), true, elements);
    for (auto rule = rules.begin(); rule != rules.end();) {
        if (rule->fixed) {
            ++rule;
            continue;
        }
        const CXmlNode* found = nullptr;
        for (const CXmlNode& element : elements) {
            std::string id;
            // The id must be read successfully before it is compared, so an element without one
            // does not match a rule whose object id is empty. With duplicate ids the first element
            // collected wins.
            if (element.GetAttribute("id", id) && id == rule->objectId) {
                found = &element;
                break;
            }
        }
        if (found == nullptr) {
            ReportGenerationMessage(context, kGenerationWarning,
                                    FormatString(kMissingReplaceObjectMessage, rule->objectId.c_str()));
            // erase returns the rule after the removed one, so the iterator is not advanced again.
            rule = rules.erase(rule);
            continue;
        }
        // An element without a text node gives an empty new text. The rule stays, and
        // ReplaceNoCase then deletes its matches.
        rule->newText = ElementText(*found);
        ++rule;
    }
}
