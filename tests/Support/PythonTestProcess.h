// A Python program that a test runs as a TCP server: Debian's /usr/bin/python3 as a child
// process, ready once its port answers, stopped when the object goes.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

class PythonTestProcess {
public:
    // Starts /usr/bin/python3 with the arguments, which `makeArguments` builds for a free port
    // of the host, and waits until that port answers; a start that fails (the port was taken
    // in between, say) is tried again on another port. Output goes to `logPath`. Throws
    // std::runtime_error, with the log, when the program never answers.
    PythonTestProcess(const std::function<std::vector<std::string>(int port)>& makeArguments,
                      const std::string& host, const std::string& logPath);
    // Starts it on the given port (a restart of a server that was stopped).
    PythonTestProcess(const std::vector<std::string>& arguments, const std::string& host, int port,
                      const std::string& logPath);
    ~PythonTestProcess();
    PythonTestProcess(const PythonTestProcess&) = delete;
    PythonTestProcess& operator=(const PythonTestProcess&) = delete;

    int Port() const { return m_port; }
    bool IsRunning() const { return m_pid > 0; }
    // Ends the program (SIGTERM, then SIGKILL) and waits for it.
    void Stop();

    // The folder of the test support sources (the Python scripts), from KESTRUNE_SOURCE_DIR.
    static std::string SupportFolder();

private:
    bool TryStart(const std::vector<std::string>& arguments, const std::string& host, int port,
                  const std::string& logPath);

    pid_t m_pid = -1;
    int m_port = 0;
};
