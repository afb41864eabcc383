// An FTP proxy for tests: a Python relay on 127.0.0.1 that accepts one proxy log-in style,
// connects to the server the client names and relays the control connection.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Support/TestFiles.h"

class PythonTestProcess;

class FtpTestRelay {
public:
    // Style 1 "User", 2 "Login", 3 "Open", 4 "Site"; styles 2 to 4 accept only the given
    // proxy user and password.
    FtpTestRelay(int style, const std::string& proxyUser, const std::string& proxyPassword);
    ~FtpTestRelay();
    FtpTestRelay(const FtpTestRelay&) = delete;
    FtpTestRelay& operator=(const FtpTestRelay&) = delete;

    std::string Host() const { return "127.0.0.1"; }
    int Port() const;

    // The lines of the proxy's own dialogue that clients sent, in order; a password shows as
    // "PASS (proxy password)" or "PASS (wrong proxy password)".
    std::vector<std::string> ReceivedLines() const;

private:
    ScopedTempDir m_folder;
    std::string m_logPath;
    std::unique_ptr<PythonTestProcess> m_process;
};
