// Speed of the layout page's element tree and objects palette, offscreen: showing a page whose
// body holds 5,000 elements, switching back to it with its items expanded as they were left,
// and opening the "Layout Templates" window for the first time.
#include <QApplication>
#include <QWidget>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchProject.h"

#include "Layout/Page/LayoutAddTagDlg.h"
#include "Layout/Page/LayoutPageEditorCtrl.h"
#include "Layout/Page/LayoutTagsCtrl.h"
#include "Layout/Panes/LayoutTagsTreeCtrl2.h"
#include "Layout/Page/LayoutView.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"

namespace {

// The page "big": 500 links of 9 images each, 5,000 elements; the page "small": one image.
std::string LargeLayout()
{
    std::string text = std::string("<kx:website ") + kProgramNamespaceDeclarations +
                       "><kx:layout><kx:page id=\"big\"><kx:body>";
    for (int a = 0; a < 500; ++a) {
        text += "<a href=\"page-" + std::to_string(a) + ".htm\">";
        // Numbers run on across the links: link 0 has pictures 0 to 8, link 1 has 9 to 17, and
        // link 499 ends at 4499, so no source repeats.
        for (int i = 0; i < 9; ++i)
            text += "<img src=\"images/picture-" + std::to_string(a * 9 + i) + ".png\"/>";
        text += "</a>";
    }
    return text + "</kx:body></kx:page><kx:page id=\"small\"><kx:body><img src=\"x\"/>"
                  "</kx:body></kx:page></kx:layout><kx:stylesheet/></kx:website>";
}

// The layout page in a shown window with its elements pane.
struct Page {
    Page()
    {
        page->Create(CLayoutView::kTemplateId, &window);
        window.resize(1000, 640);
        page->setGeometry(0, 0, 1000, 640);
        pane = dynamic_cast<CLayoutTagsCtrl*>(page->GetPageEditorPane()->GetElementsPane());
        window.show();
    }

    // Looks the page up in the current document, so SetDocument must have run first with a layout
    // that holds this id.
    void Show(const char* id)
    {
        page->GetPagesSelection()->Select(
            page->GetDocument()->FindElementByProperty("id", id), true, true);
    }

    QWidget window;
    // The window is the parent and deletes the view; it is declared first because this initializer
    // already takes its address.
    CLayoutView* page = new CLayoutView(&window);
    CLayoutTagsCtrl* pane = nullptr;
};

void BM_ShowPageOfFiveThousandElements(benchmark::State& state)
{
    Page page;
    page.page->SetDocument(ParseProject(LargeLayout()));
    for (auto _ : state) {
        state.PauseTiming();
        // Leaving the big page untimed makes the next selection a real change, and handling the
        // events keeps work for the small page out of the measurement.
        page.Show("small");
        QApplication::processEvents();
        state.ResumeTiming();
        page.Show("big");
        // grab() renders the window at once, so painting is timed without waiting for a paint
        // event.
        benchmark::DoNotOptimize(page.window.grab());
    }
    state.counters["items"] = page.pane->GetTree()->topLevelItemCount();
}
BENCHMARK(BM_ShowPageOfFiveThousandElements)->Unit(benchmark::kMillisecond);

void BM_SwitchBackRestoresExpandedItems(benchmark::State& state)
{
    Page page;
    page.page->SetDocument(ParseProject(LargeLayout()));
    page.Show("big");
    // Expanded only once, before the loop: every later return to the big page depends on the state
    // kept while the small page was shown.
    page.pane->OnCommand(CLayoutTagsCtrl::kExpandAllCommand);
    for (auto _ : state) {
        state.PauseTiming();
        page.Show("small");
        QApplication::processEvents();
        state.ResumeTiming();
        page.Show("big");
        benchmark::DoNotOptimize(page.window.grab());
    }
    // Index 499 is the last of the 500 links; 1 means it was still expanded after the final switch
    // back.
    state.counters["expanded"] = page.pane->GetTree()->topLevelItem(499)->isExpanded();
}
BENCHMARK(BM_SwitchBackRestoresExpandedItems)->Unit(benchmark::kMillisecond);

void BM_OpenPaletteFirstTime(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // A new page for each iteration, since a second opening in the same page would no longer
        // be a first one.
        auto page = std::make_unique<Page>();
        QApplication::processEvents();
        state.ResumeTiming();
        // Fetching the dialog is timed too, so whatever is set up on this call counts as part of
        // the opening.
        CLayoutAddTagDlg* dialog = page->page->GetAddElementDialog();
        dialog->ShowPalette(true);
        benchmark::DoNotOptimize(dialog->grab());
        state.PauseTiming();
        // The page is destroyed while the clock is paused, which keeps teardown out of the result;
        // the dialog pointer is not used after this.
        page.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPaletteFirstTime)->Unit(benchmark::kMillisecond);

} // namespace
