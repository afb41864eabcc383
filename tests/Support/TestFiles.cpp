/*
 * Implements the file and environment helpers of the tests. The scoped classes do their work in
 * the constructor and undo it in the destructor, while the file functions report failures by
 * throwing. UseOwnProcessFolders combines them: it makes one temporary folder, fills it through
 * WriteFileBytes and points the process environment into it.
 */
#include "Support/TestFiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

ScopedTempDir::ScopedTempDir()
{
    // mkdtemp replaces the six X characters in place, so `pattern` holds the real folder name
    // afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "kxtest-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

ScopedTempDir::~ScopedTempDir()
{
    // With an error code remove_all reports a failure without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string ScopedTempDir::operator/(const std::string& relative) const
{
    return m_path + "/" + relative;
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    const std::filesystem::path target(path);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name)
{
    const char* old = std::getenv(name);
    // An unset variable differs from an empty one: the destructor removes the first and restores
    // the second.
    m_hadValue = old != nullptr;
    if (m_hadValue)
        m_oldValue = old;
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (m_hadValue)
        setenv(m_name.c_str(), m_oldValue.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

std::unique_ptr<ScopedTempDir> UseOwnProcessFolders()
{
    auto root = std::make_unique<ScopedTempDir>();
    // Writing the empty file creates its parent folder, which is all that is needed here.
    WriteFileBytes(*root / "config/.keep", "");
    WriteFileBytes(*root / "tmp/.keep", "");
    setenv("XDG_CONFIG_HOME", (*root / "config").c_str(), 1);
    setenv("TMPDIR", (*root / "tmp").c_str(), 1);
    return root;
}
