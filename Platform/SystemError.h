// The system's own sentence for an errno code, in place of the platform's message table.
#pragma once

#include <string>

// The description of `code`, or the empty text when the system has none for it.
std::string SystemErrorDescription(unsigned code);
