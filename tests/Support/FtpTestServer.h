// A real FTP server for tests (Debian's pyftpdlib) on a free port, with one user whose home
// folder is a temporary folder; it runs from construction until destruction or Stop.
// FtpServerTest is the fixture whose tests share one such server for their suite.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Support/TestFiles.h"

class PythonTestProcess;

struct FtpTestServerOptions {
    // pyftpdlib's permission letters of the user (e list folders, l list, r read, a append,
    // d delete, f rename, m make folders, w store, M chmod, T set times).
    std::string permissions = "elradfmwMT";
    bool offerMlsd = true;
    bool offerEpsv = true;
    // False: text uploads are stored with the line ends they had on the wire.
    bool convertTextLineEnds = true;
    // False: RNTO onto an existing file is refused, as on servers that never replace a file
    // by a rename.
    bool renameOverFiles = true;
    // The address that PASV replies name in place of the server's own; empty: its own.
    std::string advertisedAddress = "";
    // "127.0.0.1", or "::1" for IPv6.
    std::string host = "127.0.0.1";
};

class FtpTestServer {
public:
    explicit FtpTestServer(FtpTestServerOptions options = {});
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    const std::string& Host() const { return m_options.host; }
    int Port() const { return m_port; }
    const std::string& User() const { return m_user; }
    const std::string& Password() const { return m_password; }
    // The user's home folder on disk, which the server shows as "/".
    const std::string& Home() const { return m_home; }
    // The local path of a remote path relative to the home folder.
    std::string LocalPath(const std::string& remotePath) const;

    // Stops the server, as if it went away; Start brings it back on the same port.
    void Stop();
    void Start();
    bool IsRunning() const;

    // The server's log, for failure messages.
    std::string Log() const;

private:
    std::vector<std::string> Arguments(int port) const;

    FtpTestServerOptions m_options;
    ScopedTempDir m_folder;
    std::string m_home;
    std::string m_logPath;
    std::string m_user = "kxuser";
    std::string m_password = "kx-secret-7";
    int m_port = 0;
    std::unique_ptr<PythonTestProcess> m_process;
};

// Tests of one suite share one default server, started before the first of them.
class FtpServerTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static FtpTestServer& Server() { return *s_server; }

private:
    static std::unique_ptr<FtpTestServer> s_server;
};
