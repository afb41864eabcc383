#include "Shared/Model/VeskDocPriv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "Platform/SystemError.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ReplacingFile.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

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

void SaveDocumentReplacing(const CXmlNode& document, const std::string& linkOrPath)
{
    const std::string path = FollowLinks(linkOrPath);
    if (path.empty())
        ThrowVeskException(SystemErrorDescription(ELOOP), ELOOP);
    // Left by saves that were killed: their writers hold no lock any more.
    RemoveAbandonedTemporaries(path);
    CReplacingFile file(path);
    file.Write(XmlDocumentFileText(document));
    (void)file.Commit(true);
}
