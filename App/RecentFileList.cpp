/*
 * Keeps a list of file paths, newest first and at most m_size long, and makes the menu text for
 * them. ReadList and WriteList move it between memory and the profile; Add and Remove change
 * memory only, so a change lasts only once WriteList has run.
 */
#include "App/RecentFileList.h"

#include <algorithm>
#include <filesystem>

#include "Shared/ProfileFile.h"

namespace {

constexpr const char* kSection = "Recent File List";
// Longer paths are shortened in the menu.
constexpr std::size_t kMaxMenuPathLength = 48;
constexpr const char* kEllipsis = "...";

std::string EntryKey(int index)
{
    return "File" + std::to_string(index + 1);
}

// Keeps the file name whole and as many leading folders as fit in front of "...".
std::string ShortenPath(const std::string& path)
{
    // With "/srv/projects/website/drafts/archive/pages/index.html" (53 characters) the tail
    // ".../index.html" takes 14. The folders up to "drafts/" need 29 + 14 = 43 and fit, those up
    // to "archive/" need 51 and do not, so the result is
    // "/srv/projects/website/drafts/.../index.html".
    if (path.size() <= kMaxMenuPathLength)
        return path;
    const std::size_t nameStart = path.rfind('/') + 1;  // 0 when the path has no "/"
    const std::string tail = std::string(kEllipsis) + "/" + path.substr(nameStart);
    std::size_t keep = 0;
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos && slash < nameStart;
         slash = path.find('/', slash + 1)) {
        if (slash + 1 + tail.size() > kMaxMenuPathLength)
            break;
        keep = slash + 1;
    }
    // Not even the first folder fits. The file name is never cut, so this text can exceed the
    // limit.
    if (keep == 0)
        return tail;
    return path.substr(0, keep) + tail;
}

}  // namespace

CRecentFileList::CRecentFileList(int size)
    : m_size(size)
{
}

void CRecentFileList::ReadList()
{
    m_paths.clear();
    for (int index = 0; index < m_size; ++index) {
        std::string path = GetProfileString(kSection, EntryKey(index));
        if (!path.empty())
            m_paths.push_back(std::move(path));
    }
}

void CRecentFileList::WriteList() const
{
    // Unused places are written as empty strings, so entries of a formerly longer list do not
    // return at the next ReadList.
    for (int index = 0; index < m_size; ++index)
        WriteProfileString(kSection, EntryKey(index), index < GetCount() ? m_paths[index] : "");
}

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    // One spelling per file lets the erase below find an earlier entry, which then moves to the
    // front instead of appearing twice.
    const std::string full = std::filesystem::absolute(path).lexically_normal().string();
    std::erase(m_paths, full);
    m_paths.insert(m_paths.begin(), full);
    if (GetCount() > m_size)
        m_paths.resize(m_size);
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < GetCount())
        m_paths.erase(m_paths.begin() + index);
}

std::string CRecentFileList::GetMenuText(int index, const std::string& path)
{
    std::string text = "&" + std::to_string(index + 1) + " ";
    // An ampersand marks the menu's shortcut key, so one in the path is doubled to show as itself:
    // "R&D" becomes "R&&D".
    for (const char c : ShortenPath(path)) {
        text += c;
        if (c == '&')
            text += '&';
    }
    return text;
}
