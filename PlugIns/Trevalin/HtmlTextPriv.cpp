/*
 * Decodes a page's bytes to UTF-8 and prepares its text, names, addresses and styles for XML.
 * Decoding tries strict UTF-8 first and falls back to Windows-1252 for the whole page. The
 * functions that work by code point share one sequence check, so they agree on what is malformed
 * and treat each bad byte as U+FFFD. Case and white space are handled as ASCII only, which leaves
 * multi-byte characters intact. Nothing is kept between calls.
 */
#include "PlugIns/Trevalin/HtmlTextPriv.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <libxml/tree.h>
#include <vector>

#include "PlugIns/Trevalin/ImportError.h"

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The no-break space is not in this set, so trimming and collapsing keep it.
constexpr std::string_view kAsciiWhitespace = " \t\n\r\f";

// The length of the well-formed UTF-8 sequence at `pos` (no overlong forms, no surrogates,
// nothing above U+10FFFF), 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The caller must pass a position inside the text; the lead byte is read without a check.
    const unsigned char lead = byte(pos);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // The range allowed for the second byte. Four leads narrow it: E0 and F0 to shut out overlong
    // forms, ED surrogates, and F4 values above U+10FFFF. For example, ED A0 80 would spell
    // U+D800, but A0 is above the limit of 9F, so the answer is 0.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The length test comes first, so that a sequence cut off at the end of the text is refused
    // before its second byte is read.
    if (text.size() - pos < length || byte(pos + 1) < low || byte(pos + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// The code point at `pos`, moving `pos` past it; a byte that starts no valid sequence gives
// U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& pos)
{
    const std::size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) {
        // Moving one byte only lets a valid character right after a broken sequence survive: E2 82
        // 41 gives U+FFFD twice, then "A".
        ++pos;
        return kReplacementCharacter;
    }
    // Indexed by sequence length, this keeps the lead byte's payload bits; each later byte adds
    // six more. E2 82 AC goes 0x2, 0x82, 0x20AC, the euro sign.
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = static_cast<unsigned char>(text[pos]) & kLeadMask[length];
    for (std::size_t i = 1; i < length; ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    pos += length;
    return c;
}

// The reverse of NextCodePoint. The value is not checked, so it must be a code point that UTF-8
// can hold; U+FFFD becomes EF BF BD.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsValidUtf8(std::string_view bytes)
{
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length = Utf8SequenceLength(bytes, pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

class CIconv {
public:
    // When opening fails the constructor throws, so the destructor does not run and the invalid
    // handle is not closed.
    CIconv(const char* to, const char* from) : m_handle(iconv_open(to, from))
    {
        if (m_handle == reinterpret_cast<iconv_t>(-1)) {
            throw CImportError(std::string("The page's text could not be converted from ") + from +
                                   ".",
                               std::strerror(errno));
        }
    }
    ~CIconv() { iconv_close(m_handle); }
    // A copy would close the same handle twice.
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    iconv_t Handle() const { return m_handle; }

private:
    iconv_t m_handle;
};

std::string DecodeWindows1252(std::string_view bytes)
{
    CIconv converter("UTF-8", "WINDOWS-1252");
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    // The iconv interface takes a non-const pointer, though it only reads the input.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(converter.Handle(), &in, &inLeft, &outPtr, &outLeft);
        // Output is kept before the result is looked at, because a call that stops early has
        // already converted the bytes before the stop.
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        // E2BIG only means that the buffer is full; the next round goes on with an empty one from
        // where the input pointer stands.
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        if (errno != EILSEQ) {
            throw CImportError("The page's text could not be converted from WINDOWS-1252.",
                               std::strerror(errno));
        }
        // One of the five bytes that Windows-1252 leaves undefined.
        AppendUtf8(out, kReplacementCharacter);
        // The converter stops at the offending byte without consuming it, so it must be stepped
        // over here or the loop would meet it again without end.
        ++in;
        --inLeft;
    }
    return out;
}

// Surrogates and values above U+10FFFF need no test, since NextCodePoint does not return them.
bool IsXmlCharacter(char32_t c)
{
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    return c != 0xFFFE && c != 0xFFFF;
}

// Characters beyond ASCII become decimal references. With markupCharacters set, "é<" gives
// "&#233;&lt;", and an ampersand that already begins a reference is escaped again; without it,
// markup passes through. A malformed byte comes out as "&#65533;".
std::string Encode(std::string_view text, bool markupCharacters)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = NextCodePoint(text, pos);
        if (markupCharacters && c == '&')
            out += "&amp;";
        else if (markupCharacters && c == '<')
            out += "&lt;";
        else if (markupCharacters && c == '>')
            out += "&gt;";
        else if (c < 0x80)
            out += static_cast<char>(c);
        else
            out += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
    }
    return out;
}

bool IsNcName(std::string_view name)
{
    if (name.empty())
        return false;
    // The library needs a terminated string, which a view does not promise.
    const std::string copy(name);
    return xmlValidateNCName(reinterpret_cast<const xmlChar*>(copy.c_str()), 0) == 0;
}

// The declarations of a style text, split at the semicolons that stand outside quoted
// strings and parentheses.
std::vector<std::string_view> SplitDeclarations(std::string_view style)
{
    // The pieces are views into the style text and must not outlive it. The text
    // a:url(x;y);b:"1;2" gives two declarations, a:url(x;y) and b:"1;2". An unclosed quote or
    // parenthesis takes the rest of the text into one declaration.
    std::vector<std::string_view> declarations;
    std::size_t start = 0;
    char quote = 0;
    int depth = 0;
    for (std::size_t i = 0; i < style.size(); ++i) {
        const char c = style[i];
        if (quote != 0) {
            // An escaped character is skipped, so that \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && depth > 0) {
            --depth;
        } else if (c == ';' && depth == 0) {
            declarations.push_back(style.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < style.size())
        declarations.push_back(style.substr(start));
    return declarations;
}

}  // namespace

std::string DecodePageBytes(std::string_view bytes)
{
    // One malformed sequence anywhere sends the whole page to Windows-1252. Empty input counts as
    // valid.
    if (IsValidUtf8(bytes)) {
        if (bytes.starts_with(kByteOrderMark))
            bytes.remove_prefix(kByteOrderMark.size());
        return std::string(bytes);
    }
    return DecodeWindows1252(bytes);
}

std::string RemoveXmlIllegalCharacters(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = NextCodePoint(text, pos);
        if (!IsXmlCharacter(c))
            continue;
        // A malformed byte also arrives as U+FFFD, so the character is written out anew; copying
        // the source range would carry the bad byte along.
        if (c == kReplacementCharacter)
            AppendUtf8(out, c);
        else
            out.append(text.substr(start, pos - start));
    }
    return out;
}

std::string EncodeNonAscii(std::string_view text)
{
    return Encode(text, false);
}

std::string EncodeTextNode(std::string_view text)
{
    return Encode(text, true);
}

std::string CleanUrlAttribute(std::string_view value)
{
    constexpr std::string_view kAboutBlank = "about:blank";
    constexpr std::string_view kAbout = "about:";
    std::string text(value);
    // The longer prefix must be tried first: "about:blank#top" becomes "#top", where the shorter
    // one would leave "blank#top".
    if (text.starts_with(kAboutBlank))
        text.erase(0, kAboutBlank.size());
    else if (text.starts_with(kAbout))
        text.erase(0, kAbout.size());
    return text;
}

std::string LowerCaseText(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && LowerCaseText(a) == LowerCaseText(b);
}

bool IsEndTagName(std::string_view name)
{
    return name.starts_with('/');
}

bool IsValidElementName(std::string_view name)
{
    return IsNcName(name);
}

bool IsValidAttributeName(std::string_view name)
{
    // An NCName holds no colon, so this prefix is taken off before the check and any other prefix
    // fails: "xml:lang" passes, "xlink:href" does not. Plain "xmlns" is refused because it would
    // declare a namespace.
    constexpr std::string_view kXmlPrefix = "xml:";
    if (name.starts_with(kXmlPrefix))
        return IsNcName(name.substr(kXmlPrefix.size()));
    return name != "xmlns" && IsNcName(name);
}

// Declarations without a colon, a name or a value are dropped. "COLOR : Red ;; --Ab:1; x" becomes
// "color: Red; --Ab: 1".
std::string NormaliseStyleText(std::string_view style)
{
    std::string out;
    for (const std::string_view declaration : SplitDeclarations(style)) {
        // Only the first colon divides, so a value may contain others, as an address does.
        const std::size_t colon = declaration.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = TrimWhitespace(declaration.substr(0, colon));
        const std::string_view value = TrimWhitespace(declaration.substr(colon + 1));
        if (name.empty() || value.empty())
            continue;
        if (!out.empty())
            out += "; ";
        // Custom properties keep their case: it is part of their name.
        out += name.starts_with("--") ? std::string(name) : LowerCaseText(name);
        out += ": ";
        out += value;
    }
    return out;
}

// The result is a view into the argument and lives no longer than the text behind it.
std::string_view TrimWhitespace(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kAsciiWhitespace);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kAsciiWhitespace);
    return text.substr(first, last - first + 1);
}

std::string CollapseWhitespace(std::string_view text)
{
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t start = text.find_first_not_of(kAsciiWhitespace, pos);
        if (start == std::string_view::npos)
            break;
        std::size_t end = text.find_first_of(kAsciiWhitespace, start);
        if (end == std::string_view::npos)
            end = text.size();
        // The space is added only before a further word, so none is left at either end.
        if (!out.empty())
            out += ' ';
        out.append(text.substr(start, end - start));
        pos = end;
    }
    return out;
}
