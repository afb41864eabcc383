// Trimming white space off texts, shared by the id and web-page import functions.
#pragma once

#include <string>
#include <string_view>

// The text without the white space (as isspace knows it) at both ends.
std::string TrimWhiteSpace(std::string_view text);
