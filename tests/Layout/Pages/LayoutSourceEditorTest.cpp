/*
 * Checks the editing of layout sources in modal dialogs, from the page's command through the
 * editor and the OK button to the document. A command does not return while its dialog is open, so
 * each test first registers a callback that works in the dialog once it is shown, and only then
 * runs the command. The fixture loads a small project written as text, collects the texts of
 * message boxes through a hook and reads results as the XML a save would write. That text, the
 * messages, the undo state and whether the dialog stayed open tell an accepted source from a
 * refused one.
 */
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Components/Dialogs/ModalDialogDriver.h"
#include "Components/Editor/XmlEditorCtrl.h"
#include "Layout/Panes/LayoutEditHeadDialog.h"
#include "Layout/Page/LayoutView.h"
#include "Layout/Panes/LayoutViewSourcePage.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Shared/Model/DocumentUpdateScope.h"
#include "Shared/Model/LayoutDocument.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

namespace {

const std::string kNamespaces = kProgramNamespaceDeclarations;
// The head stands first in the page "index", and the tests fetch it as the page's first child. The
// page "news" is empty and serves as a second page to select.
const std::string kLayout =
    "<kx:layout><kx:page id=\"index\"><kx:head><title>Home</title></kx:head><kx:body>"
    "<p id=\"a\"/><p id=\"b\"/></kx:body></kx:page><kx:page id=\"news\"/></kx:layout>";
const std::string kStylesheet = "<kx:stylesheet>body { margin: 0 }</kx:stylesheet>";

const char* const kPageMessage =
    "Error updating new page source. Please make sure there is only one top-level element "
    "(<page>)";
const char* const kElementMessage =
    "Please make sure that there is only one top-level element while editing XML source";

enum class Source { Page, Element, Stylesheet, Head };

// The built layout page in a shown window over a project written as text.
class SourceEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is the page's Qt parent and deletes it.
        m_page = new CLayoutView(&m_window);
        ASSERT_TRUE(m_page->Create(CLayoutView::kTemplateId, &m_window));
        m_window.resize(900, 600);
        m_page->setGeometry(0, 0, 900, 600);
        m_page->show();
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        // The hook answers in place of a real message box, which would block the test, and returns
        // what a press of OK would. It is set before the project is loaded, so a message from
        // loading is recorded too.
        SetMessageBoxHook([this](const std::string& text, unsigned, unsigned) {
            m_messages.push_back(text);
            return IDOK;
        });
        const std::string path = m_dir / "site.ksp";
        WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<kx:website " + kNamespaces +
                                 "><kx:content id=\"content\"/>" + kLayout + kStylesheet +
                                 "</kx:website>\n");
        m_page->SetDocument(LoadProject(path));
    }
    // The hook refers to the fixture, so it has to go before the fixture's members are destroyed.
    void TearDown() override { SetMessageBoxHook(nullptr); }

    // An unknown id fails the test, but the null pointer is still returned and the test goes on.
    CVeskElementPtr Element(const std::string& id) const
    {
        CVeskElementPtr element = m_page->GetDocument()->FindElementByProperty("id", id);
        EXPECT_NE(element.Get(), nullptr) << id;
        return element;
    }

    // The layout and the style sheet as a save writes them.
    std::string Saved(const char* part) const
    {
        // The page writes into a new project and not into its file, so a test can take the text
        // before and after an edit.
        CXmlNode assembled = NewProject();
        EXPECT_TRUE(m_page->StoreToDocument(assembled, true));
        // The namespace declarations are taken out so that the expected texts can be written
        // without them.
        return WithoutNamespaceDeclarations(XmlGetXml(XmlFindDescendant(assembled, part)));
    }

    // The page and element commands work on the selection, so it is made first, the page before
    // its element. The head is handed over directly, and the style sheet command needs neither;
    // these two leave the selection as it was.
    void Open(Source source)
    {
        switch (source) {
        case Source::Page:
            m_page->GetPagesSelection()->Select(Element("index"), true, true);
            m_page->EditPageSource();
            break;
        case Source::Element:
            m_page->GetPagesSelection()->Select(Element("index"), true, true);
            m_page->GetElementsSelection()->Select(Element("a"), true, true);
            m_page->EditElementSource();
            break;
        case Source::Stylesheet: m_page->EditStylesheet(); break;
        case Source::Head: {
            std::vector<CVeskElementPtr> children;
            Element("index")->GetChildren(&children);
            m_page->EditHeadSource(children.front());
            break;
        }
        }
    }

    // Opens the source dialog, puts the text in its editor as a paste would and presses OK;
    // `after` sees the dialog then, which is closed if still open.
    void EditSource(Source source, const std::string& text,
                    const std::function<void(CLayoutViewSourcePage*)>& after,
                    const std::function<void()>& beforeOk = {})
    {
        // Without this flag a dialog that never opened would pass unnoticed, since the checks
        // inside the callback would simply not run.
        bool shown = false;
        WhenModalDialogShown<CLayoutViewSourcePage>([&](CLayoutViewSourcePage* dialog) {
            shown = true;
            CXmlEditorCtrl* editor = dialog->GetEditor();
            // Ctrl+A selects the old text, so the replacement takes the place of all of it and is
            // not inserted at the caret.
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            editor->ReplaceSelection(QString::fromStdString(text).toStdU32String());
            if (beforeOk)
                beforeOk();
            // An accepted source has closed the dialog by the time the click returns, so `after`
            // can tell the outcome from its visibility. Its editor can still be read then.
            QTest::mouseClick(dialog->GetOkButton(), Qt::LeftButton);
            after(dialog);
            // A dialog kept open would hold the modal loop, and the command that opened it would
            // never return.
            if (dialog->isVisible())
                dialog->reject();
        });
        // Comes after the registration because it blocks until the dialog is closed. For the same
        // reason the callback may refer to local variables of this function.
        Open(source);
        EXPECT_TRUE(shown);
    }

    // Members are destroyed in reverse order, so the window and its page are gone before the
    // folder of the project file is removed.
    ScopedTempDir m_dir;
    QWidget m_window;
    CLayoutView* m_page = nullptr;
    std::vector<std::string> m_messages;
};

} // namespace

TEST_F(SourceEditorTest, MoreThanOneTopLevelElementKeepsTheDialogOpenWithTheText)
{
    struct Case {
        const char* name;
        Source source;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"page", Source::Page, "<kx:page id=\"index\"/><kx:page id=\"x\"/>", kPageMessage},
        {"element", Source::Element, "<p id=\"a\"/><p id=\"c\"/>", kElementMessage},
        {"style sheet", Source::Stylesheet, "<kx:stylesheet/><kx:stylesheet/>", kElementMessage},
    };
    const std::string layout = Saved("kx:layout");
    for (const Case& test : cases) {
        // The messages pile up over the whole test, so each case starts with none.
        m_messages.clear();
        bool open = false;
        std::string kept;
        EditSource(test.source, test.text, [&](CLayoutViewSourcePage* dialog) {
            open = dialog->isVisible();
            kept = dialog->GetEditor()->GetText();
        });
        EXPECT_TRUE(open) << test.name;
        // The refused text stays in the editor as it was typed, so the user can correct it and
        // press OK again.
        EXPECT_EQ(kept, test.text) << test.name;
        EXPECT_EQ(m_messages, std::vector<std::string>{test.message}) << test.name;
        EXPECT_EQ(Saved("kx:layout"), layout) << test.name;
        // A refused source must leave no undo step behind, not even one that changes nothing.
        EXPECT_FALSE(m_page->CanUndo()) << test.name;
    }
}

// A source that does not parse: the message places the error in the text as the user wrote
// it, and the editor gets the focus back with the caret there.
TEST_F(SourceEditorTest, AParseErrorPutsTheCaretAtItsPlaceInTheText)
{
    bool focused = false;
    STextPos caret;
    // The line break is a carriage return with a line feed and has to count as one. The text ends
    // on its second line without closing p, so the error lies at the end.
    EditSource(Source::Element, "<p id=\"a\">\r\n  <b>text</b>", [&](CLayoutViewSourcePage* dialog) {
        focused = dialog->focusWidget() == dialog->GetEditor();
        caret = dialog->GetEditor()->GetCursorPosition();
    });
    ASSERT_EQ(m_messages.size(), 1u);
    // The second line holds two spaces and "<b>text</b>", 13 characters, so its end is column 14
    // when counted from 1.
    EXPECT_NE(m_messages[0].find("XML Error at line 2, column 14\n"), std::string::npos) << m_messages[0];
    EXPECT_NE(m_messages[0].find("Element p of line 1 is not closed"), std::string::npos) << m_messages[0];
    EXPECT_TRUE(focused);
    EXPECT_EQ(caret.row, 1);
    EXPECT_EQ(caret.ch, 13);
    EXPECT_FALSE(m_page->CanUndo());
}

TEST_F(SourceEditorTest, APageOrStyleSheetSourceMustKeepItsRoot)
{
    struct Case {
        const char* name;
        Source source;
        std::string text;
        const char* message;
    };
    // Each text parses and has a single root, so neither the parser nor the check for one
    // top-level element can be what refuses it; only the name of the root is wrong.
    const Case cases[] = {
        {"page without prefix", Source::Page, "<page id=\"index\"><kx:body/></page>",
         "The page source must keep <kx:page> as its top-level element."},
        {"page as another layout element", Source::Page, "<kx:text id=\"index\"/>",
         "The page source must keep <kx:page> as its top-level element."},
        {"style sheet", Source::Stylesheet, "<stylesheet>p { color: red }</stylesheet>",
         "The source must keep <kx:stylesheet> as its top-level element."},
    };
    const std::string layout = Saved("kx:layout");
    const std::string stylesheet = Saved("kx:stylesheet");
    for (const Case& test : cases) {
        m_messages.clear();
        bool open = false;
        EditSource(test.source, test.text,
                   [&](CLayoutViewSourcePage* dialog) { open = dialog->isVisible(); });
        EXPECT_TRUE(open) << test.name;
        ASSERT_EQ(m_messages.size(), 1u) << test.name;
        EXPECT_NE(m_messages[0].find(test.message), std::string::npos) << m_messages[0];
        EXPECT_EQ(Saved("kx:layout"), layout) << test.name;
        EXPECT_EQ(Saved("kx:stylesheet"), stylesheet) << test.name;
        EXPECT_FALSE(m_page->CanUndo()) << test.name;
    }
    // The page cases selected "index", and neither their refusal nor the style sheet case may
    // change that.
    std::vector<std::string> ids;
    ASSERT_TRUE(m_page->GetSelectedPageIds(&ids));
    EXPECT_EQ(ids, std::vector<std::string>{"index"});
}

TEST_F(SourceEditorTest, AnEditedSourceReplacesItsElementAndUndoPutsItBack)
{
    struct Case {
        const char* name;
        Source source;
        std::string text;
        // The part of the saved project that is compared, with `after` as its expected text.
        const char* part;
        std::string after;
        // The id of the page selected after the edit; an empty text means that the selection is
        // not checked.
        const char* selectedPage;
    };
    // The first case also changes the page's id from "index" to "start", so the selection has to
    // move to the new page and cannot just keep the old id.
    const Case cases[] = {
        {"page", Source::Page, "<kx:page id=\"start\"><kx:body/></kx:page>", "kx:layout",
         "<kx:layout><kx:page id=\"start\"><kx:body/></kx:page><kx:page id=\"news\"/>"
         "</kx:layout>",
         "start"},
        {"element", Source::Element, "<h1 id=\"a\">Title</h1>", "kx:layout",
         "<kx:layout><kx:page id=\"index\"><kx:head><title>Home</title></kx:head><kx:body>"
         "<h1 id=\"a\">Title</h1><p id=\"b\"/></kx:body></kx:page><kx:page id=\"news\"/>"
         "</kx:layout>",
         "index"},
        {"head", Source::Head, "<kx:head><title>Start</title></kx:head>", "kx:layout",
         "<kx:layout><kx:page id=\"index\"><kx:head><title>Start</title></kx:head><kx:body>"
         "<p id=\"a\"/><p id=\"b\"/></kx:body></kx:page><kx:page id=\"news\"/></kx:layout>",
         ""},
        {"style sheet", Source::Stylesheet, "<kx:stylesheet>p { color: red }</kx:stylesheet>",
         // The whole-part command gives every element of the part an id, as it does for the
         // content.
         "kx:stylesheet", "<kx:stylesheet id=\"kx:stylesheet1\">p { color: red }</kx:stylesheet>",
         ""},
    };
    for (const Case& test : cases) {
        const std::string before = Saved(test.part);
        // Cleared so that a page found selected afterwards comes from this case and not from the
        // one before.
        m_page->GetPagesSelection()->Clear();
        bool open = true;
        EditSource(test.source, test.text,
                   [&](CLayoutViewSourcePage* dialog) { open = dialog->isVisible(); });
        EXPECT_FALSE(open) << test.name;
        EXPECT_TRUE(m_messages.empty()) << test.name;
        EXPECT_EQ(Saved(test.part), test.after) << test.name;
        EXPECT_TRUE(m_page->IsModified()) << test.name;
        if (*test.selectedPage != 0) {
            std::vector<std::string> ids;
            ASSERT_TRUE(m_page->GetSelectedPageIds(&ids));
            EXPECT_EQ(ids, std::vector<std::string>{test.selectedPage}) << test.name;
        }
        // Undo and Redo are compared with the same two texts as the edit, so each has to restore
        // the whole part.
        m_page->Undo();
        EXPECT_EQ(Saved(test.part), before) << test.name;
        m_page->Redo();
        EXPECT_EQ(Saved(test.part), test.after) << test.name;
        // Takes the edit back once more, so that the next case finds the original project. After
        // the page case, for example, there would otherwise be no page "index" to open.
        m_page->Undo();
    }
}

TEST_F(SourceEditorTest, ACommandThatCannotRunKeepsTheDialogOpenWithTheText)
{
    const std::string text = "<p id=\"a\">kept</p>";
    bool open = false;
    std::string kept;
    EditSource(
        Source::Element, text,
        [&](CLayoutViewSourcePage* dialog) {
            open = dialog->isVisible();
            kept = dialog->GetEditor()->GetText();
        },
        [&] {
            // The element leaves the layout while its source is being edited.
            CDocumentUpdateScope update(m_page->GetLayoutDocument());
            // Runs between the change of the text and the click on OK, so the command meets a
            // document without the element it was opened for.
            const CVeskElementPtr element = Element("a");
            element->GetParent()->RemoveChild(element->GetId());
        });
    EXPECT_TRUE(open);
    EXPECT_EQ(kept, text);
    // The failure shows only in the dialog staying open; no message box comes up.
    EXPECT_TRUE(m_messages.empty());
    // The removal went past the page's commands, so an undo step here could only come from the
    // failed edit.
    EXPECT_FALSE(m_page->CanUndo());
}

TEST_F(SourceEditorTest, ElementSourceNeedsExactlyOneSelectedElement)
{
    m_page->GetPagesSelection()->Select(Element("index"), true, true);
    struct Case {
        std::vector<const char*> selected;
        bool enabled;
    };
    const Case cases[] = {{{}, false}, {{"a"}, true}, {{"a", "b"}, false}};
    for (const Case& test : cases) {
        m_page->GetElementsSelection()->Clear();
        // With false as the last argument the earlier selection stays, which is how the third case
        // gets two elements.
        for (const char* id : test.selected)
            m_page->GetElementsSelection()->Select(Element(id), true, false);
        EXPECT_EQ(m_page->CanEditElementSource(), test.enabled) << test.selected.size();
        bool shown = false;
        // The timer fires in whichever event loop runs next: that of the dialog if one opens,
        // which it then closes, or else the processEvents call below, where it finds no modal
        // widget.
        QTimer::singleShot(0, [&shown] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown = true;
                modal->close();
            }
        });
        m_page->EditElementSource();
        // Without a dialog the timer is still waiting. It has to fire here, while the variable it
        // refers to exists, and not during the next case.
        QApplication::processEvents();
        EXPECT_EQ(shown, test.enabled) << test.selected.size();
    }
    EXPECT_TRUE(m_page->CanEditPageSource());
    // Adds a second page to the selected one; page source needs a single page, as element source
    // needs a single element.
    m_page->GetPagesSelection()->Select(Element("news"), true, false);
    EXPECT_FALSE(m_page->CanEditPageSource());
}

TEST_F(SourceEditorTest, TheDialogOpensAt620By400AndReopensWithItsLastSize)
{
    QSize first;
    QRect editor;
    QRect stretched;
    QPoint okFromCorner;
    QPoint okFromCornerAfter;
    WhenModalDialogShown<CLayoutViewSourcePage>([&](CLayoutViewSourcePage* dialog) {
        first = dialog->size();
        editor = dialog->GetEditor()->geometry();
        // The button's distance from the bottom right corner is compared, since it should keep
        // that distance while the editor grows.
        const QPoint corner(dialog->width(), dialog->height());
        okFromCorner = corner - dialog->GetOkButton()->geometry().topLeft();
        dialog->resize(700, 500);
        // Read straight after the resize, so the dialog has to arrange its controls within the
        // resize itself.
        stretched = dialog->GetEditor()->geometry();
        okFromCornerAfter = QPoint(700, 500) - dialog->GetOkButton()->geometry().topLeft();
        dialog->reject();
    });
    m_page->EditStylesheet();
    EXPECT_EQ(first, QSize(620, 400));
    // The editor leaves 10 pixels at the left, top and right and 50 at the bottom: 620 - 20 = 600
    // and 400 - 60 = 340. At 700 by 500 the same margins give 680 by 440.
    EXPECT_EQ(editor, QRect(10, 10, 600, 340));
    EXPECT_EQ(stretched, QRect(10, 10, 680, 440));
    EXPECT_EQ(okFromCornerAfter, okFromCorner);

    QSize second;
    // The head editor is another dialog class but opens with the size the style sheet's dialog was
    // left with, although that one was cancelled.
    WhenModalDialogShown<CLayoutEditHeadDialog>([&](CLayoutEditHeadDialog* dialog) {
        second = dialog->size();
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Source");
        dialog->reject();
    });
    std::vector<CVeskElementPtr> children;
    Element("index")->GetChildren(&children);
    m_page->EditHeadSource(children.front());
    EXPECT_EQ(second, QSize(700, 500));
}

TEST_F(SourceEditorTest, TheHeaderEditorMakesAMissingHeaderBeforeTheBodyEvenWhenCancelled)
{
    m_page->GetPagesSelection()->Select(Element("index"), true, true);
    std::string shown;
    // What is missing is the element kx:header; the page does have a kx:head.
    WhenModalDialogShown<CLayoutEditHeadDialog>([&](CLayoutEditHeadDialog* dialog) {
        shown = dialog->GetEditor()->GetText();
        QTest::mouseClick(dialog->GetCancelButton(), Qt::LeftButton);
    });
    m_page->EditPageHeader();
    // The editor's text declares the namespace itself, so the fragment can be parsed without the
    // project around it.
    EXPECT_EQ(shown, "<kx:header xmlns:kx=\"" + std::string(kProgramNamespaceUri) +
                         "\">\n</kx:header>\n");
    // The new empty header stays between head and body although the dialog was cancelled: it is
    // made before the dialog opens, and Cancel does not remove it.
    EXPECT_EQ(Saved("kx:layout"),
              "<kx:layout><kx:page id=\"index\"><kx:head><title>Home</title></kx:head>"
              "<kx:header/><kx:body><p id=\"a\"/><p id=\"b\"/></kx:body></kx:page>"
              "<kx:page id=\"news\"/></kx:layout>");
}
