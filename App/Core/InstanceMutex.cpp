/*
 * Finds out whether a process holds the program's lock file, and keeps a shared hold on it for
 * this one. Probes try the lock exclusively and are short-lived; the lasting hold sits in
 * g_instanceHold, whose creation g_instanceLock guards. The start-up step must probe before it
 * takes the hold, or it would find itself.
 */
#include "App/Core/InstanceMutex.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/NamedMutex.h"
#include "Shared/Base/DirUtils.h"

namespace {

std::mutex g_instanceLock;
std::unique_ptr<CNamedMutex> g_instanceHold;

// The lock file's path; empty (errno set) when the name cannot be made.
std::string InstanceLockPath(const char* baseName, unsigned flags)
{
    char name[kInstanceNameSize] = {};
    // Cleared first, since an EINVAL left by an earlier call would read as a failure of
    // MakeInstanceName.
    errno = 0;
    MakeInstanceName(baseName, name, flags);
    if (errno == EINVAL)
        return {};
    return GetNamedLockPath(name);
}

}  // namespace

void MakeInstanceName(const char* baseName, char* buffer, unsigned flags)
{
    if (buffer == nullptr || flags != 0) {
        errno = EINVAL;
        return;
    }
    const char* name = baseName != nullptr ? baseName : "";
    // strncpy adds no terminator to a name of 259 characters or more, so the last byte is set
    // separately.
    std::strncpy(buffer, name, kInstanceNameSize - 1);
    buffer[kInstanceNameSize - 1] = '\0';
}

bool CreateInstanceMutex(const char* baseName, unsigned flags)
{
    std::lock_guard guard(g_instanceLock);
    if (g_instanceHold != nullptr && g_instanceHold->IsHeld())
        return false;
    const std::string path = InstanceLockPath(baseName, flags);
    if (path.empty())
        return false;
    // The probe is a temporary that ends with this statement; still alive, its exclusive hold
    // would block the shared one taken next.
    const bool othersHold = !CNamedMutex(path, CNamedMutex::kTryOnly).IsHeld();
    g_instanceHold = std::make_unique<CNamedMutex>(path, CNamedMutex::kWait, CNamedMutex::kShared);
    return othersHold;
}

bool IsInstanceRunning(const char* baseName, unsigned flags)
{
    const std::string path = InstanceLockPath(baseName, flags);
    if (path.empty())
        return false;
    const CNamedMutex probe(path, CNamedMutex::kTryOnly);
    // A try that failed for a reason other than a held lock does not count as a running instance.
    return !probe.IsHeld() && probe.GetError() == EWOULDBLOCK;
}

void ClaimInstanceAndCleanSharedTemp(const char* baseName)
{
    const CNamedMutex startup(GetNamedLockPath(std::string(baseName) + "-startup"));
    if (!IsInstanceRunning(baseName, 0))
        DeleteFolderTree(GetSharedTempFolder());
    CreateInstanceMutex(baseName, 0);
}
