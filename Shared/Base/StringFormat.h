// printf-style formatting into std::string, the way the program builds its messages.
#pragma once

#include <cstdarg>
#include <string>

std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args);

// Replaces every occurrence of `from` (non-empty) in `text` by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);
