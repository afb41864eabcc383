/*
 * Gathers the translatable strings of a site document and brings the translation table's reference
 * counts in line with them. The content and layout subtrees are walked one after the other with a
 * shared context, whose walkingContent flag decides which filter lists apply. Resource paths are
 * appended to the same list, so a text used both on a page and as a path is counted together. The
 * merge comes last because it needs the full list: a row whose text is not in it gets the count 0.
 * Failures are reported as result 0 with the thread's error text.
 */
#include "Publishing/SiteStrings.h"

#include <algorithm>
#include <exception>
#include <map>

#include "Publishing/NodeTreeWalk.h"
#include "Publishing/PublishingPriv.h"
#include "Shared/VeskDoc.h"
#include "Shared/Xml.h"

namespace {

// Both halves of the pair must match. The candidate is an attribute name or the marker for text or
// CDATA, so a wildcard in the attribute half covers text and CDATA as well as the attributes.
bool PairMatches(const TRANSLATION_FILTER_PAIR& pair, const std::string& elementName,
                 const std::string& candidate)
{
    return (pair.elementName == kTranslationFilterAny || pair.elementName == elementName) &&
           (pair.attributeName == kTranslationFilterAny || pair.attributeName == candidate);
}

bool AnyPairMatches(const TranslationFilterPairs& pairs, const std::string& elementName,
                    const std::string& candidate)
{
    return std::any_of(pairs.begin(), pairs.end(), [&](const TRANSLATION_FILTER_PAIR& pair) {
        return PairMatches(pair, elementName, candidate);
    });
}

// An exclude pair wins over any include pair, and an empty include list selects nothing.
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

std::string CandidateValue(const CXmlNode& element, const std::string& candidate)
{
    if (candidate == kTranslationFilterText) {
        const CXmlNode text = XmlGetTextChild(element, false);
        return text.IsNull() ? std::string() : XmlGetNodeValue(text);
    }
    if (candidate == kTranslationFilterCData)
        return XmlGetNodeValue(XmlGetCDataChild(element));  // creates an empty one when missing
    return XmlGetAttribute(element, candidate);
}

CXmlNode CollectElementStrings(const CXmlNode& node, void* walkContext)
{
    auto& context = *static_cast<TranslationWalkContext*>(walkContext);
    try {
        if (node.GetNodeType() != kXmlNodeElement)
            return CXmlNode();
        const std::string elementName = node.GetNodeName();
        std::vector<std::string> candidates;
        XmlGetAttributeNames(node, candidates);
        // The two markers join the attribute names so that one filter test serves all three kinds
        // of value. Each element thus yields its attributes first, then its text, then its CDATA.
        candidates.push_back(kTranslationFilterText);
        candidates.push_back(kTranslationFilterCData);
        for (const std::string& candidate : candidates) {
            // The filter is asked before the value is read, because reading a CDATA candidate can
            // add an empty section to the element.
            if (!IsSelected(context, elementName, candidate))
                continue;
            std::string value = TrimWhiteSpace(CandidateValue(node, candidate));
            if (!value.empty())
                context.strings.push_back(std::move(value));
        }
    } catch (const std::exception&) {
        VESK_THROW_INTERNAL_ERROR();
    }
    return CXmlNode();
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
    // Going on without include filters would collect no site texts, and the merge would then lower
    // the counts of rows still in use, removing those without a translation.
    if (HasIncludeFilters(filters) == 0) {
        notice = kEmptyTranslationFilterMessage;
        return 1;
    }
    std::vector<std::string> strings;
    if (CollectSiteStrings(filters, document, strings) == 0)
        return 0;
    CollectResourcePaths(resources, filters, strings);
    return MergeCollectedStrings(strings, table);
}

int CollectSiteStrings(const TRANSLATION_FILTERS& filters, const CXmlNode& document,
                       std::vector<std::string>& strings)
{
    ClearErrorText();
    if (document.IsNull()) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    TranslationWalkContext context;
    context.contentInclude = filters.contentInclude;
    context.contentExclude = filters.contentExclude;
    // Since excludes win, this keeps ids out even when an include pair matches every attribute. It
    // is added to the context's copy, so the caller's filters do not change.
    context.contentExclude.push_back({kTranslationFilterAny, "id"});
    context.layoutInclude = filters.layoutInclude;
    context.layoutExclude = filters.layoutExclude;
    context.translateResourceSources = filters.translateResourceSources;
    context.translateResourceTargets = filters.translateResourceTargets;
    try {
        const CXmlNode content = GetOrCreateContentElement(document);
        const CXmlNode layout = GetOrCreateLayoutElement(document);
        // IsSelected picks its lists by this flag, so it has to be set before each walk.
        context.walkingContent = 1;
        WalkNodeTree(content, CollectElementStrings, &context);
        context.walkingContent = 0;
        WalkNodeTree(layout, CollectElementStrings, &context);
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
        return 0;
    }
    // The strings reach the caller only after both walks have succeeded; a failure leaves the
    // caller's list as it was.
    strings.insert(strings.end(), context.strings.begin(), context.strings.end());
    return 1;
}

void CollectResourcePaths(const SiteResourceList& resources, const TRANSLATION_FILTERS& filters,
                          std::vector<std::string>& strings)
{
    for (int i = 0; i < resources.GetCount(); ++i) {
        const SiteResource& resource = resources.GetAt(i);
        const std::string source = TrimWhiteSpace(resource.source);
        const std::string target = TrimWhiteSpace(resource.target);
        // Source and target are separate entries, so a path that is both counts twice when both
        // flags are set.
        if (!source.empty() && filters.translateResourceSources != 0)
            strings.push_back(source);
        if (!target.empty() && filters.translateResourceTargets != 0)
            strings.push_back(target);
    }
}

int MergeCollectedStrings(const std::vector<std::string>& strings, TRANSLATION_TABLE& table)
{
    ClearErrorText();
    // With the strings "Home", "News", "Home" and the rows "Home" and "Old", the map holds Home 2
    // and News 1. "Home" gets the count 2 and leaves the map, "Old" gets 0, and "News", left over,
    // becomes a new row with the count 1.
    std::map<std::string, int> occurrences;
    for (const std::string& text : strings) {
        // An empty string is refused while counting, before the table has been touched.
        if (text.empty()) {
            PUBLISHING_SET_INVALID_ARGS_TEXT();
            return 0;
        }
        ++occurrences[text];
    }
    // The keys are copied first because SetReferenceCount can remove a row, which would invalidate
    // the iterator of a loop running over the table itself.
    std::vector<std::string> originals;
    originals.reserve(table.items.size());
    for (const auto& [original, item] : table.items)
        originals.push_back(original);
    for (const std::string& original : originals) {
        auto found = occurrences.find(original);
        const int count = found != occurrences.end() ? found->second : 0;
        if (SetReferenceCount(original, count, table) == 0)
            return 0;
        // What remains in the map after this loop is exactly the strings that have no row yet.
        if (found != occurrences.end())
            occurrences.erase(found);
    }
    for (const auto& [text, count] : occurrences) {
        TRANSLATION_ITEM item;
        item.referenceCount = count;
        // Texts with a row were erased from the map above, so an emplace that finds one already
        // there counts as a failure.
        if (!table.items.emplace(text, item).second) {
            PUBLISHING_SET_INVALID_ARGS_TEXT();
            return 0;
        }
    }
    return 1;
}
