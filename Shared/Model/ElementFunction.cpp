/*
 * Rewrites the call by plain text search, without parsing the XPath: the name is found first, then
 * the parentheses after it.
 */
#include "Shared/Model/ElementFunction.h"

#include <algorithm>

namespace {

constexpr std::string_view kElementFunctionName = "kx:element";

char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Position of the first occurrence of a lower-case needle in the text, ignoring case.
std::size_t FindIgnoringCase(std::string_view text, std::string_view lowerNeedle)
{
    // Only characters of the text are lowered, so an upper-case letter in the needle would never
    // match.
    const auto found = std::search(text.begin(), text.end(), lowerNeedle.begin(),
                                   lowerNeedle.end(),
                                   [](char a, char b) { return ToLowerAscii(a) == b; });
    return found == text.end() ? std::string_view::npos
                               : static_cast<std::size_t>(found - text.begin());
}

}  // namespace

std::string ExpandElementFunction(std::string_view text)
{
    const std::size_t name = FindIgnoringCase(text, kElementFunctionName);
    if (name == std::string_view::npos)
        return std::string(text);
    const std::size_t open = text.find('(', name);
    if (open == std::string_view::npos)
        return std::string(text);
    // The first closing parenthesis ends the argument, so the argument must not contain one.
    const std::size_t close = text.find(')', open);
    if (close == std::string_view::npos)
        return std::string(text);
    std::string result(text.substr(0, name));
    result += "//*[@id=";
    // The argument is copied with its quotes: in kx:element('a') open is 10 and close 14, giving
    // the 3 characters 'a'.
    result += text.substr(open + 1, close - open - 1);
    result += "]";
    result += text.substr(close + 1);
    return result;
}
