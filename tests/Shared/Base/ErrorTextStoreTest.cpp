/*
 * Checks the error text kept separately for each thread: how it is set, cleared and read, how
 * exceptions and system error numbers are turned into text, and how the message box shows it.
 * Tests run on one thread share its text, so they set or clear it before reading it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/VeskException.h"

TEST(ErrorTextStore, AThreadThatSetNothingReadsEmpty)
{
    // A new thread is needed, as the main thread may still hold text from another test.
    std::thread([] {
        EXPECT_FALSE(HasErrorText());
        EXPECT_EQ(GetErrorText(), "");
    }).join();
}

TEST(ErrorTextStore, EachThreadKeepsItsOwnText)
{
    SetErrorText("main %d", 1);
    std::string first;
    std::string second;
    std::thread a([&] {
        SetErrorText("worker %s", "a");
        // Yielding between setting and reading gives the other thread a chance to run, which would
        // reveal a shared buffer.
        std::this_thread::yield();
        first = GetErrorText();
    });
    std::thread b([&] {
        SetErrorText("worker %s", "b");
        std::this_thread::yield();
        second = GetErrorText();
    });
    a.join();
    b.join();
    EXPECT_EQ(first, "worker a");
    EXPECT_EQ(second, "worker b");
    EXPECT_EQ(GetErrorText(), "main 1");
}

TEST(ErrorTextStore, EmptyOrNullFormatClears)
{
    const char* empty = "";
    SetErrorText("x");
    SetErrorText(empty);
    EXPECT_FALSE(HasErrorText());
    SetErrorText("x");
    SetErrorText(nullptr);
    EXPECT_FALSE(HasErrorText());
    SetErrorText("x");
    ClearErrorText();
    EXPECT_EQ(GetErrorText(), "");
}

TEST(ErrorTextStore, ExceptionTextIsTakenLiterallyOnOneLine)
{
    // The percent signs must survive, so the message cannot be used as a format.
    const std::runtime_error percent("100%s done %d");
    SetErrorTextFromException(&percent);
    EXPECT_EQ(GetErrorText(), "100%s done %d");

    const CVeskException lines("first\r\nsecond");
    SetErrorTextFromException(&lines);
    // "\r" and "\n" each become one space, hence the two.
    EXPECT_EQ(GetErrorText(), "first  second");

    // Without a message the text stays as it was.
    SetErrorTextFromException(nullptr);
    EXPECT_EQ(GetErrorText(), "first  second");
    const CVeskException empty("");
    SetErrorTextFromException(&empty);
    EXPECT_EQ(GetErrorText(), "first  second");
}

TEST(ErrorTextStore, SystemErrorTexts)
{
    EXPECT_EQ(GetLastErrorText(0), "");
    EXPECT_EQ(GetLastErrorText(2), "No such file or directory (0x2)");
    // A number without a system text gives the bare hexadecimal value: 99999 is 0x1869f.
    EXPECT_EQ(GetLastErrorText(99999), "0x1869f");
    SetErrorTextFromLastError(13);
    EXPECT_EQ(GetErrorText(), "Permission denied (0xd)");
}

TEST(ErrorTextStore, ShowErrorTextFormatsTheCurrentText)
{
    std::string shown;
    SetMessageBoxHook([&](const std::string& text, unsigned, unsigned) {
        shown = text;
        return IDOK;
    });
    SetErrorText("the reason");
    ShowErrorText("Failed: %s");
    EXPECT_EQ(shown, "Failed: the reason");
    // The hook refers to a local variable, so it must be removed before the test ends.
    SetMessageBoxHook(nullptr);
}
