/*
 * Wraps POSIX file calls and path text handling for the rest of the program. The text functions
 * work on the characters alone, while the file functions turn system errors into exceptions or,
 * where a plain answer is enough, into false or 0. The folder getters build on each other: the
 * shared folder lies in the temporary one, the instance folder in the shared one and the lock
 * files under the application-data folder. Three of these paths are kept in globals behind one
 * mutex, which sets the order in which the getters may call each other.
 */
#include "Shared/Base/DirUtils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/PrivateFolder.h"
#include "Platform/SystemInfo.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/FileException.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/Utils.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr char kSeparator = '/';
constexpr char kCtrlZ = '\x1A';

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Drops the leading parts that both paths share, then climbs and descends: from "a/b" to
// "a/c/d.txt" shares "a", climbs once for "b" and gives "../c/d.txt/". In URL mode each side skips
// its own "~", so "~/a" and "a/b" still share "a" and give "b/". Equal paths give an empty text.
std::string Relative(std::string_view fromFolder, std::string_view toPath, bool urlMode)
{
    std::vector<std::string> from;
    std::vector<std::string> to;
    SplitPath(fromFolder, &from);
    SplitPath(toPath, &to);
    size_t f = 0;
    size_t t = 0;
    if (urlMode) {
        if (!from.empty() && from[0] == "~")
            f = 1;
        if (!to.empty() && to[0] == "~")
            t = 1;
    }
    while (f < from.size() && t < to.size() && from[f] == to[t]) {
        ++f;
        ++t;
    }
    std::string result;
    for (; f < from.size(); ++f)
        result.append("..").append(1, kSeparator);
    for (; t < to.size(); ++t)
        result.append(to[t]).append(1, kSeparator);
    return result;
}

// Resolves "." and ".." parts without touching the file system; "/" is kept where it was.
std::string Canonicalize(std::string_view path)
{
    // Longer paths raise an internal error instead of being shortened, since a cut path could name
    // something else.
    if (path.size() >= PATH_MAX)
        VESK_THROW_INTERNAL_ERROR();
    const bool absolute = !path.empty() && path.front() == '/';
    const bool trailing = path.size() > 1 && path.back() == '/';
    std::vector<std::string_view> parts;
    size_t start = absolute ? 1 : 0;
    // The bound includes the size itself, so the text after a final "/" is visited as an empty
    // part and skipped; the flag read earlier restores that slash. "/a/./b/../c/" collects a and
    // b, drops b at "..", adds c and gives "/a/c/".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            // At the root ".." has nothing to remove, so "/.." stays "/".
            if (!parts.empty())
                parts.pop_back();
        } else if (part != "." && !(part.empty() && end == path.size())) {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += '/';
        result += parts[i];
    }
    // Without parts no slash is added, so "/../" gives "/" and not "//".
    if (trailing && !parts.empty())
        result += '/';
    return result;
}

// Removes one separator at most and leaves a lone "/" as it is, since the root would otherwise
// become an empty path.
std::string WithoutTrailingSeparator(std::string_view path)
{
    if (path.size() > 1 && IsSeparator(path.back()))
        path.remove_suffix(1);
    return std::string(path);
}

// Shared by both public writers. File errors are caught here and thrown again as a program
// exception whose text names the file.
void WriteWholeFile(std::string_view text, std::string_view path)
{
    const std::string name(path);
    try {
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            ThrowFileException(name, errno);
        size_t written = 0;
        // write may accept fewer bytes than asked, so the loop continues from the count reached;
        // an interrupted call is simply repeated.
        while (written < text.size()) {
            const ssize_t n = write(fd, text.data() + written, text.size() - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // The error is saved before close, which may overwrite errno. A write of 0 bytes
                // sets no errno, so EIO stands in for it.
                const int error = n < 0 ? errno : EIO;
                close(fd);
                ThrowFileException(name, error);
            }
            written += static_cast<size_t>(n);
        }
        // Some file systems report a failed write only on close, so its result counts as well.
        if (close(fd) != 0)
            ThrowFileException(name, errno);
    } catch (const CFileException& e) {
        ThrowVeskException(FormatString("Error writing to file \"%s\": %s", name.c_str(),
                                        FormatExceptionMessage("%s", &e).c_str()));
    }
}

// Works relative to open folder descriptors, so the path above an entry is not looked up again
// while the tree is being deleted. O_NOFOLLOW makes the open fail when the name is a symbolic
// link, which keeps the deletion inside the tree.
bool DeleteTreeAt(int parentFd, const char* name)
{
    const int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* folder = fdopendir(fd);
    if (folder == nullptr) {
        // Until fdopendir succeeds, the descriptor has to be closed here; afterwards it belongs to
        // the stream and closedir closes it.
        close(fd);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = readdir(folder)) {
        const std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..")
            continue;
        struct stat info {};
        // Asks about the link itself, not its destination, so a link to a folder is unlinked and
        // not entered.
        if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            break;
        }
        // A symbolic link is removed as a link, whatever it points at.
        ok = S_ISDIR(info.st_mode) ? DeleteTreeAt(fd, entry->d_name)
                                   : unlinkat(fd, entry->d_name, 0) == 0;
        if (!ok)
            break;
    }
    closedir(folder);
    // Removing a folder fails while it still holds entries, so a listing that ended early also
    // comes out as false.
    return ok && unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

// Guards the three paths below, where an empty text means not determined yet. The mutex is not
// recursive: code that holds it must not call GetTempFolder, GetSharedTempFolder or
// GetAppDataFolder, or it would lock up.
std::mutex g_folderLock;
std::string g_tempFolder;
std::string g_appDataFolder;
std::string g_instanceFolder;

// The folder's name can be predicted and the temporary folder is usually open to all users, so an
// existing entry is accepted only when the private-folder check reports it ready. The two refusals
// get their own texts; a failed creation carries the system error code.
void EnsureSharedTempFolder(const std::string& shared)
{
    const PrivateFolderResult result = EnsurePrivateFolder(shared);
    switch (result.status) {
    case PrivateFolderStatus::Ready:
        return;
    case PrivateFolderStatus::OtherOwner:
        ThrowVeskException(
            FormatString("The temporary folder \"%s\" belongs to another user.", shared.c_str()));
    case PrivateFolderStatus::NotAFolder:
        ThrowVeskException(
            FormatString("The temporary folder \"%s\" is not a folder.", shared.c_str()));
    case PrivateFolderStatus::CreateFailed:
        break;
    }
    ThrowVeskException(FormatString("Error creating directory \"%s\"", shared.c_str()),
                       static_cast<unsigned>(result.error));
}

// Opens the file for reading with the extra flags and reads its status; throws the file
// error of either step.
int OpenForReading(const std::string& name, int flags, struct stat* info)
{
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        ThrowFileException(name, errno);
    if (fstat(fd, info) != 0) {
        const int error = errno;
        close(fd);
        ThrowFileException(name, error);
    }
    return fd;
}

}  // namespace

// Searches from the end and stops at a separator, so the dot in "dir.d/file" is not taken for an
// extension. ".profile" gives "profile", and "name." gives an empty text.
std::string GetFileExtension(std::string_view path)
{
    for (size_t i = path.size(); i-- > 0;) {
        if (IsSeparator(path[i]))
            return {};
        if (path[i] == '.')
            return std::string(path.substr(i + 1));
    }
    return {};
}

// A blank cancels the dot found so far: "Mr. Smith" stays whole, while "a.b c.txt" loses only
// ".txt".
std::string GetFileNameWithoutExtension(std::string_view path)
{
    std::string name = GetFileNamePart(path);
    size_t dot = std::string::npos;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '.')
            dot = i;
        else if (name[i] == ' ')
            dot = std::string::npos;
    }
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

bool SplitPath(std::string_view path, std::vector<std::string>* parts)
{
    if (parts == nullptr) {
        SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str());
        return false;
    }
    *parts = SplitAtDelimiters(path, "/\\");
    return true;
}

std::string GetRelativePath(std::string_view fromFolder, std::string_view toPath)
{
    return Relative(fromFolder, toPath, false);
}

std::string GetRelativeUrlPath(std::string_view fromFolder, std::string_view toPath)
{
    return Relative(fromFolder, toPath, true);
}

// Compares text only: neither path has to exist, links are not followed and a relative path is not
// joined to the current folder.
bool IsSamePath(std::string_view a, std::string_view b)
{
    return Canonicalize(a) == Canonicalize(b);
}

bool IsRelativePath(std::string_view path)
{
    return path.empty() || path.front() != '/';
}

bool IsAbsoluteUrl(std::string_view path)
{
    if (path.empty())
        return false;
    return path.front() == '/' || path.find("://") != std::string_view::npos;
}

bool EndsWithSlash(std::string_view text)
{
    return !text.empty() && text.back() == '/';
}

bool IsNonEmptyString(const char* text)
{
    return text != nullptr && text[0] != '\0';
}

bool IsHomePath(std::string_view path)
{
    return !path.empty() && path.front() == '~';
}

// Only "~" alone or followed by "/" is removed; "~name/x" comes back unchanged.
std::string StripHomePrefix(std::string_view path)
{
    if (path == "~")
        return {};
    if (path.substr(0, 2) == "~/")
        return std::string(path.substr(2));
    return std::string(path);
}

std::string ExpandHomePath(std::string_view path, std::string_view homeFolder)
{
    VESK_CHECK_ARGS(IsHomePath(path));
    return JoinUrlPath(homeFolder, path.substr(1));
}

// Reads until the end of the file and uses the reported size only to reserve memory, so files that
// report size 0 but have content, as under /proc, are read in full.
std::string ReadWholeFile(std::string_view path)
{
    const std::string name(path);
    struct stat info {};
    // Not blocking: opening a FIFO without a writer would wait forever.
    const int fd = OpenForReading(name, O_NONBLOCK | O_NOCTTY, &info);
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        if (S_ISDIR(info.st_mode))
            ThrowFileException(name, EISDIR);
        // A FIFO or device would block or never end.
        throw CFileException(name, EINVAL, "Not a regular file");
    }
    std::string content;
    content.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            ThrowFileException(name, error);
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return content;
}

std::uint64_t GetFileSizeOrZero(std::string_view path)
{
    struct stat info {};
    if (stat(std::string(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

// Opens the file instead of testing permission bits, so the answer is that of a real open. The
// non-blocking flag keeps a FIFO from stalling the check.
bool IsFileReadable(std::string_view path)
{
    const int fd = open(std::string(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool readable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    return readable;
}

std::string ReadTextFile(std::string_view path)
{
    const std::string name(path);
    std::string raw;
    try {
        raw = ReadWholeFile(name);
    } catch (const CFileException& e) {
        ThrowVeskException(FormatString("Error reading file \"%s\": %s", name.c_str(),
                                        FormatExceptionMessage("%s", &e).c_str()));
    } catch (const std::exception&) {
        ThrowVeskException(
            FormatString("Error reading file \"%s\": %s", name.c_str(), "Unspecified error"));
    }
    // Only a "\r" directly before "\n" is dropped; a lone one stays, so "a\rb\r\n" becomes
    // "a\rb\n". Nothing from the first Ctrl-Z on is returned.
    std::string text;
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == kCtrlZ)
            break;
        if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text += c;
    }
    return text;
}

void WriteTextFile(std::string_view text, std::string_view path)
{
    WriteWholeFile(text, path);
}

void WriteTextFileBinary(std::string_view text, std::string_view path)
{
    WriteWholeFile(text, path);
}

// Feeds the file through the CRC in blocks, so its size does not affect memory use. Reading goes
// on until the size seen at opening is reached; a file that ends sooner throws, with code 0
// because no system call failed.
std::uint32_t ComputeFileCrc(std::string_view path)
{
    const std::string name(path);
    struct stat info {};
    const int fd = OpenForReading(name, 0, &info);
    const auto expected = static_cast<std::uint64_t>(info.st_size);
    std::uint32_t crc = 0;
    std::uint64_t total = 0;
    char buffer[65536];
    int error = 0;
    while (total < expected) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        crc = Crc32Append(crc, buffer, static_cast<size_t>(n));
        total += static_cast<std::uint64_t>(n);
    }
    close(fd);
    if (total < expected)
        ThrowVeskException(FormatString("Error reading file \"%s\"", name.c_str()),
                           static_cast<unsigned>(error));
    return crc;
}

bool TryDeleteFile(std::string_view path)
{
    return unlink(std::string(path).c_str()) == 0;
}

std::string GetShortPath(std::string_view path)
{
    return std::string(path);
}

// Tries the folder itself first and turns to the parents only when one is missing. For "a/b/c"
// with only "a" present, the first mkdir fails, the call for "a/b" succeeds and "c" is then made
// by the second try.
void CreateFolderTree(std::string_view path, bool deleteFileInTheWay)
{
    // A trailing separator is dropped first, so "a/b/" is created like "a/b".
    const std::string folder = WithoutTrailingSeparator(path);
    if (mkdir(folder.c_str(), 0777) == 0)
        return;
    // Saved at once, because the calls that follow may change errno.
    const int error = errno;
    if (error == EEXIST) {
        if (deleteFileInTheWay) {
            struct stat info {};
            const bool isFolder = stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            if (!isFolder && TryDeleteFile(folder) && mkdir(folder.c_str(), 0777) != 0)
                ThrowVeskException(FormatString("Error creating directory \"%s\"", folder.c_str()));
        }
        return;
    }
    if (error == ENOENT) {
        // Ends the recursion when no name is left to create, as for an empty path.
        if (GetFileNamePart(folder).empty())
            return;
        // Parents are created without deleting files in their way; that permission covers the last
        // folder alone.
        CreateFolderTree(GetFolderPart(folder), false);
        // Another process may have created the folder in the meantime, which is just as good.
        if (mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST)
            return;
    }
    ThrowVeskException(FormatString("Error creating directory \"%s\"", folder.c_str()));
}

// An empty path and each spelling of the root, such as "/a/..", are refused before anything is
// deleted. The trailing separator has to go because "link/" would be resolved to the folder behind
// the link in spite of O_NOFOLLOW.
bool DeleteFolderTree(std::string_view path)
{
    if (path.empty())
        return false;
    const std::string folder = WithoutTrailingSeparator(path);
    if (Canonicalize(folder) == "/")
        return false;
    return DeleteTreeAt(AT_FDCWD, folder.c_str());
}

// mkstemp replaces the X characters in place and creates the file in the same step, so no two
// callers get the same name. The file stays after the close to keep the name taken; deleting it is
// up to the caller.
std::string CreateUniqueTempFile(std::string_view folder)
{
    std::string name = JoinPath(folder, "XXXXXX");
    const int fd = mkstemp(name.data());
    if (fd < 0)
        ThrowFileException(name, errno);
    close(fd);
    return name;
}

std::string CreateUniqueTempFolder(std::string_view folder)
{
    std::string name = JoinPath(folder, "XXXXXX");
    if (mkdtemp(name.data()) == nullptr)
        ThrowVeskException(FormatString("Error creating directory \"%s\"", name.c_str()),
                           static_cast<unsigned>(errno));
    return name;
}

std::string GetTempFolder()
{
    std::lock_guard guard(g_folderLock);
    if (g_tempFolder.empty())
        g_tempFolder = GetSystemTempPath();
    return g_tempFolder;
}

std::string GetSharedTempFolder()
{
    return JoinPath(GetTempFolder(), FormatString("$kestrune-%u", GetCurrentUserId()));
}

// The shared path is fetched before the lock is taken, because GetTempFolder locks the same mutex.
// The shared folder is checked on each call, so a clean-up of temporary files while the program
// runs is made good.
std::string GetInstanceTempFolder()
{
    const std::string shared = GetSharedTempFolder();
    std::lock_guard guard(g_folderLock);
    EnsureSharedTempFolder(shared);
    if (g_instanceFolder.empty())
        g_instanceFolder = CreateUniqueTempFolder(shared);
    else if (mkdir(g_instanceFolder.c_str(), 0700) != 0 && errno != EEXIST)
        // Gone with the shared folder: the same path is made again, so callers keep working.
        ThrowVeskException(FormatString("Error creating directory \"%s\"", g_instanceFolder.c_str()),
                           static_cast<unsigned>(errno));
    return g_instanceFolder;
}

// The path is stored only once the folder exists, so a call after a failure tries again.
std::string GetAppDataFolder()
{
    std::lock_guard guard(g_folderLock);
    if (!g_appDataFolder.empty())
        return g_appDataFolder;
    const std::string configHome = GetUserConfigHome();
    VESK_CHECK_INTERNAL(!configHome.empty());
    std::string folder = JoinPath(configHome, "Dolvane/Kestrune/1.0/");
    CreateFolderTree(folder, false);
    g_appDataFolder = folder;
    return g_appDataFolder;
}

// Returns a path only and does not create the lock file. The name goes into the file name
// unchanged, so processes share a lock only if they spell it alike.
std::string GetNamedLockPath(std::string_view name)
{
    const std::string folder = JoinPath(GetAppDataFolder(), "locks");
    const PrivateFolderResult result = EnsurePrivateFolder(folder);
    if (result.status != PrivateFolderStatus::Ready)
        ThrowVeskException(FormatString("Error creating directory \"%s\"", folder.c_str()),
                           static_cast<unsigned>(result.error));
    return JoinPath(folder, std::string(name) + ".lock");
}
