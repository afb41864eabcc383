/*
 * Runs a Python script as a child process that serves TCP, and returns to the test once its port
 * accepts a connection. A constructor picks a port or takes a given one; TryStart then forks,
 * executes the interpreter and polls until the port answers, the child exits or time runs out.
 * m_pid ties the methods together: a positive value is a child not yet waited for, -1 means there
 * is none. Both Stop and TryStart reset it after reaping the child, because the system may give
 * the old process number to another program.
 */
#include "Support/PythonTestProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netdb.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr int kStartAttempts = 3;
constexpr auto kStartLimit = std::chrono::seconds(20);
constexpr auto kStopLimit = std::chrono::seconds(5);
constexpr auto kPollPause = std::chrono::milliseconds(25);

struct AddressList {
    addrinfo* list = nullptr;
    ~AddressList()
    {
        if (list != nullptr)
            freeaddrinfo(list);
    }
};

AddressList Resolve(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST;
    AddressList result;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &result.list) != 0)
        throw std::runtime_error("cannot resolve test host " + host);
    return result;
}

// A port that nothing listens on right now (the system's choice for port 0).
int FindFreePort(const std::string& host)
{
    const AddressList address = Resolve(host, 0);
    const int fd = socket(address.list->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, address.list->ai_addr, address.list->ai_addrlen) != 0) {
        if (fd >= 0)
            close(fd);
        throw std::runtime_error("cannot bind a test port on " + host);
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof(bound);
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    close(fd);
    const sockaddr* any = reinterpret_cast<const sockaddr*>(&bound);
    // The port sits in a different structure for IPv4 and IPv6, and in network byte order in both.
    return any->sa_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6*>(any)->sin6_port)
                                      : ntohs(reinterpret_cast<const sockaddr_in*>(any)->sin_port);
}

bool PortAnswers(const std::string& host, int port)
{
    const AddressList address = Resolve(host, port);
    const int fd = socket(address.list->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A completed connect is the whole check; the server sees a connection that closes without
    // sending anything.
    const bool answered = connect(fd, address.list->ai_addr, address.list->ai_addrlen) == 0;
    close(fd);
    return answered;
}

std::string ReadLog(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

PythonTestProcess::PythonTestProcess(
    const std::function<std::vector<std::string>(int port)>& makeArguments, const std::string& host,
    const std::string& logPath)
{
    // The port is free only until FindFreePort closes its socket, so another process can take it
    // before the child binds it. Each attempt therefore picks a new port and builds the arguments
    // again.
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        const int port = FindFreePort(host);
        if (TryStart(makeArguments(port), host, port, logPath))
            return;
    }
    throw std::runtime_error("the test server did not start:\n" + ReadLog(logPath));
}

PythonTestProcess::PythonTestProcess(const std::vector<std::string>& arguments, const std::string& host,
                                     int port, const std::string& logPath)
{
    if (!TryStart(arguments, host, port, logPath))
        throw std::runtime_error("the test server did not start:\n" + ReadLog(logPath));
}

PythonTestProcess::~PythonTestProcess()
{
    Stop();
}

bool PythonTestProcess::TryStart(const std::vector<std::string>& arguments, const std::string& host,
                                 int port, const std::string& logPath)
{
    // Everything the child needs is prepared before fork: after it only exec-safe calls run.
    std::vector<std::string> words{kPython};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers refer to the strings in `words`, which must not grow or change from here
    // until the exec.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // Debian's Python must not pick up the library paths of another Python installation.
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "PYTHON", 6) != 0)
            envp.push_back(*entry);
    }
    envp.push_back(nullptr);
    const int logFd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const int nullFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (logFd < 0 || nullFd < 0)
        throw std::runtime_error("cannot open the test server's log " + logPath);
    // Read before the fork, so the child can tell whether it still has the same parent.
    const pid_t parent = getpid();

    const pid_t pid = fork();
    if (pid == 0) {
        // The child gets SIGTERM when its parent dies. A parent that died before this call sends
        // nothing, which the getppid comparison catches.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        dup2(nullFd, STDIN_FILENO);
        dup2(logFd, STDOUT_FILENO);
        dup2(logFd, STDERR_FILENO);
        execve(kPython, argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and buffered output copied
        // from the test process; the parent sees an early exit.
        _exit(127);
    }
    close(logFd);
    close(nullFd);
    if (pid < 0)
        throw std::runtime_error("cannot start " + std::string(kPython));
    m_pid = pid;
    m_port = port;

    const auto limit = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < limit) {
        int status = 0;
        // The exit check comes before the port check, so a child that has died is reported without
        // waiting for the time limit.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        if (PortAnswers(host, port))
            return true;
        std::this_thread::sleep_for(kPollPause);
    }
    Stop();
    return false;
}

void PythonTestProcess::Stop()
{
    // Makes a second Stop harmless, and keeps kill from getting -1 or 0, which address whole
    // groups of processes.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    const auto limit = std::chrono::steady_clock::now() + kStopLimit;
    int status = 0;
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= limit) {
            // SIGKILL cannot be caught or ignored, so the wait that follows may block.
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(kPollPause);
    }
    m_pid = -1;
}

std::string PythonTestProcess::SupportFolder()
{
    const char* source = std::getenv("KESTRUNE_SOURCE_DIR");
    if (source != nullptr && source[0] != '\0')
        return std::string(source) + "/tests/Support";
    // Run by hand: the build folder usually lies inside the source tree.
    std::error_code error;
    // Walks up from the executable: for /src/build/tests/x it tries /src/build/tests, /src/build,
    // then /src. An unreadable link gives an empty path and skips the loop; the root folder, its
    // own parent, ends it.
    for (std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
         !folder.empty() && folder != folder.parent_path(); folder = folder.parent_path()) {
        if (std::filesystem::exists(folder / "tests/Support/ftp_test_server.py", error))
            return (folder / "tests/Support").string();
    }
    throw std::runtime_error("cannot find tests/Support; set KESTRUNE_SOURCE_DIR or run through ctest");
}
