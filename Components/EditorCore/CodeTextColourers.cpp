/*
 * Colours XML or log text one row at a time by appending blocks, each a start position and the
 * colour that begins there. What a row leaves open is returned as a set of bits, the cookie, to be
 * passed in with the next row, so XML rows have to be parsed in order. ColourRow picks the parser
 * by mode, and both parsers use a pending flag that makes the next character start a block in the
 * colour of the current state. With a null block list the same parse yields the cookie alone.
 */
#include "Components/EditorCore/CodeTextColourers.h"

#include <cstddef>

#include "Components/EditorCore/CodeTextRules.h"

namespace {

// `i` must not exceed the row's length: the subtraction is unsigned and would wrap.
bool StartsWithAt(std::u32string_view row, std::size_t i, std::u32string_view marker)
{
    return row.size() - i >= marker.size() && row.substr(i, marker.size()) == marker;
}

// ASCII-only case-insensitive comparison: the log markers are ASCII words.
bool StartsWithNoCaseAt(std::u32string_view row, std::size_t i, std::u32string_view marker)
{
    if (row.size() - i < marker.size())
        return false;
    for (std::size_t k = 0; k < marker.size(); ++k) {
        char32_t c = row[i + k];
        if (c >= U'a' && c <= U'z')
            c -= U'a' - U'A';
        char32_t m = marker[k];
        if (m >= U'a' && m <= U'z')
            m -= U'a' - U'A';
        if (c != m)
            return false;
    }
    return true;
}

// The slash counts as part of the name so that in "</a>" it does not end the name and turn the "a"
// into an attribute.
bool IsTagNameChar(char32_t c)
{
    return IsWordChar(c) || c == U':' || c == U'/';
}

void Add(std::vector<SColourBlock>* blocks, std::size_t position, int colour)
{
    if (blocks != nullptr)
        AddColourBlock(*blocks, static_cast<int>(position), colour);
}

// The order matters because the tag bit stays set while a quoted value is open. CDATA is not
// tested, so its content gets the normal colour.
int XmlStateColour(int cookie)
{
    if ((cookie & kXmlCookieComment) != 0)
        return kColourXmlComment;
    if ((cookie & (kXmlCookieSingleQuote | kXmlCookieDoubleQuote)) != 0)
        return kColourXmlQuotedValue;
    if ((cookie & kXmlCookieTag) != 0)
        return (cookie & kXmlCookiePastTagName) != 0 ? kColourXmlAttribute : kColourXmlTag;
    return kColourNormalText;
}

}  // namespace

// Keeps positions from going backwards: a block that starts before the last one is dropped, while
// one at the same position is appended after it.
void AddColourBlock(std::vector<SColourBlock>& blocks, int position, int colour)
{
    if (blocks.empty() || blocks.back().position <= position)
        blocks.push_back({position, colour});
}

int ParseLineXml(int cookie, std::u32string_view row, std::vector<SColourBlock>* blocks)
{
    constexpr int kQuoted = kXmlCookieSingleQuote | kXmlCookieDoubleQuote;
    bool redefine = true;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const char32_t c = row[i];
        // Closing characters set the flag rather than add a block, so they keep the colour they
        // end. In a tag, the value "c" with its quotes at 5 and 7 gives a quoted block at 5 and
        // the attribute colour from 8.
        if (redefine) {
            Add(blocks, i, XmlStateColour(cookie));
            redefine = false;
        }
        // Quotes open a value only inside a tag; an apostrophe in plain text, a comment or CDATA
        // would otherwise colour everything up to the next one.
        const bool inTagOnly = (cookie & kXmlCookieTag) != 0 &&
                               (cookie & (kXmlCookieComment | kXmlCookieCdata)) == 0;
        if ((cookie & kXmlCookieDoubleQuote) != 0) {
            if (c == U'"') {
                cookie &= ~kXmlCookieDoubleQuote;
                redefine = true;
            }
            continue;
        }
        // A double quote inside a single-quoted value is part of the value.
        if (c == U'"' && inTagOnly && (cookie & kXmlCookieSingleQuote) == 0) {
            Add(blocks, i, kColourXmlQuotedValue);
            cookie |= kXmlCookieDoubleQuote;
            continue;
        }
        if ((cookie & kXmlCookieSingleQuote) != 0) {
            if (c == U'\'') {
                cookie &= ~kXmlCookieSingleQuote;
                redefine = true;
            }
            continue;
        }
        if (c == U'\'' && inTagOnly) {
            Add(blocks, i, kColourXmlQuotedValue);
            cookie |= kXmlCookieSingleQuote;
            continue;
        }
        // Has to come before the test for a plain '<', which would open a tag instead.
        if ((cookie & kQuoted) == 0 && StartsWithAt(row, i, U"<!--")) {
            Add(blocks, i, kColourXmlComment);
            cookie |= kXmlCookieComment;
            continue;
        }
        if ((cookie & kXmlCookieTag) != 0) {
            if (c == U'>') {
                Add(blocks, i, kColourXmlTag);
                cookie &= ~(kQuoted | kXmlCookieTag | kXmlCookiePastTagName);
                redefine = true;
            } else if (!IsTagNameChar(c)) {
                cookie |= kXmlCookiePastTagName;
                redefine = true;
            }
            continue;
        }
        if ((cookie & kXmlCookieComment) != 0) {
            // `i > 1` keeps both look-backs inside the row.
            if (c == U'>' && i > 1 && row[i - 1] == U'-' && row[i - 2] == U'-') {
                cookie &= ~kXmlCookieComment;
                redefine = true;
            }
            continue;
        }
        if (StartsWithAt(row, i, U"<![CDATA[")) {
            Add(blocks, i, kColourCdataMarker);
            cookie |= kXmlCookieCdata;
            redefine = true;
            // The marker has 9 characters; skipping 8 and letting the loop add one lands just
            // behind it, where the pending flag starts the content's colour.
            i += 8;
        } else if ((cookie & kXmlCookieCdata) != 0 && StartsWithAt(row, i, U"]]>")) {
            cookie &= ~kXmlCookieCdata;
            Add(blocks, i, kColourCdataMarker);
            redefine = true;
            i += 2;
        } else if (c == U'<') {
            Add(blocks, i, kColourXmlTag);
            cookie |= kXmlCookieTag;
        }
    }
    return cookie;
}

int ParseLineOutput(int cookie, std::u32string_view row, std::vector<SColourBlock>* blocks)
{
    bool redefine = true;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (redefine) {
            int colour = kColourNormalText;
            if ((cookie & kLogCookieError) != 0)
                colour = kColourLogError;
            else if ((cookie & kLogCookieWarning) != 0)
                colour = kColourLogWarning;
            else if ((cookie & kLogCookieLink) != 0)
                colour = kColourLogLink;
            Add(blocks, i, colour);
            redefine = false;
        }
        // A warning, error or link does not run on into the next row: the incoming bits are
        // cleared at the first character, and the normal block follows the carried-over one at
        // position 0.
        if (i == 0) {
            Add(blocks, 0, kColourNormalText);
            cookie = 0;
        }
        if (StartsWithNoCaseAt(row, i, U"Warning:")) {
            Add(blocks, i, kColourLogWarning);
            cookie |= kLogCookieWarning;
        } else if (StartsWithNoCaseAt(row, i, U"Error:")) {
            Add(blocks, i, kColourLogError);
            cookie |= kLogCookieError;
        } else if (i > 0 && row[i - 1] == U'{') {
            Add(blocks, i, kColourLogLink);
            cookie |= kLogCookieLink;
        } else if ((cookie & kLogCookieLink) != 0 && row.size() - i >= 2 && row[i + 1] == U'}') {
            cookie &= ~kLogCookieLink;
            redefine = true;
        }
    }
    return cookie;
}

int ColourRow(int parseMode, int cookie, std::u32string_view row,
              std::vector<SColourBlock>* blocks)
{
    switch (parseMode) {
    case kParseModeXml: return ParseLineXml(cookie, row, blocks);
    case kParseModeLog: return ParseLineOutput(cookie, row, blocks);
    // Other modes add no blocks and return the same cookie whatever the row holds.
    default: return 2;
    }
}
