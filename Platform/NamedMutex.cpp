/*
 * Opens the lock file, takes the flock and keeps the descriptor only when both work, so m_fd
 * doubles as the "held" flag and the destructor has nothing to release after a failure.
 */
#include "Platform/NamedMutex.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CNamedMutex::CNamedMutex(const std::string& lockFilePath, Wait wait, Mode mode)
{
    const int fd = open(lockFilePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_error = errno;
        return;
    }
    const int operation = (mode == kShared ? LOCK_SH : LOCK_EX) | (wait == kTryOnly ? LOCK_NB : 0);
    int result = 0;
    do {
        result = flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    // errno is saved before close, which may overwrite it.
    if (result != 0) {
        m_error = errno;
        close(fd);
        return;
    }
    m_fd = fd;
}

CNamedMutex::~CNamedMutex()
{
    // Closing the only descriptor of this open file releases its lock.
    if (m_fd >= 0)
        close(m_fd);
}
