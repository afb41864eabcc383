#include "Publishing/PageWriter.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "Publishing/GenerationContext.h"
#include "Publishing/PageAddress.h"
#include "Publishing/PublishingPriv.h"
#include "Publishing/SiteResourceList.h"
#include "Shared/DirUtils.h"
#include "Shared/ExpressionTokenizer.h"
#include "Shared/StringFormat.h"
#include "Shared/VeskException.h"
#include "Shared/Xml.h"

namespace {

constexpr const char* kGetUrlWord = "kx:getUrl";
constexpr int kGetUrlWordLength = 9;

int Skip(const std::string& text, int position)
{
    int end = position;
    if (SkipWhitespace(text, position, &end))
        return end;
    return position;
}

// The key and length of one kx:getUrl(...) reference at `start`, or false when the
// occurrence is not a call and stays as written (`resume` tells where to scan on).
bool ParseGetUrl(const std::string& text, int start, std::string* key, std::string* anchor,
                 int* end, int* resume)
{
    int position = Skip(text, start + kGetUrlWordLength);
    std::string token;
    int next = position;
    if (!ScanOperator(text, position, &next, &token) || token != "(") {
        *resume = position;
        return false;
    }
    position = next;
    std::string quoted;
    if (!ScanQuotedString(text, position, &next, &quoted))
        ThrowVeskException(kGetUrlSyntaxMessage, 0, 0);
    position = next;
    std::string page;
    SplitPageAnchor(quoted, &page, anchor);
    position = Skip(text, position);
    if (!ScanOperator(text, position, &next, &token)) {
        *resume = position;
        return false;
    }
    *key = page;
    if (token == ",") {
        position = Skip(text, next);
        int number = 0;
        std::string second;
        if (ScanNumber(text, position, &next, &number)) {
            *key = FormatString("%s[%i]", page.c_str(), number);
            position = next;
        } else if (ScanQuotedString(text, position, &next, &second)) {
            *key = FormatString("%s[%s]", page.c_str(), second.c_str());
            position = next;
        } else {
            // "0" and "02" are no page numbers: the reference falls back to the page itself.
            while (position < static_cast<int>(text.size()) && IsAsciiDigit(text[position]))
                ++position;
        }
        position = Skip(text, position);
    }
    if (key->empty())
        ThrowVeskException(kGetUrlArgumentMessage, 0, 0);
    if (!ScanOperator(text, position, &next, &token) || token != ")")
        ThrowVeskException(kGetUrlSyntaxMessage, 0, 0);
    *end = next;
    return true;
}

// True when the file path made from the target stays inside the output folder: no absolute
// target, no ".." above it and no symbolic link on the way that leads out of it.
bool IsSafePageTarget(const std::string& folder, const std::string& target)
{
    const std::optional<std::vector<std::string>> parts = SplitRelativeTarget(target);
    if (!parts || parts->empty())
        return false;
    CreateFolderTree(folder, false);
    return StaysInsideFolder(folder, *parts);
}

}  // namespace

CXmlNode LoadRawStylesheet()
{
    const std::string path = JoinPath(GetProgramFolder(), kRawStylesheetName);
    CXmlNode stylesheet;
    if (!IsFileReadable(path) || !XmlLoadDocument(path, stylesheet) || stylesheet.IsNull())
        ThrowVeskException(FormatString(kMissingRawStylesheetMessage, path.c_str()), 0, 0);
    return stylesheet;
}

void SaveGeneratedPages(const CXmlNode& pagesDocument, const std::string& urlRoot,
                        const std::string& folder, bool relative,
                        const SiteResourceList* resources, GenerationContext* context,
                        CrcInfo* crcInfo, GeneratedPages* pages, const CXmlNode& rawStylesheet)
{
    VESK_CHECK_ARGS(!pagesDocument.IsNull());
    const CXmlNode root = pagesDocument.GetNodeType() == kXmlNodeDocument
                              ? pagesDocument.GetDocumentElement()
                              : pagesDocument;
    VESK_CHECK_INTERNAL(!root.IsNull());
    const CXmlNode stylesheet = rawStylesheet.IsNull() ? LoadRawStylesheet() : rawStylesheet;

    PageMap pageMap;
    XmlWalk(root, &pageMap, CollectHtmlPage);
    if (crcInfo != nullptr) {
        for (const auto& [name, record] : crcInfo->records)
            pageMap.emplace(name, PageMapEntry{record.pageTarget, CXmlNode()});
    }
    const SiteResourceList noResources;
    const std::string outputFolder = ConvertToForwardSlashes(folder);
    const ReplaceRules* rules = context != nullptr ? context->replaceRules : nullptr;

    for (const auto& [key, entry] : pageMap) {
        const std::string filePath = JoinUrlPath(outputFolder, entry.target);
        if (!entry.element.IsNull() && XmlGetAttribute(entry.element, "is-generated") != "yes") {
            if (!IsSafePageTarget(outputFolder, entry.target)) {
                ReportGenerationMessage(context, kGenerationError,
                                        FormatString(kPageOutsideOutputMessage, key.c_str(),
                                                     entry.target.c_str()));
                continue;
            }
            const std::string pageFolder = GetFolderPart(entry.target);
            GetUrlContext urls{&pageMap, pageFolder, urlRoot, relative, context};
            XmlWalk(entry.element, &urls, ResolveGetUrlInNode);
            SiteRootLinkContext siteRoot{pageFolder, urlRoot, relative};
            XmlWalk(entry.element, &siteRoot, RewriteSiteRootLinks);
            ResourceLinkContext links{pageFolder, relative ? 1 : 0, urlRoot,
                                      resources != nullptr ? resources : &noResources, context};
            XmlWalk(entry.element, &links, ReplaceResourceLinksCallback);

            const std::string shown =
                JoinUrlPath(GetRelativeUrlPath(outputFolder, GetFolderPart(filePath)),
                            GetFileNamePart(filePath));
            ReportGenerationMessage(context, kGenerationInformation,
                                    FormatString(kSavingPageMessage, shown.c_str()));
            SavePageFile(entry.element, rules, stylesheet, filePath);
            if (pages != nullptr)
                pages->push_back(GeneratedPage{key, filePath, entry.target});
            entry.element.SetAttribute("is-generated", "yes");
        }
        if (crcInfo != nullptr) {
            CrcRecord& record = crcInfo->records[key];
            (void)UpdateCrcRecord(filePath, entry.target, &record);
        }
    }
}

int CollectHtmlPage(const CXmlNode& node, void* context)
{
    auto* pageMap = static_cast<PageMap*>(context);
    VESK_CHECK_ARGS(!node.IsNull() && pageMap != nullptr);
    if (node.GetNodeType() != kXmlNodeElement || node.GetNodeName() != "html-page")
        return 0;
    const std::string target = XmlGetAttribute(node, "target");
    const std::string id = XmlGetAttribute(node, "id");
    if (id.empty())
        return 0;
    pageMap->emplace(id, PageMapEntry{target, node});
    for (const char* name : {"index", "key"}) {
        const std::string value = XmlGetAttribute(node, name);
        if (!value.empty())
            (*pageMap)[FormatString("%s[%s]", id.c_str(), value.c_str())] =
                PageMapEntry{target, node};
    }
    return 0;
}

int ResolveGetUrlInNode(const CXmlNode& node, void* context)
{
    auto* urls = static_cast<GetUrlContext*>(context);
    VESK_CHECK_ARGS(!node.IsNull() && urls != nullptr && urls->pageMap != nullptr);
    const int type = node.GetNodeType();
    std::string result;
    if (type == kXmlNodeElement) {
        XmlNodeVector attributes;
        (void)XmlGetAttributeNodes(node, attributes);
        for (const CXmlNode& attribute : attributes) {
            if (ResolveGetUrl(urls, XmlGetNodeValue(attribute), &result))
                XmlSetNodeValue(attribute, result);
        }
    } else if (type == kXmlNodeText || type == kXmlNodeCData) {
        if (ResolveGetUrl(urls, XmlGetNodeValue(node), &result))
            XmlSetNodeValue(node, result);
    }
    return 0;
}

bool ResolveGetUrl(const GetUrlContext* context, const std::string& text, std::string* result)
{
    VESK_CHECK_ARGS(context != nullptr && result != nullptr);
    if (context->context == nullptr)
        return false;
    *result = text;
    bool replaced = false;
    size_t scan = 0;
    for (;;) {
        const size_t found = result->find(kGetUrlWord, scan);
        if (found == std::string::npos)
            return replaced;
        std::string key;
        std::string anchor;
        int end = 0;
        int resume = 0;
        if (!ParseGetUrl(*result, static_cast<int>(found), &key, &anchor, &end, &resume)) {
            scan = static_cast<size_t>(resume);
            continue;
        }
        std::string target;
        std::string replacement;
        if (FindPageTarget(context->pageMap, key, &target)) {
            replacement = MakePageUrl(target, anchor, context->relative, context->pageFolder,
                                      context->urlRoot, context->context->notLocal);
        } else {
            ReportGenerationMessage(context->context, kGenerationWarning,
                                    FormatString(kUnknownPageMessage, key.c_str()));
            replacement = "#";
        }
        result->replace(found, static_cast<size_t>(end) - found, replacement);
        replaced = true;
        scan = found + replacement.size();
    }
}

void SplitPageAnchor(const std::string& reference, std::string* page, std::string* anchor)
{
    VESK_CHECK_ARGS(page != nullptr && anchor != nullptr);
    const size_t hash = reference.find('#');
    *page = reference.substr(0, hash);
    *anchor = hash == std::string::npos ? std::string() : reference.substr(hash);
}

bool FindPageTarget(const PageMap* pageMap, const std::string& key, std::string* target)
{
    if (pageMap == nullptr)
        return false;
    const auto found = pageMap->find(key);
    if (found == pageMap->end())
        return false;
    if (target != nullptr)
        *target = found->second.target;
    return true;
}

bool IsLinkElement(const std::string& name)
{
    std::string lower = name;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower == "a" || lower == "area" || lower == "link";
}

int RewriteSiteRootLinks(const CXmlNode& node, void* context)
{
    auto* links = static_cast<SiteRootLinkContext*>(context);
    VESK_CHECK_ARGS(!node.IsNull() && links != nullptr);
    if (node.GetNodeType() != kXmlNodeElement)
        return 0;
    const std::string name = node.GetNodeName();
    const char* attribute = IsLinkElement(name) ? "href" : name == "img" ? "src" : nullptr;
    if (attribute == nullptr)
        return 0;
    const std::string value = XmlGetAttribute(node, attribute);
    node.SetAttribute(attribute,
                      ResolveHomePath(value, links->pageFolder, links->relative, links->urlRoot));
    return 0;
}

void SavePageFile(const CXmlNode& htmlPage, const ReplaceRules* rules,
                  const CXmlNode& rawStylesheet, const std::string& filePath)
{
    VESK_CHECK_ARGS(!htmlPage.IsNull() && !rawStylesheet.IsNull());
    const CXmlNode fragment = XmlCloneChildrenToFragment(htmlPage);
    // Pages are written with "\n" line ends whatever the page's texts held.
    std::string text = ReplaceAll(XmlTransformToString(fragment, rawStylesheet), "\r\n", "\n");
    if (rules != nullptr) {
        for (const ReplaceRule& rule : *rules)
            ReplaceNoCase(text, rule.matchText.c_str(), rule.newText.c_str());
    }
    CreateFolderTree(GetFolderPart(filePath), true);
    WriteTextFileBinary(text, filePath);
}
