#include "Shared/VeskDocPriv.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <random>
#include <string_view>

#include "Shared/DirUtils.h"
#include "Shared/StringFormat.h"
#include "Shared/VeskException.h"
#include "Shared/Xml.h"

namespace {

// The folder that holds the file, for the system calls.
std::string FolderOf(const std::string& path)
{
    const std::string folder = GetFolderPart(path);
    if (!folder.empty())
        return folder;
    return path.starts_with('/') ? "/" : ".";
}

// The new file of a save is "<target>.<8 hex digits>.tmp" beside the target (see
// CreateSiblingFile).
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryHexDigits = 8;
// A temporary file this old is left from a save that was interrupted; a running save
// writes and renames its file within moments.
constexpr time_t kStaleTemporaryAge = 60 * 60;

bool IsTemporaryNameOf(std::string_view entry, std::string_view target)
{
    if (entry.size() != target.size() + 1 + kTemporaryHexDigits + kTemporarySuffix.size() ||
        !entry.starts_with(target) || entry[target.size()] != '.' ||
        !entry.ends_with(kTemporarySuffix)) {
        return false;
    }
    const std::string_view digits = entry.substr(target.size() + 1, kTemporaryHexDigits);
    return std::all_of(digits.begin(), digits.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// The file a path names once symbolic links of its last part are followed, so a save through
// a link replaces the file the link points at and keeps the link. A dangling link gives the
// path it points at, which the save then creates. Empty for a loop of links.
std::string FollowLinks(const std::string& path)
{
    constexpr int kMaxLinks = 40;
    std::string current = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
        const ssize_t length = readlink(current.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size())
            return {};
        target.resize(static_cast<std::size_t>(length));
        const std::size_t slash = current.rfind('/');
        if (target.starts_with('/') || slash == std::string::npos)
            current = target;
        else
            current = current.substr(0, slash + 1) + target;
    }
    return {};
}

// Removes the temporary files of earlier saves of the target that were never finished.
// Only regular files of the exact name pattern that are older than an hour go, so the file
// of a save running in another process is never touched.
void RemoveStaleTemporaries(const std::string& target)
{
    const std::string name = GetFileNamePart(target);
    DIR* entries = opendir(FolderOf(target).c_str());
    if (entries == nullptr)
        return;
    const time_t now = time(nullptr);
    while (const dirent* entry = readdir(entries)) {
        if (!IsTemporaryNameOf(entry->d_name, name))
            continue;
        struct stat info {};
        if (fstatat(dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && now - info.st_mtime > kStaleTemporaryAge) {
            unlinkat(dirfd(entries), entry->d_name, 0);
        }
    }
    closedir(entries);
}

// Creates a file of a fresh name beside the target with the usual permissions (the umask
// applies), so a file that never existed gets the same mode a direct write would give it.
// Returns the descriptor, or -1 with errno set.
int CreateSiblingFile(const std::string& target, std::string& name)
{
    thread_local std::mt19937 random{std::random_device{}()};
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        name = target + FormatString(".%08x.tmp", static_cast<unsigned>(random()));
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool FlushFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = fsync(fd) == 0;
    return close(fd) == 0 && flushed;
}

// Makes the rename itself durable; a folder that cannot be flushed changes nothing.
void FlushFolder(const std::string& path)
{
    const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

}  // namespace

void ThrowConvertedDomError(const CXmlDomError& error)
{
    ThrowVeskException(error.GetDescription(), error.GetCode(), 0);
}

void ThrowInternalErrorWithLastError(const char* sourceFile, int line)
{
    const int error = errno;
    ThrowVeskException(InternalErrorMessage(sourceFile, line), static_cast<unsigned>(error), 0);
}

CXmlNode ParseEmptyProgramElement(std::string_view qualifiedName)
{
    const std::string name(qualifiedName);
    return XmlParseElement(kProgramNamespaceDeclarations,
                           FormatString("<%s/>", name.c_str()));
}

bool SaveDocumentReplacing(const CXmlNode& document, const std::string& linkOrPath)
{
    const std::string path = FollowLinks(linkOrPath);
    if (path.empty())
        return false;
    RemoveStaleTemporaries(path);
    std::string temporary;
    const int fd = CreateSiblingFile(path, temporary);
    if (fd < 0)
        return false;
    struct stat existing {};
    if (stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        fchmod(fd, existing.st_mode & 07777);
    const bool created = close(fd) == 0;
    if (created && XmlSaveDocument(document, temporary) == 1 && FlushFile(temporary) &&
        rename(temporary.c_str(), path.c_str()) == 0) {
        FlushFolder(path);
        return true;
    }
    unlink(temporary.c_str());
    return false;
}
