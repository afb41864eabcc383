#include "Publishing/Pages/PageWriter.h"

#include <sched.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Publishing/Common/BuildStopped.h"
#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Pages/PageAddress.h"
#include "Publishing/Common/PublishingPriv.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/LayoutModel/ExpressionTokenizer.h"
#include "Shared/Base/ReplacingFile.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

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
    for (const char* name : {"a", "area", "link", "img"})
        XmlFindDescendants(page, name, nodes, true);
    for (const CXmlNode& node : nodes)
        RewriteSiteRootLinks(node, siteRoot);
    // Looked for after the other passes, which may have written a reference.
    nodes.clear();
    XmlFindNodesContaining(page, kResourceLinkPrefix, nodes);
    for (const CXmlNode& node : nodes)
        ReplaceResourceLinksCallback(node, links);
}


// Whether a page stands inside another: the writer then reads a page while it writes the page
// around it, and changes it while it resolves that page's links.
bool HoldsPageInsidePage(const XmlNodeVector& htmlPages)
{
    for (const CXmlNode& page : htmlPages) {
        for (CXmlNode parent = page.GetParentNode(); parent; parent = parent.GetParentNode()) {
            if (parent.GetNodeType() == kXmlNodeElement && parent.GetNodeName() == kHtmlPageName)
                return true;
        }
    }
    return false;
}

using PageIndexMap = decltype(HtmlPageSet::pageOfKey);

// Adds the keys of the html-page element; `pageOfKey`, when given, gets the same keys with
// the element's index.
void AddHtmlPage(const CXmlNode& node, PageMap* pageMap, size_t index = 0,
                 PageIndexMap* pageOfKey = nullptr)
{
    // Targets written with "\" name the same file as with "/", as paths of project files do.
    const std::string target = ConvertToForwardSlashes(XmlGetAttribute(node, "target"));
    const std::string id = XmlGetAttribute(node, "id");
    if (id.empty())
        return;
    pageMap->emplace(id, PageMapEntry{target, node});
    if (pageOfKey != nullptr)
        pageOfKey->emplace(id, index);
    for (const char* name : {"index", "key"}) {
        const std::string value = XmlGetAttribute(node, name);
        if (value.empty())
            continue;
        const std::string key = FormatString("%s[%s]", id.c_str(), value.c_str());
        (*pageMap)[key] = PageMapEntry{target, node};
        if (pageOfKey != nullptr)
            (*pageOfKey)[key] = index;
    }
}

PageMap CollectPageMap(const XmlNodeVector& htmlPages, PageIndexMap* pageOfKey = nullptr)
{
    PageMap pageMap;
    pageMap.reserve(htmlPages.size() * 2);
    for (size_t i = 0; i < htmlPages.size(); ++i)
        AddHtmlPage(htmlPages[i], &pageMap, i, pageOfKey);
    return pageMap;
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

std::atomic<unsigned> g_threadCount{0};

unsigned PageWriterThreads()
{
    const unsigned count = g_threadCount.load();
    if (count != 0)
        return count;
    // The processors this process may run on, which may be fewer than the machine has.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

// The page's text: serialised and with the replacer rules applied.
std::string MakePageText(const CXmlNode& htmlPage, const ReplaceRules* rules,
                         const CXmlCompiledStylesheet& rawStylesheet)
{
    std::string text = XmlSerializeHtmlPage(htmlPage, rawStylesheet);
    // Pages are written with "\n" line ends whatever the page's texts held; most hold no
    // "\r" at all.
    if (text.find('\r') != std::string::npos)
        text = ReplaceAll(text, "\r\n", "\n");
    if (rules != nullptr) {
        for (const ReplaceRule& rule : *rules)
            ReplaceNoCase(text, rule.matchText.c_str(), rule.newText.c_str());
    }
    return text;
}

// One page for a writer thread: its links are resolved and its folder exists. The thread only
// reads the page; the handle is the caller's and is neither copied nor dropped there.
struct PageJob {
    CXmlNode page;
    std::string filePath;
    const ReplaceRules* rules = nullptr;
    const CXmlCompiledStylesheet* stylesheet = nullptr;
    // The page's folder did not exist before this pass, so no file of the page is there.
    bool newFolder = false;
    // Set by the thread that ran it.
    bool done = false;
    bool skipped = false;
    std::exception_ptr error;
    time_t modified = 0;

    void Run()
    {
        try {
            const std::string text = MakePageText(page, rules, *stylesheet);
            // A page that is already there as it is now is left alone (its time stamp too):
            // a rebuild into the folder of the last build rewrites only what changed.
            const std::optional<std::time_t> same =
                newFolder ? std::nullopt : TimeOfFileHolding(text, filePath);
            // Otherwise under a temporary name, renamed over the page once whole: a publish
            // cut short leaves each page old or new.
            modified = same ? *same : WriteFileReplacing(text, filePath);
        } catch (...) {
            error = std::current_exception();
        }
    }
};

// Threads that run page jobs in the order given. Without threads (a count of 1) a job runs
// when it is given, on the caller's thread.
class PageWriterPool {
public:
    explicit PageWriterPool(unsigned threads)
    {
        for (unsigned i = 0; threads > 1 && i < threads; ++i)
            m_threads.emplace_back([this] { Work(); });
    }

    ~PageWriterPool()
    {
        Cancel();
        {
            std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_queued.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    PageWriterPool(const PageWriterPool&) = delete;
    PageWriterPool& operator=(const PageWriterPool&) = delete;

    // How many jobs may wait or run at once.
    size_t Capacity() const { return m_threads.empty() ? 1 : m_threads.size() * 4; }

    void Submit(PageJob* job)
    {
        if (m_threads.empty()) {
            job->Run();
            job->done = true;
            m_failed = m_failed || job->error != nullptr;
            return;
        }
        size_t queued = 0;
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(job);
            ++m_unfinished;
            queued = m_jobs.size();
        }
        // A few jobs for each waking: a thread woken for every page costs the caller, which
        // hands the pages out one by one, more than the thread saves. Every wait of the
        // caller wakes the threads for what is queued.
        if (queued >= kJobsPerWaking)
            m_queued.notify_one();
    }

    void Wait(PageJob* job)
    {
        std::unique_lock lock(m_mutex);
        WakeForQueued();
        m_finished.wait(lock, [job] { return job->done; });
    }

    bool IsDone(const PageJob* job)
    {
        if (m_threads.empty())
            return job->done;
        std::lock_guard lock(m_mutex);
        return job->done;
    }

    // Whether fewer jobs than the capacity wait or run.
    bool HasRoom()
    {
        std::lock_guard lock(m_mutex);
        return m_unfinished < Capacity();
    }

    // Waits until fewer jobs than the capacity wait or run, or one of them failed.
    void WaitForRoom()
    {
        std::unique_lock lock(m_mutex);
        WakeForQueued();
        m_finished.wait(lock, [this] { return m_unfinished < Capacity() || m_failed; });
    }

    // Whether a job has failed (its error is thrown when the caller reaches it).
    bool Failed()
    {
        std::lock_guard lock(m_mutex);
        return m_failed;
    }

    // Jobs not yet started are not run; they count as done and skipped.
    void Cancel()
    {
        {
            std::lock_guard lock(m_mutex);
            for (PageJob* job : m_jobs) {
                job->skipped = true;
                job->done = true;
                --m_unfinished;
            }
            m_jobs.clear();
        }
        m_finished.notify_all();
    }

private:
    static constexpr size_t kJobsPerWaking = 4;

    // Under m_mutex.
    void WakeForQueued()
    {
        if (!m_jobs.empty())
            m_queued.notify_all();
    }

    void Work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_queued.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            PageJob* job = m_jobs.front();
            m_jobs.pop_front();
            lock.unlock();
            job->Run();
            lock.lock();
            job->done = true;
            --m_unfinished;
            m_failed = m_failed || job->error != nullptr;
            m_finished.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_finished;
    std::deque<PageJob*> m_jobs;
    size_t m_unfinished = 0;  // jobs given and not done
    bool m_failed = false;
    bool m_ending = false;
    std::vector<std::thread> m_threads;
};

// Holds back the messages of one page, which reach the build once the pages before it are
// written. Errors are counted when they happen, as before.
class HeldMessages {
public:
    HeldMessages(GenerationContext* context, std::vector<std::pair<int, std::string>>* messages)
        : m_context(context)
    {
        if (m_context == nullptr)
            return;
        m_callback = m_context->messageCallback;
        m_user = m_context->callbackUser;
        m_messages = messages;
        if (m_callback != nullptr) {
            m_context->messageCallback = &Hold;
            m_context->callbackUser = this;
        }
    }
    ~HeldMessages()
    {
        if (m_context != nullptr) {
            m_context->messageCallback = m_callback;
            m_context->callbackUser = m_user;
        }
    }
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

private:
    static void Hold(int severity, const std::string& text, void* user)
    {
        static_cast<HeldMessages*>(user)->m_messages->emplace_back(severity, text);
    }

    GenerationContext* m_context;
    GenerationMessageCallback m_callback = nullptr;
    void* m_user = nullptr;
    std::vector<std::pair<int, std::string>>* m_messages = nullptr;
};

// One key of the page map, in writing order, with what the caller still has to do for it.
struct PendingKey {
    const std::string* key = nullptr;
    const PageMapEntry* entry = nullptr;
    std::string filePath;
    std::vector<std::pair<int, std::string>> messages;
    std::unique_ptr<PageJob> job;  // a page being written
    size_t page = 0;               // its index in the html-page elements
    bool record = false;           // the key gets its checksum record
};

}  // namespace

void SetPageWriterThreadCount(unsigned count)
{
    g_threadCount.store(count);
}

unsigned GetPageWriterThreadCount()
{
    return PageWriterThreads();
}

XmlNodeVector CollectHtmlPages(const CXmlNode& pagesDocument)
{
    VESK_CHECK_ARGS(!pagesDocument.IsNull());
    const CXmlNode root = pagesDocument.GetNodeType() == kXmlNodeDocument
                              ? pagesDocument.GetDocumentElement()
                              : pagesDocument;
    VESK_CHECK_INTERNAL(!root.IsNull());
    // The elements a walk with CollectHtmlPage would use, found without a handle per node.
    XmlNodeVector htmlPages;
    XmlFindDescendants(root, kHtmlPageName, htmlPages);
    return htmlPages;
}

int ReportPageTargetClashes(const CXmlNode& pagesDocument, GenerationContext* context)
{
    VESK_CHECK_ARGS(!pagesDocument.IsNull());
    return ReportPageTargetClashes(CollectHtmlPages(pagesDocument), context);
}

int ReportPageTargetClashes(const XmlNodeVector& htmlPages, GenerationContext* context)
{
    HtmlPageSet pageSet;
    pageSet.pages = htmlPages;
    pageSet.map = CollectPageMap(htmlPages);
    return ReportPageTargetClashes(pageSet, context);
}

HtmlPageSet CollectHtmlPageSet(const CXmlNode& pagesDocument)
{
    HtmlPageSet pageSet;
    pageSet.pages = CollectHtmlPages(pagesDocument);
    pageSet.map = CollectPageMap(pageSet.pages, &pageSet.pageOfKey);
    return pageSet;
}

int ReportPageTargetClashes(const HtmlPageSet& pageSet, GenerationContext* context)
{
    const XmlNodeVector& htmlPages = pageSet.pages;
    const PageMap& pageMap = pageSet.map;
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
                        const CXmlCompiledStylesheet& rawStylesheet, HtmlPageSet* pageSet,
                        bool releasePages)
{
    VESK_CHECK_ARGS(!pagesDocument.IsNull());
    const CXmlCompiledStylesheet stylesheet =
        rawStylesheet.IsNull() ? LoadRawStylesheet() : rawStylesheet;

    HtmlPageSet collected;
    if (pageSet == nullptr) {
        collected = CollectHtmlPageSet(pagesDocument);
        pageSet = &collected;
    }
    XmlNodeVector* htmlPages = &pageSet->pages;
    // The element of each key as its index among the pages: the map's lookups need only the
    // targets, and a written page is held by nothing else once it is done.
    const PageIndexMap& pageOfKey = pageSet->pageOfKey;
    PageMap& pageMap = pageSet->map;
    for (auto& [key, entry] : pageMap)
        entry.element = CXmlNode();
    if (crcInfo != nullptr) {
        for (const auto& [name, record] : crcInfo->records)
            pageMap.emplace(name, PageMapEntry{ConvertToForwardSlashes(record.pageTarget), CXmlNode()});
    }
    // Pages are written, reported and recorded in the keys' byte order.
    std::vector<const PageMap::value_type*> order;
    order.reserve(pageMap.size());
    for (const PageMap::value_type& keyed : pageMap)
        order.push_back(&keyed);
    std::sort(order.begin(), order.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });

    const SiteResourceList noResources;
    const std::string outputFolder = ConvertToForwardSlashes(folder);
    const ReplaceRules* rules = context != nullptr ? context->replaceRules : nullptr;
    OutputFolderGuard guard(outputFolder);
    // The folders made ready for pages, each with whether this pass created it.
    std::unordered_map<std::string, bool> createdFolders;
    std::vector<char> written(htmlPages->size(), 0);
    // The files that keys waiting for their checksum record will examine.
    std::unordered_multiset<std::string> recordPaths;

    // Pages inside pages are written one after the other and none is freed: a page freed or
    // changed while the page around it is written would cost that page its content.
    const bool nested = HoldsPageInsidePage(*htmlPages);
    if (nested)
        releasePages = false;
    // Declared before the pool, which ends (waiting for its threads) before they go.
    std::deque<PendingKey> pending;
    PageWriterPool pool(nested ? 1 : PageWriterThreads());

    const auto stopRequested = [context] { return IsGenerationStopRequested(context); };
    // The pages this pass writes, for the progress reports.
    int pagesToWrite = 0;
    const bool reportProgress =
        context != nullptr && context->progressCallback != nullptr && !context->quiet;
    if (reportProgress) {
        for (const CXmlNode& page : *htmlPages) {
            if (XmlGetAttribute(page, "is-generated") != "yes")
                ++pagesToWrite;
        }
    }
    const auto emit = [context](const PendingKey& item) {
        if (context == nullptr || context->messageCallback == nullptr || context->quiet)
            return;
        for (const auto& [severity, text] : item.messages)
            context->messageCallback(severity, text, context->callbackUser);
    };
    int pagesWritten = 0;
    // Everything of the oldest key that the build sees, once its page is written.
    const auto finishFirst = [&] {
        PendingKey& item = pending.front();
        if (item.job != nullptr) {
            pool.Wait(item.job.get());
            emit(item);
            if (item.job->error)
                std::rethrow_exception(item.job->error);
            VESK_CHECK_INTERNAL(!item.job->skipped);
            ++pagesWritten;
            if (pages != nullptr)
                pages->push_back(GeneratedPage{*item.key, item.filePath, item.entry->target});
            if (reportProgress)
                context->progressCallback(pagesWritten, std::max(pagesToWrite, pagesWritten),
                                          item.entry->target, context->callbackUser);
            if (crcInfo != nullptr)
                UpdateCrcRecord(item.filePath, item.entry->target, item.job->modified,
                                &crcInfo->records[*item.key]);
            CXmlNode& page = (*htmlPages)[item.page];
            if (releasePages) {
                item.job.reset();
                const CXmlNode parent = page.GetParentNode();
                if (!parent.IsNull())
                    (void)parent.RemoveChild(page);
                page = CXmlNode();
            } else {
                page.SetAttribute("is-generated", "yes");
            }
        } else {
            emit(item);
            if (item.record) {
                recordPaths.erase(recordPaths.find(item.filePath));
                (void)UpdateCrcRecord(item.filePath, item.entry->target,
                                      &crcInfo->records[*item.key]);
            }
        }
        pending.pop_front();
    };
    // The pages already handed to the writers are written whole (or not at all): those that
    // were are reported and listed, in order, so that the log says which pages the stop left.
    const auto stop = [&] {
        pool.Cancel();
        while (!pending.empty()) {
            const PendingKey& item = pending.front();
            if (item.job != nullptr) {
                pool.Wait(item.job.get());
                if (item.job->skipped || item.job->error)
                    break;
            }
            finishFirst();
        }
        throw CBuildStopped(kPagesStoppedMessage, pagesWritten);
    };

    for (const PageMap::value_type* keyed : order) {
        if (stopRequested())
            stop();
        PendingKey item;
        item.key = &keyed->first;
        item.entry = &keyed->second;
        item.filePath = JoinUrlPath(outputFolder, item.entry->target);
        const auto index = pageOfKey.find(keyed->first);
        const bool toWrite =
            index != pageOfKey.end() && written[index->second] == 0 &&
            XmlGetAttribute((*htmlPages)[index->second], "is-generated") != "yes";
        if (!toWrite) {
            item.record = crcInfo != nullptr;
            if (item.record)
                recordPaths.insert(item.filePath);
            pending.push_back(std::move(item));
            continue;
        }
        item.page = index->second;
        const CXmlNode& page = (*htmlPages)[item.page];
        const std::string& target = item.entry->target;
        std::exception_ptr failure;
        bool admitted = false;
        bool newFolder = false;
        try {
            const HeldMessages held(context, &item.messages);
            admitted = guard.Admits(target);
            if (!admitted) {
                ReportGenerationMessage(context, kGenerationError,
                                        FormatString(kPageOutsideOutputMessage,
                                                     keyed->first.c_str(), target.c_str()));
            } else {
                const std::string pageFolder = GetFolderPart(target);
                GetUrlContext urls{&pageMap, pageFolder, urlRoot, relative, context};
                SiteRootLinkContext siteRoot{pageFolder, urlRoot, relative};
                ResourceLinkContext links{pageFolder, relative ? 1 : 0, urlRoot,
                                          resources != nullptr ? resources : &noResources,
                                          context};
                ResolvePageLinks(page, &urls, &siteRoot, &links);

                const std::string fileFolder = GetFolderPart(item.filePath);
                const std::string shown =
                    JoinUrlPath(GetRelativeUrlPath(outputFolder, fileFolder),
                                GetFileNamePart(item.filePath));
                ReportGenerationMessage(context, kGenerationInformation,
                                        FormatString(kSavingPageMessage, shown.c_str()));
                // Each folder once, in page order, before a thread writes into it.
                auto folder = createdFolders.find(fileFolder);
                if (folder == createdFolders.end()) {
                    struct stat info {};
                    const bool existed = stat(fileFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
                    CreateFolderTree(fileFolder, true);
                    folder = createdFolders.emplace(fileFolder, !existed).first;
                }
                newFolder = folder->second;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // The pages before this one are written and reported first, as their own
            // failures come first.
            while (!pending.empty())
                finishFirst();
            emit(item);
            std::rethrow_exception(failure);
        }
        if (!admitted) {
            pending.push_back(std::move(item));
            continue;
        }
        written[item.page] = 1;
        // A key waiting for its record examines the file as it was before this page.
        while (recordPaths.count(item.filePath) != 0)
            finishFirst();
        // What is done at the front is reported now; a page still being written there (a
        // long one) holds back only its reports, not the pages after it. A failed page
        // stops the handing out: its error comes once the pages before it are reported.
        for (;;) {
            while (!pending.empty() &&
                   (pending.front().job == nullptr || pool.IsDone(pending.front().job.get())))
                finishFirst();
            if (pool.Failed()) {
                while (!pending.empty())
                    finishFirst();
            }
            if (pool.HasRoom())
                break;
            if (stopRequested())
                stop();
            pool.WaitForRoom();
        }
        item.job = std::make_unique<PageJob>();
        item.job->page = page;
        item.job->filePath = item.filePath;
        item.job->rules = rules;
        item.job->stylesheet = &stylesheet;
        item.job->newFolder = newFolder;
        PageJob* job = item.job.get();
        pending.push_back(std::move(item));
        pool.Submit(job);
    }
    while (!pending.empty()) {
        if (stopRequested())
            stop();
        finishFirst();
    }
}

int CollectHtmlPage(const CXmlNode& node, void* context)
{
    auto* pageMap = static_cast<PageMap*>(context);
    VESK_CHECK_ARGS(!node.IsNull() && pageMap != nullptr);
    if (node.GetNodeType() != kXmlNodeElement || node.GetNodeName() != kHtmlPageName)
        return 0;
    AddHtmlPage(node, pageMap);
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
    const char* n = name.c_str();
    return strcasecmp(n, "a") == 0 || strcasecmp(n, "area") == 0 || strcasecmp(n, "link") == 0;
}

int RewriteSiteRootLinks(const CXmlNode& node, void* context)
{
    auto* links = static_cast<SiteRootLinkContext*>(context);
    VESK_CHECK_ARGS(!node.IsNull() && links != nullptr);
    if (node.GetNodeType() != kXmlNodeElement)
        return 0;
    // Names as HTML reads them, whatever their case. An element without the attribute is left
    // as it is: an anchor (a name only) must not become a link.
    const std::string name = node.GetNodeName();
    const char* attribute =
        IsLinkElement(name) ? "href" : strcasecmp(name.c_str(), "img") == 0 ? "src" : nullptr;
    if (attribute == nullptr)
        return 0;
    XmlNodeVector attributes;
    (void)XmlGetAttributeNodes(node, attributes);
    for (const CXmlNode& item : attributes) {
        if (strcasecmp(item.GetNodeName().c_str(), attribute) != 0)
            continue;
        const std::string value = XmlGetNodeValue(item);
        const std::string resolved =
            ResolveHomePath(value, links->pageFolder, links->relative, links->urlRoot);
        if (resolved != value)
            XmlSetNodeValue(item, resolved);
    }
    return 0;
}

void SavePageFile(const CXmlNode& htmlPage, const ReplaceRules* rules,
                  const CXmlCompiledStylesheet& rawStylesheet, const std::string& filePath)
{
    VESK_CHECK_ARGS(!htmlPage.IsNull() && !rawStylesheet.IsNull());
    const std::string text = MakePageText(htmlPage, rules, rawStylesheet);
    CreateFolderTree(GetFolderPart(filePath), true);
    (void)WriteFileReplacing(text, filePath);
}
