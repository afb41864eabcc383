// The failure of the file layer: a file that cannot be opened, read or written.
// Its message is the system's sentence for the error, or a sentence of its own where the
// system has none; the path is kept beside it.
#pragma once

#include <stdexcept>
#include <string>

class CFileException : public std::runtime_error {
public:
    CFileException(std::string path, int error);
    CFileException(std::string path, int error, const std::string& description);

    const std::string& GetPath() const { return m_path; }
    int GetError() const { return m_error; }

private:
    std::string m_path;
    int m_error;
};

[[noreturn]] void ThrowFileException(const std::string& path, int error);
