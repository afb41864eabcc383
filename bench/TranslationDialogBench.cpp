// Speed of the translation dialog on a table of 10,000 original texts in five languages:
// opening it (working copy and grid model), painting a screenful of rows while scrolling,
// sorting by a column, and a search through every text that finds nothing. Offscreen.
#include <QApplication>
#include <QScrollBar>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "Publishing/Translation/TranslationTable.h"
#include "Shared/Base/UiServices.h"
#include "Translation/TranslationDialog.h"
#include "Translation/TranslationGridCtrl.h"
#include "Translation/TranslationGridPaneCtrl.h"

namespace {

// Built on the first call and returned by reference, so the dialogs of all the benchmarks here are
// opened on the same table.
TRANSLATION_DATA& LargeData()
{
    static TRANSLATION_DATA data = [] {
        TRANSLATION_DATA made;
        made.table.languages = {"de", "fr", "es", "it", "nl"};
        for (int i = 0; i < 10000; ++i) {
            // 7919 shares no factor with 10000, so the remainders are 10,000 different numbers in
            // scattered order: 1 gives 7919, 2 gives 5838. No key is overwritten, and the largest
            // product, about 79 million, fits an int.
            const std::string original = "Original text number " + std::to_string(i * 7919 % 10000);
            TRANSLATION_ITEM item;
            item.referenceCount = i % 13 == 0 ? 0 : 1;
            item.ignore = i % 29 == 0 ? 1 : 0;
            for (const auto& language : made.table.languages) {
                // Every fifth item is untranslated in all five languages; item 7 gets "de text 7",
                // "fr text 7" and so on, in the order of the languages.
                item.localizedStrings.push_back(i % 5 == 0 ? std::string()
                                                           : language + " text " + std::to_string(i));
            }
            made.table.items[original] = item;
        }
        return made;
    }();
    return data;
}

std::unique_ptr<CTranslationDialog> ShownDialog()
{
    auto dialog = std::make_unique<CTranslationDialog>(LargeData());
    dialog->resize(1000, 800);
    dialog->show();
    // Delivers the events that showing the dialog has queued, so they do not fall into the timed
    // loop.
    QApplication::processEvents();
    return dialog;
}

void BM_OpenDialog(benchmark::State& state)
{
    for (auto _ : state) {
        // The dialog is destroyed at the end of each pass with the clock running, so closing it
        // counts too.
        CTranslationDialog dialog(LargeData());
        benchmark::DoNotOptimize(dialog.GetGridPane());
    }
}
BENCHMARK(BM_OpenDialog)->Unit(benchmark::kMillisecond);

void BM_PaintScreenfulWhileScrolling(benchmark::State& state)
{
    auto dialog = ShownDialog();
    CTranslationGridCtrl* grid = dialog->GetGridPane()->GetGrid();
    QScrollBar* bar = grid->verticalScrollBar();
    int position = 0;
    for (auto _ : state) {
        // Moves on by a page and wraps near the end: with a maximum of 900 and a page of 40, 880
        // goes to 20. The lower bound of 1 avoids a division by zero when there is nothing to
        // scroll.
        position = (position + bar->pageStep()) % std::max(1, bar->maximum());
        bar->setValue(position);
        // repaint() draws before it returns, whereas update() would only queue the painting.
        grid->viewport()->repaint();
    }
}
BENCHMARK(BM_PaintScreenfulWhileScrolling)->Unit(benchmark::kMillisecond);

void BM_SortByColumn(benchmark::State& state)
{
    auto dialog = ShownDialog();
    CTranslationGridCtrl* grid = dialog->GetGridPane()->GetGrid();
    grid->SelectCell(5000, 3);
    for (auto _ : state) {
        // From the second pass on, the grid has already been sorted by this column.
        grid->SortByColumn(3);
    }
}
BENCHMARK(BM_SortByColumn)->Unit(benchmark::kMillisecond);

void BM_FindNextThroughAllTexts(benchmark::State& state)
{
    auto dialog = ShownDialog();
    CTranslationGridCtrl* grid = dialog->GetGridPane()->GetGrid();
    // A message box raised by the fruitless search would otherwise wait for a user in every pass.
    SetMessageBoxHook([](const std::string&, unsigned, unsigned) { return IDOK; });
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            grid->FindNext("no such text", kTranslationSearchAllTexts, false, false));
    }
    SetMessageBoxHook({});
}
BENCHMARK(BM_FindNextThroughAllTexts)->Unit(benchmark::kMillisecond);

}  // namespace
