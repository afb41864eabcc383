/*
 * Settles the command line first, so that a request it can answer alone ends the program before an
 * application object exists; otherwise runs the application with the first operand as the project
 * path.
 */
#include "App/Frame/VeskApp.h"
#include "Shared/CommandLine/ProgramCommandLine.h"

namespace {

constexpr CommandLineSyntax kSyntax{
    "kestrune", "PROJECT",
    "Kestrune designs, fills, translates, builds and publishes a static website.",
    "PROJECT is the project file (.ksp) to open; without it a new project is started."};

} // namespace

int main(int argc, char** argv)
{
    ProgramCommandLine commandLine;
    int exitStatus = 0;
    if (HandleCommandLine(kSyntax, argc, argv, &commandLine, &exitStatus))
        return exitStatus;
    // QApplication keeps referring to the count and the array, so both must outlive the
    // application object.
    std::vector<char*> qtArgv = MakeArgumentVector(commandLine.qtArguments);
    int qtArgc = static_cast<int>(qtArgv.size()) - 1;
    CVeskApp::PrepareApplication();
    CVeskApp application(qtArgc, qtArgv.data(),
                         commandLine.operands.empty() ? std::string() : commandLine.operands[0]);
    return application.Run();
}
