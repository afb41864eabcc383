// The translatable strings of a site: the texts the translation filters select in the
// content and the layout (and, when asked, the resource paths), collected and merged into
// the translation table as reference counts and new rows, and replaced by their translations
// in a build. One walk finds them for both, so what the translation tool lists is what a
// build translates.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Publishing/Common/SiteResourceList.h"
#include "Publishing/Translation/TranslationTable.h"
#include "Shared/Xml/XmlNode.h"

// What the refresh hands back instead of changing the table when no include filter is set;
// the caller shows it.
inline constexpr const char* kEmptyTranslationFilterMessage =
    "Filter is empty. Add some filter items first.";

// One text the filters select, as the walk meets it: the value of the attribute `name` of
// `element`, or for "KXTEXT" and "KXCDATA" the value of its first text node or CDATA section
// (`node`). `original` is the value trimmed, never empty: the text as the table knows it.
struct TranslatableText {
    CXmlNode element;
    std::string name;
    CXmlNode node;  // null for an attribute
    std::string value;
    std::string original;
    bool inContent = true;  // else in the layout
};
using TranslatableTextVisitor = std::function<void(const TranslatableText&)>;

// What the element walk hands its callback: a copy of the filter lists (the content exclude
// list with ("*", "id") added), the flags, 1 while the content is walked and 0 while the
// layout is, what to do with each selected text, and whether an element asked for its CDATA
// section gets an empty one when it has none.
struct TranslationWalkContext {
    TranslationFilterPairs contentInclude;
    TranslationFilterPairs contentExclude;
    TranslationFilterPairs layoutInclude;
    TranslationFilterPairs layoutExclude;
    int translateResourceSources = 0;
    int translateResourceTargets = 0;
    int walkingContent = 1;
    TranslatableTextVisitor visit;
    bool addMissingCData = true;
};

// The one walk that decides what is translatable, for the refresh and for the build: every
// selected text of the content and then of the layout whose trimmed value is not empty, in
// document order. The program's own attributes ("kxid" and the others a saved copy of the site
// leaves out) are never texts: the copy the refresh walks holds none of them. With
// `addMissingCData`, an element asked for its CDATA section gains an empty one when it has
// none (the refresh's way, on a copy); without, the walk changes nothing but what `visit`
// does. Failures throw.
void WalkTranslatableTexts(const TRANSLATION_FILTERS& filters, const CXmlNode& document,
                           bool addMissingCData, const TranslatableTextVisitor& visit);

// Collects the texts of the site and the resource paths and merges them into the table.
// Without include filters the table stays as it is, `notice` receives
// kEmptyTranslationFilterMessage and the result is 1; otherwise `notice` is emptied.
// The walk adds empty CDATA sections to layout elements when the filters ask for CDATA, so
// callers pass a copy of the site document. Result 0 on failure, with the thread's error
// text; the table may then hold the reference counts set before the failure.
[[nodiscard]] int RefreshTranslationTable(const CXmlNode& document, const SiteResourceList& resources,
                                          const TRANSLATION_FILTERS& filters,
                                          TRANSLATION_TABLE& table, std::string& notice);
// Appends every selected, trimmed, non-empty text of the content and then of the layout,
// one entry per occurrence, in document order. The "id" attribute of content elements is
// never collected.
[[nodiscard]] int CollectSiteStrings(const TRANSLATION_FILTERS& filters, const CXmlNode& document,
                                     std::vector<std::string>& strings);
// Appends the trimmed, non-empty source and target paths the two flags ask for.
void CollectResourcePaths(const SiteResourceList& resources, const TRANSLATION_FILTERS& filters,
                          std::vector<std::string>& strings);
// Every row's reference count becomes its number of occurrences in the list (a row that
// falls to 0 without translation is removed); strings without a row become new rows.
[[nodiscard]] int MergeCollectedStrings(const std::vector<std::string>& strings,
                                        TRANSLATION_TABLE& table);

// The warning of a build that keeps a layout text whose translation would be read as an
// expression.
inline constexpr const char* kTranslationWouldBeExpressionMessage =
    "The translation of \"%s\" is not used: it begins with \"=\", which would make it an "
    "expression.";

// A build in the current language: replaces, in the build's own copy of the site document,
// every text the refresh counts that has a non-empty translation into that language in a row
// not marked ignored. The trimmed text gives way to the translation; the white space around
// it stays. An original that is an expression (first non-blank character "=") stays, and so
// does a layout text whose translation would read as one, a content text being data; the
// originals kept for that reason are appended to `refused`, once each. In the original
// language nothing changes. Failures throw.
void TranslateSiteDocument(const TRANSLATION_DATA& data, const CXmlNode& document,
                           std::vector<std::string>& refused);
// The same for the resource targets, when the filters ask for them: the translated site is
// published under its translated targets. Sources are never translated, the files on disk
// being where they are.
void TranslateResourceTargets(const TRANSLATION_DATA& data, SiteResourceList& resources);
