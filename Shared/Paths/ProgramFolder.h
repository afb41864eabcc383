// Where the program's data files and plug-ins lie: the one rule for every program of the
// project.
#pragma once

#include <string>
#include <string_view>

// $KESTRUNE_PROGRAM_FOLDER, else <prefix>/share/kestrune when installed, else the folder of
// the executable.
std::string GetProgramFolder();

// The installed plug-in folder of an executable that lies in <prefix>/bin:
// <prefix>/lib/kestrune (whether it exists or not); empty for an executable elsewhere.
std::string GetPlugInFolder(std::string_view executablePath);

// The file of a plug-in given relative to the plug-in folders: the one in the installed
// plug-in folder when it is there, else the one in the program folder (where build trees and
// older installations keep plug-ins). The program folder's path when neither holds it.
std::string FindPlugInFile(std::string_view relativePath);
std::string FindPlugInFile(std::string_view relativePath, std::string_view plugInFolder,
                           std::string_view programFolder);
