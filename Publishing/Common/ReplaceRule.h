// The replacer rules of a project: text substitutions that every build applies to the
// finished text of every page, stored as the kx:replacer child of kx:website, and the
// case-insensitive replace that applies them.
#pragma once

#include <string>
#include <vector>

#include "Shared/Xml/XmlNode.h"

struct GenerationContext;

struct ReplaceRule {
    std::string matchText;  // the text to find in a page
    std::string newText;    // what a rule of type "fixed" puts in its place
    bool fixed = true;      // false: type "object", the value of the content element objectId
    std::string objectId;   // the "id" of that content element

    std::string GetMatchText() const { return matchText; }
    std::string GetNewText() const { return newText; }
    std::string GetObjectId() const { return objectId; }

    friend bool operator==(const ReplaceRule&, const ReplaceRule&) = default;
};

using ReplaceRules = std::vector<ReplaceRule>;

// Empties the list, then reads every element child of kx:replacer (created when missing) as
// a rule, whatever its name. A null document: argument failure; DOM errors become a
// CVeskException with their description and code. A failed load keeps the rules read so far.
void LoadReplaceRules(const CXmlNode& document, ReplaceRules& rules);
// Replaces the children of kx:replacer (created when missing) by one kx:replace per rule.
void SaveReplaceRules(const ReplaceRules& rules, const CXmlNode& document);
// One kx:replace: "type" ("fixed" exactly, else object), "match-text", "new-text" and
// "element-name" (the object id); missing attributes read as empty.
void ReadReplaceRule(const CXmlNode& element, ReplaceRule& rule);
// Writes the four attributes, empty ones included.
void WriteReplaceRule(const ReplaceRule& rule, const CXmlNode& element);

// Replaces every match of `find` in the text, from left to right without overlaps, ASCII
// letters compared without regard to case (bytes from 0x80 only match themselves); an
// inserted replacement is not searched again. A null or empty find text does nothing; a
// null replacement deletes the matches. Returns the number of replacements.
int ReplaceNoCase(std::string& text, const char* find, const char* replacement);

// For a build's copy of the rules: a rule of type "object" takes as its new text the text of
// the content element (of the document's kx:content) whose "id" is its object id. A rule
// whose element does not exist is dropped, so it leaves pages unchanged, and a warning naming
// the id is reported through the context.
void ResolveObjectReplaceRules(const CXmlNode& document, ReplaceRules& rules,
                               GenerationContext* context);
// The warning for an object rule whose content element does not exist (one %s: the id).
inline constexpr const char* kMissingReplaceObjectMessage =
    "The replacer rule for content element \"%s\" is not applied: there is no content element "
    "with that id.";
