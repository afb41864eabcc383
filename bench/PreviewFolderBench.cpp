// Speed of the preview's folder and file panes over a folder of 5,000 files: how long choosing
// the folder (or Refresh, which chooses it again) keeps the program busy, and how long the
// file-system model's own thread then takes until the whole list shows. Offscreen, so it runs
// without a display.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include "App/PreviewFilesCtrl.h"
#include "App/PreviewFoldersCtrl.h"

namespace {

constexpr int kFiles = 5000;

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

}  // namespace
