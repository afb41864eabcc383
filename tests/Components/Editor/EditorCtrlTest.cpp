// The two editor controls as the rest of the program uses them: whole texts in and out, the
// log pane's link clicks, and an element's source shown and handed back.
#include <QCursor>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Components/EditorCore/CodeTextBuffer.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "Components/Editor/XmlEditorCtrl.h"
#include "EditorWidgetTestSupport.h"
#include "Shared/Base/Observer.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

namespace {

// Covers LF text, CRLF text, and two texts with no line break at all. The last two give no line
// ends to infer a style from, so the expected ending is asked of the buffer and not written into
// the test.
TEST(TextEditorCtrl, TextComesBackInItsOwnLineEnds)
{
    for (const char* text : {"one\ntwo\n", "one\r\ntwo\r\n", "", "single"}) {
        auto editor = MakeEditor(text);
        EXPECT_EQ(editor->GetText(), text);
        // Edits keep the style.
        QTest::keyClick(editor.get(), Qt::Key_End, Qt::ControlModifier);
        // With the caret at the very end, the typed "\r" becomes one more line break in the
        // buffer's own style: "one\ntwo\n" must come back as "one\ntwo\n\n", with no "\r" left in
        // it.
        TypeText(*editor, "\r");
        const std::string lineEnd =
            editor->GetBuffer()->GetLineEndStyle() == CCodeTextBuffer::kLineEndLf ? "\n" : "\r\n";
        EXPECT_EQ(editor->GetText(), std::string(text) + lineEnd);
    }
}

// With the second argument true, SetText ignores the text it is given. A control that has no
// buffer yet stays without one, and a loaded one keeps its text and gets all of it selected.
TEST(TextEditorCtrl, SelectAllFlagOnlySelects)
{
    CTextEditorCtrl empty;
    empty.SetText("ignored", true);
    EXPECT_EQ(empty.GetBuffer(), nullptr);
    EXPECT_EQ(empty.GetText(), "");
    EXPECT_FALSE(empty.IsSelection());

    auto editor = MakeEditor("ab\ncd");
    editor->SetText("other", true);
    EXPECT_EQ(editor->GetText(), "ab\ncd");
    // Positions read as column,row, so "ab\ncd" selected whole runs from 0,0 to column 2 of row 1.
    EXPECT_EQ(SelectionText(*editor), "0,0-2,1");
}

TEST(TextEditorCtrl, ANewTextStartsAfreshWithTheViewsReadOnlyFlag)
{
    auto editor = MakeEditor("first");
    // This edit puts something in the undo history, so that the CanUndo check after the second
    // SetText shows the history was dropped.
    TypeText(*editor, "x");
    EXPECT_TRUE(editor->GetBuffer()->CanUndo());
    // The flag is set on the view before the new text arrives, and the buffer fetched after
    // SetText must already carry it.
    editor->SetViewReadOnly(true);
    editor->SetText("second");
    CCodeTextBuffer* buffer = editor->GetBuffer();
    EXPECT_TRUE(buffer->IsReadOnly());
    EXPECT_FALSE(buffer->CanUndo());
    TypeText(*editor, "y");
    EXPECT_EQ(editor->GetText(), "second");
    editor->SetViewReadOnly(false);
    // Lifting the flag works on the same buffer; the text is not loaded again.
    EXPECT_EQ(editor->GetBuffer(), buffer);
    TypeText(*editor, "y");
    // A single "y" in front shows two things: the one typed while read-only was dropped, and the
    // caret stood at the start after SetText.
    EXPECT_EQ(editor->GetText(), "ysecond");
}

TEST(TextEditorCtrl, AppendTextIsOneGroupAlsoWhenReadOnlyAndDoesNotScroll)
{
    auto editor = MakeEditor("");
    editor->SetViewReadOnly(true);
    std::u32string lines;
    for (int i = 0; i < 40; ++i)
        lines += U"line\r\n";
    // Forty lines that each end in a break give 41 rows, the last one empty. The next append fills
    // that row, so the cursor ends at column 11 (the length of "Error: last") of row 40 while the
    // top row stays 0.
    editor->AppendText(lines);
    editor->AppendText(U"Error: last");
    EXPECT_EQ(editor->GetRowCount(), 41);
    EXPECT_EQ(editor->GetTopRow(), 0);
    EXPECT_EQ(PosText(editor->GetCursorPosition()), "11,40");
    std::string description;
    editor->GetBuffer()->DescribeUndo(&description);
    EXPECT_EQ(description, "Typing");
    editor->SetViewReadOnly(false);
    // One undo takes back only the second append: the 41 rows remain and row 40 is empty again.
    // Each AppendText call is thus its own undo group, even when made on a read-only view.
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->GetRowCount(), 41);
    EXPECT_EQ(std::u32string(editor->GetRowChars(40)), U"");
}

// What the last click reported. The starting kind and offset differ from what the test expects, so
// a callback that never ran cannot pass for one that did.
struct SClick {
    int kind = -1;
    std::string word;
    int offset = -2;
    STextPos cursorSeen;
    // Must be set before the first click, because RecordClick reads the cursor through it.
    CTextEditorCtrl* editor = nullptr;
};

// The context is the SClick handed to SetMouseCallback, which has to outlive the clicks. The
// cursor is read here, during the call, because afterwards it could no longer show whether the
// callback or the caret move came first.
void RecordClick(int kind, const char* word, int offset, void* context)
{
    auto* click = static_cast<SClick*>(context);
    click->kind = kind;
    click->word = word;
    click->offset = offset;
    click->cursorSeen = click->editor->GetCursorPosition();
}

TEST(TextEditorCtrl, LogLinksShowTheHandAndClicksReachTheCallbackFirst)
{
    auto editor = MakeEditor("Build started\nsee Warning: {ELEMENT_ID42} here");
    QWidget* viewport = editor->viewport();
    // In row 1 the opening brace is at column 13 and the name fills columns 14 to 25, so column 20
    // is inside the link. Column 1 falls in the plain word "see".
    const QPoint overLink = CellPoint(*editor, {20, 1});
    const QPoint overText = CellPoint(*editor, {1, 1});

    SendMouseMove(*editor, overLink, Qt::NoButton);
    EXPECT_EQ(viewport->cursor().shape(), Qt::IBeamCursor) << "links are log-mode only";
    editor->SetParseMode(kParseModeLog);
    SendMouseMove(*editor, overLink, Qt::NoButton);
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
    SendMouseMove(*editor, overText, Qt::NoButton);
    EXPECT_EQ(viewport->cursor().shape(), Qt::IBeamCursor);

    SClick click;
    click.editor = editor.get();
    editor->SetMouseCallback(&RecordClick, &click);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, overLink);
    EXPECT_EQ(click.kind, CTextEditorCtrl::kMouseLeftDown);
    EXPECT_EQ(click.word, "ELEMENT_ID42");
    // The offset counts from the start of the text: "Build started" and its line break take 14
    // characters, then 20 columns into row 1.
    EXPECT_EQ(click.offset, 14 + 20);
    EXPECT_EQ(PosText(click.cursorSeen), "0,0") << "the callback runs before the click moves";
    EXPECT_EQ(PosText(editor->GetCursorPosition()), "20,1");
    // The braces are part of the link word here, while the callback received the name without
    // them.
    EXPECT_EQ(editor->GetLinkWordAt(overLink), "{ELEMENT_ID42}");

    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, overText);
    EXPECT_EQ(click.kind, CTextEditorCtrl::kMouseRightDown);
    // Plain words reach the callback too, not just links.
    EXPECT_EQ(click.word, "see");
}

// Stands in for the receiver of an edited source. It keeps what the record carried and then
// refuses it by filling in the record's failure fields, which ApplySource turns into its false
// result and error text.
class RefusingObserver : public CObserver {
public:
    void Update(NotificationRecord* record) override
    {
        auto* source = dynamic_cast<XmlSourceRecord*>(record);
        ASSERT_NE(source, nullptr);
        seenSource = source->source;
        seenFailedOnEntry = source->failed;
        seenElement = source->element.Get();
        source->failed = true;
        source->errorText = "Unexpected end of input";
    }
    std::string seenSource;
    // Starts as true, so the later check for false also proves that Update ran.
    bool seenFailedOnEntry = true;
    CVeskElement* seenElement = nullptr;
};

TEST(XmlEditorCtrl, ShowsAnElementsIndentedSourceAndHandsItBack)
{
    ScopedTempDir folder;
    const std::string path = folder / "site.ksp";
    // The markup has no white space between elements, so the line breaks found later come from the
    // control. The kxid attributes are there to show that they are left out of the displayed
    // source.
    WriteFileBytes(path, std::string("<kx:website xmlns:kx=\"") + kProgramNamespaceUri + "\">"
                  "<kx:content id=\"content\" kxid=\"1\"><kx:page kxid=\"2\" title=\"Home\">"
                  "<p kxid=\"3\">Hello</p><p kxid=\"4\">World</p></kx:page></kx:content>"
                  "<kx:layout/></kx:website>");
    const CXmlNode document = LoadProject(path);
    const CXmlNode page = XmlFindDescendant(document, "kx:page");
    ASSERT_FALSE(page.IsNull());
    CVeskElementPtr element(new CVeskElement(page));

    CXmlEditorCtrl editor;
    editor.resize(400, 200);
    EXPECT_EQ(editor.GetParseMode(), kParseModeXml);
    editor.ShowElementSource();
    EXPECT_EQ(editor.GetText(), "") << "nothing without an element";
    editor.SetElement(element);
    editor.ShowElementSource();
    const std::string source = editor.GetText();
    EXPECT_EQ(source.find("kxid"), std::string::npos) << source;
    EXPECT_NE(source.find("title=\"Home\""), std::string::npos) << source;
    // One element a row.
    EXPECT_NE(source.find("\n<p>Hello</p>\n<p>World</p>\n</kx:page>"), std::string::npos)
        << source;
    // Row 0 holds the page's start tag. The match is exact, so the child's row has no leading
    // white space.
    EXPECT_EQ(std::u32string(editor.GetRowChars(1)), U"<p>Hello</p>");

    // Filled beforehand so that the check below sees a successful ApplySource clear it.
    std::string error = "stale";
    EXPECT_TRUE(editor.ApplySource(&error)) << "no observer: applied";
    EXPECT_EQ(error, "");

    RefusingObserver observer;
    editor.Attach(&observer);
    EXPECT_FALSE(editor.ApplySource(&error));
    EXPECT_EQ(error, "Unexpected end of input");
    EXPECT_EQ(observer.seenSource, source);
    EXPECT_FALSE(observer.seenFailedOnEntry);
    EXPECT_EQ(observer.seenElement, element.Get());
    EXPECT_EQ(editor.GetText(), source) << "the text stays as the user left it";
}

} // namespace
