/*
 * Answers libxslt's question whether a transform may read a path, and keeps the chain of scopes
 * that decides the project folder for each thread. XmlCheckTransformRead hands the path to
 * IsReadable, which resolves it once and tests it with IsInside against the folder of the current
 * scope, then the program's and the temporary one. Scopes are linked through t_scope and
 * m_previous, so they must end in reverse order of creation, on the thread that made them.
 */
#include "Shared/Xml/XmlProjectFolderScope.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include <libxslt/security.h>
#include <libxslt/xsltutils.h>

#include "Shared/Base/DirUtils.h"
#include "Shared/Xml/XmlPriv.h"

namespace {

thread_local CXmlProjectFolderScope* t_scope = nullptr;

// The path with symbolic links and ".." resolved as far as it exists; relative paths are
// taken from the current folder, as libxml2 opens them. Empty when that fails.
std::filesystem::path Resolved(const std::string& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return {};
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? std::filesystem::path() : resolved;
}

bool IsInside(const std::filesystem::path& path, const std::string& folder)
{
    if (folder.empty())
        return false;
    const std::filesystem::path root = Resolved(folder);
    if (root.empty())
        return false;
    // Compares whole path components, not text: against /a/b, the path /a/b/c gives "c" and is
    // inside, while /a/bc gives "../bc" and is not. The folder itself gives "." and counts as
    // inside.
    const std::filesystem::path relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

bool IsReadable(const std::string& path)
{
    const std::filesystem::path resolved = Resolved(path);
    if (resolved.empty())
        return false;
    if (IsInside(resolved, CXmlProjectFolderScope::CurrentFolder()) ||
        IsInside(resolved, GetProgramFolder()))
        return true;
    try {
        return IsInside(resolved, GetInstanceTempFolder());
    } catch (...) {
        return false;  // no temporary folder, so nothing in it to read
    }
}

}  // namespace

CXmlProjectFolderScope::CXmlProjectFolderScope(std::string folder)
    : m_previous(t_scope), m_folder(std::move(folder))
{
    t_scope = this;
}

CXmlProjectFolderScope::~CXmlProjectFolderScope()
{
    t_scope = m_previous;
}

std::string CXmlProjectFolderScope::CurrentFolder()
{
    return t_scope != nullptr ? t_scope->m_folder : std::string();
}

int XmlCheckTransformRead(xsltSecurityPrefsPtr /*prefs*/, xsltTransformContextPtr context,
                          const char* path)
{
    if (path != nullptr && IsReadable(path))
        return 1;
    xsltTransformError(context, nullptr, nullptr,
                       "Reading \"%s\" is not allowed: stylesheets may only read files in the "
                       "project's folder, the program's folder and the build's temporary "
                       "folders.\n",
                       path != nullptr ? path : "");
    // Zero makes libxslt refuse the read; the error reported above names the path.
    return 0;
}
