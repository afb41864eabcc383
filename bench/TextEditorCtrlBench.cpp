// Speed of the editor control on a 10 MB indented XML text (about 250,000 rows), XML
// colouring on, offscreen: the first screen, Ctrl+End, PgDn, a typed character with and
// without its repaint, word wrap at 120 columns, a search through the whole text without a
// match, and "Replace All" of 10,000 matches with its undo.
#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QLineEdit>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "Components/EditorCore/CodeTextBuffer.h"
#include "Components/Editor/CodeViewFindTarget.h"
#include "Components/Editor/EditReplaceDlg.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "Shared/Base/UiServices.h"

namespace {

// Adds whole products of five rows until the size is reached, so the result runs over `bytes` by
// less than one product plus the closing row. Both words have six letters, so the choice of word
// does not change a row's length.
std::string MakeXmlText(size_t bytes)
{
    std::string text = "<kx:content id=\"content\">\r\n";
    int id = 0;
    while (text.size() < bytes) {
        ++id;
        const std::string n = std::to_string(id);
        // 10,000 of the rows hold the word the replacement benchmark looks for.
        const char* word = id <= 10000 ? "needle" : "thread";
        text += "  <product kxid=\"" + n + "\" name=\"Product " + n + "\">\r\n"
                "    <title>Caf\xC3\xA9 &amp; " + word + " " + n + "</title>\r\n"
                "    <description><![CDATA[<p>Text of item " + n + "</p>]]></description>\r\n"
                "    <price>" + std::to_string(id % 97) + ".50</price>\r\n"
                "  </product>\r\n";
    }
    text += "</kx:content>\r\n";
    return text;
}

// Made on the first call and then shared, so the text is built once however many editors are
// filled with it.
const std::string& XmlText()
{
    static const std::string text = MakeXmlText(10 * 1024 * 1024);
    return text;
}

// QApplication takes argc by reference and keeps using argv, so both are static and outlive this
// call. The platform variable has to be set before the constructor, which picks the platform
// plugin. The object is never deleted; it lasts until the process ends.
QApplication& Application()
{
    static int argc = 1;
    static char name[] = "TextEditorCtrlBench";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *application;
}

std::unique_ptr<CTextEditorCtrl> MakeEditor()
{
    // Qt needs the application object before the first widget is constructed.
    Application();
    auto editor = std::make_unique<CTextEditorCtrl>();
    editor->SetParseMode(kParseModeXml);
    editor->resize(1000, 700);
    editor->show();
    editor->SetText(XmlText());
    return editor;
}

// Draws the viewport into a picture at once, without waiting for the event loop, so the whole cost
// falls between the caller's clock calls. Handing on the cache key keeps the picture in use.
void Paint(CTextEditorCtrl& editor)
{
    QPixmap picture(editor.viewport()->size());
    editor.viewport()->render(&picture);
    benchmark::DoNotOptimize(picture.cacheKey());
}

// sendEvent returns after the editor has handled the key, so the work is done when this returns.
// Only the press is sent, without a release.
void Type(CTextEditorCtrl& editor, Qt::Key key, const QString& text,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&editor, &press);
}

void BM_FirstScreenPaint(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = MakeEditor();
        state.ResumeTiming();
        Paint(*editor);
        state.PauseTiming();
        editor.reset();
        // The clock has to be running again when a pass ends, because the next pass begins with
        // PauseTiming, which expects a running timer.
        state.ResumeTiming();
    }
}
// With a fixed count the library does not repeat the pass until enough timed time has gathered,
// which would build a 10 MB editor again for each short paint.
BENCHMARK(BM_FirstScreenPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CtrlEndPaint(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = MakeEditor();
        // The first screen is drawn before the clock starts, so that only the jump to the end and
        // the painting there are measured.
        Paint(*editor);
        state.ResumeTiming();
        Type(*editor, Qt::Key_End, QString(), Qt::ControlModifier);
        Paint(*editor);
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CtrlEndPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PageDownPaint(benchmark::State& state)
{
    auto editor = MakeEditor();
    Paint(*editor);
    // The editor is kept between the passes, so each key press goes on from where the last one
    // left the view.
    for (auto _ : state) {
        Type(*editor, Qt::Key_PageDown, QString());
        Paint(*editor);
    }
}
BENCHMARK(BM_PageDownPaint)->Unit(benchmark::kMillisecond);

// One character typed at a place, then taken back outside the timing.
void TypeAt(benchmark::State& state, bool middle, bool paint)
{
    auto editor = MakeEditor();
    Paint(*editor);
    const int rows = editor->GetRowCount();
    // The column comes first, then the row: column 4 of the middle row, or the start of the last
    // row.
    const STextPos at = middle ? STextPos{4, rows / 2} : STextPos{0, rows - 1};
    // The place on screen once, so that its rows' cookies are known before the timing.
    editor->MakePointVisible(at);
    Paint(*editor);
    for (auto _ : state) {
        state.PauseTiming();
        // Caret, anchor and both ends of the selection go to the same place, so the typed
        // character is inserted there and replaces no selected text.
        editor->MoveCaretTo(at);
        editor->SetSelectionAnchor(at);
        editor->SetSelection(at, at);
        // With `paint` the key is pressed while the clock stands and only the repaint is timed;
        // without it the key press is timed and its repaint is left out.
        if (paint)
            Type(*editor, Qt::Key_X, QStringLiteral("x"));
        state.ResumeTiming();
        if (paint)
            Paint(*editor);
        else
            Type(*editor, Qt::Key_X, QStringLiteral("x"));
        state.PauseTiming();
        // Ctrl+Z takes the character back, so the text does not grow from pass to pass. The paint
        // after it keeps the redrawing caused by the undo out of the next pass's time.
        Type(*editor, Qt::Key_Z, QString(), Qt::ControlModifier);
        Paint(*editor);
        state.ResumeTiming();
    }
}

void BM_TypeMiddle(benchmark::State& state) { TypeAt(state, true, false); }
void BM_TypeEnd(benchmark::State& state) { TypeAt(state, false, false); }
void BM_TypeMiddleRepaint(benchmark::State& state) { TypeAt(state, true, true); }
void BM_TypeEndRepaint(benchmark::State& state) { TypeAt(state, false, true); }
BENCHMARK(BM_TypeMiddle)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_TypeEnd)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_TypeMiddleRepaint)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_TypeEndRepaint)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_WordWrap120(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = MakeEditor();
        // 120 columns of text beside the margin.
        const int extra = editor->width() - editor->viewport()->width();
        editor->resize(extra + editor->GetMarginWidth() + 120 * editor->GetCharWidth(), 700);
        state.ResumeTiming();
        editor->SetWordWrap(true);
        state.PauseTiming();
        // Checked after wrapping and outside the timing, because a different width would wrap the
        // rows at other places and make the figures incomparable.
        if (editor->GetVisibleColumns() != 120)
            state.SkipWithError("the view is not 120 columns wide");
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WordWrap120)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindNextNoMatch(benchmark::State& state)
{
    auto editor = MakeEditor();
    for (auto _ : state) {
        STextPos found;
        // Without a match the search cannot stop early, so the time covers the text from its first
        // position on.
        benchmark::DoNotOptimize(editor->SearchText(U"no such text", {0, 0}, 0, true, found));
    }
}
BENCHMARK(BM_FindNextNoMatch)->Unit(benchmark::kMillisecond);

// "Replace All" over the whole text, then (timed apart) undo until nothing is left to undo.
void ReplaceAll(benchmark::State& state, bool timeUndo)
{
    // Answers message boxes with OK, so that one raised by the dialog does not wait for a user.
    SetMessageBoxHook([](const std::string&, unsigned, unsigned) { return IDOK; });
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = MakeEditor();
        CCodeViewFindTarget target(*editor, editor.get());
        CEditReplaceDlg dialog(target);
        dialog.SetScope(CEditReplaceDlg::kScopeWholeFile);
        dialog.SetSelectionScopeAllowed(false);
        dialog.SetStartOffset(0);
        dialog.findChild<QLineEdit*>("findWhat")->setText(QStringLiteral("needle"));
        // The replacement is two letters shorter than the word, so 10,000 matches shrink the text
        // by 20,000 bytes.
        dialog.findChild<QLineEdit*>("replaceWith")->setText(QStringLiteral("pins"));
        // With `timeUndo` the clock stays stopped through the replacement and runs only for the
        // undo loop further down.
        if (!timeUndo)
            state.ResumeTiming();
        dialog.findChild<QPushButton*>("replaceAll")->click();
        if (!timeUndo)
            state.PauseTiming();
        // Looks for a remaining match while the clock stands, so that a replacement that ended
        // early is reported as an error and not as a fast run.
        STextPos left;
        if (editor->SearchText(U"needle", {0, 0}, 0, false, left))
            state.SkipWithError("Replace All left a match");
        if (timeUndo) {
            state.ResumeTiming();
            // Goes by the buffer's undo state instead of a count, so it holds whether the
            // replacement was recorded as one step or as many.
            while (editor->GetBuffer()->CanUndo())
                Type(*editor, Qt::Key_Z, QString(), Qt::ControlModifier);
            state.PauseTiming();
        }
        editor.reset();
        state.ResumeTiming();
    }
    // The hook outlives this function unless it is cleared, and would go on answering message
    // boxes in the benchmarks run afterwards.
    SetMessageBoxHook({});
}

void BM_ReplaceAll10000(benchmark::State& state) { ReplaceAll(state, false); }
void BM_ReplaceAll10000Undo(benchmark::State& state) { ReplaceAll(state, true); }
BENCHMARK(BM_ReplaceAll10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReplaceAll10000Undo)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
