// Small helpers shared by the modules of the build: the runtime's decimal conversion,
// white-space trimming, targets that must stay inside a folder, and the error texts of
// refused arguments and broken invariants for functions that report through their result.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/TextTrimPriv.h"
#include "Shared/Base/VeskException.h"

// Leading white space, an optional sign, then decimal digits up to the first other
// character; 0 when there are none. Values beyond int saturate.
int ReadDecimalInt(std::string_view text);

// The parts of a target path below a folder ("\\" read as "/", "." dropped, ".." applied);
// nothing when the target is absolute (begins with "/", holds "://" or names a drive) or climbs
// above the folder.
std::optional<std::vector<std::string>> SplitRelativeTarget(std::string_view target);

// False when an existing part of the way from the folder through `parts` is a symbolic link
// that leads outside the folder (or nowhere), or when the folder cannot be resolved.
bool StaysInsideFolder(const std::string& folder, const std::vector<std::string>& parts);

// True when the path is the folder or lies below it; both already resolved (ResolveRealFolder).
bool IsInsideFolder(const std::string& path, const std::string& folder);
// The folder with every symbolic link and "." or ".." resolved; nothing when it cannot be
// resolved (it does not exist, for one).
std::optional<std::string> ResolveRealFolder(const std::string& folder);
// One step of StaysInsideFolder's walk: `path` (the folder joined with the parts so far) is
// fine when nothing is there yet, when it is no symbolic link, or when the link leads to
// `realFolder` or inside it. `exists` tells whether something was there.
bool IsPathInsideRealFolder(const std::string& path, const std::string& realFolder, bool* exists);

// Set the calling thread's error text to the argument-check or internal-error message of
// the current source location.
#define PUBLISHING_SET_INVALID_ARGS_TEXT()                                                      \
    SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str())
#define PUBLISHING_SET_INTERNAL_ERROR_TEXT()                                                    \
    SetErrorText("%s", InternalErrorMessage(__FILE__, __LINE__).c_str())
