/*
 * Converts variants to text or numbers, splits strings, computes CRC-32, names the running system
 * and passes open requests to the interface's hook. The CRC calls form a chain: Crc32String calls
 * Crc32, which checks its arguments and calls Crc32Append, which looks each byte up in a table
 * built at compile time. The file's own data is constant, so the conversions and checksums need no
 * order of calls, but ShellOpen opens nothing until a hook is installed.
 */
#include "Shared/Base/Utils.h"

#include <array>
#include <cstdlib>

#include "Platform/SystemInfo.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr std::uint32_t kCrcPolynomial = 0x04C11DB7;

// Moves each set bit from position b to n - 1 - b: Reflect(6, 8) turns bits 1 and 2 into bits 6
// and 5, giving 0x60. For n above 32 the tests keep both shift counts below 32, as the language
// requires.
constexpr unsigned Reflect(unsigned value, int n)
{
    if (n < 1)
        return 0;
    unsigned result = 0;
    for (int bit = 0; bit < n && bit < 32; ++bit)
        if ((value & (1u << bit)) != 0 && n - 1 - bit < 32)
            result |= 1u << (n - 1 - bit);
    return result;
}

// Computed by the compiler, so no thread ever sees a half-made table.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        // The steps below work from the highest bit, so the index goes in reflected and the result
        // is reflected back. For i = 128 the start is 0x01000000; seven shifts bring its bit to
        // the top, the eighth leaves 0x04C11DB7, and reflecting that gives 0xEDB88320.
        std::uint32_t value = Reflect(i, 8) << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value << 1) ^ ((value & 0x80000000u) != 0 ? kCrcPolynomial : 0);
        table[i] = Reflect(value, 32);
    }
    return table;
}();
static_assert(kCrcTable[1] == 0x77073096u && kCrcTable[128] == 0xEDB88320u);

}  // namespace

int VariantToString(const Variant& value, std::string* text)
{
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        *text = FormatString("%d", *number);
        return 1;
    }
    if (const auto* flag = std::get_if<bool>(&value)) {
        *text = *flag ? "-1" : "0";
        return 1;
    }
    if (const auto* string = std::get_if<std::string>(&value)) {
        *text = *string;
        return 1;
    }
    return 0;
}

int VariantToInt(const Variant& value, int* number)
{
    if (const auto* integer = std::get_if<std::int32_t>(&value)) {
        *number = *integer;
        return 1;
    }
    if (const auto* flag = std::get_if<bool>(&value)) {
        *number = *flag ? -1 : 0;
        return 1;
    }
    // Text of any kind counts as converted: "12ab" gives 12 and "ab" gives 0, both with result 1,
    // so the result does not tell "0" from a text without a number.
    if (const auto* string = std::get_if<std::string>(&value)) {
        *number = std::atoi(string->c_str());
        return 1;
    }
    return 0;
}

std::vector<std::string> SplitAtDelimiters(std::string_view text, std::string_view delimiters)
{
    std::vector<std::string> parts;
    if (text.empty() || delimiters.empty())
        return parts;
    auto isDelimiter = [&](char c) { return delimiters.find(c) != std::string_view::npos; };
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isDelimiter(text[i]) || i == start)
            continue;
        // After a cut, start rests on the delimiter that ended the last piece and must step over
        // it. In "a,,b" the second comma finds start at 1, moves it to 2 and adds an empty piece.
        if (isDelimiter(text[start]))
            ++start;
        parts.emplace_back(text.substr(start, i - start));
        // A closing delimiter ends the work here; going on would add an empty piece after it.
        if (i == text.size() - 1)
            return parts;
        start = i;
    }
    if (start != text.size()) {
        if (isDelimiter(text[start]))
            ++start;
        parts.emplace_back(text.substr(start));
    }
    return parts;
}

unsigned ReflectBits(unsigned value, int n)
{
    return Reflect(value, n);
}

std::uint32_t Crc32(const void* data, std::size_t length)
{
    VESK_CHECK_ARGS(data != nullptr && length >= 1);
    return Crc32Append(0, data, length);
}

std::uint32_t Crc32Append(std::uint32_t crc, const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Undoes the inversion of the previous result, so a chained call resumes from the raw
    // register; starting from 0 gives 0xFFFFFFFF. With length 0 the two inversions cancel and crc
    // comes back unchanged.
    crc = ~crc;
    for (std::size_t i = 0; i < length; ++i)
        crc = kCrcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t Crc32String(std::string_view text)
{
    // The empty text reaches Crc32 and fails there, as a null one does.
    return Crc32(text.empty() ? nullptr : text.data(), text.size());
}

std::string GetWindowsVersionText()
{
    std::string text = GetOsPrettyName();
    if (text.empty())
        text = "Linux";
    const std::string kernel = GetKernelRelease();
    if (!kernel.empty())
        text += " (" + kernel + ")";
    return text;
}

int ShellOpen(void* parent, std::string_view target, int showCommand)
{
    return CallShellOpenHook(parent, std::string(target), showCommand);
}
