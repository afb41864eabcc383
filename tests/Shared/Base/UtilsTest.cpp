/*
 * Checks the shared helpers against tables and known values: variant conversion, splitting, bit
 * reflection, CRC-32, the system version text and the hook behind ShellOpen. The CRC is compared
 * both with fixed vectors and with zlib on random buffers; the generator has a fixed seed, so a
 * failure repeats. The hook is state shared beyond its test, which therefore removes it at the
 * end.
 */
#include <gtest/gtest.h>

#include <random>
#include <zlib.h>

#include "Platform/SystemInfo.h"
#include "Shared/Base/Utils.h"
#include "Shared/Base/VeskException.h"

TEST(Utils, VariantConversions)
{
    struct Case {
        const char* name;
        Variant value;
        int stringResult;
        std::string text;
        int intResult;
        int number;
    };
    // true becomes -1, not 1. Text converts by its leading number, so "42abc" gives 42, and text
    // without one gives 0 but still counts as converted.
    const Case cases[] = {
        {"true", true, 1, "-1", 1, -1},
        {"false", false, 1, "0", 1, 0},
        {"negative int", std::int32_t{-5}, 1, "-5", 1, -5},
        {"digits then letters", std::string("42abc"), 1, "42abc", 1, 42},
        {"letters", std::string("abc"), 1, "abc", 1, 0},
        {"blanks and sign", std::string("  -7x"), 1, "  -7x", 1, -7},
        {"double is not converted", 2.5, 0, "unchanged", 0, 1234},
        {"empty is not converted", std::monostate{}, 0, "unchanged", 0, 1234},
    };
    for (const Case& c : cases) {
        // These start values show whether a refused conversion, which returns 0, wrote to its
        // output.
        std::string text = "unchanged";
        int number = 1234;
        EXPECT_EQ(VariantToString(c.value, &text), c.stringResult) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(VariantToInt(c.value, &number), c.intResult) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
}

TEST(Utils, SplitAtDelimiters)
{
    using Parts = std::vector<std::string>;
    struct Case {
        const char* text;
        const char* delimiters;
        Parts parts;
    };
    // A delimiter before or after text adds no empty part, but the gap in "a,,b" is kept.
    // Delimiters alone, "," or ",,", give one empty part; empty text or an empty delimiter set
    // gives none.
    const Case cases[] = {
        {"a,b", ",", {"a", "b"}},
        {",a", ",", {"a"}},
        {"a,", ",", {"a"}},
        {"a,,b", ",", {"a", "", "b"}},
        {",", ",", {""}},
        {",,", ",", {""}},
        {"a", ",", {"a"}},
        {"   ", ",", {"   "}},
        {"a;b,c", ";,", {"a", "b", "c"}},
        {"", ",", {}},
        {"a,b", "", {}},
        {"/home/u/site/", "/\\", {"home", "u", "site"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitAtDelimiters(c.text, c.delimiters), c.parts)
            << "\"" << c.text << "\" at \"" << c.delimiters << "\"";
}

TEST(Utils, ReflectBits)
{
    // Within 8 bits, bit 0 moves to bit 7: 1 becomes 128. Bits above the count are dropped, and a
    // count of zero or less gives 0.
    EXPECT_EQ(ReflectBits(1, 8), 128u);
    EXPECT_EQ(ReflectBits(0xFFFF, 4), 15u);
    EXPECT_EQ(ReflectBits(1, 32), 0x80000000u);
    EXPECT_EQ(ReflectBits(0xFF, 0), 0u);
    EXPECT_EQ(ReflectBits(0xFF, -3), 0u);
}

TEST(Utils, Crc32StandardVectors)
{
    EXPECT_EQ(Crc32String("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32String("abc"), 0x352441C2u);
    EXPECT_EQ(Crc32("\0", 1), 0xD202EF8Du);
    EXPECT_THROW(Crc32String(""), CVeskException);
    EXPECT_THROW(Crc32(nullptr, 4), CVeskException);
    EXPECT_THROW(Crc32("abc", 0), CVeskException);
}

TEST(Utils, Crc32MatchesZlibOnRandomBuffers)
{
    std::mt19937 random(20261217);
    for (int round = 0; round < 50; ++round) {
        // The length runs from 1 to 5000, since Crc32 throws on zero bytes.
        std::vector<unsigned char> bytes(1 + random() % 5000);
        for (auto& b : bytes)
            b = static_cast<unsigned char>(random());
        const auto expected = static_cast<std::uint32_t>(crc32(0L, bytes.data(), bytes.size()));
        EXPECT_EQ(Crc32(bytes.data(), bytes.size()), expected);
        // Continuing over two halves gives the same CRC as one pass.
        const size_t half = bytes.size() / 2;
        // For a one-byte buffer half is 0, so Crc32Append has to accept an empty run and leave the
        // CRC as it was.
        EXPECT_EQ(Crc32Append(Crc32Append(0, bytes.data(), half), bytes.data() + half,
                              bytes.size() - half),
                  expected);
    }
}

TEST(Utils, VersionTextNamesTheSystemAndKernel)
{
    const std::string text = GetWindowsVersionText();
    EXPECT_FALSE(text.empty());
    const std::string kernel = GetKernelRelease();
    if (!kernel.empty()) {
        EXPECT_NE(text.find("(" + kernel + ")"), std::string::npos) << text;
    }
}

TEST(Utils, ShellOpenGoesThroughTheInstalledHook)
{
    // With no hook installed the result is 0.
    EXPECT_EQ(ShellOpen(nullptr, "/tmp/page.htm", 1), 0);
    std::string opened;
    SetShellOpenHook([&](void*, const std::string& target, int) {
        opened = target;
        return 33;
    });
    EXPECT_EQ(ShellOpen(nullptr, "mailto:someone@example.org", 1), 33);
    EXPECT_EQ(opened, "mailto:someone@example.org");
    // The hook holds a reference to the local string opened and must be gone before that string
    // is.
    SetShellOpenHook(nullptr);
}
