/*
 * Starts the Python relay script in the constructor and reads back the log it writes. The log lies
 * in the object's temporary folder, which is declared before the process and so outlives it on
 * destruction.
 */
#include "Support/FtpTestRelay.h"

#include <fstream>

#include "Support/PythonTestProcess.h"

FtpTestRelay::FtpTestRelay(int style, const std::string& proxyUser, const std::string& proxyPassword)
    : m_logPath(m_folder / "relay.log")
{
    const std::string script = PythonTestProcess::SupportFolder() + "/ftp_proxy_relay.py";
    const std::string outputPath = m_folder / "relay-output.log";
    m_process = std::make_unique<PythonTestProcess>(
        [&](int port) {
            return std::vector<std::string>{script, "--port", std::to_string(port), "--style",
                                            std::to_string(style), "--proxy-user", proxyUser,
                                            "--proxy-password", proxyPassword, "--log", m_logPath};
        },
        Host(), outputPath);
}

// Defaulted here, where PythonTestProcess is a complete type, as the unique_ptr needs to delete
// it.
FtpTestRelay::~FtpTestRelay() = default;

int FtpTestRelay::Port() const
{
    return m_process->Port();
}

std::vector<std::string> FtpTestRelay::ReceivedLines() const
{
    // Reads the file afresh on each call, so later lines show up in later calls.
    std::vector<std::string> lines;
    std::ifstream in(m_logPath);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
