// Speed of the property list's value editor: opening it on a property whose auto-complete set
// holds 2,000 strings (the drop-down filled from the set, the current value looked up in it).
// Offscreen, so it runs without a display.
#include <QApplication>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Components/Properties/AutoCompleteLists.h"
#include "Components/Properties/PropertiesCtrl.h"

namespace {

struct Row {
    std::string name;
    std::string value;
};

std::vector<Row>& Rows(void* context) { return *static_cast<std::vector<Row>*>(context); }

void BM_BeginEditWith2000Strings(benchmark::State& state)
{
    GetAutoCompleteLists().clear();
    for (int i = 0; i < 2000; ++i) {
        AddAutoCompleteString("class", "style-class-" + std::to_string(i));
    }
    std::vector<Row> rows = {{"class", "not-in-the-set"}, {"id", "main"}};
    CPropertiesCtrl list(
        &rows, [](int row, void* c) { return Rows(c).at(row).name; },
        [](int row, void* c) { return Rows(c).at(row).value; },
        [](int row, const std::string& value, void* c) { Rows(c).at(row).value = value; },
        [](int, QWidget*, void*) {}, [](int, QWidget*, void*) {}, [](int, void*) {});
    list.Initialize();
    list.SetPropertyCount(static_cast<int>(rows.size()));
    list.resize(400, 300);
    list.show();
    for (auto _ : state) {
        list.BeginEdit(0);
        state.PauseTiming();
        list.CancelEdit();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(list.GetEditorText());
}
BENCHMARK(BM_BeginEditWith2000Strings)->Unit(benchmark::kMillisecond);

} // namespace
