// Unpacking a file compressed in the SZDD format (the LZ format of the platform's expand tool).
#pragma once

#include <string>

// Unpacks `source` into `destination` (created or replaced). True when the destination was
// written with more than 0 bytes; false with a short reason in `error` otherwise.
bool ExpandSzddFile(const std::string& source, const std::string& destination, std::string* error);
