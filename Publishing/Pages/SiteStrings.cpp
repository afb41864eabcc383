/*
 * Selects a site document's texts with one filtered walk and uses them in two ways. A refresh
 * gathers the walk's texts and the resource paths into one list, then folds that list into the
 * translation table as counts and new rows. A build takes the same walk and writes each usable
 * translation back where its text was found; resource targets get the same treatment in a pass of
 * their own. The trimmed text is the key that joins the two sides. The refresh side reports
 * failure by a result of 0, while the walk and the build side throw.
 */
#include "Publishing/Pages/SiteStrings.h"

#include <algorithm>
#include <exception>
#include <map>

#include "Publishing/Layout/NodeTreeWalk.h"
#include "Publishing/Common/PublishingPriv.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Xml/Xml.h"

namespace {

// The candidate is an attribute name or one of the two pseudo-names for text and CDATA, so a pair
// with both halves wild selects all three kinds. Without the wildcard a half must match exactly,
// case included.
bool PairMatches(const TRANSLATION_FILTER_PAIR& pair, const std::string& elementName,
                 const std::string& candidate)
{
    return (pair.elementName == kTranslationFilterAny || pair.elementName == elementName) &&
           (pair.attributeName == kTranslationFilterAny || pair.attributeName == candidate);
}

// An empty list matches nothing: as an include list it selects no text, as an exclude list it
// holds none back.
bool AnyPairMatches(const TranslationFilterPairs& pairs, const std::string& elementName,
                    const std::string& candidate)
{
    return std::any_of(pairs.begin(), pairs.end(), [&](const TRANSLATION_FILTER_PAIR& pair) {
        return PairMatches(pair, elementName, candidate);
    });
}

// Exclusion wins over inclusion. With the include pair ("*", "*") and the exclude pair ("*",
// "id"), an element's "title" is selected and its "id" is not.
bool IsSelected(const TranslationWalkContext& context, const std::string& elementName,
                const std::string& candidate)
{
    const TranslationFilterPairs& include =
        context.walkingContent != 0 ? context.contentInclude : context.layoutInclude;
    const TranslationFilterPairs& exclude =
        context.walkingContent != 0 ? context.contentExclude : context.layoutExclude;
    return AnyPairMatches(include, elementName, candidate) &&
           !AnyPairMatches(exclude, elementName, candidate);
}

// The selected text's node for "KXTEXT" and "KXCDATA"; null when the element has none.
CXmlNode TextNodeOf(const CXmlNode& element, const std::string& candidate, bool addMissingCData)
{
    if (candidate == kTranslationFilterText)
        return XmlGetTextChild(element, false);
    if (addMissingCData)
        return XmlGetCDataChild(element);  // creates an empty one when missing
    // Looks without creating, so a missing section yields a null node and the document stays as it
    // was. Only the first section is taken.
    XmlNodeVector sections;
    XmlGetCDataChildren(element, sections);
    return sections.empty() ? CXmlNode() : sections.front();
}

CXmlNode VisitSelectedTexts(const CXmlNode& node, void* walkContext)
{
    auto& context = *static_cast<TranslationWalkContext*>(walkContext);
    try {
        // Text and CDATA nodes are passed over here because they are reached through their parent
        // element, whose name the filters need.
        if (node.GetNodeType() != kXmlNodeElement)
            return CXmlNode();
        const std::string elementName = node.GetNodeName();
        // The names are copied out before any visit, so a visitor may rewrite attribute values
        // without disturbing the loop.
        std::vector<std::string> candidates;
        XmlGetAttributeNames(node, candidates);
        // This comes before the filters are asked, so even a ("*", "*") include pair cannot select
        // an internal attribute.
        std::erase_if(candidates, [](const std::string& name) { return IsInternalPropertyName(name); });
        candidates.push_back(kTranslationFilterText);
        candidates.push_back(kTranslationFilterCData);
        for (const std::string& candidate : candidates) {
            if (!IsSelected(context, elementName, candidate))
                continue;
            // The node stays null for an attribute, which is how TranslateSiteDocument later tells
            // where to write.
            TranslatableText text{node, candidate, CXmlNode(), "", "", context.walkingContent != 0};
            if (candidate == kTranslationFilterText || candidate == kTranslationFilterCData) {
                text.node = TextNodeOf(node, candidate, context.addMissingCData);
                if (!text.node.IsNull())
                    text.value = XmlGetNodeValue(text.node);
            } else {
                text.value = XmlGetAttribute(node, candidate);
            }
            // A missing node left the value empty, so it drops out at the test below together with
            // texts of white space alone.
            text.original = TrimWhiteSpace(text.value);
            if (!text.original.empty())
                context.visit(text);
        }
    } catch (const std::exception&) {
        // Exceptions thrown by the visitor pass through here too, so callers get the internal
        // error in place of the visitor's own message.
        VESK_THROW_INTERNAL_ERROR();
    }
    return CXmlNode();
}

// The row's translation into the language when it is to be used: a row that is there, not
// ignored, with a non-empty text for the language.
const std::string* FindUsableTranslation(const TRANSLATION_TABLE& table, int language,
                                         const std::string& original)
{
    const auto row = table.items.find(original);
    if (row == table.items.end() || row->second.ignore != 0)
        return nullptr;
    const std::vector<std::string>& localized = row->second.localizedStrings;
    // A row may hold fewer strings than the language index needs: index 2 with two strings finds
    // nothing. The negative test must come first, as the cast would turn -1 into a huge index.
    if (language < 0 || static_cast<size_t>(language) >= localized.size() ||
        localized[static_cast<size_t>(language)].empty())
        return nullptr;
    // Points into the table's row, so it is good only while that row is left unchanged.
    return &localized[static_cast<size_t>(language)];
}

// The value with its trimmed text replaced, the white space around it kept.
std::string WithTrimmedTextReplaced(const std::string& value, const std::string& trimmed,
                                    const std::string& replacement)
{
    // Only white space stands before the trimmed text, which begins with something else.
    const size_t start = value.find(trimmed);
    // For the value "  Home " and the replacement "Accueil", start is 2 and the result is "
    // Accueil ".
    return value.substr(0, start) + replacement + value.substr(start + trimmed.size());
}

// visit(resource, trimmed path) for every non-empty source path when `sources` is set and
// every non-empty target path when `targets` is, resource by resource.
template <typename Resources, typename Visit>
void VisitResourcePaths(Resources& resources, int sources, int targets, Visit visit)
{
    for (int i = 0; i < resources.GetCount(); ++i) {
        auto& resource = resources.GetAt(i);
        // Both paths are copied before either visit, so a visitor may assign to the resource's own
        // strings.
        std::string source = TrimWhiteSpace(resource.source);
        std::string target = TrimWhiteSpace(resource.target);
        if (!source.empty() && sources != 0)
            visit(resource, std::move(source));
        if (!target.empty() && targets != 0)
            visit(resource, std::move(target));
    }
}

// With two languages in the table, 0 and 1 pass while -1 and 2 do not, and the build then leaves
// everything as it is.
bool IsTranslatingLanguage(const TRANSLATION_DATA& data)
{
    return data.currentLanguage >= 0 &&
           static_cast<size_t>(data.currentLanguage) < data.table.languages.size();
}

}  // namespace

int RefreshTranslationTable(const CXmlNode& document, const SiteResourceList& resources,
                            const TRANSLATION_FILTERS& filters, TRANSLATION_TABLE& table,
                            std::string& notice)
{
    ClearErrorText();
    notice.clear();
    if (document.IsNull()) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    // Merging an empty list would set each row's count to 0 and so drop the rows without
    // translation; returning here spares them.
    if (HasIncludeFilters(filters) == 0) {
        notice = kEmptyTranslationFilterMessage;
        return 1;
    }
    std::vector<std::string> strings;
    if (CollectSiteStrings(filters, document, strings) == 0)
        return 0;
    // Paths and texts share one list, so a path spelled like a text shares its row: two such texts
    // and one such path count 3.
    CollectResourcePaths(resources, filters, strings);
    return MergeCollectedStrings(strings, table);
}

void WalkTranslatableTexts(const TRANSLATION_FILTERS& filters, const CXmlNode& document,
                           bool addMissingCData, const TranslatableTextVisitor& visit)
{
    VESK_CHECK_ARGS(!document.IsNull());
    TranslationWalkContext context;
    context.contentInclude = filters.contentInclude;
    context.contentExclude = filters.contentExclude;
    // Added to the walk's own copy, so the caller's filters do not change. The layout list gets no
    // such pair, so layout ids can be selected.
    context.contentExclude.push_back({kTranslationFilterAny, "id"});
    context.layoutInclude = filters.layoutInclude;
    context.layoutExclude = filters.layoutExclude;
    context.translateResourceSources = filters.translateResourceSources;
    context.translateResourceTargets = filters.translateResourceTargets;
    context.visit = visit;
    context.addMissingCData = addMissingCData;
    const CXmlNode content = GetOrCreateContentElement(document);
    const CXmlNode layout = GetOrCreateLayoutElement(document);
    // IsSelected reads this flag for each candidate, so it must be set before the walk it belongs
    // to.
    context.walkingContent = 1;
    WalkNodeTree(content, VisitSelectedTexts, &context);
    context.walkingContent = 0;
    WalkNodeTree(layout, VisitSelectedTexts, &context);
}

int CollectSiteStrings(const TRANSLATION_FILTERS& filters, const CXmlNode& document,
                       std::vector<std::string>& strings)
{
    ClearErrorText();
    if (document.IsNull()) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    // Collected aside first, so a walk that fails halfway leaves the caller's list untouched.
    std::vector<std::string> collected;
    try {
        WalkTranslatableTexts(filters, document, true, [&](const TranslatableText& text) {
            collected.push_back(text.original);
        });
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
        return 0;
    }
    strings.insert(strings.end(), collected.begin(), collected.end());
    return 1;
}

void CollectResourcePaths(const SiteResourceList& resources, const TRANSLATION_FILTERS& filters,
                          std::vector<std::string>& strings)
{
    VisitResourcePaths(resources, filters.translateResourceSources, filters.translateResourceTargets,
                       [&](const SiteResource&, std::string path) { strings.push_back(std::move(path)); });
}

int MergeCollectedStrings(const std::vector<std::string>& strings, TRANSLATION_TABLE& table)
{
    ClearErrorText();
    // Tallied in full before the table is touched, so an empty string in the list fails the merge
    // with no row changed. For a table with "Home" and "Old" and the list "Home", "Home", "New",
    // the counts become Home 2 and Old 0, and "New" gets a row with 1.
    std::map<std::string, int> occurrences;
    for (const std::string& text : strings) {
        if (text.empty()) {
            PUBLISHING_SET_INVALID_ARGS_TEXT();
            return 0;
        }
        ++occurrences[text];
    }
    // SetReferenceCount can remove a row, which would break a loop running over the table itself,
    // so the keys are copied first.
    std::vector<std::string> originals;
    originals.reserve(table.items.size());
    for (const auto& [original, item] : table.items)
        originals.push_back(original);
    for (const std::string& original : originals) {
        auto found = occurrences.find(original);
        const int count = found != occurrences.end() ? found->second : 0;
        if (SetReferenceCount(original, count, table) == 0)
            return 0;
        // What remains after this loop are the strings without a row, which the next loop adds.
        if (found != occurrences.end())
            occurrences.erase(found);
    }
    for (const auto& [text, count] : occurrences) {
        TRANSLATION_ITEM item;
        item.referenceCount = count;
        if (!table.items.emplace(text, item).second) {
            PUBLISHING_SET_INVALID_ARGS_TEXT();
            return 0;
        }
    }
    return 1;
}

void TranslateSiteDocument(const TRANSLATION_DATA& data, const CXmlNode& document,
                           std::vector<std::string>& refused)
{
    if (!IsTranslatingLanguage(data))
        return;
    const int language = data.currentLanguage;
    // The build's copy is compiled after this: no CDATA section may appear in it.
    WalkTranslatableTexts(data.filters, document, false, [&](const TranslatableText& text) {
        // An expression is left before the lookup, so a row that exists for it has no effect on
        // the build.
        if (IsExpressionValue(text.original))
            return;
        const std::string* translation = FindUsableTranslation(data.table, language, text.original);
        if (translation == nullptr)
            return;
        // The layout compiles its texts; content texts are data and stay so whatever they hold.
        if (!text.inContent && IsExpressionValue(*translation)) {
            // The search covers what the caller's list already held, so a text met on many
            // elements is still reported once.
            if (std::find(refused.begin(), refused.end(), text.original) == refused.end())
                refused.push_back(text.original);
            return;
        }
        // Built from the untrimmed value, then written to the attribute when the node is null and
        // to the text or CDATA node otherwise.
        const std::string value = WithTrimmedTextReplaced(text.value, text.original, *translation);
        if (text.node.IsNull())
            XmlSetAttribute(text.element, text.name, value);
        else
            text.node.SetNodeValue(value);
    });
}

void TranslateResourceTargets(const TRANSLATION_DATA& data, SiteResourceList& resources)
{
    if (!IsTranslatingLanguage(data))
        return;
    VisitResourcePaths(resources, 0, data.filters.translateResourceTargets,
                       [&](SiteResource& resource, const std::string& target) {
                           // The lookup uses the trimmed copy, but the replacement works on the
                           // stored target, so white space around the path survives.
                           if (const std::string* translation =
                                   FindUsableTranslation(data.table, data.currentLanguage, target))
                               resource.target =
                                   WithTrimmedTextReplaced(resource.target, target, *translation);
                       });
}
