// Speed of the content delete command: 1,000 selected elements, spread over a content of
// about 20,000 elements (2,000 items of ten elements each), deleted, then undone and redone.
// Each phase is timed alone; the content is built anew, untimed, for every iteration.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Content/Commands/DeleteElementContentCmd.h"
#include "Content/Commands/ContentCommon.h"
#include "Shared/Model/ContentDocument.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionInfo.h"
#include "Shared/Selection/VeskSelectionRecords.h"
#include "Shared/Xml/Xml.h"

namespace {

// Each item counts as itself plus nine parts, so 2,000 items give 20,000 elements below
// kx:content.
constexpr int kItems = 2000;

// The order of the parts matters: the fixture picks the third child of an item and relies on it
// being "c".
std::string ContentText()
{
    std::string text = "<kx:content>";
    for (int i = 0; i < kItems; ++i) {
        text += "<item id=\"item" + std::to_string(i) + "\">";
        for (const char* part : {"a", "b", "c", "d", "e", "f", "g", "h", "i"})
            text += std::string("<") + part + ">" + part + "</" + part + ">";
        text += "</item>";
    }
    return text + "</kx:content>";
}

// One content with its selection, focus and a command ready to execute. A command changes the
// content it works on, so each iteration takes a new Page.
struct Page {
    CVeskElementPtr content{new CContentDocument()};
    CSharedPointer<CVeskSelection> tree{new CVeskSelection()};
    CSubject source;
    CVeskSelectionInfo info;
    // Declared last and so destroyed first, while the selection info it was given a pointer to is
    // still alive.
    std::unique_ptr<CDeleteElementContentCmd> command;

    Page()
    {
        // The text is built once and shared, but parsed again for each Page, which needs elements
        // of its own.
        static const std::string text = ContentText();
        static_cast<CContentDocument*>(content.Get())
            ->AttachRootNode(XmlParseElement(kProgramNamespaceDeclarations, text));
        tree->SetSource(content, &source);
        info.AddSelection(&source, tree, CSharedPointer<CVeskSelection>());
        info.GetFocus().AddSource(&source, kContentFocusGroup);
        ElementIdRecord focused(kSourceFocusGained, -1);
        source.Notify(&focused);
        // Every other item loses its "c" child: 1,000 elements under 1,000 parents.
        std::vector<CVeskElementPtr> items;
        content->GetChildren(&items);
        std::vector<CVeskElementPtr> selected;
        for (size_t i = 0; i < items.size(); i += 2) {
            std::vector<CVeskElementPtr> parts;
            items[i]->GetChildren(&parts);
            selected.push_back(parts[2]);
        }
        tree->SetElements(selected);
        // The command is handed no elements, only the selection info and the focus group, so the
        // focus and the selection are set up before it is built.
        command = std::make_unique<CDeleteElementContentCmd>(
            &info, CSharedPointer<CVeskSelection>(), kContentFocusGroup);
    }
};

// The page is released while the clock is stopped; left to the end of the loop body, its
// destruction would be timed.
void BM_DeleteExecute(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<Page>();
        state.ResumeTiming();
        page->command->Execute();
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
}

// Undo needs a deletion to take back, so Execute runs first, untimed.
void BM_DeleteUndo(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<Page>();
        page->command->Execute();
        state.ResumeTiming();
        page->command->Undo();
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
}

// Execute and Undo run untimed to bring the command to the state Redo starts from, with the
// deleted elements back in place.
void BM_DeleteRedo(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<Page>();
        page->command->Execute();
        page->command->Undo();
        state.ResumeTiming();
        page->command->Redo();
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
}

}  // namespace

// The fixed count stops the library from adding iterations until enough timed work has built up,
// each of which would also build a whole content off the clock.
BENCHMARK(BM_DeleteExecute)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DeleteUndo)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DeleteRedo)->Unit(benchmark::kMillisecond)->Iterations(5);
