/*
 * Handles the command line first, which may end the program with its own exit status; otherwise
 * starts the checker application with the arguments set aside for Qt.
 */
#include "Pelorin/ComponentCheckerApp.h"
#include "Shared/CommandLine/ProgramCommandLine.h"

namespace {

constexpr CommandLineSyntax kSyntax{
    "pelorin", "",
    "Pelorin checks that the libraries, data files, plug-ins and fonts Kestrune needs are\n"
    "installed; it ends by itself when they are, and shows what is missing when they are not.",
    ""};

} // namespace

int main(int argc, char** argv)
{
    ProgramCommandLine commandLine;
    int exitStatus = 0;
    if (HandleCommandLine(kSyntax, argc, argv, &commandLine, &exitStatus))
        return exitStatus;
    std::vector<char*> qtArgv = MakeArgumentVector(commandLine.qtArguments);
    CComponentCheckerApp application;
    // The count passed on leaves out the last entry of the vector.
    return application.InitInstance(static_cast<int>(qtArgv.size()) - 1, qtArgv.data());
}
