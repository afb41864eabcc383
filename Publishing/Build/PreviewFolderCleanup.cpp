/*
 * Clears a preview folder of files the current build does not account for. It first gathers the
 * normalised paths of the pages and resource copies, then either walks the folder and deletes
 * everything else, or goes through the checksum records and deletes only the stale files they
 * name. Paths are compared as text, so the folder must be spelled the same way here as in the
 * pages' output paths.
 */
#include "Publishing/Build/PreviewFolderCleanup.h"

#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "Publishing/Build/BuildPriv.h"
#include "Publishing/Upload/UploadResources.h"

namespace {

namespace fs = std::filesystem;

// Works on the text alone, without looking at the disk: "/out/a/../b.html" becomes "/out/b.html".
// Both sides of a comparison must go through it, or two spellings of one file would not match.
std::string Normal(const std::string& path)
{
    return fs::path(path).lexically_normal().string();
}

// Every file the build writes into the folder: its pages and its resources' copies.
std::set<std::string> WrittenFiles(const std::string& folder, const GeneratedPages& pages,
                                   const SiteResourceList& resources)
{
    std::set<std::string> written;
    for (const GeneratedPage& page : pages)
        written.insert(Normal(page.outputFile));
    for (int i = 0; i < resources.GetCount(); ++i) {
        const std::optional<std::vector<std::string>> parts =
            GetResourceTargetParts(resources.GetAt(i));
        if (!parts)
            continue;
        fs::path destination(folder);
        for (const std::string& part : *parts)
            destination /= part;
        written.insert(Normal(destination.string()));
    }
    return written;
}

// Removes the folders below `folder` that hold nothing, deepest first; true when `folder`
// itself is left empty.
bool RemoveEmptyFolders(const fs::path& folder)
{
    std::error_code error;
    bool empty = true;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // The recursion comes last in this test, so that it does not enter a link to a folder
        // elsewhere.
        if (entry->is_directory(error) && !entry->is_symlink(error) &&
            RemoveEmptyFolders(entry->path())) {
            fs::remove(entry->path(), error);
            if (!error)
                continue;
        }
        empty = false;
    }
    // After an error the listing may be incomplete, so the folder is reported as not empty and its
    // parent keeps it.
    return empty && !error;
}

void RemoveUnwritten(const std::string& folder, const std::set<std::string>& written)
{
    std::error_code error;
    // Deletion waits until the walk is over, because changing a tree under its iterator leaves
    // open which entries it still visits.
    std::vector<fs::path> stale;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // Links are removed, never followed.
        if (entry->is_directory(error) && !entry->is_symlink(error))
            continue;
        if (written.count(Normal(entry->path().string())) == 0)
            stale.push_back(entry->path());
    }
    for (const fs::path& file : stale)
        fs::remove(file, error);
    // The result is ignored: the preview folder itself stays even when nothing is left in it.
    RemoveEmptyFolders(folder);
}

void RemoveRecorded(const std::string& folder, const std::set<std::string>& written,
                    const CrcInfo& records)
{
    for (const auto& [name, record] : records.records) {
        const std::string path = Normal(record.outputPath);
        if (record.outputPath.empty() || written.count(path) != 0 ||
            !LiesInsideFolder(path, folder))
            continue;
        std::error_code error;
        // The status is taken without following links, so a link at a recorded path is left in
        // place, as is a folder.
        if (fs::is_regular_file(fs::symlink_status(path, error)))
            fs::remove(path, error);
    }
}

}  // namespace

void RemoveStalePreviewFiles(const std::string& folder, PreviewCleanup rule,
                             const GeneratedPages& pages, const SiteResourceList& resources,
                             const CrcInfo& records)
{
    if (rule == PreviewCleanup::None || folder.empty())
        return;
    const std::set<std::string> written = WrittenFiles(folder, pages, resources);
    if (rule == PreviewCleanup::Unwritten)
        RemoveUnwritten(folder, written);
    else
        RemoveRecorded(folder, written, records);
}
