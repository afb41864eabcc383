// Speed of the publish page's resources pane and the replacer dialog's block moves: filling the
// pane with 2,000 resources, deleting 500 selected ones (item data renumbered), and moving 100
// selected of 1,000 rules up and down. Offscreen, so it runs without a display.
#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "App/Services/ListEditing.h"
#include "App/Settings/ReplacerDialog.h"
#include "App/Upload/ResourcesCtrl.h"
#include "Components/Controls/ButtonSSL.h"
#include "Components/Controls/ListCtrlEx.h"
#include "Publishing/Common/ReplaceRule.h"
#include "Shared/Base/UiServices.h"

namespace {

// The names are shuffled but distinct for a count of 2000: it shares no factor with 7919, so the
// remainders hit every number below it once, starting res0, res1919, res1838. A multiple of 7919
// as the count would repeat names, and i * 7919 overflows an int past i = 271,181.
SiteResourceList MakeResources(int count)
{
    SiteResourceList list;
    for (int i = 0; i < count; ++i)
        list.Add({"res" + std::to_string((i * 7919) % count), "a.png", "img/a.png", 1, 0});
    return list;
}

void BM_SetResources2000(benchmark::State& state)
{
    QWidget window;
    CResourcesCtrl pane;
    pane.Create(&window, QRect(0, 0, 300, 400), 1, window.font());
    const SiteResourceList list = MakeResources(2000);
    // Only the first run fills an empty pane; later runs set the list over the resources already
    // there.
    for (auto _ : state)
        pane.SetResources(list);
}
BENCHMARK(BM_SetResources2000)->Unit(benchmark::kMillisecond);

void BM_Delete500Of2000(benchmark::State& state)
{
    QWidget window;
    CResourcesCtrl pane;
    pane.Create(&window, QRect(0, 0, 300, 400), 1, window.font());
    const SiteResourceList list = MakeResources(2000);
    // Answers yes to a message box the click raises, so that none waits for a user. It is cleared
    // after the loop to keep the answer from later benchmarks.
    SetMessageBoxHook([](const std::string&, unsigned, unsigned) { return IDYES; });
    for (auto _ : state) {
        state.PauseTiming();
        // The click deletes rows, so each run starts from a full list again, with rows 0, 4, up to
        // 1996 selected.
        pane.SetResources(list);
        for (int row = 0; row < 2000; row += 4)
            pane.GetList()->topLevelItem(row)->setSelected(true);
        state.ResumeTiming();
        pane.GetDeleteButton()->click();
    }
    SetMessageBoxHook({});
}
BENCHMARK(BM_Delete500Of2000)->Unit(benchmark::kMillisecond);

void BM_MoveBlock100Of1000(benchmark::State& state)
{
    ReplaceRules rules(1000, ReplaceRule{"find", "new", true, ""});
    std::vector<int> selected;
    // Rows 5, 15, up to 995 are 100 single rows with nine others between them, and there is room
    // to move both above the first and below the last.
    for (int i = 5; i < 1000; i += 10)
        selected.push_back(i);
    bool up = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MoveBlock(rules, selected, up));
        up = !up;
    }
}
BENCHMARK(BM_MoveBlock100Of1000)->Unit(benchmark::kMicrosecond);

// The dialog's Up and Down buttons, list rows and selection included.
void BM_DialogUpDown100Of1000(benchmark::State& state)
{
    ReplaceRules rules;
    for (int i = 0; i < 1000; ++i)
        rules.push_back(ReplaceRule{"find" + std::to_string(i), "new", true, ""});
    CReplacerDialog dialog(&rules, CVeskElementPtr());
    dialog.show();
    CListCtrlEx* list = dialog.GetList();
    for (int row = 5; row < 1000; row += 10)
        list->topLevelItem(row)->setSelected(true);
    bool up = true;
    for (auto _ : state) {
        (up ? dialog.GetUpButton() : dialog.GetDownButton())->click();
        // Alternating keeps the selection from being pushed against one end; the reported time is
        // thus the mean over both directions.
        up = !up;
    }
}
BENCHMARK(BM_DialogUpDown100Of1000)->Unit(benchmark::kMillisecond);

}  // namespace
