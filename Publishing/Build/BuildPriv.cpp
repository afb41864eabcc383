/*
 * Prepares a build's resource and page lists for upload, deletes its temporary resource files and
 * words its closing summary. The steps that tidy targets and sources edit the list in place, and
 * later ones rely on that: a source must be absolute before temporary files are deleted, because
 * the test for lying inside a folder turns down relative paths. The upload steps append to the
 * caller's entry list and leave what is already there.
 */
#include "Publishing/Build/BuildPriv.h"

#include <cinttypes>
#include <optional>

#include "Publishing/Common/PublishingPriv.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/StringFormat.h"

void NormalizeResourceTargets(SiteResourceList& resources)
{
    for (int i = 0; i < resources.GetCount(); ++i) {
        SiteResource& resource = resources.GetAt(i);
        // With the source "/p/img/logo.png", an empty target becomes "logo.png" and the target
        // "img/" becomes "img/logo.png"; any other target is kept as written.
        if (resource.target.empty())
            resource.target = GetFileNamePart(resource.source);
        else if (EndsWithSlash(resource.target))
            resource.target = JoinUrlPath(resource.target, GetFileNamePart(resource.source));
    }
}

void MakeResourceSourcesAbsolute(SiteResourceList& resources, const std::string& projectFolder)
{
    for (int i = 0; i < resources.GetCount(); ++i) {
        SiteResource& resource = resources.GetAt(i);
        if (IsRelativePath(resource.source))
            resource.source = JoinPath(projectFolder, resource.source);
    }
}

bool AddResourceUploadEntries(const SiteResourceList& resources, const std::string& remoteFolder,
                              std::vector<UploadFileEntry>& entries, ResourceCopyCallback refused,
                              void* context)
{
    bool allAdded = true;
    for (int i = 0; i < resources.GetCount(); ++i) {
        const SiteResource& resource = resources.GetAt(i);
        // Sent as it stands, such a target would land wherever its text leads on the server,
        // beside or above the site: the local copy refuses it for the same reason.
        const std::optional<std::vector<std::string>> parts = GetResourceTargetParts(resource);
        // An empty part list is refused too, since the loop below would then leave the bare remote
        // folder as the file's target.
        if (!parts || parts->empty()) {
            if (refused != nullptr)
                refused(ResourceTargetRefusal(resource), resource.id, resource.source, resource.target, context);
            // A refusal costs only this resource its entry; the loop goes on, so the list can be
            // partly filled when the result is false.
            allAdded = false;
            continue;
        }
        std::string target = remoteFolder;
        for (const std::string& part : *parts)
            target = JoinUrlPath(target, part);
        entries.push_back({resource.source, target, resource.binary != 0});
    }
    return allAdded;
}

void AddPageUploadEntries(const GeneratedPages& pages, const std::string& remoteFolder,
                          std::vector<UploadFileEntry>& entries)
{
    for (const GeneratedPage& page : pages) {
        const std::string target = IsAbsoluteUrl(page.target) ? page.target : JoinUrlPath(remoteFolder, page.target);
        entries.push_back({page.outputFile, target, false});
    }
}

bool LiesInsideFolder(const std::string& path, const std::string& folder)
{
    const std::string name = GetFileNamePart(path);
    // Only the parent folder is resolved below, so the last name must be a real entry name:
    // "/out/.." would otherwise pass with the parent "/out" although it names the folder above.
    if (folder.empty() || IsRelativePath(path) || name.empty() || name == "." || name == "..")
        return false;
    const std::optional<std::string> realFolder = ResolveRealFolder(folder);
    const std::optional<std::string> realParent = ResolveRealFolder(GetFolderPart(path));
    // A folder that gives no real path counts as outside, so a caller that deletes leaves the file
    // alone. Because the last name is not resolved, a link is judged by where it stands, not by
    // what it points to.
    return realFolder && realParent && IsInsideFolder(*realParent, *realFolder);
}

void DeleteTemporaryResources(const SiteResourceList& resources, const std::vector<std::string>& folders)
{
    for (int i = 0; i < resources.GetCount(); ++i) {
        const SiteResource& resource = resources.GetAt(i);
        if (resource.temporary == 0)
            continue;
        for (const std::string& folder : folders) {
            if (LiesInsideFolder(resource.source, folder)) {
                (void)TryDeleteFile(resource.source);
                break;
            }
        }
    }
}

std::string FormatBuildSummary(const BuildSummary& summary)
{
    // Only exactly 1 takes the singular, so 0 reads "0 pages written".
    const auto count = [](int number, const char* one, const char* many) {
        return std::to_string(number) + " " + (number == 1 ? one : many);
    };
    std::string where;
    if (summary.ftp) {
        where = FormatString("the server \"%s:%d\", ", summary.host.c_str(), summary.port) +
                (summary.folder.empty() ? std::string("the log-in folder")
                                        : "folder \"" + summary.folder + "\"");
    } else {
        where = "the folder \"" + summary.folder + "\"";
    }
    return "Summary for " + where + ": " +
           count(summary.pagesWritten, "page written", "pages written") + ", " +
           count(summary.filesCopied, summary.ftp ? "file sent" : "file copied",
                 summary.ftp ? "files sent" : "files copied") +
           ", " +
           count(summary.filesUnchanged, "file left as it was", "files left as they were") +
           (summary.ftp ? " (same checksum)" : "") + ", " +
           FormatString("%" PRIu64 " bytes, %.1f seconds.", summary.bytes, summary.seconds);
}
