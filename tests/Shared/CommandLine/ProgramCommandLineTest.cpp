// The programs' command line: their own options, Qt's options handed on, the operands, and
// what is printed instead of running.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Shared/CommandLine/ProgramCommandLine.h"

namespace {

// In order: program name, operand name, description and operand help. The operand name also
// appears in messages, as in "more than one PROJECT given".
constexpr CommandLineSyntax kWithOperand{"kestrune", "PROJECT", "Builds sites.",
                                         "PROJECT is the project file."};
// An empty operand name means that the program takes no operands, so the first one given is an
// error.
constexpr CommandLineSyntax kWithout{"pelorin", "", "Checks components.", ""};

// Brackets keep the borders between items visible: {"a b"} gives "[a b]" and {"a", "b"} gives "[a]
// [b]". An empty list gives an empty string.
std::string Join(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : " ") + ("[" + item + "]");
    return text;
}

// Turns the action into a word, so that a failed comparison can be read. The last return covers a
// value outside the enumerators.
const char* ActionName(ProgramCommandLine::Action action)
{
    switch (action) {
    case ProgramCommandLine::Action::Run: return "run";
    case ProgramCommandLine::Action::ShowHelp: return "help";
    case ProgramCommandLine::Action::ShowVersion: return "version";
    case ProgramCommandLine::Action::UsageError: return "usage error";
    }
    return "?";
}

TEST(ProgramCommandLineTest, ReadsOptionsQtOptionsAndOperands)
{
    struct Case {
        const char* what;
        // A reference, which is valid because it is bound to the constants above.
        const CommandLineSyntax& syntax;
        std::vector<std::string> arguments;  // after the program name
        const char* action;
        const char* qt;        // the application object's arguments after the program name
        const char* operands;
        // Can be set although the action is not a usage error: "-x --help" shows help and still
        // records the unknown option.
        const char* error;
    };
    // Qt's options keep their order and their values while operands are picked out from between
    // them, so "-platform offscreen site.ksp" yields two Qt arguments and one operand. A value is
    // taken even if it begins with a dash, and after --webEngineArgs everything is handed on,
    // including the "b" that would otherwise be a second operand. The program's own options need
    // two dashes, so "-help" is unknown. Operands read before an error stay in the result.
    const Case cases[] = {
        {"nothing", kWithOperand, {}, "run", "", "", ""},
        {"a project", kWithOperand, {"site.ksp"}, "run", "", "[site.ksp]", ""},
        {"help", kWithOperand, {"--help"}, "help", "", "", ""},
        {"version after a project", kWithOperand, {"a.ksp", "--version"}, "version", "", "[a.ksp]",
         ""},
        {"the first of help and version wins", kWithOperand, {"--version", "--help"}, "version",
         "", "", ""},
        {"help wins over an unknown option", kWithOperand, {"-x", "--help"}, "help", "", "",
         "unknown option '-x'"},
        {"-- ends the options", kWithOperand, {"--", "--help"}, "run", "", "[--help]", ""},
        {"a project beginning with a dash after --", kWithOperand, {"-style", "fusion", "--", "-a.ksp"},
         "run", "[-style] [fusion]", "[-a.ksp]", ""},
        {"Qt's options with values, flags, two dashes and joined values", kWithOperand,
         {"-platform", "offscreen", "site.ksp", "--display", ":3", "-reverse", "-style=fusion",
          "--qmljsdebugger=port:1"},
         "run", "[-platform] [offscreen] [--display] [:3] [-reverse] [-style=fusion] [--qmljsdebugger=port:1]",
         "[site.ksp]", ""},
        {"a value that begins with a dash", kWithOperand, {"-qwindowtitle", "-x-"}, "run",
         "[-qwindowtitle] [-x-]", "", ""},
        {"the browser engine's arguments go on to the end", kWithOperand,
         {"a.ksp", "--webEngineArgs", "--disable-gpu", "b"}, "run",
         "[--webEngineArgs] [--disable-gpu] [b]", "[a.ksp]", ""},
        {"an unknown option", kWithOperand, {"-x"}, "usage error", "", "", "unknown option '-x'"},
        {"a lone dash", kWithOperand, {"-"}, "usage error", "", "", "unknown option '-'"},
        {"a single-dash help", kWithOperand, {"-help"}, "usage error", "", "",
         "unknown option '-help'"},
        {"a value given to a flag", kWithOperand, {"-reverse=1"}, "usage error", "", "",
         "unknown option '-reverse=1'"},
        {"a Qt option without its value", kWithOperand, {"a.ksp", "-platform"}, "usage error", "",
         "[a.ksp]", "option '-platform' needs a value"},
        {"two projects", kWithOperand, {"a.ksp", "b.ksp"}, "usage error", "", "[a.ksp] [b.ksp]",
         "more than one PROJECT given"},
        {"no operand taken", kWithout, {"a"}, "usage error", "", "[a]", "unexpected argument 'a'"},
        {"Qt's options without operands", kWithout, {"-platform", "xcb"}, "run",
         "[-platform] [xcb]", "", ""},
        {"version without operands", kWithout, {"--version"}, "version", "", "", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The first entry is the program name, which the parser must hand on unread, because Qt's
        // application object expects it there.
        std::vector<std::string> arguments{"/usr/bin/prog"};
        arguments.insert(arguments.end(), test.arguments.begin(), test.arguments.end());
        const ProgramCommandLine result = ParseProgramCommandLine(test.syntax, arguments);
        EXPECT_STREQ(ActionName(result.action), test.action);
        // Fatal, because the next lines read the first element and step past it.
        ASSERT_FALSE(result.qtArguments.empty());
        EXPECT_EQ(result.qtArguments[0], "/usr/bin/prog");
        // The braces build a new vector from the two iterators, leaving out the program name.
        EXPECT_EQ(Join({result.qtArguments.begin() + 1, result.qtArguments.end()}), test.qt);
        EXPECT_EQ(Join(result.operands), test.operands);
        EXPECT_EQ(result.error, test.error);
    }
}

TEST(ProgramCommandLineTest, AnswersHelpVersionAndUsageErrors)
{
    // Parses and answers in one step, with "prog" as the program name. The texts below still say
    // "kestrune" or "pelorin", since they take the name from the syntax and not from the
    // arguments.
    const auto answer = [](const CommandLineSyntax& syntax, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "prog");
        return AnswerCommandLine(syntax, ParseProgramCommandLine(syntax, arguments));
    };

    const CommandLineAnswer help = answer(kWithOperand, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out, CommandLineUsage(kWithOperand));
    EXPECT_TRUE(help.out.starts_with("Usage: kestrune [OPTION]... [--] [PROJECT]\nBuilds sites.\n"
                                     "PROJECT is the project file.\n"))
        << help.out;
    // "--" followed by two spaces is found only in the list of options; the usage line has a
    // single space and a bracket around it.
    for (const char* option : {"--help", "--version", "--  "})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_TRUE(CommandLineUsage(kWithout).starts_with("Usage: pelorin [OPTION]...\nChecks components.\n"));
    // Without operands there is nothing for "--" to set apart, so neither the usage line nor the
    // list mentions it.
    EXPECT_EQ(CommandLineUsage(kWithout).find("--  "), std::string::npos);

    const CommandLineAnswer version = answer(kWithout, {"--version"});
    EXPECT_EQ(version.status, 0);
    // The version macro has to be a string literal, as it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(version.out, "pelorin " KESTRUNE_VERSION "\n");
    EXPECT_EQ(version.err, "");

    const CommandLineAnswer wrong = answer(kWithOperand, {"--bogus"});
    // A usage error goes wholly to the error text with status 2, so a script reading standard
    // output gets nothing from it.
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, "kestrune: unknown option '--bogus'\n" + CommandLineUsage(kWithOperand));

    // A normal run has nothing to print and the same status 0 as help and version. The status
    // alone therefore cannot tell a caller whether to go on; that takes the parsed action.
    const CommandLineAnswer run = answer(kWithOperand, {"site.ksp"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out + run.err, "");
}

} // namespace
