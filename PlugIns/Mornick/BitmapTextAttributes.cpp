/*
 * Turns the host's name and value pairs into a style, a text and an output path.
 * ParsePlugInAttributes sets the defaults and hands each pair to CAttributeReader::Read, which
 * picks the field by name and leaves the value to a helper for flags, colours, margins or words.
 * Bad values are reported through the reporter and reading goes on. A name that Read does not know
 * goes to the pass-through list, which ends up in the image markup.
 */
#include "PlugIns/Mornick/BitmapTextAttributes.h"

#include <cctype>
#include <climits>
#include <iconv.h>

#include "PlugIns/Mornick/PlugInReporter.h"

namespace {

// A fixed set, so the result does not change with the locale as that of isspace can.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view value)
{
    while (!value.empty() && IsBlank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && IsBlank(value.back()))
        value.remove_suffix(1);
    return value;
}

// The value's leading decimal integer after blanks and a sign, as atoi reads it; 0 when
// there is none. Out-of-range numbers are held at the ends of int.
int LeadingInteger(std::string_view value)
{
    // Text after the digits is ignored: "12px" gives 12, and "abc" gives 0, which callers cannot
    // tell from a written 0.
    std::size_t i = 0;
    while (i < value.size() && IsBlank(value[i]))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    long long number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = number * 10 + (value[i] - '0');
        // Held at 2147483648, one above INT_MAX, so that a long run of digits cannot overflow and
        // "-2147483648" still comes out exactly. Without a minus sign the last test lowers it to
        // 2147483647.
        if (number > static_cast<long long>(INT_MAX) + 1)
            number = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        number = -number;
    if (number > INT_MAX)
        number = INT_MAX;
    return static_cast<int>(number);
}

// iconv's name of a Windows code page: "CP<number>", except for the Windows numbers of the
// ISO, KOI8 and Unicode charsets, which iconv knows by their own names.
std::string IconvCodePageName(int codePage)
{
    // The ISO numbers run in step with the parts: 28592 - 28590 = 2 gives "ISO-8859-2". Parts 13
    // and 15 lie outside this range and are listed below.
    if (codePage >= 28591 && codePage <= 28599)
        return "ISO-8859-" + std::to_string(codePage - 28590);
    switch (codePage) {
    case 28603: return "ISO-8859-13";
    case 28605: return "ISO-8859-15";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 65000: return "UTF-7";
    case 65001: return "UTF-8";
    default: return "CP" + std::to_string(codePage);
    }
}

// Whether iconv knows the number as a Windows code page.
bool IsKnownCodePage(int codePage)
{
    const std::string name = IconvCodePageName(codePage);
    // Opened just to see whether iconv accepts the name; no text is converted here.
    iconv_t converter = iconv_open("UTF-8", name.c_str());
    // iconv_open signals failure with -1 cast to its handle type, not with null.
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(converter);
    return true;
}

// Empty is kept apart from Bad because an empty flag leaves the field alone without a warning.
enum class FlagValue { Empty, Yes, No, Bad };

// The value is not trimmed and numbers are not flags, so " yes" and "1" are both Bad.
FlagValue ReadFlagWord(std::string_view value)
{
    if (value.empty())
        return FlagValue::Empty;
    if (EqualsNoCase(value, "true") || EqualsNoCase(value, "yes"))
        return FlagValue::Yes;
    if (EqualsNoCase(value, "false") || EqualsNoCase(value, "no"))
        return FlagValue::No;
    return FlagValue::Bad;
}

// One row of a lookup table; several words may share a value, as "center" and "middle" do for
// valign.
struct WordValue {
    const char* word;
    int value;
};

// The value of the word that equals `value` regardless of case; false when none does.
template <std::size_t N>
bool LookUpWord(const WordValue (&words)[N], std::string_view value, int* result)
{
    // `*result` is written on a match alone, so a caller's field keeps its value when the word is
    // unknown.
    for (const WordValue& entry : words) {
        if (EqualsNoCase(value, entry.word)) {
            *result = entry.value;
            return true;
        }
    }
    return false;
}

// The empty word has a row of its own, so antialias="" means 2, the same as "low". This works
// because Read looks the word up directly; ReadWord would return early on an empty value.
constexpr WordValue kAntialiasWords[] = {
    {"none", 1}, {"", 2}, {"low", 2}, {"high", 4}, {"very high", 8},
};
constexpr WordValue kAlignWords[] = {{"center", 1}, {"left", 0}, {"right", 2}};
constexpr WordValue kValignWords[] = {{"top", 0}, {"center", 1}, {"middle", 1}, {"bottom", 2}};
// These numbers go through IconvCodePageName like typed ones: "Cyrillic ISO" gives 28595, hence
// "ISO-8859-5".
constexpr WordValue kCodePageNames[] = {
    {"Western Europesn Windows", 1252}, {"Western Europesn ISO", 28591},
    {"Central Europesn Windows", 1250}, {"Central Europesn ISO", 28592},
    {"Cyrillic Windows", 1251},         {"Cyrillic ISO", 28595},
};

struct NamedColor {
    const char* name;
    ColorRef color;
};

// Colours are 0xBBGGRR, with red in the lowest byte: Red is 0x0000FF and Blue is 0xFF0000.
// ParseColor builds the same order from hexadecimal text.
constexpr NamedColor kColorNames[] = {
    {"Aqua", 0xFFFF00},   {"Black", 0x000000}, {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF},
    {"Gray", 0x808080},   {"Green", 0x008000}, {"Lime", 0x00FF00},   {"Maroon", 0x000080},
    {"Navy", 0x800000},   {"Olive", 0x008080}, {"Purple", 0x800080}, {"Red", 0x0000FF},
    {"Silver", 0xC0C0C0}, {"Teal", 0x808000},  {"White", 0xFFFFFF},  {"Yellow", 0x00FFFF},
};

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Negative, so that it cannot be mistaken for the digit 0.
    return -1;
}

// Reads one attribute into the style; false when its value cannot be read, after which the
// caller warns. `handled` tells whether the name is one the plug-in reads.
class CAttributeReader {
public:
    // The pointers are dereferenced at once and kept as references, so none may be null and their
    // targets must outlive the reader.
    CAttributeReader(const CPlugInReporter& reporter, BitmapTextStyle* style, std::string* output,
                     std::string* text)
        : m_reporter(reporter), m_style(*style), m_output(*output), m_text(*text)
    {
    }

    // False when the name is not one the plug-in reads.
    bool Read(const std::string& name, const std::string& value);

private:
    void ReadFlag(const std::string& name, const std::string& value, int* flag, bool badClears);
    void ReadColor(const std::string& name, const std::string& value, ColorRef* color);
    void ReadMargin(const std::string& name, const std::string& value, int* margin);
    template <std::size_t N>
    void ReadWord(const WordValue (&words)[N], const std::string& name, const std::string& value,
                  int* field);

    const CPlugInReporter& m_reporter;
    BitmapTextStyle& m_style;
    std::string& m_output;
    std::string& m_text;
};

bool CAttributeReader::Read(const std::string& name, const std::string& value)
{
    // Names are compared with case, so "Width" is not read here and passes through to the markup.
    if (name == "width") {
        if (value.empty()) {
            // An empty width withdraws one given earlier and is no error; zero, a negative number
            // or text also withdraws it, but with a warning.
            m_style.widthGiven = 0;
        } else if (const int width = LeadingInteger(value); width > 0) {
            m_style.width = width;
            m_style.widthGiven = 1;
        } else {
            m_style.widthGiven = 0;
            m_reporter.AttributeWarning(name);
        }
    } else if (name == "width-fixed") {
        // Accepted for older layouts; the width alone decides.
    } else if (name == "antialias") {
        if (!LookUpWord(kAntialiasWords, value, &m_style.supersamplingFactor)) {
            // An unknown word falls back to 1, the value of "none", and not to an earlier setting.
            m_style.supersamplingFactor = 1;
            m_reporter.AttributeWarning(name);
        }
    } else if (name == "transparent") {
        // The one flag that a bad value clears: transparent="1" warns and sets 0, while
        // true-color="1" warns and leaves the field as it was.
        ReadFlag(name, value, &m_style.transparent, true);
    } else if (name == "true-color") {
        ReadFlag(name, value, &m_style.trueColor, false);
    } else if (name == "font-bold") {
        ReadFlag(name, value, &m_style.bold, false);
    } else if (name == "font-italic") {
        ReadFlag(name, value, &m_style.italic, false);
    } else if (name == "bgcolor") {
        ReadColor(name, value, &m_style.backgroundColor);
    } else if (name == "font-color") {
        ReadColor(name, value, &m_style.fontColor);
    } else if (name == "image-left") {
        // The three image values are stored unchecked, and an empty one replaces an earlier one.
        m_style.imageLeft = value;
    } else if (name == "image-middle") {
        m_style.imageMiddle = value;
    } else if (name == "image-right") {
        m_style.imageRight = value;
    } else if (name == "text") {
        m_text = value;
    } else if (name == "output") {
        m_output = value;
    } else if (name == "margin-top") {
        ReadMargin(name, value, &m_style.marginTop);
    } else if (name == "margin-bottom") {
        ReadMargin(name, value, &m_style.marginBottom);
    } else if (name == "margin-left") {
        ReadMargin(name, value, &m_style.marginLeft);
    } else if (name == "margin-right") {
        ReadMargin(name, value, &m_style.marginRight);
    } else if (name == "align") {
        ReadWord(kAlignWords, name, value, &m_style.horizontalAlignment);
    } else if (name == "valign") {
        ReadWord(kValignWords, name, value, &m_style.verticalAlignment);
    } else if (name == "font-face") {
        if (!value.empty())
            m_style.fontFace = value;
    } else if (name == "font-height") {
        if (!value.empty()) {
            m_style.fontHeight = LeadingInteger(value);
            // Text without a number reads as 0 and so ends here too: "abc" and "1" both give 10
            // and a warning.
            if (m_style.fontHeight < 2) {
                m_style.fontHeight = 10;
                m_reporter.AttributeWarning(name);
            }
        }
    } else if (name == "code-page") {
        if (!value.empty()) {
            m_style.codePage = CodePageFromName(value);
            // The number is stored first and then tried with iconv, so the field holds either a
            // code page iconv accepts or 1252.
            if (!IsKnownCodePage(m_style.codePage)) {
                m_style.codePage = 1252;
                m_reporter.AttributeWarning(name);
            }
        }
    } else {
        // Tells the caller that the name is unknown. A bad value still returns true, so that the
        // attribute does not reach the markup.
        return false;
    }
    return true;
}

void CAttributeReader::ReadFlag(const std::string& name, const std::string& value, int* flag,
                                bool badClears)
{
    switch (ReadFlagWord(value)) {
    case FlagValue::Empty: break;
    case FlagValue::Yes: *flag = 1; break;
    case FlagValue::No: *flag = 0; break;
    case FlagValue::Bad:
        if (badClears)
            *flag = 0;
        m_reporter.AttributeWarning(name);
        break;
    }
}

void CAttributeReader::ReadColor(const std::string& name, const std::string& value, ColorRef* color)
{
    if (value.empty())
        return;
    if (!ParseColor(value, color))
        m_reporter.AttributeWarning(name);
}

void CAttributeReader::ReadMargin(const std::string& name, const std::string& value, int* margin)
{
    *margin = LeadingInteger(value);
    // An empty margin reads as 0 without a warning; "-5" becomes 0 with one.
    if (*margin < 0) {
        *margin = 0;
        m_reporter.AttributeWarning(name);
    }
}

template <std::size_t N>
void CAttributeReader::ReadWord(const WordValue (&words)[N], const std::string& name,
                                const std::string& value, int* field)
{
    if (value.empty())
        return;
    // A failed lookup leaves the field alone, so a bad align after align="right" keeps 2.
    if (!LookUpWord(words, value, field))
        m_reporter.AttributeWarning(name);
}

}  // namespace

void ParsePlugInAttributes(const PlugInAttribute* attributes, int count,
                           const CPlugInReporter& reporter, BitmapTextStyle* style,
                           std::string* output, std::string* text,
                           std::vector<PassThroughAttribute>* passThrough)
{
    // Defaults and cleared results come before the null test, so a call without attributes still
    // leaves every output in a defined state.
    SetDefaultStyle(style);
    output->clear();
    text->clear();
    passThrough->clear();
    if (attributes == nullptr)
        return;

    CAttributeReader reader(reporter, style, output, text);
    for (int i = 0; i < count; ++i) {
        // A null name becomes an empty one, which no branch of Read takes. It passes through, and
        // BuildMarkup then refuses it, which fails the run.
        const std::string name = attributes[i].name != nullptr ? attributes[i].name : "";
        const std::string value = attributes[i].value != nullptr ? attributes[i].value : "";
        // PlugInIsLayoutAttribute compares with case, so the first test is what catches spellings
        // such as "KXID".
        if (EqualsNoCase(name, "kxid") || PlugInIsLayoutAttribute(name.c_str()))
            continue;
        if (!reader.Read(name, value))
            passThrough->push_back({name, value});
    }
}

bool ParseColor(std::string_view value, ColorRef* color)
{
    const std::string_view trimmed = Trim(value);
    // Names go first because "Fuchsia" also has 7 characters. Read as a marker and digits it would
    // stop at once on the "i" and give 0, which is black.
    for (const NamedColor& entry : kColorNames) {
        if (EqualsNoCase(trimmed, entry.name)) {
            *color = entry.color;
            return true;
        }
    }
    // A marker character (whatever it is) and RRGGBB, read as BBGGRR up to the first
    // character that is not a hexadecimal digit.
    if (value.size() != 7)
        return false;
    // Swaps the byte pairs into ColorRef order: "#FF8000" becomes "0080FF", that is 0x0080FF. The
    // size test above looks at the untrimmed value, so blanks around a hexadecimal colour make it
    // fail, unlike those around a name.
    const char reordered[6] = {value[5], value[6], value[3], value[4], value[1], value[2]};
    ColorRef result = 0;
    for (const char c : reordered) {
        const int digit = HexDigitValue(c);
        // Stopping early still counts as success: "#12G456" is reordered to "56G412" and gives
        // 0x56.
        if (digit < 0)
            break;
        result = result * 16 + static_cast<ColorRef>(digit);
    }
    *color = result;
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, so bytes above 127 are made
        // unsigned first.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

int CodePageFromName(std::string_view value)
{
    int codePage = 0;
    if (LookUpWord(kCodePageNames, value, &codePage))
        return codePage;
    // A value that is neither a listed name nor a number gives 0; this function does not check the
    // number, its caller Read does.
    return LeadingInteger(value);
}
