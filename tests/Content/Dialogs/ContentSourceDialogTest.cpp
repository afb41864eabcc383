/*
 * Types into the dialog that edits an element's XML source and checks what reaches the page and
 * when the dialog closes. On OK the source goes to SourceHandler as a record, and the answer
 * written into that record decides whether the dialog closes and whether a message appears.
 * SourceStage ties the element, the handler and the dialog together and collects message boxes
 * instead of showing them. The dialog's size outlives it through the settings file, so a stage
 * normally removes that file before it opens the dialog.
 */
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Components/Editor/XmlEditorCtrl.h"
#include "Content/Dialogs/ContentSourceDialog.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskElementTestSupport.h"

namespace {

// Stands for the page: receives the edited source and answers as it is told.
struct SourceHandler : CObserver {
    // Keeps every source received, so a text sent twice or not at all shows up in the comparison.
    std::vector<std::string> sources;
    bool refuse = false;
    std::string reason;
    void Update(NotificationRecord* record) override
    {
        auto* source = dynamic_cast<XmlSourceRecord*>(record);
        ASSERT_NE(source, nullptr);
        sources.push_back(source->source);
        // The answer goes back in the same record: failed keeps the dialog open, and a reason that
        // is not empty becomes the message box text.
        source->failed = refuse;
        source->errorText = reason;
    }
};

// The dialog bound to an element and the page's handler, shown; the settings file emptied.
struct SourceStage {
    CVeskElementPtr element = WrapText("<news id='n1'><item id='i1'>one</item></news>");
    SourceHandler handler;
    std::vector<std::string> messages;
    // Declared last and so destroyed first, before the handler attached to its editor.
    std::unique_ptr<CContentSourceDialog> dialog;

    explicit SourceStage(bool emptySettings = true)
    {
        // Has to happen before the dialog is made, or a size left by an earlier test would replace
        // that of a first opening.
        if (emptySettings)
            std::remove(GetConfigFilePath().c_str());
        // Answers at once, so no modal box blocks the test. A box of another type gets a suffix
        // and then fails the comparison of messages. The hook holds this stage, so the destructor
        // removes it.
        SetMessageBoxHook([this](const std::string& text, unsigned type, unsigned) {
            messages.push_back(text + (type == MB_OK ? "" : " (not a plain box)"));
            return IDOK;
        });
        Open();
    }
    ~SourceStage() { SetMessageBoxHook({}); }

    void Open()
    {
        // Also used to open the dialog a second time; the settings file is left alone here, which
        // the test of the remembered size relies on.
        dialog = std::make_unique<CContentSourceDialog>();
        dialog->GetEditor()->Attach(&handler);
        dialog->GetEditor()->SetElement(element);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    CXmlEditorCtrl* Editor() const { return dialog->GetEditor(); }
};

TEST(ContentSourceDialog, ShowsTheElementsSourceWithoutTheProgramsAttributes)
{
    SourceStage stage;
    EXPECT_EQ(stage.dialog->windowTitle(), "Source");
    const std::string text = stage.Editor()->GetText();
    EXPECT_NE(text.find("<item id=\"i1\">one</item>"), std::string::npos) << text;
    // The program's own kxid attribute must not appear in the text the user edits.
    EXPECT_EQ(text.find("kxid"), std::string::npos) << text;
    EXPECT_TRUE(stage.Editor()->hasFocus());
    EXPECT_FALSE(stage.Editor()->IsSelectionMarginShown());
}

TEST(ContentSourceDialog, OkClosesOnlyWhenThePageAppliedTheSource)
{
    struct Case {
        const char* name;
        bool refuse;
        const char* reason;
        std::vector<std::string> messages;
        bool closes;
    };
    const Case cases[] = {
        {"applied", false, "", {}, true},
        {"refused with a reason", true, "Please enter an id.", {"Please enter an id."}, false},
        // The page has told the user already.
        {"refused without a reason", true, "", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceStage stage;
        stage.handler.refuse = c.refuse;
        stage.handler.reason = c.reason;
        // Goes to the very end first, so the empty comment lands after the element and the text
        // still holds a single one. The expected text is read back from the editor.
        QTest::keyClick(stage.Editor(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(stage.Editor(), "<!---->");
        const std::string edited = stage.Editor()->GetText();
        QTest::mouseClick(stage.dialog->GetOkButton(), Qt::LeftButton);
        EXPECT_EQ(stage.handler.sources, std::vector<std::string>{edited});
        EXPECT_EQ(stage.messages, c.messages);
        EXPECT_EQ(stage.dialog->isVisible(), !c.closes);
        // A QDialog that has not been finished also reports Rejected, so the refused cases need
        // the visibility check above to show that it is still open.
        EXPECT_EQ(stage.dialog->result(), c.closes ? QDialog::Accepted : QDialog::Rejected);
        // A refused text stays as the user edited it.
        EXPECT_EQ(stage.Editor()->GetText(), edited);
    }
}

TEST(ContentSourceDialog, CancelHandsNothingToThePage)
{
    SourceStage stage;
    // Makes an edit, so that there is something for Cancel to discard.
    QTest::keyClicks(stage.Editor(), "x");
    QTest::mouseClick(stage.dialog->GetCancelButton(), Qt::LeftButton);
    EXPECT_FALSE(stage.dialog->isVisible());
    EXPECT_TRUE(stage.handler.sources.empty());
}

TEST(ContentSourceDialog, ButtonsStayInTheCornerAndTheNextOpeningHasTheLastSize)
{
    SourceStage stage;
    // The size of a first opening.
    EXPECT_EQ(stage.dialog->size(), QSize(620, 400));
    // One size above and one below that of a first opening; the last one, 500 by 300, is what the
    // reopened dialog must have.
    for (const QSize size : {QSize(800, 560), QSize(500, 300)}) {
        stage.dialog->resize(size);
        // Gives the event loop a turn, so that pending layout work is done before the geometry is
        // read.
        QTest::qWait(1);
        const QRect ok = stage.dialog->GetOkButton()->geometry();
        const QRect help = stage.dialog->GetHelpButton()->geometry();
        const QRect editor = stage.Editor()->geometry();
        EXPECT_LT(size.width() - help.right(), 20) << size.width();
        EXPECT_LT(size.height() - ok.bottom(), 20) << size.height();
        EXPECT_EQ(help.top(), ok.top());
        // The editor fills the rest.
        EXPECT_LT(ok.top() - editor.bottom(), 20);
        EXPECT_LT(size.width() - editor.right(), 20);
    }
    // Closing with Cancel is enough for the size to be remembered.
    QTest::mouseClick(stage.dialog->GetCancelButton(), Qt::LeftButton);
    stage.Open();
    EXPECT_EQ(stage.dialog->size(), QSize(500, 300));
}

}  // namespace
