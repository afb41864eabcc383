#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <sys/wait.h>

#include "App/Core/InstanceMutex.h"
#include "Shared/Base/DirUtils.h"
#include "Support/TestFiles.h"

// The instance lock is held per process until it ends, so every case runs its programs as
// forked children; the test process itself never takes it.
namespace {

constexpr const char* kBase = "InstanceMutexTest";

// A child process that has run the program's start-up step and waits until it is ended.
class RunningInstance {
public:
    RunningInstance()
    {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
        m_pid = fork();
        if (m_pid == 0) {
            // Only this child's own pipe ends stay open: an earlier child's write end kept
            // here would never let that child see its end.
            for (int fd = 3; fd < 1024; ++fd) {
                if (fd != toChild[0] && fd != fromChild[1])
                    close(fd);
            }
            ClaimInstanceAndCleanSharedTemp(kBase);
            const std::string folder = GetInstanceTempFolder() + "\n";
            if (write(fromChild[1], folder.data(), folder.size()) != static_cast<ssize_t>(folder.size()))
                _exit(2);
            char byte = 0;
            while (read(toChild[0], &byte, 1) > 0) {
            }
            _exit(0);
        }
        close(toChild[0]);
        close(fromChild[1]);
        m_toChild = toChild[1];
        char c = 0;
        while (read(fromChild[0], &c, 1) == 1 && c != '\n')
            m_folder += c;
        close(fromChild[0]);
    }
    ~RunningInstance() { End(); }

    const std::string& Folder() const { return m_folder; }

    void End()
    {
        if (m_pid <= 0)
            return;
        close(m_toChild);
        int status = 0;
        waitpid(m_pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
    int m_toChild = -1;
    std::string m_folder;
};

// Runs the function in a child process; its result is the child's exit status.
int InChild(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

TEST(InstanceMutex, SharedTemporaryFolderIsDeletedOnlyWhenNoOtherProgramRuns)
{
    const std::string shared = GetSharedTempFolder();
    RunningInstance first;
    ASSERT_FALSE(first.Folder().empty());
    WriteFileBytes(JoinPath(shared, "left-over/file"), "x");

    RunningInstance second;
    ASSERT_FALSE(second.Folder().empty());
    EXPECT_NE(first.Folder(), second.Folder());
    EXPECT_TRUE(Exists(first.Folder()));
    EXPECT_TRUE(Exists(second.Folder()));
    EXPECT_TRUE(Exists(JoinPath(shared, "left-over/file")));
    first.End();
    second.End();

    RunningInstance third;
    EXPECT_FALSE(Exists(first.Folder()));
    EXPECT_FALSE(Exists(second.Folder()));
    EXPECT_FALSE(Exists(JoinPath(shared, "left-over")));
    EXPECT_TRUE(Exists(third.Folder()));
}

TEST(InstanceMutex, CreateTellsWhetherAnotherProgramHeldTheLock)
{
    EXPECT_EQ(InChild([] {
        if (IsInstanceRunning(kBase, 0))
            return 1;
        if (CreateInstanceMutex(kBase, 0))  // nobody else holds it
            return 2;
        if (!IsInstanceRunning(kBase, 0))
            return 3;
        if (CreateInstanceMutex(kBase, 0))  // held by this process already
            return 4;
        return 0;
    }), 0);

    RunningInstance other;
    EXPECT_EQ(InChild([] {
        if (!IsInstanceRunning(kBase, 0))
            return 1;
        if (!CreateInstanceMutex(kBase, 0))
            return 2;
        return 0;
    }), 0);
    other.End();
    EXPECT_EQ(InChild([] { return IsInstanceRunning(kBase, 0) ? 1 : 0; }), 0);
}

TEST(InstanceMutex, NameIsTheBaseName)
{
    char buffer[kInstanceNameSize];
    MakeInstanceName(kInstanceMutexBaseName, buffer, 0);
    EXPECT_STREQ(buffer, "F66ADD3CAC3349ef9A6D-FA3E7D9FFC12");
    MakeInstanceName(nullptr, buffer, 0);
    EXPECT_STREQ(buffer, "");

    for (const unsigned flags : {1u, 2u, 4u}) {
        std::strcpy(buffer, "unchanged");
        errno = 0;
        MakeInstanceName("x", buffer, flags);
        EXPECT_EQ(errno, EINVAL) << flags;
        EXPECT_STREQ(buffer, "unchanged") << flags;
    }
    errno = 0;
    MakeInstanceName("x", nullptr, 0);
    EXPECT_EQ(errno, EINVAL);
}

}  // namespace
