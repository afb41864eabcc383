#include "Shared/Paths/ProgramFolder.h"

#include <cstdlib>

#include "Platform/SystemInfo.h"
#include "Shared/Paths/PathParts.h"

std::string GetProgramFolder()
{
    if (const char* overridden = std::getenv("KESTRUNE_PROGRAM_FOLDER");
        overridden != nullptr && overridden[0] != '\0')
        return overridden;
    const std::string executable = GetExecutablePath();
    if (executable.empty())
        return {};
    const std::string folder = GetFolderPart(executable);
    if (GetFileNamePart(folder) == "bin") {
        const std::string installed = JoinPath(GetFolderPart(folder), "share/kestrune");
        if (PathExists(installed))
            return installed;
    }
    return folder;
}
