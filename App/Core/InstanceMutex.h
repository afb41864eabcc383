// Whether another copy of the program runs, and the clean-up of the shared temporary folder
// that depends on it.
//
// Every running program holds one lock file shared (in the per-user lock folder, which no
// clean-up touches); "no other instance" means an exclusive try on that file succeeds. The
// lock is kept until the process ends, when the kernel lets it go.
#pragma once

#include <cstddef>

inline constexpr const char* kInstanceMutexBaseName = "F66ADD3CAC3349ef9A6D-FA3E7D9FFC12";
inline constexpr std::size_t kInstanceNameSize = 260;

// Copies the base name (the empty text for null) into the buffer of kInstanceNameSize
// characters. Flags other than 0 would name a logon session, desktop or domain, which this
// system has no use for: they, and a null buffer, set errno to EINVAL and write nothing.
void MakeInstanceName(const char* baseName, char* buffer, unsigned flags);

// Takes the instance lock for this process and keeps it. False at once when this process
// holds it already; otherwise true when another process held it before.
bool CreateInstanceMutex(const char* baseName, unsigned flags);

// True when any process holds the instance lock, this one included.
bool IsInstanceRunning(const char* baseName, unsigned flags);

// The start-up step: under a short start-up lock, deletes the shared temporary folder with
// everything in it when no other instance runs (failures ignored), then takes the instance
// lock. As one step, two programs started at the same moment cannot delete the folder while
// the other already uses it.
void ClaimInstanceAndCleanSharedTemp(const char* baseName);
