// Speed of the layout page's pages list, offscreen: opening a layout of 500 pages (in reverse
// order of their ids, so every row is sorted in) lists and sorts them; the "repaints" counter
// tells how often the list was painted for one opening.
#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchProject.h"

#include "Layout/Page/LayoutPagesCtrl.h"
#include "Layout/Panes/LayoutPagesListCtrl.h"
#include "Layout/Page/LayoutView.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"

namespace {

// Opens a generated project again and again in one layout page that outlives the iterations, so
// each timed SetDocument after the first replaces an earlier document. The stage first waits for
// the window to be exposed, because the list's paint counter can only tell something once painting
// happens. Each iteration parses its own document untimed, then compares the paint counter before
// and after the opening.
std::string ManyPagesProject(int count)
{
    std::string text = std::string("<kx:website ") + kProgramNamespaceDeclarations +
                       "><kx:content id=\"content\"/><kx:layout>";
    // Counts down to 1: a count of 3 writes page-3, page-2, page-1, and 0 leaves the layout
    // without pages.
    for (int index = count; index > 0; --index) {
        const std::string id = "page-" + std::to_string(index);
        text += "<kx:page id=\"" + id + "\" output=\"" + id + ".htm\"><kx:head><title>" + id +
                "</title></kx:head><kx:body><kx:text id=\"t" + std::to_string(index) +
                "\"><![CDATA[Text]]></kx:text></kx:body></kx:page>";
    }
    return text + "</kx:layout><kx:stylesheet/></kx:website>";
}

struct Page {
    Page()
    {
        page->Create(CLayoutView::kTemplateId, &window);
        window.resize(900, 600);
        page->setGeometry(0, 0, 900, 600);
        pane = page->GetPagesPane();
        // Without a pages pane from the view, one is made as its child, bound to the view's
        // document and selection, and raised above its siblings.
        if (pane == nullptr) {
            pane = new CLayoutPagesCtrl(page);
            pane->Create(QRect(0, 0, 220, 600), page);
            pane->GetList()->Init(page->GetDocument(), page->GetPagesSelection());
            pane->raise();
        }
        page->show();
        window.show();
        // Painting starts once the platform shows the window.
        for (int round = 0; round < 100 && !(window.windowHandle() != nullptr &&
                                             window.windowHandle()->isExposed());
             ++round)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        // Events left over from showing the window are handled here, before the first iteration
        // reads the paint counter.
        QApplication::processEvents();
    }
    QWidget window;
    CLayoutView* page = new CLayoutView(&window);
    CLayoutPagesCtrl* pane = nullptr;
};

void BM_OpenFiveHundredPages(benchmark::State& state)
{
    Page page;
    const std::string text = ManyPagesProject(500);
    CLayoutPagesListCtrl* list = page.pane->GetList();
    int repaints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const CXmlNode document = ParseProject(text);
        const int before = list->GetPaintCount();
        state.ResumeTiming();
        page.page->SetDocument(document);
        // Queued repaints are delivered inside the timed part, so they count in both the time and
        // the counter.
        QApplication::processEvents();
        state.PauseTiming();
        // Assigned, not summed: the reported value is that of the last iteration.
        repaints = list->GetPaintCount() - before;
        state.ResumeTiming();
    }
    state.counters["rows"] = list->topLevelItemCount();
    state.counters["repaints"] = repaints;
}
BENCHMARK(BM_OpenFiveHundredPages)->Unit(benchmark::kMillisecond);

}  // namespace
