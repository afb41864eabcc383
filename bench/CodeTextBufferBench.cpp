// Speed of the editor's text buffer on a 10 MB indented XML text (about 250,000 rows):
// loading and reading it whole, one typed character in the middle and at the end (insert,
// undo record and the positions a view carries across the change), re-wrapping it at 120
// columns, and 10,000 replacements in one undo group with their undo.
#include <string>

#include <benchmark/benchmark.h>

#include "Components/EditorCore/CodeTextBuffer.h"
#include "Components/EditorCore/CodeTextBufferView.h"

namespace {

std::string MakeXmlText(size_t bytes)
{
    std::string text = "<kx:content id=\"content\">\r\n";
    int id = 0;
    while (text.size() < bytes) {
        ++id;
        const std::string n = std::to_string(id);
        text += "  <product kxid=\"" + n + "\" name=\"Product " + n + "\">\r\n"
                "    <title>Caf\xC3\xA9 &amp; tea " + n + "</title>\r\n"
                "    <description><![CDATA[<p>Text of item " + n + "</p>]]></description>\r\n"
                "    <price>" + std::to_string(id % 97) + ".50</price>\r\n"
                "  </product>\r\n";
    }
    text += "</kx:content>\r\n";
    return text;
}

const std::string& XmlText()
{
    static const std::string text = MakeXmlText(10 * 1024 * 1024);
    return text;
}

// Carries what an editor view carries across a change: cursor, anchor, both selection ends
// and the top row.
class CarryingView : public CCodeTextBufferView {
public:
    void OnBufferChanged(CCodeTextBufferView*, CUpdateContext* context, int, int) override
    {
        if (!context)
            return;
        for (STextPos& position : positions)
            position = context->RecalcPoint(position);
    }

    STextPos positions[5];
};

void BM_LoadFromText(benchmark::State& state)
{
    const std::string& text = XmlText();
    for (auto _ : state) {
        CCodeTextBuffer buffer;
        buffer.LoadFromText(text);
        benchmark::DoNotOptimize(buffer.GetRowCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadFromText)->Unit(benchmark::kMillisecond);

void BM_GetAllText(benchmark::State& state)
{
    CCodeTextBuffer buffer;
    buffer.LoadFromText(XmlText());
    std::string text;
    for (auto _ : state) {
        buffer.GetAllText(&text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_GetAllText)->Unit(benchmark::kMillisecond);

// Typing: a merged undo group per character, as the editing view types. The cursor moves on
// to the next of 2,000 rows after each character, so no row grows long.
void TypeCharacters(benchmark::State& state, bool atEnd)
{
    CCodeTextBuffer buffer;
    buffer.LoadFromText(XmlText());
    CarryingView view;
    buffer.AttachView(&view);
    const int firstRow = atEnd ? buffer.GetRowCount() - 2001 : buffer.GetRowCount() / 2;
    int typed = 0;
    for (auto _ : state) {
        const STextPos cursor{4, firstRow + typed++ % 2000};
        for (STextPos& position : view.positions)
            position = cursor;
        view.positions[4] = {0, cursor.row - 20};
        buffer.OpenUndoGroup(true);
        buffer.InsertText(&view, cursor.row, cursor.ch, U"x", nullptr, nullptr,
                          CCodeTextBuffer::kActionTyping);
        buffer.EndUndoGroup(&view);
    }
    buffer.DetachView(&view);
}

void BM_TypeCharacterInTheMiddle(benchmark::State& state)
{
    TypeCharacters(state, false);
}
BENCHMARK(BM_TypeCharacterInTheMiddle)->Unit(benchmark::kMicrosecond);

void BM_TypeCharacterAtTheEnd(benchmark::State& state)
{
    TypeCharacters(state, true);
}
BENCHMARK(BM_TypeCharacterAtTheEnd)->Unit(benchmark::kMicrosecond);

void BM_TypeEnterInTheMiddle(benchmark::State& state)
{
    CCodeTextBuffer buffer;
    buffer.LoadFromText(XmlText());
    STextPos cursor{4, buffer.GetRowCount() / 2};
    for (auto _ : state) {
        buffer.OpenUndoGroup(false);
        buffer.InsertText(nullptr, cursor.row, cursor.ch, U"\r\n", &cursor.row, &cursor.ch,
                          CCodeTextBuffer::kActionTyping);
        buffer.EndUndoGroup(nullptr);
    }
}
BENCHMARK(BM_TypeEnterInTheMiddle)->Unit(benchmark::kMicrosecond);

void BM_SetWrapWidth120(benchmark::State& state)
{
    CCodeTextBuffer buffer;
    buffer.LoadFromText(XmlText());
    for (auto _ : state) {
        buffer.SetWrapWidth(120);
        state.PauseTiming();
        buffer.SetWrapWidth(CCodeTextBuffer::kNoWrapWidth);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetWrapWidth120)->Unit(benchmark::kMillisecond);

// What a replace-all does to the buffer: 10,000 deletions and insertions spread over the text
// in one group, then one undo of it.
void BM_ReplaceTenThousandAndUndo(benchmark::State& state)
{
    CCodeTextBuffer buffer;
    buffer.LoadFromText(XmlText());
    const int step = buffer.GetRowCount() / 10000;
    for (auto _ : state) {
        buffer.OpenUndoGroup(false);
        for (int row = 1; row < buffer.GetRowCount() && row / step < 10000; row += step) {
            buffer.DeleteText(nullptr, row, 2, row, 4, CCodeTextBuffer::kActionReplace);
            buffer.InsertText(nullptr, row, 2, U"<replaced", nullptr, nullptr,
                              CCodeTextBuffer::kActionReplace);
        }
        buffer.EndUndoGroup(nullptr);
        STextPos cursor;
        buffer.Undo(&cursor);
    }
}
BENCHMARK(BM_ReplaceTenThousandAndUndo)->Unit(benchmark::kMillisecond);

} // namespace
