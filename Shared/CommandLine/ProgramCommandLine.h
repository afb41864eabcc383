// The command line of the project's programs, read before the application object is made so
// that --help and --version work without a display: the programs' own options, Qt's own
// options (handed on to the application object) and the arguments that are no options.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What a program accepts and says about itself.
struct CommandLineSyntax {
    const char* program;      // "kestrune"
    const char* operandName;  // "PROJECT"; empty for a program that takes no arguments
    const char* summary;      // what the program does, one sentence
    const char* operandHelp;  // what the operand is; empty for none
};

struct ProgramCommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, UsageError };
    Action action = Action::Run;
    // The program name followed by Qt's own options with their values, in their order: the
    // argument list for the application object.
    std::vector<std::string> qtArguments;
    // The arguments that are no options, in their order.
    std::vector<std::string> operands;
    // For a usage error: what was wrong, one line.
    std::string error;
};

// "--help" and "--version" ask for the text and the end (the first of them wins); "--" ends
// the options; "--webEngineArgs" passes itself and everything after it to the browser engine.
// Any other argument that begins with "-" and is not one of Qt's options, an option of Qt
// without its value, or more operands than the program takes (one, or none without an
// operand name) is a usage error.
ProgramCommandLine ParseProgramCommandLine(const CommandLineSyntax& syntax,
                                           const std::vector<std::string>& arguments);

// The texts a program prints instead of running, and its exit status.
struct CommandLineAnswer {
    std::string out;  // for standard output
    std::string err;  // for standard error
    int status = 0;
};
std::string CommandLineUsage(const CommandLineSyntax& syntax);
CommandLineAnswer AnswerCommandLine(const CommandLineSyntax& syntax,
                                    const ProgramCommandLine& commandLine);

// The arguments as a C argument list ending with a null pointer, over the strings, which must
// outlive it.
std::vector<char*> MakeArgumentVector(std::vector<std::string>& arguments);

// What `main` does first: reads the command line; for --help, --version or a usage error
// prints the answer and gives the exit status to end with, else nothing.
bool HandleCommandLine(const CommandLineSyntax& syntax, int argc, char** argv,
                       ProgramCommandLine* commandLine, int* exitStatus);
