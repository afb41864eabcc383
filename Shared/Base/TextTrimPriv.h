// Trimming white space off texts, shared by the core and the build modules.
#pragma once

#include <string>
#include <string_view>

// The text without white space (blank, tab, CR, LF, VT, FF) at both ends, whatever the locale.
std::string TrimWhiteSpace(std::string_view text);
