// Facts about the running system and user: folders, the executable, the OS release.
#pragma once

#include <string>

// $TMPDIR when set and absolute, else "/tmp".
std::string GetSystemTempPath();

// $XDG_CONFIG_HOME when set and absolute, else "<home>/.config"; empty when no home is known.
std::string GetUserConfigHome();

// The absolute path of the running executable; empty when the system cannot give it.
std::string GetExecutablePath();

// PRETTY_NAME of /etc/os-release (or /usr/lib/os-release); empty when neither has one.
std::string GetOsPrettyName();

// The kernel release (uname -r); empty on failure.
std::string GetKernelRelease();

// The calling process's real user id.
unsigned GetCurrentUserId();
