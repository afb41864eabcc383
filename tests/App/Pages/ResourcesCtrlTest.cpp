/*
 * Drives a resource list pane with mouse clicks and key presses and checks the rows, the records
 * behind them, the buttons and the preview calls that follow. The fixture creates the pane in a
 * shown window and puts recorders in place of the message box and the preview. Tests load records
 * through Fill or SetResources, select with ClickRows and read the outcome through Rows, which
 * ties a visible row back to its record. Visible rows are sorted while records keep the order in
 * which they were added, so much of the checking concerns the mapping between the two. The message
 * box hook and the project path provider are not part of the pane, so TearDown clears them for the
 * next test.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "App/Pages/ProjectPathSeam.h"
#include "App/Upload/ResourcePropertiesDialog.h"
#include "App/Upload/ResourcesCtrl.h"
#include "Components/Controls/ButtonSSL.h"
#include "Components/Controls/ListCtrlEx.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Shared/Base/UiServices.h"
#include "Support/TestFiles.h"

namespace {

struct ResourcesCtrlTest : ::testing::Test {
    // Members are destroyed in reverse order, so the pane goes before the window it was created
    // in.
    QWidget window;
    CResourcesCtrl pane;
    std::vector<std::string> asked;
    std::vector<std::string> previewed;

    void SetUp() override
    {
        window.resize(300, 240);
        ASSERT_TRUE(pane.Create(&window, QRect(0, 0, 300, 240), 1, window.font()));
        pane.SetPreviewHandler([this](const std::string& path) { previewed.push_back(path); });
        window.show();
        // Answers Yes to whatever is asked and keeps the text. The suffix records that the box
        // asked for its second button as default, so one string comparison covers both wording and
        // default.
        SetMessageBoxHook([this](const std::string& text, unsigned type, unsigned) {
            asked.push_back(text + ((type & MB_DEFBUTTON2) != 0 ? " (No default)" : ""));
            return IDYES;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook({});
        SetProjectPathProvider({});
    }

    // Makes one record from each character: "ba" gives record 0 with id "b" and source "b.png",
    // then record 1 with id "a" and source "a.png". The order of the characters is the record
    // order.
    void Fill(const std::string& ids)
    {
        SiteResourceList list;
        for (char id : ids)
            list.Add({std::string(1, id), std::string(1, id) + ".png", "", 1, 0});
        pane.SetResources(list);
    }

    // The first click is plain and so replaces the selection; later ones hold Ctrl and add to it.
    // {0, 2} therefore ends with rows 0 and 2 selected. An empty list clicks nothing and leaves
    // the selection as it was.
    void ClickRows(const std::vector<int>& rows)
    {
        CListCtrlEx& list = *pane.GetList();
        for (size_t i = 0; i < rows.size(); ++i) {
            const QRect rect = list.visualItemRect(list.topLevelItem(rows[i]));
            QTest::mouseClick(list.viewport(), Qt::LeftButton,
                              i == 0 ? Qt::NoModifier : Qt::ControlModifier, rect.center());
        }
    }

    // Each row as "id=record id", checking that its data names the record with its text.
    std::string Rows() const
    {
        std::string rows;
        const CListCtrlEx& list = *pane.GetList();
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = list.topLevelItem(row);
            // The row number cannot stand in for the record index. After Fill("ba") row 0 shows
            // "a", whose data must give record 1; a wrong index would show up as "a=b".
            const auto index = static_cast<int>(item->data(0, Qt::UserRole).value<quintptr>());
            rows += item->text(0).toStdString() + "=" + pane.GetResources().GetAt(index).id + " ";
        }
        return rows;
    }
};

TEST_F(ResourcesCtrlTest, RowsSortByIdWithoutRegardToCase)
{
    // A plain byte comparison would put the capital first and give C, a, b.
    Fill("bCa");
    EXPECT_EQ(Rows(), "a=a b=b C=C ");
    // Loading a list is not an edit.
    EXPECT_FALSE(pane.IsModified());
}

TEST_F(ResourcesCtrlTest, DeleteRemovesTheRecordsAndPlacesTheFocusMark)
{
    struct Case {
        const char* name;
        std::string ids;
        std::vector<int> rows;
        bool byKey;
        std::string expected;
        // The row that is current afterwards, or -1 for none. Deleting row 5 of six leaves rows 0
        // to 4, so the mark lands on 4. Deleting rows 1 and 3 leaves a, c, e, f, and the mark goes
        // to 2, the row "e" that followed the last deleted one.
        int focus;
    };
    // The ids are given out of order so that row and record index differ.
    const Case cases[] = {
        {"the last", "fedcba", {5}, false, "a=a b=b c=c d=d e=e ", 4},
        {"items 2 and 4 of 6", "fedcba", {1, 3}, true, "a=a c=c e=e f=f ", 2},
        {"all", "ba", {0, 1}, true, "", -1},
    };
    for (const Case& c : cases) {
        asked.clear();
        Fill(c.ids);
        ClickRows(c.rows);
        if (c.byKey)
            QTest::keyClick(pane.GetList(), Qt::Key_Delete);
        else
            QTest::mouseClick(pane.GetDeleteButton(), Qt::LeftButton);
        // One question is asked, however many rows are selected.
        EXPECT_EQ(asked, std::vector<std::string>{
                             "Are you sure you want to delete the item? (No default)"})
            << c.name;
        EXPECT_EQ(Rows(), c.expected) << c.name;
        EXPECT_EQ(pane.GetResources().GetCount(), pane.GetList()->topLevelItemCount()) << c.name;
        QTreeWidgetItem* current = pane.GetList()->currentItem();
        EXPECT_EQ(current ? pane.GetList()->indexOfTopLevelItem(current) : -1, c.focus) << c.name;
        // The mark shows where the user was but selects nothing, so another Delete needs a new
        // selection first.
        EXPECT_TRUE(pane.GetList()->selectedItems().isEmpty()) << c.name;
        EXPECT_TRUE(pane.IsModified()) << c.name;
        // Reset so that the next case cannot pass on the change made by this one.
        pane.SetModified(false);
    }
}

TEST_F(ResourcesCtrlTest, ShiftDeleteAndNoKeepTheResources)
{
    Fill("ab");
    ClickRows({0});
    QTest::keyClick(pane.GetList(), Qt::Key_Delete, Qt::ShiftModifier);
    // Shift+Delete must not even reach the question, which the fixture would have answered with
    // Yes.
    EXPECT_TRUE(asked.empty());
    // Replaces the fixture's Yes. Row 0 is still selected, so the button click gets as far as
    // asking and the refusal is what keeps the record.
    SetMessageBoxHook([](const std::string&, unsigned, unsigned) { return IDNO; });
    QTest::mouseClick(pane.GetDeleteButton(), Qt::LeftButton);
    EXPECT_EQ(Rows(), "a=a b=b ");
    EXPECT_FALSE(pane.IsModified());
}

TEST_F(ResourcesCtrlTest, ButtonsFollowTheSelection)
{
    Fill("abc");
    struct Case {
        std::vector<int> rows;
        bool remove, edit;
    };
    const Case cases[] = {{{}, false, false}, {{1}, true, true}, {{0, 2}, true, false}};
    for (const Case& c : cases) {
        // Needed for the case without rows, where ClickRows does nothing and the previous
        // selection would remain.
        pane.GetList()->clearSelection();
        ClickRows(c.rows);
        EXPECT_TRUE(pane.GetAddButton()->isEnabled());
        EXPECT_EQ(pane.GetDeleteButton()->isEnabled(), c.remove) << c.rows.size();
        EXPECT_EQ(pane.GetEditButton()->isEnabled(), c.edit) << c.rows.size();
    }
}

TEST_F(ResourcesCtrlTest, AClickPreviewsTheSingleSelectedSource)
{
    SiteResourceList list;
    list.Add({"rel", "img/a.png", "", 1, 0});
    list.Add({"abs", "/srv/b.png", "", 1, 0});
    pane.SetResources(list);
    previewed.clear();  // a new list clears the preview
    // The provider gives the path of the project file, and a relative source is taken from that
    // file's folder: "img/a.png" becomes "/home/u/site/img/a.png". An absolute source stays as it
    // is.
    SetProjectPathProvider([] { return std::string("/home/u/site/p.ksp"); });
    ClickRows({1});     // "rel"
    ClickRows({0});     // "abs"
    // Two clicks, hence two calls: the plain one previews "/srv/b.png" again, and the Ctrl click
    // that makes the selection multiple sends an empty path.
    ClickRows({0, 1});  // both: nothing to preview
    EXPECT_EQ(previewed,
              (std::vector<std::string>{"/home/u/site/img/a.png", "/srv/b.png", "/srv/b.png", ""}));

    // A click below the rows selects nothing, and the preview shows nothing.
    ClickRows({0});
    previewed.clear();
    QWidget* rows = pane.GetList()->viewport();
    QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(5, rows->height() - 5));
    QCoreApplication::processEvents();
    EXPECT_TRUE(pane.GetList()->selectedItems().isEmpty());
    EXPECT_EQ(previewed, std::vector<std::string>{""});
}

// A resource whose source file is missing is marked and its row names the file, so a project
// that lost files tells so when it opens; another project's list clears the preview.
TEST_F(ResourcesCtrlTest, AResourceWhoseSourceIsMissingIsMarkedAndANewListClearsThePreview)
{
    ScopedTempDir folder;
    WriteFileBytes(folder / "img/there.png", "png");
    // In place before SetResources, since the relative sources of the list are checked against
    // this folder.
    SetProjectPathProvider([&] { return folder / "site.ksp"; });
    SiteResourceList list;
    list.Add({"there", "img/there.png", "", 1, 0});
    list.Add({"gone", "img/gone.png", "", 1, 0});
    list.Add({"far", folder / "far/away.png", "", 1, 0});
    pane.SetResources(list);
    const CListCtrlEx& rows = *pane.GetList();
    ASSERT_EQ(rows.topLevelItemCount(), 3);
    const struct {
        int row;
        const char* id;
        std::string missing;  // empty: not marked
    } cases[] = {
        {0, "far", folder / "far/away.png"},
        {1, "gone", folder / "img/gone.png"},
        {2, "there", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.id);
        const QTreeWidgetItem* item = rows.topLevelItem(test.row);
        EXPECT_EQ(item->text(0).toStdString(), test.id);
        // An icon is present exactly when a missing path is expected.
        EXPECT_EQ(item->icon(0).isNull(), test.missing.empty());
        const std::string tip = item->toolTip(0).toStdString();
        if (test.missing.empty())
            EXPECT_EQ(tip, "");
        else
            EXPECT_NE(tip.find("\"" + test.missing + "\""), std::string::npos) << tip;
    }

    // Something must be on preview first, or the empty path expected after the second SetResources
    // would prove little.
    ClickRows({2});
    ASSERT_EQ(previewed.back(), folder / "img/there.png");
    SiteResourceList other;
    other.Add({"x", "x.png", "", 1, 0});
    pane.SetResources(other);
    EXPECT_EQ(previewed.back(), "");
}

TEST_F(ResourcesCtrlTest, AddAndEditGoThroughTheDialogAndKeepTheRowsSorted)
{
    Fill("bd");
    // Set up before the click, because the click opens a modal dialog and does not return until
    // that dialog has closed.
    WhenModalDialogShown<CResourcePropertiesDialog>([](CResourcePropertiesDialog* dialog) {
        QTest::keyClicks(dialog->GetIdField(), "c");
        QTest::mouseClick(dialog->GetOkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(pane.GetAddButton(), Qt::LeftButton);
    EXPECT_EQ(Rows(), "b=b c=c d=d ");
    // The new record is appended at index 2 although its row is 1.
    EXPECT_EQ(pane.GetResources().GetAt(2), (SiteResource{"c", "", "", 1, 0}));
    EXPECT_TRUE(pane.IsModified());

    ClickRows({2});  // "d"
    WhenModalDialogShown<CResourcePropertiesDialog>([](CResourcePropertiesDialog* dialog) {
        dialog->GetIdField()->setText("a");
        QTest::mouseClick(dialog->GetOkButton(), Qt::LeftButton);
    });
    // Space opens the selected record for editing. Renaming "d" to "a" moves its row from 2 to 0,
    // while the record keeps index 1.
    QTest::keyClick(pane.GetList(), Qt::Key_Space);
    EXPECT_EQ(Rows(), "a=a b=b c=c ");
    EXPECT_EQ(pane.GetResources().GetAt(1).id, "a");
}

}  // namespace

namespace {

TEST_F(ResourcesCtrlTest, ButtonsSitAtTheTopRightAboveTheList)
{
    // With a width of 300 the 16-pixel buttons start at 282, 261 and 240: steps of 21 leave gaps
    // of 5, and the last button ends 2 pixels from the right edge. The list below keeps a margin
    // of 5 at the left, right and bottom, giving 290 by 217.
    EXPECT_EQ(pane.GetEditButton()->geometry(), QRect(300 - 18, 1, 16, 16));
    EXPECT_EQ(pane.GetDeleteButton()->geometry(), QRect(300 - 39, 1, 16, 16));
    EXPECT_EQ(pane.GetAddButton()->geometry(), QRect(300 - 60, 1, 16, 16));
    EXPECT_TRUE(pane.GetAddButton()->isVisible());
    EXPECT_EQ(pane.GetList()->geometry(), QRect(5, 18, 290, 240 - 18 - 5));
}

}  // namespace
