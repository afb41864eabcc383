// Speed of the layout page's overview on a virtual display: drawing a page body of 500 cells
// and 2,000 elements in all (building, writing and loading the drawing, up to the page's load
// report), and a new element selection highlighted in the loaded drawing without a reload.
#include <QApplication>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTest>
#include <QWebEnginePage>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchProject.h"

#include "Components/Browser/WebBrowserEx.h"
#include "Components/Browser/WebBrowserPage.h"
#include "Layout/Page/HtmlPresenter.h"
#include "Layout/Page/LayoutEditorCtrl.h"
#include "Layout/Page/LayoutPageEditorCtrl.h"
#include "Layout/Page/LayoutView.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Xml/Xml.h"

namespace {

constexpr int kWaitMs = 60000;

// 50 tables of two rows of five cells (650 elements); each cell a paragraph with a text, and
// the first 350 cells a span besides: 2,000 elements in the body.
std::string LargePageProject()
{
    std::string body;
    int cell = 0;
    for (int t = 0; t < 50; ++t) {
        body += "<table id=\"t" + std::to_string(t) + "\">";
        for (int r = 0; r < 2; ++r) {
            body += "<tr>";
            for (int c = 0; c < 5; ++c, ++cell) {
                body += "<td id=\"c" + std::to_string(cell) + "\"><p><kx:text/></p>";
                if (cell < 350)
                    body += "<span/>";
                body += "</td>";
            }
            body += "</tr>";
        }
        body += "</table>";
    }
    return std::string("<kx:website ") + kProgramNamespaceDeclarations +
           "><kx:content id=\"content\"/><kx:layout><kx:page id=\"home\"><kx:body>" + body +
           "</kx:body></kx:page></kx:layout></kx:website>";
}

struct OverviewStage {
    QWidget window;
    CLayoutView* page = new CLayoutView(&window);
    bool loadReported = false;

    OverviewStage()
    {
        page->Create(CLayoutView::kTemplateId, &window);
        window.resize(1000, 600);
        page->setGeometry(0, 0, 1000, 600);
        page->show();
        window.show();
        page->SetDocument(ParseProject(LargePageProject()));
        page->GetPagesSelection()->Select(Named("home"), true, true);
        page->GetPageEditorPane()->GetTabBar()->setCurrentIndex(
            CLayoutPageEditorCtrl::kOverviewTab);
        QObject::connect(page->GetOverview()->GetBrowser()->GetBrowserPage(),
                         &CWebBrowserPage::beforeNavigate,
                         [this](const QUrl& url, QWebEnginePage::NavigationType, bool, bool*) {
                             if (url.path() == "/onload")
                                 loadReported = true;
                         });
    }
    CVeskElementPtr Named(const std::string& id)
    {
        return page->GetDocument()->FindElementByProperty("id", id);
    }
    bool WaitLoadReport()
    {
        QElapsedTimer timer;
        timer.start();
        while (!loadReported && timer.elapsed() < kWaitMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return loadReported;
    }
    // The kxid of the first highlighted box, read through the page's script.
    QString Highlighted()
    {
        QString answer;
        bool done = false;
        page->GetOverview()->GetBrowser()->page()->runJavaScript(
            "var b = document.querySelector('.overview-selected'); b ? b.getAttribute('kxid') : ''",
            [&](const QVariant& value) {
                answer = value.toString();
                done = true;
            });
        QElapsedTimer timer;
        timer.start();
        while (!done && timer.elapsed() < kWaitMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return answer;
    }
};

void BM_DrawLargePage(benchmark::State& state)
{
    OverviewStage stage;
    if (!stage.WaitLoadReport()) {
        state.SkipWithError("the drawing did not load");
        return;
    }
    for (auto _ : state) {
        stage.loadReported = false;
        stage.page->GetPresenter()->Render();
        if (!stage.WaitLoadReport()) {
            state.SkipWithError("the drawing did not load");
            return;
        }
    }
}
BENCHMARK(BM_DrawLargePage)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_HighlightSelection(benchmark::State& state)
{
    OverviewStage stage;
    if (!stage.WaitLoadReport()) {
        state.SkipWithError("the drawing did not load");
        return;
    }
    QObject::connect(stage.page->GetOverview(), &CLayoutEditorCtrl::navigationRequested,
                     [&state](const QUrl&) { state.SkipWithError("the drawing was reloaded"); });
    int cell = 0;
    for (auto _ : state) {
        const CVeskElementPtr element = stage.Named("c" + std::to_string(cell++ % 500));
        stage.page->GetElementsSelection()->Select(element, true, true);
        if (stage.Highlighted() != QString::number(element->GetId())) {
            state.SkipWithError("the highlight did not move");
            return;
        }
    }
}
BENCHMARK(BM_HighlightSelection)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    // The pages load their images and data from the build's program folder; the browser
    // engine runs without its sandbox (benchmarks run as root) and without GPU.
    setenv("KESTRUNE_PROGRAM_FOLDER", KESTRUNE_BENCH_PROGRAM_DIR, 0);
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
