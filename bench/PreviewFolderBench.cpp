// Speed of the preview's folder and file panes over a folder of 5,000 files: how long choosing
// the folder (or Refresh, which chooses it again) keeps the program busy, and how long the
// file-system model's own thread then takes until the whole list shows. Over 10,000 files:
// the longest time the program does not answer (its event loop away) from the choice until
// the whole list shows, which must stay under 100 ms. Offscreen, so it runs without a display.
#include <QApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <vector>
#include <QTest>

#include <benchmark/benchmark.h>

#include "App/Preview/PreviewFilesCtrl.h"
#include "App/Preview/PreviewFoldersCtrl.h"

namespace {

constexpr int kFiles = 5000;

// A folder of `count` pages, made once for the whole run.
QString MakeSite(QTemporaryDir& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile file(folder.filePath(QStringLiteral("page%1.htm").arg(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write("<html></html>") < 0)
            return QString();
    }
    return folder.path();
}

// The folder, made once for the whole run.
QString Site()
{
    static QTemporaryDir folder;
    static const bool filled = [] {
        for (int i = 0; i < kFiles; ++i) {
            QFile file(folder.filePath(QStringLiteral("page%1.htm").arg(i)));
            if (!file.open(QIODevice::WriteOnly) || file.write("<html></html>") < 0)
                return false;
        }
        return true;
    }();
    return filled ? folder.path() : QString();
}

// The two panes as the preview page joins them.
struct Panes {
    QWidget window;
    CPreviewFoldersCtrl* folders = new CPreviewFoldersCtrl(&window);
    CPreviewFilesCtrl* files = new CPreviewFilesCtrl(&window);

    Panes()
    {
        folders->Attach(files);
        window.resize(600, 400);
        files->setGeometry(300, 0, 300, 400);
        window.show();
    }
    int Listed() const
    {
        return files->model()->rowCount(files->rootIndex());
    }
};

// The longest time between two turns of the event loop, asked for as often as it can answer.
class StallProbe {
public:
    StallProbe()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    }
    void Start()
    {
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void Tick()
    {
        const qint64 now = m_clock.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    qint64 Longest() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Choosing the folder in fresh panes: the call returns while the listing goes on.
void BM_ChooseFolderOf5000Files(benchmark::State& state)
{
    const QString folder = Site();
    for (auto _ : state) {
        state.PauseTiming();
        Panes panes;
        state.ResumeTiming();
        panes.folders->SetFolder(folder);
        state.PauseTiming();
        if (!QTest::qWaitFor([&] { return panes.Listed() == kFiles; }, 60000))
            state.SkipWithError("the list never showed every file");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChooseFolderOf5000Files)->Unit(benchmark::kMillisecond);

// From choosing the folder in fresh panes until all 5,000 files are listed.
void BM_ListFolderOf5000Files(benchmark::State& state)
{
    const QString folder = Site();
    for (auto _ : state) {
        state.PauseTiming();
        Panes panes;
        state.ResumeTiming();
        panes.folders->SetFolder(folder);
        if (!QTest::qWaitFor([&] { return panes.Listed() == kFiles; }, 60000))
            state.SkipWithError("the list never showed every file");
    }
}
BENCHMARK(BM_ListFolderOf5000Files)->Unit(benchmark::kMillisecond);

// Refresh: the same folder chosen again in listed panes.
void BM_RefreshFolderOf5000Files(benchmark::State& state)
{
    const QString folder = Site();
    Panes panes;
    panes.folders->SetFolder(folder);
    if (!QTest::qWaitFor([&] { return panes.Listed() == kFiles; }, 60000))
        state.SkipWithError("the list never showed every file");
    for (auto _ : state) {
        panes.folders->SetFolder(folder);
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RefreshFolderOf5000Files)->Unit(benchmark::kMillisecond);

// From choosing a folder of 10,000 files in fresh panes until every file is listed; the
// counters are the longest time the program did not answer, the longest over all runs and
// the median of the runs.
void BM_ChooseFolderOf10000FilesLongestStall(benchmark::State& state)
{
    static QTemporaryDir site;
    static const QString folder = MakeSite(site, 10000);
    if (folder.isEmpty()) {
        state.SkipWithError("the folder could not be made");
        return;
    }
    std::vector<qint64> stalls;
    for (auto _ : state) {
        state.PauseTiming();
        Panes panes;
        QApplication::processEvents();
        StallProbe probe;
        state.ResumeTiming();
        probe.Start();
        panes.folders->SetFolder(folder);
        probe.Tick();
        if (!QTest::qWaitFor([&] { return panes.Listed() == 10000; }, 60000))
            state.SkipWithError("the list never showed every file");
        // Whatever the model still does once every row is there counts too.
        QTest::qWait(300);
        stalls.push_back(probe.Longest());
    }
    std::sort(stalls.begin(), stalls.end());
    if (!stalls.empty()) {
        state.counters["longest_stall_ms"] = static_cast<double>(stalls.back());
        state.counters["median_stall_ms"] = static_cast<double>(stalls[stalls.size() / 2]);
    }
}
BENCHMARK(BM_ChooseFolderOf10000FilesLongestStall)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(9);

}  // namespace
