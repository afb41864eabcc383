// The recently opened projects, newest first, kept in the profile file (section
// "Recent File List", keys File1, File2, ...); the main window shows them in its File menu.
#pragma once

#include <string>
#include <vector>

class CRecentFileList {
public:
    explicit CRecentFileList(int size);

    // Replaces the entries by the stored ones (blank keys skipped).
    void ReadList();
    // Stores every slot; an unused one as the empty text, so no stale path stays behind.
    void WriteList() const;

    // Puts the path (made absolute) first; an equal entry moves up rather than doubling, and
    // the oldest falls off a full list.
    void Add(const std::string& path);
    // An index outside the list is ignored.
    void Remove(int index);

    int GetCount() const { return static_cast<int>(m_paths.size()); }
    int GetSize() const { return m_size; }
    const std::string& GetAt(int index) const { return m_paths.at(index); }

private:
    int m_size;
    std::vector<std::string> m_paths;
};
