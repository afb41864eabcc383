// A lock shared by every thread and process that names the same lock file.
//
// Stands in for a named system mutex: an exclusive flock on the lock file, taken by the
// constructor and released by the destructor, or by the kernel when the process dies. The
// constructor waits without limit, or with kTryOnly returns at once when another holder has
// the lock (GetError then gives EWOULDBLOCK). Each object opens the file itself, so two
// objects of one process exclude each other as two processes do. The lock file is created
// when missing and never removed.
//
// The shared form lets any number of holders in at once and keeps out only exclusive ones,
// for a lock that says "someone is running" rather than "one at a time".
#pragma once

#include <string>

class CNamedMutex {
public:
    enum Wait { kWait, kTryOnly };
    enum Mode { kExclusive, kShared };

    explicit CNamedMutex(const std::string& lockFilePath, Wait wait = kWait,
                         Mode mode = kExclusive);
    ~CNamedMutex();
    CNamedMutex(const CNamedMutex&) = delete;
    CNamedMutex& operator=(const CNamedMutex&) = delete;

    // False when the lock file could not be opened or locked; GetError then holds errno.
    bool IsHeld() const { return m_fd >= 0; }
    int GetError() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};
