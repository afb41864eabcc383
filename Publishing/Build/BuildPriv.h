// What the build engine keeps to itself: the request of one build with every input it owns,
// and the steps of a build that work on the build's own copies of the resources and pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Publishing/Pages/CrcInfo.h"
#include "Publishing/Common/GeneratedPage.h"
#include "Publishing/Build/PreviewFolderCleanup.h"
#include "Publishing/Common/ReplaceRule.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Publishing/Translation/TranslationTable.h"
#include "Publishing/Upload/UploadResources.h"
#include "Publishing/Upload/UploadSettings.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Xml/XmlNode.h"

// One requested build: copies taken when it was requested, used by its worker alone.
struct BuildJob {
    std::uint64_t ticket = 0;  // builds run in ticket order
    CXmlNode document;         // a clone of the caller's document
    SiteResourceList resources;
    UPLOAD_SETTINGS_SET uploadSettings;
    std::string projectFolder;
    CrcInfo crcInfo;
    bool modifiedOnly = false;
    std::vector<std::string> selectedPageIds;
    std::string previewFolder;
    TRANSLATION_DATA translationData;  // without observers
    ReplaceRules replaceRules;
    LayoutObjectTemplateList layoutObjectTemplates;
    PreviewCleanup previewCleanup = PreviewCleanup::None;
};

// An empty target becomes the source's file name; a target ending with a separator gets the
// source's file name appended.
void NormalizeResourceTargets(SiteResourceList& resources);
// Relative sources are joined to the project folder.
void MakeResourceSourcesAbsolute(SiteResourceList& resources, const std::string& projectFolder);
// One entry per resource, in order, its target (as the local copy reads it) joined to the
// remote folder. A resource whose target is absolute or leads out of the remote folder is
// refused as the local copy refuses it (reported through the callback, when given) and gets
// no entry; false when one was refused.
bool AddResourceUploadEntries(const SiteResourceList& resources, const std::string& remoteFolder,
                              std::vector<UploadFileEntry>& entries, ResourceCopyCallback refused,
                              void* context);
// One entry per page, in order, marked as text; a target that is an absolute URL is used as it
// stands, any other is joined to the remote folder.
void AddPageUploadEntries(const GeneratedPages& pages, const std::string& remoteFolder,
                          std::vector<UploadFileEntry>& entries);
// Deletes the source file of every temporary resource that lies inside one of the folders;
// files elsewhere are left alone. Failures are ignored.
void DeleteTemporaryResources(const SiteResourceList& resources,
                              const std::vector<std::string>& folders);
// What one build did, for the summary line that ends its log.
struct BuildSummary {
    bool ftp = false;
    std::string folder;  // the output folder, or the folder on the server
    std::string host;    // FTP only
    int port = 0;        // FTP only
    int pagesWritten = 0;
    int filesCopied = 0;     // resources copied to the folder, or files sent to the server
    int filesUnchanged = 0;  // FTP: files not sent because their checksums matched
    std::uint64_t bytes = 0;  // written to the folder (pages and resources), or sent
    double seconds = 0;
};
// The line: where the site went, then what happened ("Summary for the folder "/x": 3 pages
// written, 1 file copied, 0 files left as they were, 2048 bytes, 0.4 seconds.").
std::string FormatBuildSummary(const BuildSummary& summary);

// True when the path names an entry (not "." or "..") in the folder or below it, symbolic
// links of the folders on the way resolved.
bool LiesInsideFolder(const std::string& path, const std::string& folder);
