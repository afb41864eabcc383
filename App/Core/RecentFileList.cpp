/*
 * Keeps a bounded list of project paths and moves it to and from the profile file. Add and Remove
 * change only the list in memory; WriteList has to be called to store it, and ReadList replaces
 * it.
 */
#include "App/Core/RecentFileList.h"

#include <algorithm>
#include <filesystem>

#include "Shared/Settings/ProfileFile.h"

namespace {

constexpr const char* kSection = "Recent File List";

std::string EntryKey(int index)
{
    // Keys count from 1, so index 0 is stored as File1.
    return "File" + std::to_string(index + 1);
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
    for (int index = 0; index < m_size; ++index)
        WriteProfileString(kSection, EntryKey(index), index < GetCount() ? m_paths[index] : "");
}

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    // The normal form lets differently written paths compare equal: /a/b/../c.ksp becomes
    // /a/c.ksp.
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
