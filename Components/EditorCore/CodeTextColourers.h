// The editor's syntax colourers: per row, the colour blocks of the XML source and build-log
// modes and the parse cookie carried to the next row.
//
// A colourer sees one row at a time. Its state at the row's end (the cookie) is what the next
// row starts with, so a view caches one cookie per row and re-parses only the rows it paints.
// Rows are code points; block positions are code-point indexes within the row.
#pragma once

#include <string_view>
#include <vector>

// Colour indexes: the view maps each to a colour and a font; any other index is drawn red.
constexpr int kColourBeyondText = 0;
constexpr int kColourTextBackground = 1;
constexpr int kColourNormalText = 2;
constexpr int kColourSelectionMargin = 3;
constexpr int kColourSelectionBackground = 4;
constexpr int kColourSelectedText = 5;
constexpr int kColourXmlTag = 6;
constexpr int kColourXmlComment = 7;
constexpr int kColourXmlQuotedValue = 10;
constexpr int kColourXmlAttribute = 11;
constexpr int kColourCdataMarker = 18;
constexpr int kColourLogError = 19;
constexpr int kColourLogWarning = 20;
constexpr int kColourLogLink = 21;

// Parse modes of a view.
constexpr int kParseModeNone = 0;
constexpr int kParseModeXml = 1;
constexpr int kParseModeLog = 2;

// Cookie bits of the XML colourer.
constexpr int kXmlCookieSingleQuote = 0x02;
constexpr int kXmlCookieComment = 0x04;
constexpr int kXmlCookieDoubleQuote = 0x08;
constexpr int kXmlCookieTag = 0x10;
constexpr int kXmlCookiePastTagName = 0x20;
constexpr int kXmlCookieCdata = 0x40;
// Cookie bits of the log colourer.
constexpr int kLogCookieWarning = 0x80;
constexpr int kLogCookieError = 0x100;
constexpr int kLogCookieLink = 0x200;

// One colour block: from `position` on (up to the next block, the last to the row's end) the
// row is drawn in `colour`.
struct SColourBlock {
    int position;
    int colour;
    bool operator==(const SColourBlock&) const = default;
};

// Adds a block unless the last one lies after `position`. Blocks at one position may pile
// up; the last of them is the one drawn.
void AddColourBlock(std::vector<SColourBlock>& blocks, int position, int colour);

// The XML colourer: tags, attributes, quoted values, comments and CDATA markers; the content
// of a CDATA section is normal text. Blocks are appended when `blocks` is given; the result is
// the row's end cookie.
int ParseLineXml(int cookie, std::u32string_view row, std::vector<SColourBlock>* blocks);

// The build-log colourer: "Warning:" and "Error:" (any case, anywhere in the row) colour the
// rest of the row, and the text between "{" and "}" is a link. The state starts afresh on
// every non-empty row; an empty row passes the cookie on.
int ParseLineOutput(int cookie, std::u32string_view row, std::vector<SColourBlock>* blocks);

// The colourer of the parse mode; mode 0 adds no block and answers 2.
int ColourRow(int parseMode, int cookie, std::u32string_view row,
              std::vector<SColourBlock>* blocks);
