// Speed of the content dialogs on the content of a generated project with about 20,000
// elements (6,667 items of three elements each, four levels), offscreen: Find Next through the
// find dialog to the last element, and opening the browse dialogs on the whole content.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Content/Dialogs/BrowseContentDialog.h"
#include "Content/Dialogs/BrowseContentExDialog.h"
#include "Content/Dialogs/FindElementDialog.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskDocumentElement.h"
#include "Shared/Selection/VeskElementFinder.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Xml/Xml.h"
#include "bench/tools/GeneratedProject.h"

namespace {

constexpr int kItems = 6667;

struct ContentBench {
    CXmlNode xml;
    CVeskElementPtr content{new CVeskDocumentElement};

    ContentBench()
    {
        (void)XmlCreateDocument(xml);
        (void)xml.LoadXml(MakeGeneratedProjectText(kItems));
        static_cast<CVeskDocumentElement*>(content.Get())
            ->AttachRootNode(GetOrCreateContentElement(xml));
    }
};

// One click on Find Next that walks the whole content to the text of the last item.
void FindNextToTheLastElement(benchmark::State& state)
{
    ContentBench bench;
    CSharedPointer<CVeskSelection> selection(new CVeskSelection);
    CVeskElementFinder finder;
    finder.SetScope(bench.content, false, selection);
    CFindElementDialog dialog(&finder);
    dialog.show();
    (void)QTest::qWaitForWindowExposed(&dialog);
    QTest::keyClicks(dialog.GetTextField(), QStringLiteral("Text of item %1").arg(kItems));
    QTest::mouseClick(dialog.GetMatchCaseBox(), Qt::LeftButton, {},
                      QPoint(8, dialog.GetMatchCaseBox()->height() / 2));
    for (auto _ : state) {
        finder.ClearCurrent();
        QTest::mouseClick(dialog.GetFindNextButton(), Qt::LeftButton);
    }
    if (selection->GetCount() != 1)
        state.SkipWithError("the last item's text was not found");
}
BENCHMARK(FindNextToTheLastElement)->Unit(benchmark::kMillisecond);

void OpenTheElementBrowser(benchmark::State& state)
{
    ContentBench bench;
    for (auto _ : state) {
        CBrowseContentDialog dialog(bench.content);
        dialog.show();
        QApplication::processEvents();
    }
}
BENCHMARK(OpenTheElementBrowser)->Unit(benchmark::kMillisecond);

void OpenTheValueBrowser(benchmark::State& state)
{
    ContentBench bench;
    for (auto _ : state) {
        std::vector<CVeskElementPtr> offered{bench.content};
        CVeskElementPtr picked;
        std::string name;
        CBrowseContentExDialog dialog(nullptr, CBrowseContentExDialog::kValueTemplateId,
                                      &offered, ContentValueKind::ElementText, false, false, true,
                                      &picked, &name);
        dialog.show();
        QApplication::processEvents();
    }
}
BENCHMARK(OpenTheValueBrowser)->Unit(benchmark::kMillisecond);

// The relative browser merges the 6,667 items it is offered into one before it opens.
void OpenTheRelativeBrowserOnEveryItem(benchmark::State& state)
{
    ContentBench bench;
    std::vector<CVeskElementPtr> items;
    bench.content->FindElementsByName("item", &items);
    for (auto _ : state) {
        std::vector<CVeskElementPtr> offered = items;
        CVeskElementPtr picked;
        std::string name;
        CBrowseContentExDialog dialog(nullptr, CBrowseContentExDialog::kValueTemplateId,
                                      &offered, ContentValueKind::ElementText, true, false, false,
                                      &picked, &name);
        dialog.show();
        QApplication::processEvents();
    }
}
BENCHMARK(OpenTheRelativeBrowserOnEveryItem)->Unit(benchmark::kMillisecond);

}  // namespace
