/*
 * Runs pyftpdlib as a child process over a temporary home folder. The options decide the command
 * line: the stock module serves the defaults, and a support script takes over when an option needs
 * more. The port of the first start is kept, so Stop and Start can replace the process while
 * clients go on using the same address. The fixture at the end holds one such server for a whole
 * suite.
 */
#include "Support/FtpTestServer.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Support/PythonTestProcess.h"

FtpTestServer::FtpTestServer(FtpTestServerOptions options)
    : m_options(std::move(options)), m_home(m_folder / "home"), m_logPath(m_folder / "server.log")
{
    // The folder must exist before the server is started with it as the user's home.
    std::filesystem::create_directories(m_home);
    m_process = std::make_unique<PythonTestProcess>([this](int port) { return Arguments(port); },
                                                    m_options.host, m_logPath);
    // Copied because Port must still answer after Stop has destroyed the process.
    m_port = m_process->Port();
}

FtpTestServer::~FtpTestServer() = default;

std::vector<std::string> FtpTestServer::Arguments(int port) const
{
    const FtpTestServerOptions defaults;
    // The host is not compared, since both command lines can pass it on.
    const bool plain = m_options.permissions == defaults.permissions && m_options.offerMlsd &&
                       m_options.offerEpsv && m_options.convertTextLineEnds && m_options.renameOverFiles &&
                       m_options.advertisedAddress.empty();
    if (plain) {
        // -w gives the user the full write permissions of the defaults above; -D logs every
        // command, so that tests can see which commands the client chose.
        return {"-m", "pyftpdlib", "-i", m_options.host, "-p", std::to_string(port), "-w", "-D", "-d",
                m_home, "-u", m_user, "-P", m_password};
    }
    std::vector<std::string> arguments{PythonTestProcess::SupportFolder() + "/ftp_test_server.py",
                                       "--interface", m_options.host, "--port", std::to_string(port),
                                       "--user", m_user, "--password", m_password, "--home", m_home,
                                       "--perm", m_options.permissions};
    if (!m_options.offerMlsd)
        arguments.emplace_back("--no-mlsd");
    if (!m_options.offerEpsv)
        arguments.emplace_back("--no-epsv");
    if (!m_options.convertTextLineEnds)
        arguments.emplace_back("--keep-line-ends");
    if (!m_options.renameOverFiles)
        arguments.emplace_back("--no-rename-over-files");
    if (!m_options.advertisedAddress.empty()) {
        arguments.emplace_back("--advertised-address");
        arguments.push_back(m_options.advertisedAddress);
    }
    return arguments;
}

std::string FtpTestServer::LocalPath(const std::string& remotePath) const
{
    // "/a.txt" and "a.txt" both give a.txt in the home folder.
    if (!remotePath.empty() && remotePath.front() == '/')
        return m_home + remotePath;
    return m_home + "/" + remotePath;
}

void FtpTestServer::Stop()
{
    m_process.reset();
}

void FtpTestServer::Start()
{
    // Does nothing while a process is held. This constructor takes the known port instead of a
    // callback that is handed one.
    if (!m_process)
        m_process = std::make_unique<PythonTestProcess>(Arguments(m_port), m_options.host, m_port, m_logPath);
}

bool FtpTestServer::IsRunning() const
{
    return m_process != nullptr;
}

std::string FtpTestServer::Log() const
{
    std::ifstream in(m_logPath);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::unique_ptr<FtpTestServer> FtpServerTest::s_server;

void FtpServerTest::SetUpTestSuite()
{
    // Files that one test leaves on the server are still there for the next test of the suite.
    s_server = std::make_unique<FtpTestServer>();
}

void FtpServerTest::TearDownTestSuite()
{
    s_server.reset();
}
