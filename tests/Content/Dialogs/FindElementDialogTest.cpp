/*
 * Searches a small content through the find dialog and checks which element ends up selected and
 * when the message about no more matches appears. FindStage wires it as a chain: the dialog drives
 * the finder, the finder writes its match into the selection, and the tests read that selection.
 * The finder belongs to the stage and not to the dialog, so a search can go on after the dialog
 * has closed. Message boxes are collected by a hook that each stage sets and removes.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Content/Dialogs/FindElementDialog.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Selection/VeskElementFinder.h"
#include "Shared/Model/VeskElementTestSupport.h"
#include "Shared/Selection/VeskSelection.h"

namespace {

// The content searched through the dialog, as the page sets its finder up.
struct FindStage {
    // The word cat occurs in the text of p and, capitalised, in an attribute value of q. The root
    // has an id too, yet a search for that name selects p, so the root itself is not a match.
    CVeskElementPtr root = WrapText("<kx:content xmlns:kx='urn:x' id='content'>"
                                    "<p id='p1'>cats and cat</p><q title='Cat'/><r id='r1'>dog</r>"
                                    "</kx:content>");
    CSharedPointer<CVeskSelection> selection{new CVeskSelection};
    CVeskElementFinder finder;
    std::vector<std::string> messages;
    // Built with the finder's address, so it has to be declared after the finder. It exists before
    // the constructor body sets the finder's scope, which is early enough for the first search.
    CFindElementDialog dialog{&finder};

    FindStage()
    {
        finder.SetScope(root, false, selection);
        SetMessageBoxHook([this](const std::string& text, unsigned type, unsigned) {
            messages.push_back(text + (type == MB_OK ? "" : " (not a plain box)"));
            return IDOK;
        });
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    ~FindStage() { SetMessageBoxHook({}); }

    // The tag of the selected element, "-" for none.
    std::string Selected() const
    {
        std::vector<CVeskElementPtr> elements;
        selection->GetElements(&elements);
        // Several selected elements also give the dash, so a test that expects a tag demands
        // exactly one match.
        return elements.size() == 1 ? elements.front()->GetTagName() : "-";
    }
    void FindNext() { QTest::mouseClick(dialog.GetFindNextButton(), Qt::LeftButton); }
};

TEST(FindElementDialog, FindNextNeedsAText)
{
    FindStage stage;
    EXPECT_EQ(stage.dialog.windowTitle(), "Find ");
    EXPECT_FALSE(stage.dialog.GetFindNextButton()->isEnabled());
    QTest::keyClicks(stage.dialog.GetTextField(), "c");
    EXPECT_TRUE(stage.dialog.GetFindNextButton()->isEnabled());
    // The button has to follow the text both ways, so emptying the field disables it again.
    QTest::keyClick(stage.dialog.GetTextField(), Qt::Key_Backspace);
    EXPECT_FALSE(stage.dialog.GetFindNextButton()->isEnabled());
}

// Clicks a check box on its box, where a user ticks it.
void Tick(QCheckBox* box)
{
    // The middle of a wide check box can lie beyond its label, where a click does nothing, so the
    // click goes near the left edge.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

TEST(FindElementDialog, FindNextSelectsTheFirstMatch)
{
    struct Case {
        const char* name;
        const char* text;
        bool wholeWord;
        bool matchCase;
        const char* found;  // "-" for none
    };
    // With whole word on, the first cat in p is part of cats, so p is passed over although the
    // word stands alone later in its text, and Cat in q matches. With case on as well, q drops out
    // too and nothing is found.
    const Case cases[] = {
        {"an attribute name, any case", "ID", false, false, "p"},
        {"an attribute name, case", "ID", false, true, "-"},
        {"the text", "cat", false, false, "p"},
        {"whole word: the first occurrence counts", "cat", true, false, "q"},
        {"whole word and case", "cat", true, true, "-"},
        {"case", "Cat", false, true, "q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FindStage stage;
        QTest::keyClicks(stage.dialog.GetTextField(), c.text);
        if (c.wholeWord)
            Tick(stage.dialog.GetWholeWordBox());
        if (c.matchCase)
            Tick(stage.dialog.GetMatchCaseBox());
        // Makes sure the ticks landed, so that a wrong match is not down to a missed click.
        EXPECT_EQ(stage.dialog.GetWholeWordBox()->isChecked(), c.wholeWord);
        EXPECT_EQ(stage.dialog.GetMatchCaseBox()->isChecked(), c.matchCase);
        stage.FindNext();
        EXPECT_EQ(stage.Selected(), c.found);
        const bool none = std::string(c.found) == "-";
        // Expects one message when nothing is found and an empty list otherwise.
        EXPECT_EQ(stage.messages, std::vector<std::string>(none ? 1 : 0, "No more matches"));
        // The dialog stays open for the next search.
        EXPECT_TRUE(stage.dialog.isVisible());
    }
}

TEST(FindElementDialog, FindNextGoesOnUntilNoMoreMatchesAndTheFinderAfterTheDialog)
{
    FindStage stage;
    QTest::keyClicks(stage.dialog.GetTextField(), "cat");
    std::string found;
    // Although cat occurs twice in p, the second search moves on to q: the search goes by element,
    // not by occurrence. The third finds nothing, so q is recorded again.
    for (int i = 0; i < 3; ++i) {
        stage.FindNext();
        found += stage.Selected() + " ";
    }
    // No further match leaves the selection as it was.
    EXPECT_EQ(found, "p q q ");
    EXPECT_EQ(stage.messages, std::vector<std::string>{"No more matches"});
    QTest::mouseClick(stage.dialog.GetCancelButton(), Qt::LeftButton);
    EXPECT_FALSE(stage.dialog.isVisible());
    // The failed third search does not clear this, so the finder still counts as having something
    // to search on with.
    EXPECT_TRUE(stage.finder.HasFound());
    // Find Next of the Edit menu (F3) searches on with the dialog's text, from the start of
    // the content after a search that found nothing.
    EXPECT_TRUE(stage.finder.FindNext());
    EXPECT_EQ(stage.Selected(), "p");
    EXPECT_TRUE(stage.finder.FindNext());
    EXPECT_EQ(stage.Selected(), "q");
}

}  // namespace
