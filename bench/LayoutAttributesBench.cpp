// Speed of the layout page's attribute list and element text following the selection: going
// from an element to a page made from the page template (61 attributes, on the "All" tab) and
// from a page to a text element whose template adds its attributes. The real layout page,
// offscreen; stand-ins for the pages list and the tree give the focus.
#include <QApplication>
#include <QTabBar>
#include <QWidget>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchProject.h"

#include "Layout/Panes/LayoutPropertyCtrl.h"
#include "Layout/Panes/LayoutTagPropertiesCtrl.h"
#include "Layout/Page/LayoutView.h"
#include "Shared/Selection/FocusTarget.h"
#include "Shared/LayoutModel/LayoutActiveProperties.h"
#include "Shared/Model/LayoutDocument.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelectionRecords.h"
#include "Shared/Xml/Xml.h"

namespace {

// Stands in for the pages list and the element tree as the selections' sources.
class SourceStandIn : public CSubject, public CFocusTarget {
public:
    void TakeKeyboardFocus() override {}
};

struct Panes {
    Panes()
    {
        page->Create(CLayoutView::kTemplateId, &window);
        page->setGeometry(0, 0, 1000, 600);
        document = ParseProject(std::string("<kx:website ") + kProgramNamespaceDeclarations +
                                "><kx:content id=\"content\"/><kx:layout><kx:page id=\"index\">"
                                "<kx:body><kx:text id=\"text\" class=\"intro\" "
                                "style-color=\"red\"><![CDATA[Some text]]></kx:text></kx:body>"
                                "</kx:page></kx:layout></kx:website>");
        page->SetDocument(document);
        pageElement = page->GetLayoutDocument()->AddPage();
        textElement = page->GetDocument()->FindElementByProperty("id", "text");

        CVeskSelectionInfo& info = page->GetSelectionInfo();
        info.AddSelection(&pages, page->GetPagesSelection(), CSharedPointer<CVeskSelection>());
        info.AddSelection(&tree, page->GetElementsSelection(), page->GetPagesSelection());
        info.GetFocus().AddSource(&pages, CLayoutView::kFocusGroup);
        info.GetFocus().AddSource(&tree, CLayoutView::kFocusGroup);
        page->GetAttributesPane()->GetTabs()->setCurrentIndex(3);
        window.resize(1000, 600);
        page->show();
        window.show();
    }

    void SelectPage()
    {
        page->GetPagesSelection()->SetElements({pageElement});
        Focus(pages);
    }
    void SelectText()
    {
        page->GetPagesSelection()->SetElements({page->GetDocument()->FindElementByProperty("id", "index")});
        page->GetElementsSelection()->SetElements({textElement});
        Focus(tree);
    }
    static void Focus(SourceStandIn& source)
    {
        ElementIdRecord focused(kSourceFocusGained, -1);
        source.Notify(&focused);
    }

    QWidget window;
    CLayoutView* page = new CLayoutView(&window);
    CXmlNode document;
    CVeskElementPtr pageElement;
    CVeskElementPtr textElement;
    SourceStandIn pages;
    SourceStandIn tree;
};

// The list must show what the benchmark claims to time.
bool ShowsRows(Panes& panes, int rows, benchmark::State& state)
{
    const CLayoutPropertyCtrl* list = panes.page->GetAttributesPane()->GetPropertyList();
    if (list->isVisible() && list->GetPropertyCount() == rows)
        return true;
    state.SkipWithError("the attribute list does not follow the selection");
    return false;
}

void BM_SelectPageFromTemplate(benchmark::State& state)
{
    Panes panes;
    panes.SelectPage();
    if (!ShowsRows(panes, 61, state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        panes.SelectText();
        state.ResumeTiming();
        panes.SelectPage();
        // The rows are read when the list paints.
        benchmark::DoNotOptimize(panes.window.grab());
    }
}
BENCHMARK(BM_SelectPageFromTemplate)->Unit(benchmark::kMillisecond);

void BM_SelectTextElement(benchmark::State& state)
{
    Panes panes;
    panes.SelectText();
    if (!ShowsRows(panes, 6, state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        panes.SelectPage();
        state.ResumeTiming();
        panes.SelectText();
        benchmark::DoNotOptimize(panes.window.grab());
    }
}
BENCHMARK(BM_SelectTextElement)->Unit(benchmark::kMillisecond);

}  // namespace
