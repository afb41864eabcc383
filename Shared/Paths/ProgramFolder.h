// Where the program's data files and plug-ins lie: the one rule for every program of the
// project.
#pragma once

#include <string>

// $KESTRUNE_PROGRAM_FOLDER, else <prefix>/share/kestrune when installed, else the folder of
// the executable.
std::string GetProgramFolder();
