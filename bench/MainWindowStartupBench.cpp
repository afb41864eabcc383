// Start-up time of the program: from starting the process to its main window shown on the
// display, as a user starts it (a new project, the update check off, the settings of one user
// kept from run to run so that every run but the first finds a warm cache). The window is
// found with xdotool on the display the benchmark runs on; `make bench` runs it under
// scripts/run-on-display.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"

namespace {

const std::filesystem::path& Home()
{
    static const std::filesystem::path home = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kx-start-bench-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        if (made == nullptr)
            std::abort();
        const std::filesystem::path path(made);
        std::filesystem::create_directories(path / "config");
        std::filesystem::create_directories(path / "tmp");
        // The program reads the same settings file: no update check, so no network wait.
        setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
        SetConfigInt(0, kConfigMiscCheckForUpdates);
        return path;
    }();
    return home;
}

pid_t StartProgram()
{
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", (Home() / "config").c_str(), 1);
        setenv("TMPDIR", (Home() / "tmp").c_str(), 1);
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 1);
        execl(KESTRUNE_PROGRAM, KESTRUNE_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

bool WindowShown(pid_t pid)
{
    const std::string command =
        "xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name Kestrune 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    char line[64];
    const bool found = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    return found;
}

void StopProgram(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

void BM_StartUpToMainWindowShown(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs a display: run it under scripts/run-on-display");
        return;
    }
    Home();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = StartProgram();
        bool shown = false;
        while (!shown && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
            shown = WindowShown(pid);
            if (!shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        StopProgram(pid);
        if (!shown) {
            state.SkipWithError("the main window did not show within 60 s");
            return;
        }
    }
}
BENCHMARK(BM_StartUpToMainWindowShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
