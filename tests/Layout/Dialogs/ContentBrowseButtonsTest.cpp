// The "Absolute..." and "Relative..." buttons of the expression part and rule dialogs, through
// the real content browser, and the iterator source launcher.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "App/Pages/VeskUiUtils.h"
#include "Components/Trees/VeskElementsTreeCtrl.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Content/Dialogs/BrowseContentExDialog.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "Content/Dialogs/ContentBrowserPicking.h"
#include "Layout/Dialogs/LayoutDialogTestSupport.h"
#include "Layout/Dialogs/IterTagSourceDialog.h"
#include "Layout/Dialogs/NewShowWhenRuleDialog.h"
#include "Layout/Dialogs/XslExpressionPartDialog.h"
#include "Layout/Dialogs/XslWizard.h"
#include "Shared/Base/ErrorTextStore.h"

namespace {

// Checks what text a path edit or source string holds after a browse button was used, cancelled or
// refused. The fixture's base supplies the small site, the lookup by id and the recorded message
// boxes. Because the browser and the source dialog are modal, the answer to each is arranged
// before the click or call that opens it. One test runs a table of cases through two dialogs, the
// other follows a single string through three calls of the launcher.
class ContentBrowseButtonsTest : public LayoutDialogTest {};

}  // namespace

TEST_F(ContentBrowseButtonsTest, ButtonsPutThePickedReferenceInThePathEdit)
{
    enum class Button { PartAbsolute, PartRelative, RuleAbsolute, RuleRelative };
    // Absolute paths name the picked element by id, relative ones start from the iterated item.
    // The part dialog adds a text step and the rule dialog does not: the same pick gives
    // title/text() in one and title in the other.
    const struct {
        const char* name;
        Button button;
        // The id of an element in the shared site; its surrounding list or page decides what a
        // relative path is relative to.
        const char* layoutElement;
        const char* label;  // empty: Cancel, or no browser at all when `message` is set
        const char* row;
        // The value "kept" is the text put in beforehand, expected where the edit must stay
        // untouched.
        const char* path;
        const char* message;  // the start of the one message box shown, if any
    } cases[] = {
        {"part, absolute: the element's text by id", Button::PartAbsolute, "inlist", "<news> N1", "",
         "kx:element ('n1')/text()", nullptr},
        {"part, relative: a child of the iterated news", Button::PartRelative, "inlist",
         "<title> ", "", "title/text()", nullptr},
        {"part, absolute, cancelled", Button::PartAbsolute, "inlist", "", "", "kept", nullptr},
        {"part, relative over a broken source", Button::PartRelative, "inbad", "", "", "kept",
         "Possibly an error in the parent list/grid/page/iterator element 'src' attribute:\n"},
        {"rule, absolute: the element itself", Button::RuleAbsolute, "inlist", "<news> N1", "",
         "kx:element ('n1')", nullptr},
        {"rule, relative in a split page", Button::RuleRelative, "insplit", "<title> ", "",
         "title", nullptr},
        {"rule, relative over a broken source", Button::RuleRelative, "inbad", "", "", "kept",
         "Possibly an error in the parent list/grid/page/iterator element 'src' attribute:\n"},
    };
    for (const auto& c : cases) {
        // Adds the case name to a failure, which would otherwise not show which row of the table
        // it came from.
        SCOPED_TRACE(c.name);
        // The list belongs to the fixture and would carry the messages of earlier cases into this
        // one.
        messages.clear();
        // With a broken source no browser is to open, so no pick is arranged, only the message is
        // awaited.
        if (c.message == nullptr)
            PickInContentBrowser(c.label, c.row);
        // Declared outside the branches because each dialog, with its edit, is gone at the end of
        // its own branch.
        QString path;
        if (c.button == Button::PartAbsolute || c.button == Button::PartRelative) {
            XslExpressionPart part;
            // Seeds the part before the dialog is built from it, so that a cancelled or refused
            // browse has a text to leave alone.
            SetPathPart("kept", &part);
            CXslExpressionPartDialog dialog(Find("content"), Find(c.layoutElement), &part);
            dialog.show();
            QTest::mouseClick(c.button == Button::PartAbsolute ? dialog.GetAbsoluteButton()
                                                               : dialog.GetRelativeButton(),
                              Qt::LeftButton);
            path = dialog.GetPathEdit()->text();
        } else {
            std::string rule;
            CNewShowWhenRuleDialog dialog(nullptr, Find("content"), Find(c.layoutElement), &rule);
            dialog.show();
            const bool relative = c.button == Button::RuleRelative;
            QLineEdit* edit = relative ? dialog.GetRelativePathEdit() : dialog.GetAbsolutePathEdit();
            // This dialog has an edit, a radio button and a browse button for each kind of path,
            // so the three must be taken from the same side.
            edit->setText("kept");
            ClickIndicator(relative ? dialog.GetRelativeRadio() : dialog.GetAbsoluteRadio());
            QTest::mouseClick(relative ? dialog.GetRelativeBrowseButton()
                                       : dialog.GetAbsoluteBrowseButton(),
                              Qt::LeftButton);
            path = edit->text();
        }
        EXPECT_EQ(path.toStdString(), c.path);
        if (c.message == nullptr) {
            EXPECT_TRUE(messages.empty()) << messages.front();
        } else {
            ASSERT_EQ(messages.size(), 1u);
            // Only the start is fixed; the size check below makes sure that something follows it,
            // without tying the test to the wording.
            EXPECT_TRUE(messages[0].starts_with(c.message)) << messages[0];
            EXPECT_GT(messages[0].size(), std::string(c.message).size()) << "the reason follows";
        }
    }
}

TEST_F(ContentBrowseButtonsTest, IteratorSourceLauncher)
{
    std::string text = "=//news";
    // A leftover error is planted so that the empty text checked after Cancel proves that it was
    // cleared.
    SetErrorText("earlier");
    WhenModalDialogShown<CIterTagSourceDialog>([](CIterTagSourceDialog* dialog) {
        // Typed and then rejected: the extra [1] must neither reach the caller's string nor turn
        // up when the dialog opens again.
        QTest::keyClicks(dialog->GetSourceEdit(), "[1]");
        dialog->reject();
    });
    EXPECT_FALSE(EditIteratorSource(nullptr, Find("content"), Find("list"), true, &text));
    EXPECT_EQ(GetErrorText(), "") << "Cancel clears the error text";
    EXPECT_EQ(text, "=//news");

    std::string shown;
    // The capture by reference is sound because the launcher returns only after the dialog has
    // closed, while the string is still in scope.
    WhenModalDialogShown<CIterTagSourceDialog>([&shown](CIterTagSourceDialog* dialog) {
        shown = dialog->GetSourceEdit()->text().toStdString();
        // Arranged from within the handler, since the browser opens on top of the source dialog
        // that is already shown.
        PickInContentBrowser("<news> N1", "");
        QTest::mouseClick(dialog->GetAbsoluteButton(), Qt::LeftButton);
        dialog->GetOkButton()->click();
    });
    EXPECT_TRUE(EditIteratorSource(nullptr, Find("content"), Find("list"), true, &text));
    EXPECT_EQ(shown, "=//news");
    // The string went in as =//news with its equals sign, and comes back as the bare path of the
    // children of n1.
    EXPECT_EQ(text, "kx:element ('n1')/*") << "the picked children, without \"=\"";

    // Without a string to write to, the call must fail before a dialog opens; none is arranged to
    // be closed here.
    EXPECT_FALSE(EditIteratorSource(nullptr, Find("content"), Find("list"), true, nullptr));
    EXPECT_TRUE(GetErrorText().ends_with(" : Invalid arguments passed")) << GetErrorText();
}
