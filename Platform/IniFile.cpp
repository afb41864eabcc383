#include "Platform/IniFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Platform/NamedMutex.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Serialises the writes of this process's threads; the flock on the lock file then serialises
// them with other processes.
std::mutex g_writeLock;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool MustEncode(unsigned char c, bool atEnd)
{
    return c == '%' || c == '[' || c == ']' || c == '=' || c < 0x20 || c == 0x7F ||
           (c == ' ' && atEnd);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The name of a "[name]" line: the text between "[" and the first "]" after it.
std::optional<std::string_view> SectionNameOf(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return line.substr(1, close - 1);
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> KeyLineOf(std::string_view line)
{
    if (SectionNameOf(line))
        return std::nullopt;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return KeyLine{Trim(line.substr(0, equals)), line.substr(equals + 1)};
}

// Lines end at "\n" or "\r\n"; a carriage return that no line feed follows (at the end of the
// file) belongs to its line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool ended = end != std::string::npos;
        if (!ended)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (ended && !line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// A line that ends in a carriage return of its own is written with "\r\n", so that reading it
// back takes only the line end away.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        if (!line.empty() && line.back() == '\r')
            text += '\r';
        text += '\n';
    }
    return text;
}

// 0 and the contents, or the errno of the failed open or read.
int ReadWholeFile(const std::string& path, std::string* contents)
{
    contents->clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    char buffer[8192];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            close(fd);
            return error;
        }
        contents->append(buffer, static_cast<std::size_t>(count));
    }
    close(fd);
    return 0;
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = write(fd, text.data() + done, text.size() - done);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

// Writes the text to a fresh file in the target's folder and renames it over the target, so
// a reader sees the old file or the new one and a failed write leaves the old one intact.
bool ReplaceFile(const std::string& path, const std::string& text, std::optional<mode_t> mode)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = (!mode || fchmod(fd, *mode) == 0) && WriteAll(fd, text);
    written = close(fd) == 0 && written;
    if (written && rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

// Index of the first line of the section's header, or lines.size().
std::size_t FindSection(const std::vector<std::string>& lines, std::string_view storedSection)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionNameOf(lines[i]);
        if (name && EqualIgnoringCase(*name, storedSection))
            return i;
    }
    return lines.size();
}

// The value of the key in the file's text, when the section holds it.
std::optional<std::string> FindValue(const std::string& text, std::string_view section,
                                     std::string_view key)
{
    const std::string storedSection = EncodeIniName(section);
    const std::string storedKey = EncodeIniName(key);
    const std::vector<std::string> lines = SplitLines(text);
    for (std::size_t i = FindSection(lines, storedSection) + 1; i < lines.size(); ++i) {
        if (SectionNameOf(lines[i]))
            break;
        const auto keyLine = KeyLineOf(lines[i]);
        if (keyLine && EqualIgnoringCase(keyLine->key, storedKey))
            return std::string(keyLine->value);
    }
    return std::nullopt;
}

// Sets the key in the lines: replaces the value of the first matching key line, else adds one after the
// section's last non-empty line, else adds the section at the end.
void SetValue(std::vector<std::string>& lines, std::string_view section, std::string_view key,
              std::string_view value)
{
    const std::string storedSection = EncodeIniName(section);
    const std::string storedKey = EncodeIniName(key);
    const std::string newLine = storedKey + "=" + std::string(value);

    const std::size_t header = FindSection(lines, storedSection);
    if (header == lines.size()) {
        if (!lines.empty() && !Trim(lines.back()).empty())
            lines.emplace_back();
        lines.push_back("[" + storedSection + "]");
        lines.push_back(newLine);
        return;
    }
    std::size_t insertAt = header + 1;
    for (std::size_t i = header + 1; i < lines.size(); ++i) {
        if (SectionNameOf(lines[i]))
            break;
        const auto keyLine = KeyLineOf(lines[i]);
        if (keyLine && EqualIgnoringCase(keyLine->key, storedKey)) {
            // The key keeps the spelling it was first written with.
            lines[i].replace(lines[i].find('=') + 1, std::string::npos, value);
            return;
        }
        if (!Trim(lines[i]).empty())
            insertAt = i + 1;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
}

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The first `limit` bytes, less the start of a character that the limit would cut.
std::string CutUtf8(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return std::string(text);
    std::size_t end = limit;
    for (int step = 0; step < 3 && end > 0 && IsContinuationByte(text[end]); ++step)
        --end;
    if (IsContinuationByte(text[end]))
        end = limit;  // not UTF-8 here: cut where the buffer ends
    return std::string(text.substr(0, end));
}

int ParseIniNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

std::optional<std::string> ReadValue(const std::string& path, std::string_view section,
                                     std::string_view key)
{
    std::string text;
    if (ReadWholeFile(path, &text) != 0)
        return std::nullopt;
    return FindValue(text, section, key);
}

}  // namespace

std::string EncodeIniName(std::string_view name)
{
    std::string stored;
    stored.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (MustEncode(c, i == 0 || i + 1 == name.size())) {
            stored += '%';
            stored += kHexDigits[c >> 4];
            stored += kHexDigits[c & 0x0F];
        } else {
            stored += name[i];
        }
    }
    return stored;
}

std::string DecodeIniName(std::string_view stored)
{
    std::string name;
    name.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '%' && i + 2 < stored.size() && HexValue(stored[i + 1]) >= 0 &&
            HexValue(stored[i + 2]) >= 0) {
            name += static_cast<char>(HexValue(stored[i + 1]) * 16 + HexValue(stored[i + 2]));
            i += 2;
        } else {
            name += stored[i];
        }
    }
    return name;
}

std::string ReadIniString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::size_t bufferSize)
{
    if (bufferSize == 0)
        return {};
    const std::optional<std::string> value = ReadValue(path, section, key);
    return CutUtf8(value ? std::string_view(*value) : defaultValue, bufferSize - 1);
}

int ReadIniInt(const std::string& path, std::string_view section, std::string_view key,
               int defaultValue)
{
    const std::optional<std::string> value = ReadValue(path, section, key);
    if (!value || value->empty())
        return defaultValue;
    return ParseIniNumber(*value);
}

bool WriteIniString(const std::string& path, std::string_view section, std::string_view key,
                    std::string_view value)
{
    const std::string_view lineBreaking("\r\n\0", 3);
    if (path.empty() || value.find_first_of(lineBreaking) != std::string_view::npos)
        return false;

    std::lock_guard processLock(g_writeLock);
    const CNamedMutex fileLock(path + ".lock");
    if (!fileLock.IsHeld())
        return false;

    std::string old;
    std::optional<mode_t> mode;
    if (const int error = ReadWholeFile(path, &old); error != 0) {
        if (error != ENOENT)
            return false;
    } else {
        struct stat info {};
        if (stat(path.c_str(), &info) == 0)
            mode = info.st_mode & 07777;
    }

    std::vector<std::string> lines = SplitLines(old);
    SetValue(lines, section, key, value);
    const std::string text = JoinLines(lines);
    if (mode && text == old)
        return true;
    return ReplaceFile(path, text, mode);
}
