/*
 * Writes a file under a locked temporary name, renames it over the target in Commit, and clears
 * away temporaries whose writers are gone. The constructor creates, locks and re-checks the
 * temporary; Write and CopyFrom append to its descriptor; Commit flushes if asked, renames and
 * closes. Fail removes the temporary before it throws; after other exceptions the destructor does
 * so. The lock ties writers and clean-up together: a file is removed only if its name matches and
 * its lock can be had. Write, CopyFrom and Commit need the open descriptor, so none of them may
 * follow Commit or Fail.
 */
#include "Shared/Base/ReplacingFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <random>
#include <utility>

#include "Platform/SystemError.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryHexDigits = 8;

// The folder that holds the file, for the system calls.
std::string FolderOf(const std::string& path)
{
    // Without a folder part, "/x" lies in the root and "x" in the current folder.
    const std::string folder = GetFolderPart(path);
    if (!folder.empty())
        return folder;
    return path.starts_with('/') ? "/" : ".";
}

// write may take fewer bytes than asked, so the loop moves on by what was taken. On false, errno
// holds the reason for the caller's Fail.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A result of 0 sets no errno, so EIO supplies the reason.
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Removes the entry of the open folder when it is a regular file whose lock is free.
bool RemoveIfAbandoned(int folderFd, const char* name)
{
    // O_NONBLOCK keeps the open from waiting on a pipe that bears such a name; O_NOFOLLOW refuses
    // a symbolic link.
    const int fd = openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool removed = false;
    // The lock is tried without waiting, so a file whose writer holds it stays. The name is
    // removed while the lock is held: a writer still waiting for it in the constructor then finds
    // the name gone.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = unlinkat(folderFd, name, 0) == 0;
    close(fd);
    return removed;
}

// Takes over folderFd: closedir closes it at the end, and when fdopendir fails it is closed by
// hand.
int RemoveBelow(int folderFd)
{
    DIR* entries = fdopendir(folderFd);
    if (entries == nullptr) {
        close(folderFd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        // Symbolic links are examined themselves, so they count as neither folder nor regular file
        // and are passed over.
        if (fstatat(dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            const int sub = openat(dirfd(entries), entry->d_name,
                                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // A subfolder that cannot be opened is skipped and the walk goes on.
            if (sub >= 0)
                removed += RemoveBelow(sub);
        } else if (S_ISREG(info.st_mode) && IsReplacingTemporaryName(name) &&
                   RemoveIfAbandoned(dirfd(entries), entry->d_name)) {
            ++removed;
        }
    }
    closedir(entries);
    return removed;
}

}  // namespace

CReplacingFile::CReplacingFile(std::string target) : m_target(std::move(target))
{
    thread_local std::mt19937 random{std::random_device{}()};
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts && m_fd < 0; ++attempt) {
        m_temporary = m_target + FormatString(".%08x.tmp", static_cast<unsigned>(random()));
        // O_EXCL makes an existing name fail with EEXIST, so no other writer's file is opened;
        // only that error leads to another random name.
        m_fd = open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            Fail(errno);
    }
    if (m_fd < 0)
        Fail(EEXIST);
    if (flock(m_fd, LOCK_EX) != 0)
        Fail(errno);
    // Between the creation and the lock, a clean-up may have taken the new file for an
    // abandoned one and removed it: then the name is no longer this file's.
    struct stat mine {};
    struct stat named {};
    if (fstat(m_fd, &mine) != 0)
        Fail(errno);
    // Device and inode together identify a file, so a new file under the same name is told apart
    // too.
    if (stat(m_temporary.c_str(), &named) != 0 || named.st_ino != mine.st_ino ||
        named.st_dev != mine.st_dev) {
        close(m_fd);
        // With the descriptor marked closed, Fail does not unlink a name that may belong to
        // another writer.
        m_fd = -1;
        Fail(ENOENT);
    }
    struct stat existing {};
    // The mask keeps the permission bits and drops the file type. A failed fchmod does not stop
    // the write.
    if (stat(m_target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        (void)fchmod(m_fd, existing.st_mode & 07777);
}

CReplacingFile::~CReplacingFile()
{
    if (m_fd < 0)
        return;
    if (!m_committed)
        unlink(m_temporary.c_str());
    close(m_fd);
}

// Cleans up itself because a throw out of the constructor runs no destructor. The error is passed
// by value, since unlink and close may change errno.
void CReplacingFile::Fail(int error)
{
    if (m_fd >= 0) {
        unlink(m_temporary.c_str());
        close(m_fd);
        m_fd = -1;
    }
    ThrowVeskException(FormatString("Error writing to file \"%s\": %s", m_target.c_str(),
                                    SystemErrorDescription(static_cast<unsigned>(error)).c_str()),
                       static_cast<unsigned>(error));
}

void CReplacingFile::Write(std::string_view bytes)
{
    if (!WriteAll(m_fd, bytes.data(), bytes.size()))
        Fail(errno);
}

void CReplacingFile::CopyFrom(const std::string& source)
{
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        ThrowVeskException(FormatString("Error reading file \"%s\": %s", source.c_str(),
                                        SystemErrorDescription(static_cast<unsigned>(errno)).c_str()),
                           static_cast<unsigned>(errno));
    // As a copy of a file does, the copy gets the source's permissions.
    struct stat info {};
    if (fstat(in, &info) == 0)
        (void)fchmod(m_fd, info.st_mode & 07777);
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Saved before close can change errno. The temporary is left to the destructor here,
            // as the throw does not go through Fail.
            const int error = errno;
            close(in);
            ThrowVeskException(FormatString("Error reading file \"%s\": %s", source.c_str(),
                                            SystemErrorDescription(static_cast<unsigned>(error)).c_str()),
                               static_cast<unsigned>(error));
        }
        if (n == 0)
            break;
        if (!WriteAll(m_fd, buffer, static_cast<std::size_t>(n))) {
            const int error = errno;
            close(in);
            Fail(error);
        }
    }
    close(in);
}

std::time_t CReplacingFile::Commit(bool durable)
{
    // The content must reach the disk before the rename, or a crash could leave the target's name
    // on incomplete data.
    if (durable && fsync(m_fd) != 0)
        Fail(errno);
    struct stat info {};
    if (fstat(m_fd, &info) != 0)
        Fail(errno);
    if (rename(m_temporary.c_str(), m_target.c_str()) != 0)
        Fail(errno);
    // Set before the folder is flushed: should FolderOf throw, the destructor must not unlink the
    // old name.
    m_committed = true;
    if (durable) {
        // Makes the rename itself durable; a folder that cannot be flushed changes nothing.
        const int folder = open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            fsync(folder);
            close(folder);
        }
    }
    // The lock goes with the descriptor, once the name is the target's.
    close(m_fd);
    m_fd = -1;
    return info.st_mtime;
}

std::time_t WriteFileReplacing(std::string_view bytes, const std::string& path, bool durable)
{
    CReplacingFile file(path);
    file.Write(bytes);
    return file.Commit(durable);
}

std::optional<std::time_t> TimeOfFileHolding(std::string_view bytes, const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::time_t> time;
    struct stat info {};
    // A different size settles the answer without reading.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uintmax_t>(info.st_size) == bytes.size()) {
        // One read more than the size tells a file that grew since fstat.
        std::string held(bytes.size() + 1, '\0');
        // For 10 expected bytes the buffer holds 11: reading 11 means the file grew, 9 that it
        // shrank, and only 10 are compared.
        size_t got = 0;
        for (;;) {
            const ssize_t count = read(fd, held.data() + got, held.size() - got);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            got += static_cast<size_t>(count);
            if (got == held.size())
                break;
        }
        if (got == bytes.size() && std::string_view(held.data(), got) == bytes)
            time = info.st_mtime;
    }
    close(fd);
    return time;
}

bool IsReplacingTemporaryName(std::string_view name, std::string_view targetName)
{
    // The tail is 1 + 8 + 4 = 13 characters: "a.txt.0012abcd.tmp" has 18, which leaves 5 for
    // "a.txt". A name of 13 or fewer has no room for a target.
    const std::size_t tail = 1 + kTemporaryHexDigits + kTemporarySuffix.size();
    if (name.size() <= tail || !name.ends_with(kTemporarySuffix))
        return false;
    const std::string_view target = name.substr(0, name.size() - tail);
    if (!targetName.empty() && target != targetName)
        return false;
    if (name[target.size()] != '.')
        return false;
    const std::string_view digits = name.substr(target.size() + 1, kTemporaryHexDigits);
    // Only lower-case digits count, as the constructor's %08x writes no others.
    return std::all_of(digits.begin(), digits.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

void RemoveAbandonedTemporaries(const std::string& target)
{
    const std::string name = GetFileNamePart(target);
    DIR* entries = opendir(FolderOf(target).c_str());
    if (entries == nullptr)
        return;
    while (const dirent* entry = readdir(entries)) {
        if (IsReplacingTemporaryName(entry->d_name, name))
            (void)RemoveIfAbandoned(dirfd(entries), entry->d_name);
    }
    closedir(entries);
}

int RemoveAbandonedTemporariesBelow(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // RemoveBelow closes the descriptor; a folder that cannot be opened counts as 0 removed.
    return fd < 0 ? 0 : RemoveBelow(fd);
}
