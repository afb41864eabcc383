// Speed of the content page over a large content, offscreen: opening a project of 20,000
// elements in four levels (the tree filled), Find Next through all of them, deleting 1,000
// selected elements with one repaint of the tree, and the tree pane's Collapse all and Expand
// all buttons over the 10,000 items of the generated site (30,001 elements), each of which
// must answer within 100 ms.
#include <QApplication>
#include <QFocusEvent>
#include <QWidget>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchProject.h"
#include "bench/tools/GeneratedProject.h"

#include "Content/Page/ContentPage.h"
#include "Content/Page/ContentTagsCtrl.h"
#include "Components/Controls/ButtonSSL.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskElementFinder.h"
#include "Shared/Xml/Xml.h"

namespace {

// 20 sections of 10 groups of 10 lists of 10 entries: 20,000 elements below kx:content.
std::string LargeProject()
{
    std::string text = std::string("<kx:website ") + kProgramNamespaceDeclarations +
                       "><kx:content id=\"content\">";
    int n = 0;
    for (int s = 0; s < 20; ++s) {
        text += "<section id=\"s" + std::to_string(n++) + "\">Section";
        for (int g = 0; g < 10; ++g) {
            text += "<group id=\"g" + std::to_string(n++) + "\">Group";
            for (int l = 0; l < 10; ++l) {
                text += "<list id=\"l" + std::to_string(n++) + "\">";
                for (int e = 0; e < 9; ++e)
                    text += "<entry id=\"e" + std::to_string(n++) + "\">Entry text</entry>";
                text += "</list>";
            }
            text += "</group>";
        }
        text += "</section>";
    }
    return text + "<last id=\"needle\">needle</last></kx:content><kx:layout/></kx:website>";
}

struct Page {
    Page()
    {
        page->Create(CContentPage::kTemplateId, &window);
        window.resize(900, 600);
        page->setGeometry(0, 0, 900, 600);
        window.show();
    }
    QWidget window;
    CContentPage* page = new CContentPage(&window);
};

void BM_OpenLargeContent(benchmark::State& state)
{
    Page page;
    const std::string text = LargeProject();
    for (auto _ : state) {
        state.PauseTiming();
        const CXmlNode document = ParseProject(text);
        state.ResumeTiming();
        page.page->SetDocument(document);
        benchmark::DoNotOptimize(page.window.grab());
    }
}
BENCHMARK(BM_OpenLargeContent)->Unit(benchmark::kMillisecond);

void BM_FindNextThroughLargeContent(benchmark::State& state)
{
    Page page;
    page.page->SetDocument(ParseProject(LargeProject()));
    CVeskElementFinder& finder = page.page->GetElementFinder();
    for (auto _ : state) {
        // The only match is the last element, so every search walks the whole content.
        benchmark::DoNotOptimize(finder.Find("needle", true, true));
    }
}
BENCHMARK(BM_FindNextThroughLargeContent)->Unit(benchmark::kMillisecond);

void BM_DeleteThousandElements(benchmark::State& state)
{
    Page page;
    page.page->SetDocument(ParseProject(LargeProject()));
    CContentTagsTreeCtrl* tree = page.page->GetTagsPane()->GetTree();
    std::vector<CVeskElementPtr> entries;
    page.page->GetDocument()->FindElementsByName("entry", &entries);
    entries.resize(1000);
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(tree, &focus);
    for (auto _ : state) {
        state.PauseTiming();
        page.page->GetTreeSelection()->SetElements(entries);
        state.ResumeTiming();
        page.page->DeleteElements();
        benchmark::DoNotOptimize(page.window.grab());
        state.PauseTiming();
        page.page->Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteThousandElements)->Unit(benchmark::kMillisecond);

// The generated site's 10,000 items, every item open and one of them selected.
struct ItemsPage : Page {
    ItemsPage()
    {
        page->SetDocument(ParseProject(MakeGeneratedProjectText(10000)));
        std::vector<CVeskElementPtr> names;
        page->GetDocument()->FindElementsByName("name", &names);
        page->GetTreeSelection()->SetElements({names.at(5000)});
        QApplication::processEvents();
    }
    CButtonSSL* Button(int command) const { return page->GetTagsPane()->GetButton(command); }
    CContentTagsTreeCtrl* Tree() const { return page->GetTagsPane()->GetTree(); }
};

// A click on "Collapses all tree items" (argument 1) or "Expands all tree items" (argument 2),
// starting from the other state, the window repainted.
void BM_CollapseOrExpandAllOfTenThousandItems(benchmark::State& state)
{
    ItemsPage page;
    const bool collapse = state.range(0) == CTreeCtrlEx::kCollapse;
    for (auto _ : state) {
        state.PauseTiming();
        page.Tree()->ExpandAllItems(nullptr, collapse ? CTreeCtrlEx::kExpand : CTreeCtrlEx::kCollapse);
        QApplication::processEvents();
        state.ResumeTiming();
        page.Button(collapse ? CContentTagsCtrl::kCollapseAllCommand
                             : CContentTagsCtrl::kExpandAllCommand)->click();
        QApplication::processEvents();
        benchmark::DoNotOptimize(page.window.grab());
    }
}
BENCHMARK(BM_CollapseOrExpandAllOfTenThousandItems)
    ->Arg(CTreeCtrlEx::kCollapse)
    ->Arg(CTreeCtrlEx::kExpand)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
