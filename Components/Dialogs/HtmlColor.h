// HTML colour texts (one of the sixteen HTML colour names, or "#RRGGBB") and colour values.
//
// A colour value keeps the byte order 0x00BBGGRR: red in the low byte. Reading "#RRGGBB"
// depends on that order (see ParseHtmlColor).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using COLORREF = std::uint32_t;

constexpr COLORREF MakeColorRef(unsigned red, unsigned green, unsigned blue)
{
    return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}
constexpr unsigned GetRedValue(COLORREF colour) { return colour & 0xFFu; }
constexpr unsigned GetGreenValue(COLORREF colour) { return (colour >> 8) & 0xFFu; }
constexpr unsigned GetBlueValue(COLORREF colour) { return (colour >> 16) & 0xFFu; }

// The sixteen HTML colour names, in the order in which the colour picker lists them.
const std::array<const char*, 16>& GetHtmlColorNames();

// Sets `colour` to `failureColour`, then reads the text trimmed of white space: a colour name
// (any case) gives its value; a text of exactly seven characters is read as "#RRGGBB"
// without looking at its first character, taking the digits in the order of characters
// 6, 7, 4, 5, 2, 3 as one hexadecimal number and stopping at the first character that is
// not a hexadecimal digit. Any other text answers false and leaves `failureColour`.
bool ParseHtmlColor(std::string_view text, COLORREF& colour, COLORREF failureColour);
// The same, failing with the button-face colour of the application's palette.
bool ParseHtmlColor(std::string_view text, COLORREF& colour);

// "#RRGGBB" in upper-case hexadecimal.
std::string ColorToHtml(COLORREF colour);
