// The translatable strings of a site: the texts the translation filters select in the
// content and the layout (and, when asked, the resource paths), collected and merged into
// the translation table as reference counts and new rows.
#pragma once

#include <string>
#include <vector>

#include "Publishing/SiteResourceList.h"
#include "Publishing/TranslationTable.h"
#include "Shared/XmlNode.h"

// What the refresh hands back instead of changing the table when no include filter is set;
// the caller shows it.
inline constexpr const char* kEmptyTranslationFilterMessage =
    "Filter is empty. Add some filter items first.";

// What the element walk hands its callback: a copy of the filter lists (the content exclude
// list with ("*", "id") added), the flags, the strings collected so far, and 1 while the
// content is walked, 0 while the layout is.
struct TranslationWalkContext {
    TranslationFilterPairs contentInclude;
    TranslationFilterPairs contentExclude;
    TranslationFilterPairs layoutInclude;
    TranslationFilterPairs layoutExclude;
    int translateResourceSources = 0;
    int translateResourceTargets = 0;
    std::vector<std::string> strings;
    int walkingContent = 1;
};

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
