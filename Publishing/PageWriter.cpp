#include "Publishing/PageWriter.h"

#include <sys/stat.h>

#include <map>
#include <optional>
#include <set>
#include <unordered_set>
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

constexpr const char* kHtmlPageName = "html-page";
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
        } else if (ScanDigits(text, position, &next)) {
            // A page number too large to be one would otherwise link another page.
            ThrowVeskException(kGetUrlArgumentMessage, 0, 0);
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

// Keeps the pages of one writing pass inside the output folder: no absolute target, no ".."
// above it and no symbolic link on the way that leads out of it. The folder is resolved once
// per pass, and a folder that an earlier page of the pass went through or created is not
// examined again; the page's own file always is.
//
// The file is written at the target as given, and the system reads only "/" as a separator
// there, so the walk follows those parts; the target must also pass the lexical check that
// reads "\\" as a separator too.
class OutputFolderGuard {
public:
    explicit OutputFolderGuard(const std::string& folder) : m_folder(folder) {}

    bool Admits(const std::string& target)
    {
        const std::optional<std::vector<std::string>> lexical = SplitRelativeTarget(target);
        if (!lexical || lexical->empty())
            return false;
        const std::vector<std::string> components = SplitAtSlashes(target);
        std::vector<std::string> parts;
        for (const std::string& component : components) {
            if (component == "..") {
                if (parts.empty())
                    return false;
                parts.pop_back();
            } else if (!component.empty() && component != ".") {
                parts.push_back(component);
            }
        }
        if (parts.empty())
            return false;
        if (!m_resolved) {
            CreateFolderTree(m_folder, false);
            m_realFolder = ResolveRealFolder(m_folder);
            m_resolved = true;
        }
        return m_realFolder && ClimbsOnlyThroughPlainFolders(components) &&
               WalkStaysInside(parts);
    }

private:
    // A ".." steps back from wherever the folder before it really is, so every existing
    // folder that a ".." leaves must be a plain one (not a symbolic link); the way then is the
    // way the resolved parts take.
    bool ClimbsOnlyThroughPlainFolders(const std::vector<std::string>& components) const
    {
        size_t lastUp = 0;
        for (size_t i = 0; i < components.size(); ++i) {
            if (components[i] == "..")
                lastUp = i;
        }
        std::vector<std::string> parts;
        for (size_t i = 0; i < lastUp; ++i) {
            if (components[i] == "..") {
                parts.pop_back();
                continue;
            }
            if (components[i].empty() || components[i] == ".")
                continue;
            parts.push_back(components[i]);
            std::string path = m_folder;
            for (const std::string& part : parts)
                path = JoinPath(path, part);
            struct stat status {};
            if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
                return false;
        }
        return true;
    }

    bool WalkStaysInside(const std::vector<std::string>& parts)
    {
        std::string relative;
        std::string path = m_folder;
        for (size_t i = 0; i < parts.size(); ++i) {
            const bool isFolder = i + 1 < parts.size();
            // In a folder that this pass found missing, and so made, only this pass's plain
            // folders and files can stand.
            if (!relative.empty() && m_newFolders.count(relative) != 0)
                return true;
            relative = relative.empty() ? parts[i] : relative + "/" + parts[i];
            path = JoinPath(path, parts[i]);
            if (isFolder && m_checkedFolders.count(relative) != 0)
                continue;
            bool exists = false;
            if (!IsPathInsideRealFolder(path, *m_realFolder, &exists))
                return false;
            if (!exists) {
                // What does not exist yet is created as a plain folder or file.
                for (size_t j = i; j + 1 < parts.size(); ++j) {
                    m_checkedFolders.insert(relative);
                    m_newFolders.insert(relative);
                    relative += "/" + parts[j + 1];
                }
                return true;
            }
            if (isFolder)
                m_checkedFolders.insert(relative);
        }
        return true;
    }

    static std::vector<std::string> SplitAtSlashes(const std::string& text)
    {
        std::vector<std::string> components;
        size_t start = 0;
        for (;;) {
            const size_t slash = text.find('/', start);
            components.push_back(text.substr(start, slash - start));
            if (slash == std::string::npos)
                return components;
            start = slash + 1;
        }
    }

    std::string m_folder;
    bool m_resolved = false;
    std::optional<std::string> m_realFolder;
    std::unordered_set<std::string> m_checkedFolders;  // relative to the folder, "/" separated
    std::unordered_set<std::string> m_newFolders;      // of those, the ones this pass made
};

// The three link passes over a page. Each changes attribute values and texts of the nodes it
// visits and nothing else, and does nothing where its mark is missing, so each visits only
// the nodes that hold its mark (found without a handle per node) instead of walking the page.
void ResolvePageLinks(const CXmlNode& page, GetUrlContext* urls, SiteRootLinkContext* siteRoot,
                      ResourceLinkContext* links)
{
    XmlNodeVector nodes;
    XmlFindNodesContaining(page, kGetUrlWord, nodes);
    for (const CXmlNode& node : nodes)
        ResolveGetUrlInNode(node, urls);
    // A link element's attribute is set from its own value alone, so their order is free.
    nodes.clear();
    for (const char* name : {"a", "area", "link"})
        XmlFindDescendants(page, name, nodes, true);
    XmlFindDescendants(page, "img", nodes);
    for (const CXmlNode& node : nodes)
        RewriteSiteRootLinks(node, siteRoot);
    // Looked for after the other passes, which may have written a reference.
    nodes.clear();
    XmlFindNodesContaining(page, kResourceLinkPrefix, nodes);
    for (const CXmlNode& node : nodes)
        ReplaceResourceLinksCallback(node, links);
}


// Fills the map from the html-page elements of the pages document (or of the element) and
// returns those elements in document order.
XmlNodeVector CollectPageMap(const CXmlNode& pagesDocument, PageMap* pageMap)
{
    const CXmlNode root = pagesDocument.GetNodeType() == kXmlNodeDocument
                              ? pagesDocument.GetDocumentElement()
                              : pagesDocument;
    VESK_CHECK_INTERNAL(!root.IsNull());
    // The elements a walk with CollectHtmlPage would use, found without a handle per node.
    XmlNodeVector htmlPages;
    XmlFindDescendants(root, kHtmlPageName, htmlPages);
    for (const CXmlNode& htmlPage : htmlPages)
        CollectHtmlPage(htmlPage, pageMap);
    return htmlPages;
}

// Whether the writer writes the page: it is not marked as written and holds at least one of
// its keys (a later page with the same id and no index or key of its own holds none).
bool IsPageToWrite(const CXmlNode& htmlPage, const PageMap& pageMap)
{
    if (XmlGetAttribute(htmlPage, "is-generated") == "yes")
        return false;
    const std::string id = XmlGetAttribute(htmlPage, "id");
    if (id.empty())
        return false;
    std::vector<std::string> keys = {id};
    for (const char* name : {"index", "key"}) {
        const std::string value = XmlGetAttribute(htmlPage, name);
        if (!value.empty())
            keys.push_back(FormatString("%s[%s]", id.c_str(), value.c_str()));
    }
    for (const std::string& key : keys) {
        const auto found = pageMap.find(key);
        if (found != pageMap.end() && found->second.element == htmlPage)
            return true;
    }
    return false;
}

std::string JoinParts(const std::vector<std::string>& parts, size_t count)
{
    std::string path;
    for (size_t i = 0; i < count; ++i)
        path += (i == 0 ? "" : "/") + parts[i];
    return path;
}

}  // namespace

int ReportPageTargetClashes(const CXmlNode& pagesDocument, GenerationContext* context)
{
    VESK_CHECK_ARGS(!pagesDocument.IsNull());
    PageMap pageMap;
    const XmlNodeVector htmlPages = CollectPageMap(pagesDocument, &pageMap);
    // By the target's path with "." and ".." resolved: the target that took it first. Names
    // compare byte by byte, as the file system of the output folder does.
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> folders;
    // One report per contested file is enough to find it (split pages clash by the dozen).
    std::set<std::string> reported;
    const auto report = [&](const std::string& path, const char* format, const std::string& first,
                            const std::string& second) {
        if (reported.insert(path).second)
            ReportGenerationMessage(context, kGenerationError,
                                    FormatString(format, first.c_str(), second.c_str()));
    };
    for (const CXmlNode& htmlPage : htmlPages) {
        if (!IsPageToWrite(htmlPage, pageMap))
            continue;
        const std::string target = ConvertToForwardSlashes(XmlGetAttribute(htmlPage, "target"));
        // A target outside the output folder is refused when the page is written.
        const std::optional<std::vector<std::string>> parts = SplitRelativeTarget(target);
        if (!parts || parts->empty())
            continue;
        const std::string path = JoinParts(*parts, parts->size());
        if (const auto same = files.find(path); same != files.end()) {
            report(path, kSamePageTargetMessage, same->second, target);
            continue;
        }
        if (const auto folder = folders.find(path); folder != folders.end()) {
            report(path, kPageTargetIsFolderMessage, target, folder->second);
            continue;
        }
        bool clash = false;
        for (size_t count = 1; count < parts->size() && !clash; ++count) {
            const auto file = files.find(JoinParts(*parts, count));
            if (file != files.end()) {
                report(file->first, kPageTargetIsFolderMessage, file->second, target);
                clash = true;
            }
        }
        if (clash)
            continue;
        files.emplace(path, target);
        for (size_t count = 1; count < parts->size(); ++count)
            folders.emplace(JoinParts(*parts, count), target);
    }
    return static_cast<int>(reported.size());
}

CXmlCompiledStylesheet LoadRawStylesheet()
{
    const std::string path = JoinPath(GetProgramFolder(), kRawStylesheetName);
    CXmlNode stylesheet;
    if (!IsFileReadable(path) || !XmlLoadDocument(path, stylesheet) || stylesheet.IsNull())
        ThrowVeskException(FormatString(kMissingRawStylesheetMessage, path.c_str()), 0, 0);
    return XmlCompileStylesheet(stylesheet);
}

void SaveGeneratedPages(const CXmlNode& pagesDocument, const std::string& urlRoot,
                        const std::string& folder, bool relative,
                        const SiteResourceList* resources, GenerationContext* context,
                        CrcInfo* crcInfo, GeneratedPages* pages,
                        const CXmlCompiledStylesheet& rawStylesheet)
{
    VESK_CHECK_ARGS(!pagesDocument.IsNull());
    const CXmlCompiledStylesheet stylesheet =
        rawStylesheet.IsNull() ? LoadRawStylesheet() : rawStylesheet;

    PageMap pageMap;
    (void)CollectPageMap(pagesDocument, &pageMap);
    if (crcInfo != nullptr) {
        for (const auto& [name, record] : crcInfo->records)
            pageMap.emplace(name, PageMapEntry{ConvertToForwardSlashes(record.pageTarget), CXmlNode()});
    }
    const SiteResourceList noResources;
    const std::string outputFolder = ConvertToForwardSlashes(folder);
    const ReplaceRules* rules = context != nullptr ? context->replaceRules : nullptr;
    OutputFolderGuard guard(outputFolder);

    for (const auto& [key, entry] : pageMap) {
        const std::string filePath = JoinUrlPath(outputFolder, entry.target);
        if (!entry.element.IsNull() && XmlGetAttribute(entry.element, "is-generated") != "yes") {
            if (!guard.Admits(entry.target)) {
                ReportGenerationMessage(context, kGenerationError,
                                        FormatString(kPageOutsideOutputMessage, key.c_str(),
                                                     entry.target.c_str()));
                continue;
            }
            const std::string pageFolder = GetFolderPart(entry.target);
            GetUrlContext urls{&pageMap, pageFolder, urlRoot, relative, context};
            SiteRootLinkContext siteRoot{pageFolder, urlRoot, relative};
            ResourceLinkContext links{pageFolder, relative ? 1 : 0, urlRoot,
                                      resources != nullptr ? resources : &noResources, context};
            ResolvePageLinks(entry.element, &urls, &siteRoot, &links);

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
    if (node.GetNodeType() != kXmlNodeElement || node.GetNodeName() != kHtmlPageName)
        return 0;
    // Targets written with "\" name the same file as with "/", as paths of project files do.
    const std::string target = ConvertToForwardSlashes(XmlGetAttribute(node, "target"));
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
                  const CXmlCompiledStylesheet& rawStylesheet, const std::string& filePath)
{
    VESK_CHECK_ARGS(!htmlPage.IsNull() && !rawStylesheet.IsNull());
    std::string text = XmlSerializeHtmlPage(htmlPage, rawStylesheet);
    // Pages are written with "\n" line ends whatever the page's texts held; most hold no
    // "\r" at all.
    if (text.find('\r') != std::string::npos)
        text = ReplaceAll(text, "\r\n", "\n");
    if (rules != nullptr) {
        for (const ReplaceRule& rule : *rules)
            ReplaceNoCase(text, rule.matchText.c_str(), rule.newText.c_str());
    }
    CreateFolderTree(GetFolderPart(filePath), true);
    WriteTextFileBinary(text, filePath);
}
