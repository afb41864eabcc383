/*
 * Derives the data and plug-in folders from an environment variable, the executable's path and
 * what exists on disk. Both folders build on one installation prefix, which is found only for an
 * executable in a folder named "bin". The short plug-in search passes these two folders to the
 * longer one, which makes the choice.
 */
#include "Shared/Paths/ProgramFolder.h"

#include <cstdlib>

#include "Platform/SystemInfo.h"
#include "Shared/Paths/PathParts.h"

namespace {

// Both relative to the installation prefix; the install rules use the same folders.
constexpr const char* kInstalledDataFolder = "share/kestrune";
constexpr const char* kInstalledPlugInFolder = KESTRUNE_PLUGIN_INSTALL_DIR;

// The installation prefix of an executable in <prefix>/bin; empty for any other.
std::string InstallationPrefix(std::string_view executablePath)
{
    if (executablePath.empty())
        return {};
    // "/usr/bin/app" gives the folder "/usr/bin", whose last part is "bin", and so the prefix
    // "/usr".
    const std::string folder = GetFolderPart(executablePath);
    if (GetFileNamePart(folder) != "bin")
        return {};
    return GetFolderPart(folder);
}

} // namespace

std::string GetProgramFolder()
{
    // A variable set to an empty text counts as unset; any other value is returned without looking
    // at the disk.
    if (const char* overridden = std::getenv("KESTRUNE_PROGRAM_FOLDER");
        overridden != nullptr && overridden[0] != '\0')
        return overridden;
    const std::string executable = GetExecutablePath();
    if (executable.empty())
        return {};
    if (const std::string prefix = InstallationPrefix(executable); !prefix.empty()) {
        const std::string installed = JoinPath(prefix, kInstalledDataFolder);
        if (PathExists(installed))
            return installed;
    }
    return GetFolderPart(executable);
}

std::string GetPlugInFolder(std::string_view executablePath)
{
    const std::string prefix = InstallationPrefix(executablePath);
    return prefix.empty() ? std::string() : JoinPath(prefix, kInstalledPlugInFolder);
}

std::string FindPlugInFile(std::string_view relativePath)
{
    return FindPlugInFile(relativePath, GetPlugInFolder(GetExecutablePath()), GetProgramFolder());
}

std::string FindPlugInFile(std::string_view relativePath, std::string_view plugInFolder,
                           std::string_view programFolder)
{
    if (!plugInFolder.empty()) {
        // With an empty folder the join would give the bare relative path, which is looked up in
        // the current directory.
        std::string installed = JoinPath(plugInFolder, relativePath);
        if (PathExists(installed))
            return installed;
    }
    return JoinPath(programFolder, relativePath);
}
