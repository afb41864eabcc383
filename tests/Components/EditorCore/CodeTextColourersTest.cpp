/*
 * Pins down how ColourRow splits rows of markup and log text into colour runs and what it hands on
 * to the next row. Each row goes in with the cookie returned for the row before it, and the blocks
 * that come back are flattened by DumpRuns into a short string to compare with the table. The same
 * call without a block list must give the same cookie. Two smaller tests cover the order
 * AddColourBlock keeps and what an empty row does to the cookie.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Components/EditorCore/CodeTextColourers.h"

namespace {

std::string ColourName(int colour)
{
    // Two colour constants with the same value would be duplicate case labels and stop this from
    // compiling. A colour without a label prints as its number, so it still shows up in a failed
    // comparison.
    switch (colour) {
    case kColourNormalText: return "text";
    case kColourXmlTag: return "tag";
    case kColourXmlComment: return "comment";
    case kColourXmlQuotedValue: return "value";
    case kColourXmlAttribute: return "attr";
    case kColourCdataMarker: return "cdata";
    case kColourLogError: return "error";
    case kColourLogWarning: return "warning";
    case kColourLogLink: return "link";
    default: return std::to_string(colour);
    }
}

// The runs a row is drawn in, as "0-1:tag 1-5:attr": the text before the first block is
// normal text, and of several blocks at one position the last one counts.
std::string DumpRuns(const std::vector<SColourBlock>& blocks, std::size_t rowLength)
{
    std::vector<SColourBlock> drawn;
    if (blocks.empty() || blocks.front().position > 0)
        drawn.push_back({0, kColourNormalText});
    for (const SColourBlock& block : blocks) {
        // Blocks {2, tag}, {2, attr}, {5, text} on a row of 7 come out as "0-2:text 2-5:attr
        // 5-7:text".
        if (!drawn.empty() && drawn.back().position == block.position)
            drawn.back() = block;
        else
            drawn.push_back(block);
    }
    std::string dump;
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        // A run ends where the next one starts, the last at the row's length. A block placed at
        // the row's end would print as an empty run such as "5-5:tag", so the expected strings
        // rule those out too.
        const int end = k + 1 < drawn.size() ? drawn[k + 1].position : static_cast<int>(rowLength);
        if (!dump.empty())
            dump += ' ';
        dump += std::to_string(drawn[k].position) + "-" + std::to_string(end) + ":" +
                ColourName(drawn[k].colour);
    }
    return dump;
}

struct RowCase {
    const char* name;
    int mode;
    std::vector<std::u32string> rows;  // coloured in turn, each starting with the last cookie
    std::vector<std::string> runs;
    // What ColourRow returns for the last row. The kParseModeNone case starts from 0 and expects
    // 2, so that mode does not simply hand its cookie back.
    int endCookie;
};

}  // namespace

TEST(CodeTextColourersTest, TableRowsColouredAndCookiesCarried)
{
    // Positions count characters, not bytes: "<été " is five long, hence "0-5:tag". The XML cases
    // with several rows depend on the carried cookie: "id='1'/>" is coloured as the inside of a
    // tag because "<item" before it left the tag open.
    const RowCase cases[] = {
        {"tag with one double-quoted attribute", kParseModeXml, {U"<a href=\"x\">"},
         {"0-3:tag 3-8:attr 8-11:value 11-12:tag"}, 0},
        {"single-quoted value holding a double quote", kParseModeXml, {U"<a t='5\"'>"},
         {"0-3:tag 3-5:attr 5-9:value 9-10:tag"}, 0},
        {"double-quoted value holding a single quote", kParseModeXml, {U"<a t=\"it's\">b"},
         {"0-3:tag 3-5:attr 5-11:value 11-12:tag 12-13:text"}, 0},
        {"comment over three rows", kParseModeXml, {U"a <!-- one", U"two", U"three --> b"},
         {"0-2:text 2-10:comment", "0-3:comment", "0-9:comment 9-11:text"}, 0},
        {"tag open at the row's end", kParseModeXml, {U"<item", U"id='1'/>"},
         {"0-5:tag", "0-3:tag 3-6:value 6-7:attr 7-8:tag"}, 0},
        {"CDATA markers with a \"<\" inside", kParseModeXml, {U"<![CDATA[a < b]]>", U"c]]>d"},
         {"0-9:cdata 9-11:text 11-13:tag 13-15:attr 15-16:attr 16-17:tag",
          "0-1:text 1-4:cdata 4-5:text"},
         0},
        {"non-ASCII tag name", kParseModeXml, {U"<\u00e9t\u00e9 a=\"1\">"},
         {"0-5:tag 5-7:attr 7-10:value 10-11:tag"}, 0},
        {"log row with a warning and a link", kParseModeLog,
         {U"Build 3 Warning: see {ELEMENT_ID42} now"},
         {"0-8:text 8-22:warning 22-34:link 34-39:warning"}, kLogCookieWarning},
        {"lower-case error marker", kParseModeLog, {U"build error: bad"},
         {"0-6:text 6-16:error"}, kLogCookieError},
        {"both markers, back to the error colour after a link", kParseModeLog,
         {U"Warning: x Error: {ID} y"},
         {"0-11:warning 11-19:error 19-21:link 21-24:error"},
         kLogCookieWarning | kLogCookieError},
        {"each log row starts afresh", kParseModeLog, {U"Error: {x", U"plain"},
         {"0-8:error 8-9:link", "0-5:text"}, 0},
        {"no colouring", kParseModeNone, {U"<a>"}, {"0-3:text"}, 2},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An ASSERT, since the loop below indexes runs by row and would read past its end if a
        // case had fewer runs than rows.
        ASSERT_EQ(c.rows.size(), c.runs.size());
        int cookie = 0;
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            std::vector<SColourBlock> blocks;
            const int withBlocks = ColourRow(c.mode, cookie, c.rows[r], &blocks);
            EXPECT_EQ(DumpRuns(blocks, c.rows[r].size()), c.runs[r]) << "row " << r;
            // The cookie alone, as a view computes it for rows it does not paint.
            EXPECT_EQ(ColourRow(c.mode, cookie, c.rows[r], nullptr), withBlocks) << "row " << r;
            // Moved on after both calls, so that they start from the same cookie.
            cookie = withBlocks;
        }
        EXPECT_EQ(cookie, c.endCookie);
    }
}

TEST(CodeTextColourersTest, BlocksKeepAscendingOrder)
{
    std::vector<SColourBlock> blocks;
    AddColourBlock(blocks, 2, kColourXmlTag);
    AddColourBlock(blocks, 2, kColourXmlAttribute);
    AddColourBlock(blocks, 1, kColourXmlComment);  // before the last block: dropped
    AddColourBlock(blocks, 5, kColourNormalText);
    const std::vector<SColourBlock> expected{
        {2, kColourXmlTag}, {2, kColourXmlAttribute}, {5, kColourNormalText}};
    // Blocks at an equal position are both kept, not merged, which is why DumpRuns has to let the
    // later one win.
    EXPECT_EQ(blocks, expected);
}

TEST(CodeTextColourersTest, EmptyRowsPassTheCookieOn)
{
    for (const int mode : {kParseModeXml, kParseModeLog}) {
        std::vector<SColourBlock> blocks;
        // The cookie mixes an XML bit with a log bit and must come back whole in both modes, even
        // the bit that belongs to the other one. A log row with text in it does drop the earlier
        // state, as the "starts afresh" case above shows.
        EXPECT_EQ(ColourRow(mode, kXmlCookieComment | kLogCookieLink, U"", &blocks),
                  kXmlCookieComment | kLogCookieLink);
        EXPECT_TRUE(blocks.empty());
    }
}
