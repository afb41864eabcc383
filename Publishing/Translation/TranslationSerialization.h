// The translation data in the project file: the kx:translation-table child of kx:website
// with its languages, rows and filter pairs, written and read back.
//
// Both functions report through their result (1 or 0) and the calling thread's error text;
// errors of the XML layer are caught and become that text. The two resource-path flags of
// the filters are not stored: loading leaves them as they were.
#pragma once

#include <string>

#include "Publishing/Translation/TranslationTable.h"
#include "Shared/Xml/XmlNode.h"

// The filter types of the stored filter pairs.
inline constexpr const char* kFilterTypeContentInclude = "content-include";
inline constexpr const char* kFilterTypeContentExclude = "content-exclude";
inline constexpr const char* kFilterTypeLayoutInclude = "layout-include";
inline constexpr const char* kFilterTypeLayoutExclude = "layout-exclude";

// Replaces the children of kx:translation-table (created when missing) by the table and the
// filter lists, and stores the current language. A refusal ends the writing at once; what
// was written so far stays in the document.
[[nodiscard]] int SaveTranslationTable(const TRANSLATION_TABLE& table,
                                       const TRANSLATION_FILTERS& filters, int currentLanguage,
                                       const CXmlNode& document);

// Empties the table and the filter lists and reads them from kx:translation-table. Result 1
// only when the languages, the rows and the filter were all read; after a failure both keep
// what was read. currentLanguage receives the stored index (0 when the attribute is
// missing or holds no digits); a document without kx:translation-table gives -1, the
// original texts (the element is then created empty, as every reader of a part does).
[[nodiscard]] int LoadTranslationTable(const CXmlNode& document, TRANSLATION_FILTERS& filters,
                                       TRANSLATION_TABLE& table, int& currentLanguage);

// Appends the pair to the list the filter type names. Empty texts and unknown types are
// refused.
[[nodiscard]] int AddFilterPair(const std::string& filterType, const std::string& elementName,
                                const std::string& attributeName, TRANSLATION_FILTERS& filters);
