// Speed of the element tree on the content of a generated project with about 20,000
// elements (6,667 items of three elements each), offscreen: filling it (collapsed and fully
// expanded), one plain click in the expanded tree with the whole reported change and the bound
// selection's notice, 1,000 children added one by one to a shown element, and saving and
// restoring the view state of every item.
#include <QTest>

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Components/Trees/VeskElementsTreeCtrl.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskDocumentElement.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Xml/Xml.h"
#include "bench/tools/GeneratedProject.h"

namespace {

void AttachToSubtree(CVeskElementsTreeCtrl* tree, const CVeskElementPtr& element)
{
    element->Attach(tree);
    std::vector<CVeskElementPtr> children;
    element->GetChildren(&children);
    for (const CVeskElementPtr& child : children)
        AttachToSubtree(tree, child);
}

// The application object is main's (tools/OffscreenBenchmarkMain.cpp): one that outlived main
// would be destroyed after Qt's own statics, and the program would crash at its exit.
struct TreeBench {
    CXmlNode xml;
    CVeskElementPtr content{new CVeskDocumentElement};
    CSharedPointer<CVeskSelection> selection{new CVeskSelection};
    QWidget window;
    CVeskElementsTreeCtrl* tree = new CVeskElementsTreeCtrl;

    TreeBench()
    {
        (void)XmlCreateDocument(xml);
        (void)xml.LoadXml(MakeGeneratedProjectText(6667));
        static_cast<CVeskDocumentElement*>(content.Get())
            ->AttachRootNode(GetOrCreateContentElement(xml));
        tree->Create(QRect(0, 0, 400, 600), &window, 1);
        tree->SetSelection(selection);
        selection->SetSource(content, tree);
        AttachToSubtree(tree, content);
        window.resize(420, 620);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
    CVeskElementPtr Items() const
    {
        std::vector<CVeskElementPtr> children;
        content->GetChildren(&children);
        return children.front();
    }
};

void ShowChildrenOf(benchmark::State& state)
{
    TreeBench bench;
    for (auto _ : state)
        bench.tree->ShowChildrenOf(bench.content, state.range(0) != 0);
}
BENCHMARK(ShowChildrenOf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void PlainClickInTheExpandedTree(benchmark::State& state)
{
    TreeBench bench;
    bench.tree->ShowChildrenOf(bench.content, true);
    QWidget* port = bench.tree->viewport();
    const QPoint first = bench.tree->GetLabelRect(bench.tree->topLevelItem(0)->child(0)).center();
    const QPoint second = bench.tree->GetLabelRect(bench.tree->topLevelItem(0)->child(1)).center();
    bool odd = false;
    for (auto _ : state) {
        QTest::mouseClick(port, Qt::LeftButton, {}, (odd = !odd) ? first : second);
    }
}
BENCHMARK(PlainClickInTheExpandedTree)->Unit(benchmark::kMillisecond);

void ThousandChildrenAdded(benchmark::State& state)
{
    TreeBench bench;
    bench.tree->ShowChildrenOf(bench.content, true);
    const CVeskElementPtr items = bench.Items();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            items->AppendChild(CVeskElementPtr(new CVeskElement(bench.xml.CreateElement("item"))));
        state.PauseTiming();
        bench.tree->ShowChildrenOf(bench.content, true);
        state.ResumeTiming();
    }
}
BENCHMARK(ThousandChildrenAdded)->Unit(benchmark::kMillisecond)->Iterations(3);

void ViewState(benchmark::State& state)
{
    TreeBench bench;
    bench.tree->ShowChildrenOf(bench.content, true);
    bench.tree->SaveViewState(1);
    for (auto _ : state) {
        if (state.range(0) == 0)
            bench.tree->SaveViewState(1);
        else
            bench.tree->RestoreViewState(1);
    }
}
BENCHMARK(ViewState)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
