// Speed of the content's paste and move commands on a content of 20,000 elements, offscreen:
// pasting 500 elements whose ids all clash (the paste's Execute, clipboard read included),
// and moving a block of 1,000 adjacent selected siblings up one step.
#include <QGuiApplication>

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Content/Commands/MoveElementContentCmd.h"
#include "Content/Commands/PasteClipboardContentCmd.h"
#include "Content/Commands/ContentCommon.h"
#include "Shared/Model/ContentDocument.h"
#include "Shared/Desktop/Clipboard.h"
#include "Shared/Base/Observer.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionInfo.h"
#include "Shared/Selection/VeskSelectionRecords.h"
#include "Shared/Xml/Xml.h"

namespace {

// Built on the first call and shared by both benchmarks, since Qt allows one application object
// per process. QGuiApplication keeps references to argc and argv, so they are static like the
// object itself. The platform is set before the constructor runs, because Qt chooses it there.
QGuiApplication& Application()
{
    static int argc = 1;
    static char name[] = "PasteMoveBench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
    return application;
}

// The content page's arrangement: a content of `sections` elements holding `items` items
// each (ids item1, item2, ...), and one focused tree selection.
struct Content {
    CVeskElementPtr content{new CContentDocument()};
    CSharedPointer<CVeskSelection> tree{new CVeskSelection()};
    CSubject source;
    CVeskSelectionInfo info;

    Content(int sections, int items)
    {
        // Item ids count on across the sections, so none repeats: with 99 items each, section1
        // ends at item99 and section2 starts at item100.
        std::string xml = "<kx:content>";
        int id = 0;
        for (int s = 0; s < sections; ++s) {
            xml += "<section id=\"section" + std::to_string(s + 1) + "\">";
            for (int i = 0; i < items; ++i)
                xml += "<item id=\"item" + std::to_string(++id) + "\"/>";
            xml += "</section>";
        }
        xml += "</kx:content>";
        static_cast<CContentDocument*>(content.Get())
            ->AttachRootNode(XmlParseElement(kProgramNamespaceDeclarations, xml));
        // The tree, the info and its focus are all given the address of the source member, so a
        // Content must not be copied or moved. The focus record is sent last, once they have it.
        tree->SetSource(content, &source);
        info.AddSelection(&source, tree, CSharedPointer<CVeskSelection>());
        info.GetFocus().AddSource(&source, kContentFocusGroup);
        ElementIdRecord focused(kSourceFocusGained, -1);
        source.Notify(&focused);
    }
};

void BM_Paste500ClashingIds(benchmark::State& state)
{
    Application();
    Content content(200, 99);  // 200 + 19,800 elements
    std::string clipboard = "<vesk-clipboard>";
    // The content holds item1 to item19800, so each of these 500 ids is already in use, in
    // section1 to section5 and the first five items of section6.
    for (int i = 1; i <= 500; ++i)
        clipboard += "<item id=\"item" + std::to_string(i) + "\"/>";
    clipboard += "</vesk-clipboard>";
    const CXmlNode node = XmlParseElement("", clipboard);
    PutXmlOnClipboard(node, kContentElementClipboardFormat, true, false);
    for (auto _ : state) {
        CPasteClipboardContentCmd paste(content.content, &content.info, kPasteInto,
                                        kContentElementClipboardFormat);
        paste.Execute();
        state.PauseTiming();
        // Untimed, so that the next run starts from the same content; without it 500 elements
        // would be added every run.
        paste.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste500ClashingIds)->Unit(benchmark::kMillisecond);

void BM_Move1000SiblingsUp(benchmark::State& state)
{
    Application();
    Content content(10, 1999);  // 10 + 19,990 elements
    std::vector<CVeskElementPtr> sections;
    content.content->GetChildren(&sections);
    std::vector<CVeskElementPtr> items;
    sections[0]->GetChildren(&items);
    // The range is half-open and takes item501 to item1500 of section1, so 500 siblings stand
    // before the block and it has room to step up.
    content.tree->SetElements(std::vector<CVeskElementPtr>(items.begin() + 500,
                                                           items.begin() + 1500));
    for (auto _ : state) {
        CMoveElementContentCmd move(&content.info, CSharedPointer<CVeskSelection>(), kMoveUp);
        move.Execute();
        state.PauseTiming();
        move.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Move1000SiblingsUp)->Unit(benchmark::kMillisecond);

}  // namespace
