/*
 * Converts between HTML colour texts and COLORREF values. One constant table feeds both the list
 * of names and the parser, so the two cannot drift apart. The parser tries the names first and the
 * hexadecimal form second, and writes the failure colour before either.
 */
#include "Components/Dialogs/HtmlColor.h"

#include <QApplication>
#include <QPalette>
#include <cctype>
#include <cstdio>

#include "Shared/Base/TextTrimPriv.h"

namespace {

struct NamedColour {
    const char* name;
    COLORREF value;
};

// Listed in the picker's order.
constexpr std::array<NamedColour, 16> kNamedColours = {{
    {"aqua", MakeColorRef(0x00, 0xFF, 0xFF)},
    {"black", MakeColorRef(0x00, 0x00, 0x00)},
    {"blue", MakeColorRef(0x00, 0x00, 0xFF)},
    {"fuchsia", MakeColorRef(0xFF, 0x00, 0xFF)},
    {"gray", MakeColorRef(0x80, 0x80, 0x80)},
    {"green", MakeColorRef(0x00, 0x80, 0x00)},
    {"lime", MakeColorRef(0x00, 0xFF, 0x00)},
    {"maroon", MakeColorRef(0x80, 0x00, 0x00)},
    {"navy", MakeColorRef(0x00, 0x00, 0x80)},
    {"olive", MakeColorRef(0x80, 0x80, 0x00)},
    {"purple", MakeColorRef(0x80, 0x00, 0x80)},
    {"red", MakeColorRef(0xFF, 0x00, 0x00)},
    {"silver", MakeColorRef(0xC0, 0xC0, 0xC0)},
    {"teal", MakeColorRef(0x00, 0x80, 0x80)},
    {"yellow", MakeColorRef(0xFF, 0xFF, 0x00)},
    {"white", MakeColorRef(0xFF, 0xFF, 0xFF)},
}};

// Bytes go through unsigned char because std::tolower is undefined for negative values other than
// EOF, which a plain char above 0x7F may give.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

// The array is filled once, on the first call, and keeps the table's order, so position i here is
// entry i there.
const std::array<const char*, 16>& GetHtmlColorNames()
{
    static const std::array<const char*, 16> names = [] {
        std::array<const char*, 16> result{};
        for (size_t i = 0; i < kNamedColours.size(); ++i) {
            result[i] = kNamedColours[i].name;
        }
        return result;
    }();
    return names;
}

bool ParseHtmlColor(std::string_view text, COLORREF& colour, COLORREF failureColour)
{
    colour = failureColour;
    const std::string trimmed = TrimWhiteSpace(text);
    // From here on text views the local copy, which has to stay alive until the last digit is
    // read.
    text = trimmed;
    for (const NamedColour& named : kNamedColours) {
        if (EqualsIgnoringCase(text, named.name)) {
            colour = named.value;
            return true;
        }
    }
    if (text.size() != 7) {
        return false;
    }
    // Blue, green, red: the digits read in this order form the value 0x00BBGGRR.
    const char ordered[6] = {text[5], text[6], text[3], text[4], text[1], text[2]};
    // "#FF8000" is read as the digits 0, 0, 8, 0, F, F and gives 0x000080FF, with red 0xFF in the
    // low byte. "#12345G" gives 5 and still answers true, because the G stops the reading after
    // the first digit.
    COLORREF value = 0;
    for (char c : ordered) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<COLORREF>(digit);
    }
    colour = value;
    return true;
}

// The palette is asked on each call, so a later palette change is followed; it needs a running
// QApplication.
bool ParseHtmlColor(std::string_view text, COLORREF& colour)
{
    const QColor face = QApplication::palette().color(QPalette::Button);
    return ParseHtmlColor(text, colour, MakeColorRef(face.red(), face.green(), face.blue()));
}

std::string ColorToHtml(COLORREF colour)
{
    // Seven characters and the terminating null fit exactly, as each component is masked to two
    // hexadecimal digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRedValue(colour), GetGreenValue(colour),
                  GetBlueValue(colour));
    return text;
}
