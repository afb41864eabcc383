#include "Platform/SystemError.h"

#include <climits>
#include <cstring>

std::string SystemErrorDescription(unsigned code)
{
    if (code == 0 || code > static_cast<unsigned>(INT_MAX))
        return {};
    // strerrordesc_np is thread-safe and, unlike strerror_r, says when a code is unknown.
    const char* text = strerrordesc_np(static_cast<int>(code));
    return text != nullptr ? std::string(text) : std::string();
}
