/*
 * Checks how exceptions are worded, passed on and shown: the source location in standard messages,
 * the system error code with its sentence, cutting to a buffer, and the report through a message
 * box. Thrown exceptions are caught and copied by a helper, so that a test can inspect them
 * afterwards. The report test replaces the message box and the resource strings with hooks that
 * record what would be shown.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Shared/Base/VeskException.h"

namespace {

// Takes a plain function pointer, so only lambdas without captures fit. If nothing is thrown the
// test is marked as failed but goes on with an empty exception.
CVeskException Caught(void (*thrower)())
{
    try {
        thrower();
    } catch (const CVeskException& e) {
        return e;
    }
    ADD_FAILURE() << "nothing was thrown";
    return CVeskException("");
}

}  // namespace

TEST(VeskException, StandardMessagesBeginWithTheSourceLocation)
{
    EXPECT_EQ(FormatSourceLocation("Shared/Xml.cpp", 42), "Shared/Xml.cpp(42)");

    const CVeskException args = Caught([] { VESK_CHECK_ARGS(false); });
    const std::string location = FormatSourceLocation(__FILE__, 0);
    // rfind from position 0 matches only at the start, so this tests the prefix. The line number
    // after the bracket is left out, and code above can move freely.
    EXPECT_EQ(args.GetMessage().rfind("tests/Shared/Base/VeskExceptionTest.cpp(", 0), 0u)
        << args.GetMessage();
    EXPECT_TRUE(args.GetMessage().ends_with(") : Invalid arguments passed")) << args.GetMessage();
    EXPECT_EQ(args.GetSystemErrorCode(), 0u);
    EXPECT_EQ(args.GetKind(), 0);

    const CVeskException internal = Caught([] { VESK_THROW_INTERNAL_ERROR(); });
    EXPECT_TRUE(internal.GetMessage().ends_with(
        std::string(" : An internal error has occurred. Please contact us at ") +
        GetSupportEmailAddress()))
        << internal.GetMessage();
    EXPECT_EQ(internal.GetKind(), 0);
}

TEST(VeskException, KindAndCodeArePassedThrough)
{
    const CVeskException e = Caught([] { ThrowVeskException("parse", 0, 1); });
    EXPECT_EQ(e.GetKind(), kVeskExceptionKindNotOneElement);
    EXPECT_EQ(e.GetMessage(), "parse");
}

TEST(VeskException, FullTextAddsTheCodeAndTheSystemSentence)
{
    EXPECT_EQ(CVeskException("Failed").GetFullText(), "Failed");
    // 5 is EIO here; the sentence follows the code without line feeds.
    EXPECT_EQ(CVeskException("Failed", 5).GetFullText(), "Failed (0x5) Input/output error");
    // A code without a system sentence still leaves the space that follows the bracket.
    EXPECT_EQ(CVeskException("Failed", 0xABCDEF).GetFullText(), "Failed (0xabcdef) ");
    EXPECT_EQ(CVeskException("two\nlines", 2).GetFullText(),
              "two lines (0x2) No such file or directory");
}

TEST(VeskException, ErrorMessageIsCutToTheBuffer)
{
    char buffer[8] = "xxxxxxx";
    // An empty message returns false and leaves the buffer as it was.
    EXPECT_FALSE(CVeskException("").GetErrorMessage(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "xxxxxxx");
    // Of the 8 bytes one goes to the terminator, so 7 of the 10 characters remain.
    EXPECT_TRUE(CVeskException("0123456789").GetErrorMessage(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "0123456");
}

TEST(VeskException, ExceptionTextOfAnyException)
{
    EXPECT_EQ(GetExceptionText(nullptr), "");
    const std::runtime_error runtime("disk full");
    EXPECT_EQ(GetExceptionText(&runtime), "disk full");
    const CVeskException withCode("Cannot open", 2);
    EXPECT_EQ(GetExceptionText(&withCode), "Cannot open (0x2) No such file or directory");
    const CVeskException empty("");
    EXPECT_EQ(GetExceptionText(&empty), "");
    EXPECT_EQ(FormatExceptionMessage("[%s]", &runtime), "[disk full]");
    // A null exception gives an empty text, not the format with nothing filled in, "[]".
    EXPECT_EQ(FormatExceptionMessage("[%s]", nullptr), "");
    const CVeskException longText(std::string(2000, 'a'));
    // The text is cut at 1023 characters, here from 2000.
    EXPECT_EQ(GetExceptionText(&longText).size(), 1023u);
}

TEST(VeskException, ReportErrorShowsTheFullTextOrTheResourceString)
{
    std::string shown;
    // Starts at 99 so that the 0 expected below must have come from the hook.
    unsigned shownHelp = 99;
    SetMessageBoxHook([&](const std::string& text, unsigned, unsigned helpId) {
        shown = text;
        shownHelp = helpId;
        return IDOK;
    });
    SetResourceStringHook([](unsigned id) { return "resource " + std::to_string(id); });

    EXPECT_EQ(CVeskException("Broken", 2).ReportError(), IDOK);
    EXPECT_EQ(shown, "Broken (0x2) No such file or directory");
    EXPECT_EQ(shownHelp, 0u);

    // With no text of its own, the exception shows the resource string of the given id, and the
    // same id is handed on as the help id.
    CVeskException("").ReportError(MB_OK, 17);
    EXPECT_EQ(shown, "resource 17");
    EXPECT_EQ(shownHelp, 17u);

    // Both hooks are taken out again; the first refers to locals of this test.
    SetMessageBoxHook(nullptr);
    SetResourceStringHook(nullptr);
}
