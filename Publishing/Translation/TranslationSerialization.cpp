/*
 * Converts the translation table and the filter lists to and from the kx:translation-table element
 * under kx:website. Saving empties that element and appends languages, rows and filter pairs in
 * this order. Loading walks the children in document order and needs the languages first, because
 * the index of a translation is checked against the languages already read. Rows are rebuilt
 * through the table's own functions, so loading obeys the same rules as editing. A step that
 * returns 0 ends the work at once, except that a failure in the rows still lets the filter be
 * read.
 */
#include "Publishing/Translation/TranslationSerialization.h"

#include <exception>

#include "Publishing/Common/PublishingPriv.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Xml/Xml.h"

namespace {

// Writers and readers share these names, which are the stored format: after a change, the readers
// no longer find what earlier projects hold.
constexpr const char* kTableElement = "kx:translation-table";
constexpr const char* kLanguagesElement = "kx:languages";
constexpr const char* kLanguageElement = "kx:language";
constexpr const char* kItemsElement = "kx:translation-items";
constexpr const char* kItemElement = "kx:translation-item";
constexpr const char* kOriginalElement = "kx:original-string";
constexpr const char* kLocalizedElement = "kx:localized-string";
constexpr const char* kFilterElement = "kx:translation-filter";
constexpr const char* kFilterPairElement = "kx:filter-pair";

// The current language of the whole table; language-index below is the position of one language in
// the list.
constexpr const char* kLanguageIndexAttribute = "translation-language-index";
constexpr const char* kLanguagesCountAttribute = "languages-count";
constexpr const char* kLanguageNameAttribute = "language-name";
constexpr const char* kLanguagePositionAttribute = "language-index";
constexpr const char* kItemsCountAttribute = "translation-items-count";
constexpr const char* kReferenceCountAttribute = "reference-count";
constexpr const char* kIgnoreAttribute = "bIgnore";
constexpr const char* kLocalizedCountAttribute = "localized-strings-count";
constexpr const char* kLocalizedIndexAttribute = "localized-string-index";
constexpr const char* kFilterTypeAttribute = "filter-type";
constexpr const char* kElementNameAttribute = "element-name";
constexpr const char* kAttributeNameAttribute = "attrib-name";

// Reading compares with this value only, so a missing attribute or any other text counts as not
// ignored.
constexpr const char* kIgnoreValue = "ignore";
constexpr const char* kNotIgnoreValue = "notignore";

std::string Decimal(size_t number)
{
    return FormatString("%d", static_cast<int>(number));
}

// A new element of the qualified name, its prefix bound as in the scope of `scope`.
CXmlNode NewElement(const char* name, const CXmlNode& scope)
{
    CXmlNode element = XmlCreateElementNS(name, scope);
    VESK_CHECK_INTERNAL(!element.IsNull());
    return element;
}

// The type is tested first, so text nodes never match. The name is compared with its prefix, as in
// kx:language.
bool IsElementNamed(const CXmlNode& node, const char* name)
{
    return node.GetNodeType() == kXmlNodeElement && node.GetNodeName() == name;
}

// Whether kx:website already has the part, before a reader creates it.
bool HasWebsiteChild(const CXmlNode& document, const char* name)
{
    const CXmlNode website = XmlFindDescendant(document, "kx:website");
    if (website.IsNull())
        return false;
    for (const CXmlNode& child : website.GetChildNodes().GetNodes())
        if (IsElementNamed(child, name))
            return true;
    return false;
}

// --- Writing ---

int WriteLanguages(const TRANSLATION_TABLE& table, const CXmlNode& tableElement)
{
    CXmlNode languages = NewElement(kLanguagesElement, tableElement);
    XmlSetAttribute(languages, kLanguagesCountAttribute, Decimal(table.languages.size()));
    tableElement.AppendChild(languages);
    size_t written = 0;
    for (const std::string& name : table.languages) {
        CXmlNode language = NewElement(kLanguageElement, languages);
        XmlSetAttribute(language, kLanguageNameAttribute, name);
        // The reader places a name by this number and not by document order; three languages get
        // 0, 1 and 2.
        XmlSetAttribute(language, kLanguagePositionAttribute, Decimal(written));
        languages.AppendChild(language);
        ++written;
    }
    if (written != table.languages.size()) {
        PUBLISHING_SET_INTERNAL_ERROR_TEXT();
        return 0;
    }
    return 1;
}

// Builds the complete item before attaching it, so a refused row leaves no half-filled item in the
// document.
int WriteItem(const TRANSLATION_TABLE::Row& row, const CXmlNode& items)
{
    const auto& [original, entry] = row;
    if (original.empty()) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    CXmlNode item = NewElement(kItemElement, items);
    CXmlNode originalElement = NewElement(kOriginalElement, items);
    XmlSetAttribute(item, kReferenceCountAttribute, FormatString("%d", entry.referenceCount));
    XmlSetAttribute(item, kIgnoreAttribute, entry.ignore == 1 ? kIgnoreValue : kNotIgnoreValue);
    XmlSetAttribute(item, kLocalizedCountAttribute, Decimal(entry.localizedStrings.size()));
    originalElement.AppendChild(items.GetOwnerDocument().CreateTextNode(original));
    // ReadItem refuses a translation that it meets before the original, so the original goes in
    // first.
    item.AppendChild(originalElement);
    size_t written = 0;
    for (const std::string& text : entry.localizedStrings) {
        CXmlNode localized = NewElement(kLocalizedElement, items);
        // An empty translation still gets its element, only without a text node, so that count and
        // indexes stay complete. For {"a", "", "c"} the elements 0, 1 and 2 are written; ReadItem
        // skips element 1, and storing "c" at index 2 fills the gap with an empty text again.
        if (!text.empty())
            localized.AppendChild(items.GetOwnerDocument().CreateTextNode(text));
        XmlSetAttribute(localized, kLocalizedIndexAttribute, Decimal(written));
        item.AppendChild(localized);
        ++written;
    }
    if (written != entry.localizedStrings.size()) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    items.AppendChild(item);
    return 1;
}

int WriteItems(const TRANSLATION_TABLE& table, const CXmlNode& tableElement)
{
    CXmlNode items = NewElement(kItemsElement, tableElement);
    XmlSetAttribute(items, kItemsCountAttribute, Decimal(table.items.size()));
    tableElement.AppendChild(items);
    for (const TRANSLATION_TABLE::Row& row : table.items)
        if (WriteItem(row, items) == 0)
            return 0;
    return 1;
}

// All four lists share one kx:translation-filter element; the filter-type on each pair tells them
// apart when reading.
int WriteFilterPairs(const TranslationFilterPairs& pairs, const char* filterType,
                     const CXmlNode& filter)
{
    for (const TRANSLATION_FILTER_PAIR& pair : pairs) {
        if (pair.elementName.empty() || pair.attributeName.empty()) {
            PUBLISHING_SET_INVALID_ARGS_TEXT();
            return 0;
        }
        CXmlNode element = NewElement(kFilterPairElement, filter);
        XmlSetAttribute(element, kFilterTypeAttribute, filterType);
        XmlSetAttribute(element, kElementNameAttribute, pair.elementName);
        XmlSetAttribute(element, kAttributeNameAttribute, pair.attributeName);
        filter.AppendChild(element);
    }
    return 1;
}

int WriteFilter(const TRANSLATION_FILTERS& filters, const CXmlNode& tableElement)
{
    // The element is written even when all four lists are empty, because loading succeeds only
    // when it is found. The lists follow in a fixed order, and the first refusal stops the rest.
    CXmlNode filter = NewElement(kFilterElement, tableElement);
    tableElement.AppendChild(filter);
    return WriteFilterPairs(filters.contentInclude, kFilterTypeContentInclude, filter) != 0 &&
                   WriteFilterPairs(filters.contentExclude, kFilterTypeContentExclude, filter) != 0 &&
                   WriteFilterPairs(filters.layoutInclude, kFilterTypeLayoutInclude, filter) != 0 &&
                   WriteFilterPairs(filters.layoutExclude, kFilterTypeLayoutExclude, filter) != 0
               ? 1
               : 0;
}

// --- Reading ---

int ReadLanguages(const CXmlNode& element, TRANSLATION_TABLE& table)
{
    const int count = ReadDecimalInt(XmlGetAttribute(element, kLanguagesCountAttribute));
    const XmlNodeVector children = element.GetChildNodes().GetNodes();
    for (const CXmlNode& child : children) {
        if (!IsElementNamed(child, kLanguageElement))
            continue;
        const std::string name = XmlGetAttribute(child, kLanguageNameAttribute);
        // The raw text is kept beside the number because a missing attribute also reads as 0,
        // which is the valid index of the first language.
        const std::string indexText = XmlGetAttribute(child, kLanguagePositionAttribute);
        const int index = ReadDecimalInt(indexText);
        if (name.empty() || indexText.empty() || index < 0 || index >= count) {
            PUBLISHING_SET_INVALID_ARGS_TEXT();
            return 0;
        }
        // The elements may come in any order: index 2 read first grows the list to three names,
        // and 0 and 1 stay empty until their elements follow.
        if (table.languages.size() < static_cast<size_t>(index) + 1)
            table.languages.resize(static_cast<size_t>(index) + 1);
        table.languages[static_cast<size_t>(index)] = name;
    }
    // The count is compared with all child nodes, not only with the kx:language elements used by
    // the loop.
    if (static_cast<int>(children.size()) != count) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    return 1;
}

// The text of kx:original-string: its first child after normalising, which must be text.
int ReadOriginalString(const CXmlNode& element, std::string& original)
{
    // Joins adjacent text nodes so that the first child holds the entire text. With "Save " and
    // "as" in two nodes, only "Save " would be read otherwise.
    element.Normalize();
    const CXmlNode first = element.GetFirstChild();
    if (first.IsNull() || first.GetNodeType() != kXmlNodeText) {
        PUBLISHING_SET_INTERNAL_ERROR_TEXT();
        return 0;
    }
    original = XmlGetNodeValue(first);
    if (original.empty()) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    return 1;
}

// Builds one row through the table's functions: AddString creates it with count 1, the
// translations fill it, and the stored flag and count replace the defaults at the end.
int ReadItem(const CXmlNode& element, TRANSLATION_TABLE& table)
{
    const int referenceCount = ReadDecimalInt(XmlGetAttribute(element, kReferenceCountAttribute));
    const int localizedCount = ReadDecimalInt(XmlGetAttribute(element, kLocalizedCountAttribute));
    const int ignore = XmlGetAttribute(element, kIgnoreAttribute) == kIgnoreValue ? 1 : 0;
    if (localizedCount < 0 || referenceCount < 0) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    std::string original;
    for (const CXmlNode& child : element.GetChildNodes().GetNodes()) {
        if (child.GetNodeType() != kXmlNodeElement)
            continue;
        if (IsElementNamed(child, kOriginalElement)) {
            if (ReadOriginalString(child, original) == 0 ||
                TRANSLATION_TABLE::AddString(original, table) == 0)
                return 0;
        } else if (IsElementNamed(child, kLocalizedElement)) {
            const int index = ReadDecimalInt(XmlGetAttribute(child, kLocalizedIndexAttribute));
            // An empty original means that no kx:original-string came before, so there is no row
            // to take the translation. The upper limit for the index is the number of languages,
            // not localized-strings-count.
            if (original.empty() || index < 0 ||
                static_cast<size_t>(index) >= table.languages.size()) {
                PUBLISHING_SET_INVALID_ARGS_TEXT();
                return 0;
            }
            // Without a text child the translation is empty and needs no entry. Trailing empty
            // ones are therefore dropped: a row saved as {"a", ""} comes back with one string, and
            // GetTranslation still gives an empty text for the second language.
            const CXmlNode text = XmlGetTextChild(child, false);
            if (text.IsNull())
                continue;
            if (TRANSLATION_TABLE::SetTranslation(index, original, XmlGetNodeValue(text), table) == 0)
                return 0;
        } else {
            PUBLISHING_SET_INVALID_ARGS_TEXT();
            return 0;
        }
    }
    // This also catches an item without kx:original-string: the empty original finds no row and is
    // refused.
    if (TRANSLATION_TABLE::SetIgnore(original, ignore, table) == 0)
        return 0;
    // The count must come last. A count of 0 erases a row without a non-empty translation, so
    // setting it earlier would remove the row before its translations arrive, and the calls after
    // it would fail.
    return SetReferenceCount(original, referenceCount, table);
}

int ReadItems(const CXmlNode& element, TRANSLATION_TABLE& table)
{
    const int count = ReadDecimalInt(XmlGetAttribute(element, kItemsCountAttribute));
    if (count < 0) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    const XmlNodeVector children = element.GetChildNodes().GetNodes();
    // Nodes with other names are passed over here but still count in the comparison below.
    for (const CXmlNode& child : children)
        if (IsElementNamed(child, kItemElement) && ReadItem(child, table) == 0)
            return 0;
    if (static_cast<int>(children.size()) != count) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    return 1;
}

int ReadFilter(const CXmlNode& element, TRANSLATION_FILTERS& filters)
{
    if (!IsElementNamed(element, kFilterElement)) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    // Nodes that are not elements, such as white space, are passed over, but an element of another
    // name refuses the filter.
    for (const CXmlNode& child : element.GetChildNodes().GetNodes()) {
        if (child.GetNodeType() != kXmlNodeElement)
            continue;
        if (!IsElementNamed(child, kFilterPairElement)) {
            PUBLISHING_SET_INVALID_ARGS_TEXT();
            return 0;
        }
        if (AddFilterPair(XmlGetAttribute(child, kFilterTypeAttribute),
                          XmlGetAttribute(child, kElementNameAttribute),
                          XmlGetAttribute(child, kAttributeNameAttribute), filters) == 0)
            return 0;
    }
    return 1;
}

// Result 1 needs all three parts. When one is simply absent the result is 0, and no error text is
// set here for it.
int LoadParts(const CXmlNode& document, TRANSLATION_FILTERS& filters, TRANSLATION_TABLE& table,
              int& currentLanguage)
{
    // A project without translation table has never been translated: original texts.
    const bool stored = HasWebsiteChild(document, kTableElement);
    const CXmlNode tableElement = GetOrCreateWebsiteChild(document, kTableElement);
    VESK_CHECK_INTERNAL(!tableElement.IsNull());
    currentLanguage =
        stored ? ReadDecimalInt(XmlGetAttribute(tableElement, kLanguageIndexAttribute)) : -1;

    bool languagesRead = false;
    bool itemsRead = false;
    bool filterRead = false;
    std::string itemsError;
    for (const CXmlNode& child : tableElement.GetChildNodes().GetNodes()) {
        if (IsElementNamed(child, kLanguagesElement)) {
            if (ReadLanguages(child, table) == 0)
                return 0;
            languagesRead = true;
        } else if (IsElementNamed(child, kItemsElement)) {
            if (!languagesRead) {
                PUBLISHING_SET_INVALID_ARGS_TEXT();
                return 0;
            }
            // A failed row leaves the rows unread, but the filter is still read.
            itemsRead = ReadItems(child, table) != 0;
            // The text is saved because AddFilterPair clears the thread's error text for each pair
            // read afterwards.
            if (!itemsRead)
                itemsError = GetErrorText();
        } else if (IsElementNamed(child, kFilterElement)) {
            if (ReadFilter(child, filters) == 0)
                return 0;
            filterRead = true;
        }
    }
    if (!itemsRead && !itemsError.empty())
        SetErrorText("%s", itemsError.c_str());  // the later steps cleared it
    return languagesRead && itemsRead && filterRead ? 1 : 0;
}

}  // namespace

int SaveTranslationTable(const TRANSLATION_TABLE& table, const TRANSLATION_FILTERS& filters,
                         int currentLanguage, const CXmlNode& document)
{
    ClearErrorText();
    if (document.IsNull()) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    try {
        const CXmlNode tableElement = GetOrCreateWebsiteChild(document, kTableElement);
        VESK_CHECK_INTERNAL(!tableElement.IsNull());
        XmlSetAttribute(tableElement, kLanguageIndexAttribute, FormatString("%d", currentLanguage));
        // The writers only append, so without this step a second save would leave the old parts in
        // front of the new ones.
        XmlRemoveChildren(tableElement);
        if (WriteLanguages(table, tableElement) == 0 || WriteItems(table, tableElement) == 0 ||
            WriteFilter(filters, tableElement) == 0)
            return 0;
        return 1;
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
        return 0;
    }
}

int LoadTranslationTable(const CXmlNode& document, TRANSLATION_FILTERS& filters,
                         TRANSLATION_TABLE& table, int& currentLanguage)
{
    ClearErrorText();
    if (document.IsNull()) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    // The readers only add, so rows of an earlier load would remain and the filter pairs would
    // double if nothing were emptied first.
    ClearTranslationTable(table);
    ClearTranslationFilters(filters);
    try {
        // Loading sends no record to the table's observers: the languages are stored directly and
        // not through AddLanguage.
        return LoadParts(document, filters, table, currentLanguage);
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
        return 0;
    }
}

int AddFilterPair(const std::string& filterType, const std::string& elementName,
                  const std::string& attributeName, TRANSLATION_FILTERS& filters)
{
    // An unknown type leaves the list null, which the check below refuses. A pair that is already
    // in the list is appended again.
    ClearErrorText();
    TranslationFilterPairs* list = nullptr;
    if (filterType == kFilterTypeContentInclude)
        list = &filters.contentInclude;
    else if (filterType == kFilterTypeContentExclude)
        list = &filters.contentExclude;
    else if (filterType == kFilterTypeLayoutInclude)
        list = &filters.layoutInclude;
    else if (filterType == kFilterTypeLayoutExclude)
        list = &filters.layoutExclude;
    if (list == nullptr || elementName.empty() || attributeName.empty()) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    list->push_back({elementName, attributeName});
    return 1;
}
