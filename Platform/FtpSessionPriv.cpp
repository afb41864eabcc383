/*
 * Turns server replies and listing data into values, and builds command and transfer text, working
 * on strings alone. Reply lines go one at a time into the parser; its joined text, with the code
 * still in front, suits the functions that pick out a port, an address, a folder or a feature.
 * ParseListing cuts the received data into lines and has a helper reduce each to a bare name. The
 * functions share no state: what must last between calls sits in the parser object or in the
 * caller's lastWasCr flag.
 */
#include "Platform/FtpSessionPriv.h"

#include <cctype>

namespace {

constexpr int kDefaultFtpPort = 21;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a decimal number of at most `maxValue` at `pos`, moving `pos` past it.
bool ReadNumber(std::string_view text, size_t* pos, int maxValue, int* value)
{
    size_t next = *pos;
    long number = 0;
    while (next < text.size() && IsDigit(text[next])) {
        number = number * 10 + (text[next] - '0');
        // Checking after each digit keeps the value small, so a long run of digits cannot overflow
        // it. With a limit of 255, "256" passes at 2 and 25 and fails at 256.
        if (number > maxValue)
            return false;
        ++next;
    }
    // Text without a digit at this place is a failure. On failure `pos` and `value` stay as they
    // were.
    if (next == *pos)
        return false;
    *value = static_cast<int>(number);
    *pos = next;
    return true;
}

// Six comma-separated numbers from 0 to 255 starting at `pos`.
bool ReadPasvNumbers(std::string_view text, size_t pos, int (&numbers)[6])
{
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != ',')
                return false;
            ++pos;
        }
        if (!ReadNumber(text, &pos, 255, &numbers[i]))
            return false;
    }
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // tolower needs a value in the range of unsigned char, and a plain char above 0x7F may be
        // negative.
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

std::string_view TrimLeft(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

// MLSD's "type" fact of the current and parent folder entries.
bool IsFolderSelfEntry(std::string_view facts)
{
    size_t start = 0;
    while (start < facts.size()) {
        size_t end = facts.find(';', start);
        if (end == std::string_view::npos)
            end = facts.size();
        const std::string_view fact = facts.substr(start, end - start);
        if (StartsWithNoCase(fact, "type=")) {
            const std::string_view value = fact.substr(5);
            // The first type fact decides. The length check keeps out longer values that merely
            // begin with cdir or pdir.
            return value.size() == 4 && (StartsWithNoCase(value, "cdir") || StartsWithNoCase(value, "pdir"));
        }
        start = end + 1;
    }
    return false;
}

std::string NameFromListingLine(std::string_view line, bool mlsd)
{
    std::string_view name;
    if (mlsd) {
        // "fact=value;fact=value; name": the facts hold no blank, the name may.
        const size_t blank = line.find(' ');
        if (blank == std::string_view::npos || IsFolderSelfEntry(line.substr(0, blank)))
            return {};
        // Cutting at the first blank keeps the later ones: "type=file;size=3; my file.txt" gives
        // "my file.txt".
        name = line.substr(blank + 1);
    } else {
        const size_t slash = line.find_last_of('/');
        name = slash == std::string_view::npos ? line : line.substr(slash + 1);
    }
    // The empty result makes ParseListing skip the line.
    if (name == "." || name == "..")
        return {};
    return std::string(name);
}

std::string ServerAddress(std::string_view host, int port, char separator)
{
    std::string address(host);
    if (port != kDefaultFtpPort) {
        address += separator;
        address += std::to_string(port);
    }
    return address;
}

}  // namespace

void CFtpReplyParser::Reset()
{
    m_code = 0;
    m_multiLine = false;
    m_text.clear();
}

CFtpReplyParser::Status CFtpReplyParser::AddLine(std::string_view line)
{
    // Three digits count as a code when nothing, a blank or a hyphen follows, so "2200 files" does
    // not qualify.
    const bool startsWithCode = line.size() >= 3 && IsDigit(line[0]) && IsDigit(line[1]) &&
                                IsDigit(line[2]) && (line.size() == 3 || line[3] == ' ' || line[3] == '-');
    // Code 0 marks a parser still waiting for its first line; accepted codes run from 100 to 599
    // and cannot be mistaken for it. Call Reset after a complete reply, or the next line is added
    // to the old text. A malformed first line changes nothing.
    if (m_code == 0) {
        if (!startsWithCode || line[0] < '1' || line[0] > '5')
            return Status::Malformed;
        m_code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        m_multiLine = line.size() > 3 && line[3] == '-';
        m_text.assign(line);
        return m_multiLine ? Status::NeedMore : Status::Complete;
    }
    m_text += '\n';
    m_text.append(line);
    // Only the same code followed by a blank (or nothing) ends a multi-line reply.
    const bool ends = startsWithCode && (line.size() == 3 || line[3] == ' ') &&
                      line.substr(0, 3) == std::string_view(m_text).substr(0, 3);
    return ends ? Status::Complete : Status::NeedMore;
}

bool HasUnsafeFtpText(std::string_view text)
{
    // The explicit length brings the NUL into the search set; without it the literal would end at
    // that character.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool ParseEpsvReply(std::string_view text, int* port)
{
    const size_t open = text.find('(');
    // At least one character must follow the three delimiters, which keeps the indexing below in
    // range.
    if (open == std::string_view::npos || open + 4 >= text.size())
        return false;
    // Whatever character follows the bracket is the delimiter and must come twice more before the
    // port and once after it, so "(|||50000|)" gives 50000.
    const char delimiter = text[open + 1];
    if (text[open + 2] != delimiter || text[open + 3] != delimiter)
        return false;
    size_t pos = open + 4;
    int value = 0;
    if (!ReadNumber(text, &pos, 65535, &value) || value == 0)
        return false;
    if (pos >= text.size() || text[pos] != delimiter)
        return false;
    *port = value;
    return true;
}

bool ParsePasvReply(std::string_view text, std::string* address, int* port)
{
    // The numbers follow the code; their position in the text varies between servers.
    for (size_t pos = 3; pos < text.size(); ++pos) {
        // Starting at a number's first digit stops the tail of a larger number from matching: in
        // "1192,1,1,2,195,80" the scan must not begin at 192.
        if (!IsDigit(text[pos]) || IsDigit(text[pos - 1]))
            continue;
        int numbers[6] = {};
        if (!ReadPasvNumbers(text, pos, numbers))
            continue;
        *address = std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." +
                   std::to_string(numbers[2]) + "." + std::to_string(numbers[3]);
        *port = numbers[4] * 256 + numbers[5];
        // The high byte comes first: 195,80 gives 195 * 256 + 80 = 50000. The first six numbers
        // that fit decide the result. Port 0 fails with both outputs already written, so use them
        // only on true.
        return *port != 0;
    }
    return false;
}

bool ParsePwdReply(std::string_view text, std::string* folder)
{
    const size_t open = text.find('"');
    if (open == std::string_view::npos)
        return false;
    std::string result;
    for (size_t pos = open + 1; pos < text.size(); ++pos) {
        if (text[pos] != '"') {
            result += text[pos];
            continue;
        }
        // The extra step skips the second quote of a pair, which would otherwise end the name. A
        // text without a closing quote fails and leaves `folder` untouched.
        if (pos + 1 < text.size() && text[pos + 1] == '"') {
            result += '"';
            ++pos;
            continue;
        }
        *folder = result;
        return true;
    }
    return false;
}

bool FeatOffersMlst(std::string_view text)
{
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = TrimLeft(text.substr(start, end - start));
        // The check after the four letters keeps a longer word that begins with MLST from
        // matching.
        if (StartsWithNoCase(line, "MLST") && (line.size() == 4 || line[4] == ' '))
            return true;
        // After a last line without a line feed, `end` is the text's size, so `start` moves past
        // it and the loop ends.
        start = end + 1;
    }
    return false;
}

std::vector<std::string> ParseListing(std::string_view data, bool mlsd)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string_view::npos)
            end = data.size();
        std::string_view line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::string name = NameFromListingLine(line, mlsd);
        if (!name.empty())
            names.push_back(std::move(name));
        start = end + 1;
    }
    return names;
}

std::string FormatProxyUserCommand(std::string_view user, std::string_view host, int port)
{
    return "USER " + std::string(user) + "@" + ServerAddress(host, port, ':');
}

std::string FormatProxyHostCommand(std::string_view verb, std::string_view host, int port)
{
    return std::string(verb) + " " + ServerAddress(host, port, ' ');
}

std::string ToNetworkLineEnds(std::string_view data, bool* lastWasCr)
{
    std::string result;
    // Leaves room for about one added CR per 16 bytes; the string grows when there are more.
    result.reserve(data.size() + data.size() / 16 + 1);
    for (const char c : data) {
        // A CR LF pair cut between two chunks stays whole: after "a\r" the flag is true, so a
        // following "\nb" goes out unchanged. The flag should be false at the start of each
        // transfer.
        if (c == '\n' && !*lastWasCr)
            result += '\r';
        result += c;
        *lastWasCr = c == '\r';
    }
    return result;
}

void SplitRemotePath(std::string_view path, std::string* folder, std::string* name)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) {
        folder->clear();
        name->assign(path);
        return;
    }
    // For a slash at index 0, cutting before it would leave the empty text that stands for the
    // current folder. `path` must not view the text of `folder`, which is overwritten before the
    // name is cut out. "/a/" gives "/a" and an empty name.
    folder->assign(slash == 0 ? std::string_view("/") : path.substr(0, slash));
    name->assign(path.substr(slash + 1));
}
