// Speed of the main window on a large project made by make-site: opening it to an idle window
// (the file read, every page handed its part, the events that follow handled) and saving it.
// Two sizes: 10,000 items, and 68,000 items, which makes a 5 MB project file. And the memory
// the program holds over eight rebuilds for preview of the 10,000 items: the eighth rebuild's
// resident size must stay within 20 % of the first's. Offscreen, with settings in a folder of
// their own so that no user's profile is touched.
#include <QApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>
#include <unistd.h>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "App/Frame/MainFrame.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"

namespace {

const std::filesystem::path& WorkFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kx-frame-bench-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        if (made == nullptr)
            std::abort();
        const std::filesystem::path path(made);
        setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
        setenv("KESTRUNE_PROGRAM_FOLDER", KESTRUNE_BENCH_PROGRAM_DIR, 0);
        // The window's browser views: as root the engine runs without its sandbox.
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 1);
        return path;
    }();
    return folder;
}

std::string GeneratedProject(int items)
{
    const std::string path = (WorkFolder() / ("site" + std::to_string(items) + ".ksp")).string();
    if (!std::filesystem::exists(path)) {
        const std::string command =
            std::string(KESTRUNE_MAKE_SITE_PATH) + " " + std::to_string(items) + " " + path;
        if (std::system(command.c_str()) != 0)
            std::abort();
    }
    return path;
}

// A shown main window on a new project, the update check off.
CMainFrame& Frame()
{
    static CMainFrame* frame = [] {
        WorkFolder();
        SetConfigInt(0, kConfigMiscCheckForUpdates);
        auto* made = new CMainFrame;
        if (!made->Create(""))
            std::abort();
        made->resize(1000, 700);
        made->show();
        QApplication::processEvents();
        return made;
    }();
    return *frame;
}

void BM_OpenProject(benchmark::State& state)
{
    const std::string path = GeneratedProject(static_cast<int>(state.range(0)));
    CMainFrame& frame = Frame();
    for (auto _ : state) {
        state.PauseTiming();
        frame.NewDocument();
        QApplication::processEvents();
        state.ResumeTiming();
        if (!frame.OpenDocument(path))
            state.SkipWithError("the project did not open");
        QApplication::processEvents();
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_OpenProject)->Arg(10000)->Arg(68000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveProject(benchmark::State& state)
{
    const std::string path = GeneratedProject(static_cast<int>(state.range(0)));
    const std::string copy = (WorkFolder() / "saved.ksp").string();
    CMainFrame& frame = Frame();
    if (!frame.OpenDocument(path)) {
        state.SkipWithError("the project did not open");
        return;
    }
    QApplication::processEvents();
    for (auto _ : state) {
        frame.SaveDocument(copy);
        QApplication::processEvents();
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(copy)) / 1e6;
}
BENCHMARK(BM_SaveProject)->Arg(10000)->Arg(68000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The resident size of the process, in MB.
double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Turns the event loop, the worker-message queue included, until the builds started have
// ended and their preview is shown; false when that takes beyond any build.
bool FinishBuilds(CMainFrame& frame)
{
    QElapsedTimer clock;
    clock.start();
    while (frame.IsBuildRunning()) {
        if (clock.elapsed() > 600000)
            return false;
        frame.OnTimer(CMainFrame::kQueueTimerId);
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The preview's panes list the folder meanwhile.
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 1500) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Eight rebuilds for preview of the 10,000 items: the resident size after the first and after
// the eighth, each once the preview shows.
void BM_ResidentSizeOverEightRebuilds(benchmark::State& state)
{
    const std::string path = GeneratedProject(10000);
    CMainFrame& frame = Frame();
    if (!frame.OpenDocument(path)) {
        state.SkipWithError("the project did not open");
        return;
    }
    QApplication::processEvents();
    std::vector<double> resident;
    for (auto _ : state) {
        resident.clear();
        for (int build = 0; build < 8; ++build) {
            if (!frame.RunCommand(32798) || !FinishBuilds(frame)) {  // Rebuild All for preview
                state.SkipWithError("a build did not end");
                return;
            }
            resident.push_back(ResidentMegabytes());
        }
    }
    state.counters["first_MB"] = resident.front();
    state.counters["eighth_MB"] = resident.back();
    state.counters["growth_pct"] = 100.0 * (resident.back() - resident.front()) / resident.front();
}
BENCHMARK(BM_ResidentSizeOverEightRebuilds)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
