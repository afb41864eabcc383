/*
 * Rewrites the relative file paths in a project document when its folder changes, so that they
 * keep naming the same files. A walk over the tree picks the elements and attributes listed in a
 * table, and each plain path found there is resolved against the old folder and expressed again
 * from the new one.
 */
#include "Publishing/Common/ProjectPaths.h"

#include <filesystem>
#include <strings.h>

#include "Shared/Base/DirUtils.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/Xml/Xml.h"

namespace {

namespace fs = std::filesystem;

struct PathAttribute {
    const char* element;
    const char* attribute;
};

// An element may have several rows, so the callback goes on through the table after a match.
constexpr PathAttribute kPathAttributes[] = {
    {"kx:resource", "source"},
    {"kx:query", "source"},
    {"kx:bitmap-text", "image-left"},
    {"kx:bitmap-text", "image-middle"},
    {"kx:bitmap-text", "image-right"},
};

// A data-source name of an ODBC query is a name, not a file.
bool HoldsFilePath(const CXmlNode& element, const char* name)
{
    if (std::string(name) != "kx:query")
        return true;
    return strcasecmp(XmlGetAttribute(element, "table-type").c_str(), "ADO") == 0;
}

int RebaseCallback(const CXmlNode& node, void* context)
{
    if (node.GetNodeType() != kXmlNodeElement)
        return 0;
    // The cast must match the pair that RebaseProjectPaths passes: old folder first, new folder
    // second.
    const auto& folders = *static_cast<const std::pair<std::string, std::string>*>(context);
    const std::string name = node.GetNodeName();
    for (const PathAttribute& entry : kPathAttributes) {
        if (name != entry.element || !HoldsFilePath(node, entry.element))
            continue;
        const std::string value = XmlGetAttribute(node, entry.attribute);
        // An expression is worked out by the build; only written paths are files.
        if (value.empty() || IsExpressionValue(value))
            continue;
        const std::string rebased = RebaseProjectPath(value, folders.first, folders.second);
        if (rebased != value)
            XmlSetAttribute(node, entry.attribute, rebased);
    }
    return 0;
}

// The folder in its plain form: "." and ".." resolved, no separator at the end.
fs::path NormalFolder(const std::string& folder)
{
    fs::path normal = fs::path(ConvertToForwardSlashes(folder)).lexically_normal();
    // "/site/" ends in an empty part, which would spoil the part-by-part comparison, so its parent
    // "/site" is taken. The root "/" has no relative part and is kept.
    if (!normal.has_filename() && normal.has_relative_path())
        normal = normal.parent_path();
    return normal;
}

} // namespace

std::string RebaseProjectPath(const std::string& path, const std::string& oldFolder,
                              const std::string& newFolder)
{
    const std::string written = ConvertToForwardSlashes(path);
    // Absolute paths, and calls that lack either folder, get their text back untouched, with its
    // own separators.
    if (path.empty() || !IsRelativePath(written) || oldFolder.empty() || newFolder.empty())
        return path;
    const fs::path from = NormalFolder(oldFolder);
    const fs::path to = NormalFolder(newFolder);
    if (from == to)
        return path;
    const fs::path file = (from / written).lexically_normal();
    // Folders that meet only at the root share nothing a copy could move along with.
    auto fileParts = file.begin();
    auto toParts = to.begin();
    // The root counts as one shared part. Going from "/home/a/site" to "/home/a/copy", "x.png"
    // shares "/", "home" and "a", which makes 3, and becomes "../site/x.png"; a file under "/data"
    // would share only "/" and get its absolute path.
    int shared = 0;
    for (; fileParts != file.end() && toParts != to.end() && *fileParts == *toParts;
         ++fileParts, ++toParts) {
        ++shared;
    }
    if (shared <= 1)
        return file.string();
    return file.lexically_relative(to).string();
}

void RebaseProjectPaths(const CXmlNode& root, const std::string& oldFolder,
                        const std::string& newFolder)
{
    if (root.IsNull())
        return;
    std::pair<std::string, std::string> folders(oldFolder, newFolder);
    XmlWalk(root, &folders, RebaseCallback);
}
