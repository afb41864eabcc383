/*
 * Formats printf-style into a std::string by measuring first, and replaces substrings from left to
 * right.
 */
#include "Shared/Base/StringFormat.h"

#include <cstdio>
#include <vector>

std::string FormatStringV(const char* format, va_list args)
{
    if (format == nullptr)
        return {};
    va_list copy;
    // vsnprintf uses up its argument list, and a long result needs a second run, so the first
    // works on a copy.
    va_copy(copy, args);
    char small[256];
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0)
        return {};
    // 255 characters fit beside the closing null; 256 take the second run.
    if (static_cast<size_t>(needed) < sizeof small)
        return std::string(small, static_cast<size_t>(needed));
    std::string result(static_cast<size_t>(needed), '\0');
    std::vsnprintf(result.data(), result.size() + 1, format, args);
    return result;
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = FormatStringV(format, args);
    va_end(args);
    return result;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return text;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Skipping the inserted text lets "a" become "aa" without endless growth.
        pos += to.size();
    }
    return text;
}
