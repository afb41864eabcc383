// Small helpers shared by the translation, checksum, replacer and resource modules of the
// build: the runtime's decimal conversion, white-space trimming, and the error texts of
// refused arguments and broken invariants for functions that report through their result.
#pragma once

#include <string>
#include <string_view>

#include "Shared/ErrorTextStore.h"
#include "Shared/VeskException.h"

// Leading white space, an optional sign, then decimal digits up to the first other
// character; 0 when there are none. Values beyond int saturate.
int ReadDecimalInt(std::string_view text);

// The text without white space (blank, tab, CR, LF, VT, FF) at both ends.
std::string TrimWhiteSpace(std::string_view text);

// Set the calling thread's error text to the argument-check or internal-error message of
// the current source location.
#define PUBLISHING_SET_INVALID_ARGS_TEXT()                                                      \
    SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str())
#define PUBLISHING_SET_INTERNAL_ERROR_TEXT()                                                    \
    SetErrorText("%s", InternalErrorMessage(__FILE__, __LINE__).c_str())
