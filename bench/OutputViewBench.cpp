// Speed of the output view's build log on a build that writes 10,000 lines: each line appended
// and scrolled into view, with the events (repaints) of the window handled after every 100
// lines as the frame's pump would. Reports the total, the slowest batch of 100 lines with its
// repaint, and the first and the last batch (a cost that grows with the log shows there).
// Offscreen, so it runs without a display.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

#include "App/Windows/OutputView.h"

namespace {

std::string BuildLine(int i)
{
    switch (i % 4) {
    case 0:
        return "Warning: The 'output' attribute of the <kx:page> element {ELEMENT_ID" +
               std::to_string(i) + "} should not be empty.";
    case 1:
        return "Error: Invalid XSL expression in layout element {ELEMENT_ID" + std::to_string(i) +
               "} in attribute: href";
    default:
        return "products/item" + std::to_string(i) + ".htm";
    }
}

void BM_TenThousandBuildLines(benchmark::State& state)
{
    double slowestBatch = 0;
    double firstBatch = 0;
    double lastBatch = 0;
    for (auto _ : state) {
        state.PauseTiming();
        COutputView view;
        view.resize(640, 220);
        view.show();
        QApplication::processEvents();
        state.ResumeTiming();
        for (int i = 0; i < 10000; i += 100) {
            const auto start = std::chrono::steady_clock::now();
            for (int j = i; j < i + 100; ++j)
                view.AddLine(COutputView::kBuildTab, BuildLine(j));
            QApplication::processEvents();
            const std::chrono::duration<double, std::milli> spent =
                std::chrono::steady_clock::now() - start;
            slowestBatch = std::max(slowestBatch, spent.count());
            if (i == 0)
                firstBatch = spent.count();
            lastBatch = spent.count();
        }
    }
    state.counters["slowest_100_lines_ms"] = slowestBatch;
    state.counters["first_100_lines_ms"] = firstBatch;
    state.counters["last_100_lines_ms"] = lastBatch;
}
BENCHMARK(BM_TenThousandBuildLines)->Unit(benchmark::kMillisecond);

} // namespace
