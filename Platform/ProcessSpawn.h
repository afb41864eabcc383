// Starting another program without waiting for it.
#pragma once

#include <string>
#include <vector>

// Starts the program `arguments[0]` with the whole list as its argument vector (no shell, no
// quoting) and the caller's environment. The caller does not wait for it; a thread of this
// process reaps it when it ends, so it never stays behind as a zombie. False, with errno's
// value in `error`, when it could not be started (a missing or non-executable file).
bool StartDetachedProcess(const std::vector<std::string>& arguments, int* error);
