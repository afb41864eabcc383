// The main of the widget benchmarks: the application object on the offscreen platform made
// before any widget, then the benchmarks.
#include <QApplication>
#include <cstdlib>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The pages and panes load their images and data from the build's program folder.
    setenv("KESTRUNE_PROGRAM_FOLDER", KESTRUNE_BENCH_PROGRAM_DIR, 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
