// The translation filters of a project: which elements and attributes of the content and of
// the layout hold texts to translate, and whether resource paths are translated too.
#pragma once

#include <string>
#include <vector>

// The pseudo attribute names of a filter pair: the element's text and its CDATA section.
inline constexpr const char* kTranslationFilterText = "KXTEXT";
inline constexpr const char* kTranslationFilterCData = "KXCDATA";
// Matches every element, or every attribute and both pseudo names.
inline constexpr const char* kTranslationFilterAny = "*";

struct TRANSLATION_FILTER_PAIR {
    std::string elementName;    // a qualified element name, or "*"
    std::string attributeName;  // a qualified attribute name, "*", "KXTEXT" or "KXCDATA"

    friend bool operator==(const TRANSLATION_FILTER_PAIR&, const TRANSLATION_FILTER_PAIR&) = default;
};

using TranslationFilterPairs = std::vector<TRANSLATION_FILTER_PAIR>;

// The four lists are stored in the project file; the two flags are not.
struct TRANSLATION_FILTERS {
    TranslationFilterPairs contentInclude;
    TranslationFilterPairs contentExclude;
    TranslationFilterPairs layoutInclude;
    TranslationFilterPairs layoutExclude;
    int translateResourceSources = 0;  // "Translate resources source paths"
    int translateResourceTargets = 0;  // "Translate resources target paths"

    friend bool operator==(const TRANSLATION_FILTERS&, const TRANSLATION_FILTERS&) = default;
};

// The filters of a new project: the text of every content element, the text and CDATA of
// every layout element; no exclusions; both flags cleared. Result 1.
int SetDefaultTranslationFilters(TRANSLATION_FILTERS& filters);
// Empties the four lists; the flags stay. Result 1.
int ClearTranslationFilters(TRANSLATION_FILTERS& filters);
// 1 when the content or the layout include list holds a pair, else 0.
int HasIncludeFilters(const TRANSLATION_FILTERS& filters);
