// Writes the pages document of a build into files: resolves kx:getUrl page references,
// "~" links and "res://" references, serialises each page as HTML text through the program
// folder's raw.xsl, applies the replacer rules and keeps the checksum records.
#pragma once

#include <string>
#include <unordered_map>

#include "Publishing/Pages/CrcInfo.h"
#include "Publishing/Common/GeneratedPage.h"
#include "Publishing/Common/ReplaceRule.h"
#include "Shared/Xml/XmlCompiledStylesheet.h"
#include "Shared/Xml/XmlNode.h"

struct GenerationContext;
class SiteResourceList;

struct PageMapEntry {
    std::string target;  // relative to the output folder
    CXmlNode element;    // the html-page; null for a page known only from the checksum records
};

// By key: page id, or id with index or key in square brackets. Pages are written in the
// keys' byte order, which the writer sorts for itself.
using PageMap = std::unordered_map<std::string, PageMapEntry>;

// The html-page elements of a pages document with the map of their keys, collected once for
// the clash check and the writer. pageOfKey gives each key of a page its index in pages.
struct HtmlPageSet {
    XmlNodeVector pages;
    PageMap map;
    std::unordered_map<std::string, size_t> pageOfKey;
};

struct GetUrlContext {
    const PageMap* pageMap = nullptr;
    std::string pageFolder;
    std::string urlRoot;
    bool relative = true;
    GenerationContext* context = nullptr;
};

struct SiteRootLinkContext {
    std::string pageFolder;
    std::string urlRoot;
    bool relative = true;
};

inline constexpr const char* kRawStylesheetName = "raw.xsl";
inline constexpr const char* kSavingPageMessage = "Saving generated page to \"%s\"";
inline constexpr const char* kUnknownPageMessage =
    "Invalid kx:getUrl(...) argument. Page \"%s\" does not exist.";
inline constexpr const char* kGetUrlSyntaxMessage = "Invalid kx:getUrl syntax.";
inline constexpr const char* kGetUrlArgumentMessage = "Invalid kx:getUrl argument.";
inline constexpr const char* kMissingRawStylesheetMessage =
    "The page stylesheet \"%s\" is missing or cannot be read.";
// A page whose file would land outside the output folder (%s: the page key, the target).
inline constexpr const char* kPageOutsideOutputMessage =
    "Page \"%s\" is not written: its target \"%s\" lies outside the output folder.";
// Two pages whose targets name one file (%s: the two targets as written).
inline constexpr const char* kSamePageTargetMessage =
    "The page targets \"%s\" and \"%s\" name the same file.";
// A page whose file stands where another page needs a folder (%s: that file's target, then
// the target below it).
inline constexpr const char* kPageTargetIsFolderMessage =
    "The page target \"%s\" names a file where the page target \"%s\" needs a folder.";

// A build stopped while its pages were written.
inline constexpr const char* kPagesStoppedMessage = "Stopping build. Stopped while saving web pages.";

// How many threads write pages; 0 (the default) is one per processor, 1 writes every page on
// the calling thread.
void SetPageWriterThreadCount(unsigned count);
// The threads a build uses to write pages and to make the layout's pages in slices: the count
// set, else one per processor this process may run on.
unsigned GetPageWriterThreadCount();

// The html-page elements of the pages document (or below the element), in document order.
XmlNodeVector CollectHtmlPages(const CXmlNode& pagesDocument);

// Reports as an error each file that the writer would write twice, or where another page
// needs a folder (targets compared with "\" read as "/" and "." and ".." resolved), once per
// file; returns the number of reports. Run before any page is written, so that a clash costs
// no page.
int ReportPageTargetClashes(const CXmlNode& pagesDocument, GenerationContext* context);
// The same over the document's html-page elements (CollectHtmlPages).
int ReportPageTargetClashes(const XmlNodeVector& htmlPages, GenerationContext* context);
// The same over a page set (CollectHtmlPageSet).
int ReportPageTargetClashes(const HtmlPageSet& pageSet, GenerationContext* context);

// The html-page elements of the pages document with their keys.
HtmlPageSet CollectHtmlPageSet(const CXmlNode& pagesDocument);

// The program folder's raw.xsl, loaded and compiled once for a build. Missing or unreadable:
// throws a CVeskException with kMissingRawStylesheetMessage; one that does not compile throws
// its reason.
CXmlCompiledStylesheet LoadRawStylesheet();

// Writes every page of the document into the folder. `rawStylesheet` may be null: it is then
// loaded for this call. `pages` may be null. Throws on failure.
//
// Pages are serialised and written by a pool of threads (SetPageWriterThreadCount) while the
// calling thread resolves the links of the pages after them; messages, the page list and the
// checksum records follow the pages' key order as with one thread, and a failing page stops
// the writing with no later page reported. The context's stop callback, asked between pages,
// stops it with kPagesStoppedMessage; its progress callback hears of each page written, in
// that order, unless the context is quiet.
//
// `pageSet`, when given, is the document's page set (CollectHtmlPageSet), which the writer
// uses up. With `releasePages`, each page is taken out of the document and freed once it is
// written (the caller then needs neither the pages nor their marks). A document
// with a page inside another page is written by the calling thread alone and keeps its pages.
void SaveGeneratedPages(const CXmlNode& pagesDocument, const std::string& urlRoot,
                        const std::string& folder, bool relative,
                        const SiteResourceList* resources, GenerationContext* context,
                        CrcInfo* crcInfo, GeneratedPages* pages,
                        const CXmlCompiledStylesheet& rawStylesheet = CXmlCompiledStylesheet(),
                        HtmlPageSet* pageSet = nullptr, bool releasePages = false);

// XmlWalk callbacks: CollectHtmlPage (context: PageMap*), ResolveGetUrlInNode (GetUrlContext*),
// RewriteSiteRootLinks (SiteRootLinkContext*). Always 0.
int CollectHtmlPage(const CXmlNode& node, void* pageMap);
int ResolveGetUrlInNode(const CXmlNode& node, void* context);
int RewriteSiteRootLinks(const CXmlNode& node, void* context);

// Replaces every kx:getUrl(...) of the text; true when at least one was replaced. False with
// the result unset when the context has no generation context. Syntax errors throw.
bool ResolveGetUrl(const GetUrlContext* context, const std::string& text, std::string* result);
// At the first "#": the page before it, the anchor from it on.
void SplitPageAnchor(const std::string& reference, std::string* page, std::string* anchor);
bool FindPageTarget(const PageMap* pageMap, const std::string& key, std::string* target);
// "a", "area" and "link", ignoring case.
bool IsLinkElement(const std::string& name);

// Serialises the page's children through the stylesheet, applies the rules (may be null)
// and writes the text, creating the file's folder.
void SavePageFile(const CXmlNode& htmlPage, const ReplaceRules* rules,
                  const CXmlCompiledStylesheet& rawStylesheet, const std::string& filePath);
