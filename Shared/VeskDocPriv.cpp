#include "Shared/VeskDocPriv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "Shared/DirUtils.h"
#include "Shared/StringFormat.h"
#include "Shared/VeskException.h"
#include "Shared/Xml.h"

namespace {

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
    std::string folder = GetFolderPart(path);
    if (folder.empty())
        folder = path.starts_with('/') ? "/" : ".";
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

bool SaveDocumentReplacing(const CXmlNode& document, const std::string& path)
{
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
