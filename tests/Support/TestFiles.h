// Test helpers for real files: a temporary folder that cleans itself up, and whole-file I/O.
#pragma once

#include <memory>
#include <string>
#include <vector>

class ScopedTempDir {
public:
    ScopedTempDir();
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // The path of `relative` inside the folder.
    std::string operator/(const std::string& relative) const;

private:
    std::string m_path;
};

// Writes bytes to a file, creating missing parent folders.
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
// The names of a folder's entries, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

// Sets an environment variable for the lifetime of the object and restores it after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    bool m_hadValue;
    std::string m_oldValue;
};

// Gives the test process its own configuration and temporary folders, so tests never touch the
// user's settings and parallel test processes never share a file. The folders live as long as
// the returned object.
std::unique_ptr<ScopedTempDir> UseOwnProcessFolders();
