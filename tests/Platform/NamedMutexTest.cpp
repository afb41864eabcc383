/*
 * Checks a lock held on a file for the lifetime of a CNamedMutex object. Tests take the lock by
 * constructing the object, probe it through a second open of the same path, and release it by
 * leaving the scope. The probes use flock directly, in this process or in a forked child, so they
 * do not depend on the class under test.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/NamedMutex.h"
#include "Support/TestFiles.h"

namespace {

// Whether another open of the lock file could take the lock now, from this process or from
// a child process.
bool LockIsFree(const std::string& path)
{
    // flock locks belong to the open file, not the process, so a separate open conflicts even
    // within one process. Without O_CREAT, a missing file counts as not free.
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Closing also drops the lock if the probe obtained it.
    close(fd);
    return free;
}

bool LockIsFreeInChild(const std::string& path)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(LockIsFree(path) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that died from a signal counts as "not free".
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(NamedMutex, ExcludesThreadsAndProcessesUntilReleased)
{
    ScopedTempDir dir;
    const std::string path = dir / "x.lock";
    {
        const CNamedMutex mutex(path);
        ASSERT_TRUE(mutex.IsHeld());
        EXPECT_FALSE(LockIsFree(path));
        EXPECT_FALSE(LockIsFreeInChild(path));
    }
    // This also needs the lock file to remain after release, since the probe does not create it.
    EXPECT_TRUE(LockIsFree(path));
    EXPECT_TRUE(LockIsFreeInChild(path));
}

TEST(NamedMutex, ReportsALockFileThatCannotBeOpened)
{
    ScopedTempDir dir;
    const CNamedMutex mutex(dir / "missing/x.lock");
    EXPECT_FALSE(mutex.IsHeld());
    EXPECT_EQ(mutex.GetError(), ENOENT);
}

TEST(NamedMutex, TryFormReturnsAtOnceWhenTheLockIsTaken)
{
    ScopedTempDir dir;
    const std::string path = dir / "x.lock";
    {
        const CNamedMutex holder(path);
        const CNamedMutex probe(path, CNamedMutex::kTryOnly);
        EXPECT_FALSE(probe.IsHeld());
        EXPECT_EQ(probe.GetError(), EWOULDBLOCK);
    }
    const CNamedMutex probe(path, CNamedMutex::kTryOnly);
    EXPECT_TRUE(probe.IsHeld());
    EXPECT_FALSE(LockIsFree(path));
}

TEST(NamedMutex, SharedHoldersAdmitEachOtherButNoExclusiveOne)
{
    ScopedTempDir dir;
    const std::string path = dir / "x.lock";
    {
        const CNamedMutex first(path, CNamedMutex::kTryOnly, CNamedMutex::kShared);
        const CNamedMutex second(path, CNamedMutex::kTryOnly, CNamedMutex::kShared);
        EXPECT_TRUE(first.IsHeld());
        EXPECT_TRUE(second.IsHeld());
        // The probe asks for an exclusive lock, which shared holders block.
        EXPECT_FALSE(LockIsFreeInChild(path));
        const CNamedMutex exclusive(path, CNamedMutex::kTryOnly);
        EXPECT_FALSE(exclusive.IsHeld());
    }
    // Both shared holders are gone with their scope, so the exclusive lock can be had.
    const CNamedMutex exclusive(path, CNamedMutex::kTryOnly);
    ASSERT_TRUE(exclusive.IsHeld());
    const CNamedMutex shared(path, CNamedMutex::kTryOnly, CNamedMutex::kShared);
    EXPECT_FALSE(shared.IsHeld());
}
