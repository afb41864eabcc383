// Speed of the main window on a large project made by make-site: opening it to an idle window
// (the file read, every page handed its part, the events that follow handled) and saving it.
// Two sizes: 10,000 items, and 68,000 items, which makes a 5 MB project file. And the memory
// the program holds over eight rebuilds for preview of the 10,000 items, each looked at on the
// Preview tab, and a publish: the eighth rebuild's resident size must stay within 20 % of the
// first's. Offscreen, with settings in a folder of their own so that no user's profile is
// touched.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QWebEngineView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <thread>
#include <vector>
#include <malloc.h>
#include <unistd.h>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "App/Pages/Accelerators.h"
#include "App/Frame/MainFrame.h"
#include "App/Preview/PreviewBrowserCtrl.h"
#include "App/Preview/PreviewFilesCtrl.h"
#include "App/Preview/PreviewFilesPaneCtrl.h"
#include "App/Preview/PreviewFoldersCtrl.h"
#include "App/Preview/PreviewFoldersPaneCtrl.h"
#include "App/Preview/PreviewPage.h"
#include "App/Frame/VeskView.h"
#include "Publishing/Upload/UploadSettings.h"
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

// What the program's allocations hold, in MB: beside the resident size, it tells memory that
// is held from what the allocator keeps after it was freed.
double HeapInUseMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1e6;
}

// Turns the event loop for `milliseconds`.
void Settle(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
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
    Settle(1500);
    return true;
}

// Clicks the row once the view shows it; false when it never does.
bool ClickWhenShown(QAbstractItemView* view, const std::function<QModelIndex()>& find)
{
    QModelIndex index;
    const bool shown = QTest::qWaitFor(
        [&] {
            index = find();
            return index.isValid() && !view->visualRect(index).isEmpty();
        },
        30000);
    if (!shown)
        return false;
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return true;
}

// What a user does on the Preview tab after a build: choose the folder of the item pages in
// the folders pane, click the first page in the files list and wait until the browser has
// shown it. False when a pane never showed its row or the page never loaded.
bool LookAtFirstPage(CMainFrame& frame)
{
    CPreviewPage& preview = frame.GetMainView()->GetPreviewPage();
    CPreviewFoldersCtrl* folders = preview.GetFoldersPane()->GetFoldersCtrl();
    CPreviewFilesCtrl* files = preview.GetFilesPane()->GetFilesCtrl();
    const QString itemsFolder = QDir(preview.GetCurrentFolder()).filePath(QStringLiteral("items"));
    const bool chosen = ClickWhenShown(folders, [&] {
        const QModelIndex top = folders->currentIndex();
        for (int row = 0; row < folders->model()->rowCount(top); ++row) {
            const QModelIndex child = folders->model()->index(row, 0, top);
            if (child.data().toString() == QStringLiteral("items"))
                return child;
        }
        return QModelIndex();
    });
    if (!chosen || files->GetFolder() != itemsFolder)
        return false;
    const QString page = QDir(itemsFolder).filePath(QStringLiteral("item1.htm"));
    bool loaded = false;
    CPreviewBrowserCtrl* browser = preview.GetBrowser();
    const QMetaObject::Connection connection =
        QObject::connect(browser, &QWebEngineView::loadFinished, browser, [&](bool ok) {
            loaded = loaded || (ok && browser->url() == QUrl::fromLocalFile(page));
        });
    // The list may still be sorting the rows of the folder it was just given: a click that
    // landed before they settled is made again.
    bool shown = false;
    for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
        if (!ClickWhenShown(files, [&] { return files->IndexOfFile(page); }))
            break;
        shown = QTest::qWaitFor([&] { return loaded; }, 3000);
    }
    QObject::disconnect(connection);
    return shown;
}

// What a user of a 10,000-item site did: on the Preview tab, eight times Rebuild All For
// Preview, each time followed by a look at a page in the preview's panes, then a publish into
// a folder. The resident size after the first rebuild and after the eighth (each once the
// page shows) and after the publish; the eighth must stay within 20 % of the first. The heap
// in use beside them tells whether what grows is held by the program or kept by the allocator.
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
    std::vector<double> inUse;
    double published = 0;
    for (auto _ : state) {
        resident.clear();
        inUse.clear();
        frame.RunCommand(kCommandPreviewTab);
        for (int build = 0; build < 8; ++build) {
            if (!frame.RunCommand(32798) || !FinishBuilds(frame)) {  // Rebuild All for preview
                state.SkipWithError("a build did not end");
                return;
            }
            if (!LookAtFirstPage(frame)) {
                state.SkipWithError("the preview never showed the first item's page");
                return;
            }
            Settle(500);
            resident.push_back(ResidentMegabytes());
            inUse.push_back(HeapInUseMegabytes());
        }
        UPLOAD_SETTINGS_SET settings;
        UploadSettings folder;
        folder.type = kUploadTypeLocal;
        folder.path = (WorkFolder() / "published").string();
        settings.versions.push_back(folder);
        frame.GetMainView()->SetUploadSettings(settings);
        if (!frame.RunCommand(kCommandRebuildAll) || !FinishBuilds(frame) ||
            !std::filesystem::exists(std::filesystem::path(folder.path) / "items" / "item1.htm")) {
            state.SkipWithError("the publish did not write the site");
            return;
        }
        published = ResidentMegabytes();
    }
    const double growth = 100.0 * (resident.back() - resident.front()) / resident.front();
    std::fprintf(stderr, "resident after rebuild 1..8 (MB):");
    for (double megabytes : resident)
        std::fprintf(stderr, " %.0f", megabytes);
    std::fprintf(stderr, "; after the publish %.0f\nheap in use after rebuild 1..8 (MB):", published);
    for (double megabytes : inUse)
        std::fprintf(stderr, " %.1f", megabytes);
    std::fprintf(stderr, "\n");
    state.counters["first_MB"] = resident.front();
    state.counters["eighth_MB"] = resident.back();
    state.counters["published_MB"] = published;
    state.counters["growth_pct"] = growth;
    state.counters["heap_first_MB"] = inUse.front();
    state.counters["heap_eighth_MB"] = inUse.back();
    if (growth > 20.0)
        state.SkipWithError("the eighth rebuild's resident size is more than 20 % above the first's");
}
BENCHMARK(BM_ResidentSizeOverEightRebuilds)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
