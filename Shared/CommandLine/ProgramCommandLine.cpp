/*
 * Sorts a program's arguments into Qt options, operands and requests for help or version, and
 * produces the text to print when the program should not run. HandleCommandLine drives it:
 * ParseProgramCommandLine fills the result and picks an action, and for any action but Run
 * AnswerCommandLine supplies the output and the exit status. When the program does run,
 * MakeArgumentVector can turn the collected Qt arguments into the pointer list that an application
 * object takes.
 */
#include "Shared/CommandLine/ProgramCommandLine.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

// Qt's own options that the application object, its window system and its styles read; each
// may also be written with two dashes.
constexpr std::string_view kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "qwindowgeometry", "geometry",
    "qwindowtitle", "title", "qwindowicon", "icon", "plugin", "session", "display", "name",
    "visual", "style", "stylesheet",
};
// These stand alone: the argument after one of them is read as an argument in its own right.
constexpr std::string_view kQtFlags[] = {
    "reverse", "testability", "widgetcount", "nograb", "dograb", "sync",
};
// Written as "-name=value" only.
constexpr std::string_view kQtOptionsWithJoinedValue[] = {"style", "stylesheet", "qmljsdebugger"};

// Compares whole names, so an abbreviation such as "plat" does not match "platform".
bool Contains(const auto& list, std::string_view name)
{
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

} // namespace

ProgramCommandLine ParseProgramCommandLine(const CommandLineSyntax& syntax,
                                           const std::vector<std::string>& arguments)
{
    using Action = ProgramCommandLine::Action;
    ProgramCommandLine result;
    // Slot 0 of an argument list is the program name, so one is put there even when the caller
    // gave no arguments.
    result.qtArguments.push_back(arguments.empty() ? std::string(syntax.program) : arguments[0]);
    // Keeps the first error only; later ones do not replace it.
    const auto fail = [&result](std::string error) {
        if (result.error.empty())
            result.error = std::move(error);
    };
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument counts as an operand. A lone "-" does not: it goes on to the option
        // branch and is reported as unknown.
        if (optionsEnded || argument.empty() || argument[0] != '-') {
            result.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "--version") {
            if (result.action == Action::Run)
                result.action = argument == "--help" ? Action::ShowHelp : Action::ShowVersion;
        } else if (argument == "--webEngineArgs") {
            // Copies from this argument onward, itself included, and stops reading, so a later
            // "--help" or file name has no meaning here.
            result.qtArguments.insert(result.qtArguments.end(), arguments.begin() + i,
                                      arguments.end());
            break;
        } else {
            std::string_view name(argument);
            name.remove_prefix(name.starts_with("--") ? 2 : 1);
            // For "--style=fusion" the name is "style=fusion" and the part before the sign is
            // "style", which may be joined. "-platform=xcb" is not in that list, and its whole
            // text matches no other name, so it is an unknown option.
            const std::size_t equals = name.find('=');
            if (equals != std::string_view::npos &&
                Contains(kQtOptionsWithJoinedValue, name.substr(0, equals))) {
                result.qtArguments.push_back(argument);
            } else if (Contains(kQtFlags, name)) {
                result.qtArguments.push_back(argument);
            } else if (Contains(kQtOptionsWithValue, name)) {
                if (i + 1 == arguments.size()) {
                    fail("option '" + argument + "' needs a value");
                    continue;
                }
                result.qtArguments.push_back(argument);
                // Takes the next argument whatever it looks like, even "--help", and moves i past
                // it so that the loop does not read it as an operand.
                result.qtArguments.push_back(arguments[++i]);
            } else {
                fail("unknown option '" + argument + "'");
            }
        }
    }
    // Reads the first character of operandName, which must therefore be an empty string, not null,
    // for a program without operands.
    const std::size_t maxOperands = syntax.operandName[0] == '\0' ? 0 : 1;
    if (result.operands.size() > maxOperands)
        fail(maxOperands == 0 ? "unexpected argument '" + result.operands[0] + "'"
                              : "more than one " + std::string(syntax.operandName) + " given");
    // Help and version win over mistakes: "--bogus --help" shows the help, although the error text
    // stays set.
    if (result.action == Action::Run && !result.error.empty())
        result.action = Action::UsageError;
    return result;
}

std::string CommandLineUsage(const CommandLineSyntax& syntax)
{
    const std::string program = syntax.program;
    const bool takesOperand = syntax.operandName[0] != '\0';
    std::string usage = "Usage: " + program + " [OPTION]...";
    if (takesOperand)
        usage += " [--] [" + std::string(syntax.operandName) + "]";
    usage += "\n" + std::string(syntax.summary) + "\n";
    if (takesOperand)
        usage += std::string(syntax.operandHelp) + "\n";
    usage += "\n"
             "  --help      show this help and exit\n"
             "  --version   show the version and exit\n";
    if (takesOperand)
        usage += "  --          end the options: the next argument is the " +
                 std::string(syntax.operandName) + ", even one beginning with \"-\"\n";
    usage += "\nQt's own options (such as -platform, -display, -style and -reverse) are accepted\n"
             "too.\n";
    return usage;
}

CommandLineAnswer AnswerCommandLine(const CommandLineSyntax& syntax,
                                    const ProgramCommandLine& commandLine)
{
    using Action = ProgramCommandLine::Action;
    CommandLineAnswer answer;
    switch (commandLine.action) {
    case Action::Run:
        break;
    case Action::ShowHelp:
        answer.out = CommandLineUsage(syntax);
        break;
    case Action::ShowVersion:
        // The version macro must be a string literal, because it is joined to its neighbours at
        // compile time.
        answer.out = std::string(syntax.program) + " " KESTRUNE_VERSION "\n";
        break;
    case Action::UsageError:
        answer.err = std::string(syntax.program) + ": " + commandLine.error + "\n" +
                     CommandLineUsage(syntax);
        // A usage error ends with status 2 and writes to standard error; help and version keep
        // status 0 and use standard output.
        answer.status = 2;
        break;
    }
    return answer;
}

std::vector<char*> MakeArgumentVector(std::vector<std::string>& arguments)
{
    std::vector<char*> vector;
    // The pointers lead into the strings themselves, so changing a string or resizing the vector
    // afterwards can leave them dangling. The closing null is an extra entry: the argument count
    // is the vector's size less one.
    for (std::string& argument : arguments)
        vector.push_back(argument.data());
    vector.push_back(nullptr);
    return vector;
}

bool HandleCommandLine(const CommandLineSyntax& syntax, int argc, char** argv,
                       ProgramCommandLine* commandLine, int* exitStatus)
{
    *commandLine = ParseProgramCommandLine(syntax, std::vector<std::string>(argv, argv + argc));
    // False tells the caller to carry on, and exitStatus is then left unwritten.
    if (commandLine->action == ProgramCommandLine::Action::Run)
        return false;
    const CommandLineAnswer answer = AnswerCommandLine(syntax, *commandLine);
    std::fputs(answer.out.c_str(), stdout);
    std::fputs(answer.err.c_str(), stderr);
    *exitStatus = answer.status;
    return true;
}
