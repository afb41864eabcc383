// A file written beside its target under a temporary name and renamed over the target once it
// is complete, so that the target holds at every moment either its old content or its new one:
// a program killed while it writes leaves no half-written file behind the target's name.
//
// The temporary file, "<target>.<8 hex digits>.tmp", stays under an exclusive lock (flock)
// from its creation until it is renamed or removed; the kernel drops the lock when its writer
// dies. RemoveAbandonedTemporaries therefore removes the temporary files of writers that were
// killed, at once, and never the one of a writer still at work, in this process or another.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

class CReplacingFile {
public:
    // Creates and locks the temporary file, with the mode of an existing target (a new one gets
    // the mode a direct write would give it). The target is used as given: a caller that wants
    // a symbolic link kept follows it first. Throws CVeskException "Error writing to file
    // \"%s\": %s" with the target and the system's reason, errno as its system error code.
    explicit CReplacingFile(std::string target);
    // Without Commit, the temporary file is removed.
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    void Write(std::string_view bytes);
    // Appends the bytes of the file at `source` and gives the file its permissions. A source
    // that cannot be read throws "Error reading file \"%s\": %s" with errno as its code.
    void CopyFrom(const std::string& source);
    // Renames the file over the target; with `durable`, the file and then the rename are
    // flushed to disk first and after. Returns the file's modification time.
    std::time_t Commit(bool durable);

    const std::string& GetTemporaryPath() const { return m_temporary; }

private:
    // Removes the temporary file and throws the failure.
    [[noreturn]] void Fail(int error);

    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    bool m_committed = false;
};

// Writes `bytes` to `path` through a CReplacingFile; the file's modification time.
std::time_t WriteFileReplacing(std::string_view bytes, const std::string& path, bool durable = false);

// The modification time of the file at `path` when it is a regular file (a symbolic link is
// not followed) that holds exactly `bytes`; none otherwise, also when it cannot be read. A
// writer may then leave the file as it is.
std::optional<std::time_t> TimeOfFileHolding(std::string_view bytes, const std::string& path);

// True when `name` is the name of a temporary file of a CReplacingFile whose target is named
// `targetName`, or, with an empty `targetName`, of any target.
bool IsReplacingTemporaryName(std::string_view name, std::string_view targetName = {});

// Removes the temporary files beside `target` left by writers of that target that are gone.
void RemoveAbandonedTemporaries(const std::string& target);
// Removes the temporary files of any target in `folder` and the folders below it (symbolic
// links are not followed) left by writers that are gone; returns how many went.
int RemoveAbandonedTemporariesBelow(const std::string& folder);
