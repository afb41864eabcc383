// Speed of inserting a content template of 1,000 elements whose ids all clash into a content
// of 20,000 elements (the insert command's Execute), offscreen.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "Content/Commands/AddElementsContentCmd.h"
#include "Content/Commands/ContentCommon.h"
#include "Shared/Model/ContentDocument.h"
#include "Shared/Selection/FocusTarget.h"
#include "Shared/Base/Observer.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionInfo.h"
#include "Shared/Selection/VeskSelectionRecords.h"
#include "Shared/Xml/Xml.h"

namespace {

// The element tree's part: the selection's source, which takes the focus after an insert.
class TreeSource : public CSubject, public CFocusTarget {
public:
    void TakeKeyboardFocus() override {}
};

// The 19,800 items and the 200 sections make up the 20,000 elements. The inserted items are called
// item1 to item1000, and the content already holds ids up to item19800, so each inserted id
// clashes.
void BM_InsertTemplateOf1000ClashingElements(benchmark::State& state)
{
    CVeskElementPtr content{new CContentDocument()};
    CSharedPointer<CVeskSelection> tree{new CVeskSelection()};
    TreeSource source;
    CVeskSelectionInfo info;
    std::string xml = "<kx:content id=\"content\">";
    // Runs on across the sections instead of starting again, so the item ids stay unique in the
    // content.
    int id = 0;
    for (int s = 0; s < 200; ++s) {  // 200 + 19,800 elements
        xml += "<section id=\"section" + std::to_string(s + 1) + "\">";
        for (int i = 0; i < 99; ++i)
            xml += "<item id=\"item" + std::to_string(++id) + "\"/>";
        xml += "</section>";
    }
    xml += "</kx:content>";
    static_cast<CContentDocument*>(content.Get())
        ->AttachRootNode(XmlParseElement(kProgramNamespaceDeclarations, xml));
    tree->SetSource(content, &source);
    info.AddSelection(&source, tree, CSharedPointer<CVeskSelection>());
    info.GetFocus().AddSource(&source, kContentFocusGroup);
    // Sent last, once the tree selection has its source and the focus has been given that source.
    ElementIdRecord focused(kSourceFocusGained, -1);
    source.Notify(&focused);

    std::string text;
    for (int i = 1; i <= 1000; ++i)
        text += "<item id=\"item" + std::to_string(i) + "\"/>";
    // The command and its parsed fragment are made anew while the clock stands, so only Execute is
    // timed. Undo takes the insert back, so that the next pass starts from the same content
    // instead of one that has grown by 1,000 elements.
    for (auto _ : state) {
        state.PauseTiming();
        auto insert = std::make_unique<CAddElementsContentCmd>(
            content, &info, tree, XmlParseFragment(kProgramNamespaceDeclarations, text));
        state.ResumeTiming();
        insert->Execute();
        state.PauseTiming();
        insert->Undo();
        insert.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertTemplateOf1000ClashingElements)->Unit(benchmark::kMillisecond);

}  // namespace
