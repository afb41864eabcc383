/*
 * Checks the dialog that edits one resource record. The fixture replaces the message box, the file
 * dialog and the project path by functions that work on its fields, so a test sets chosenFile and
 * project and afterwards reads what was asked, which filter was passed and which folder was
 * opened. The tests cover accepting or refusing the id, the file name shown for an empty target
 * and the source path after browsing.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "App/Pages/ProjectPathSeam.h"
#include "App/Upload/ResourcePropertiesDialog.h"
#include "Components/Dialogs/SystemDialogs.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/UiServices.h"

namespace {

// Answers the file dialog with one file and every question with Yes, noting what was asked.
struct BrowseFixture : ::testing::Test {
    // Message texts and file dialog titles share this list, so their order is checked as well.
    std::vector<std::string> asked;
    std::vector<std::string> filters;
    std::vector<std::string> folders;
    std::string chosenFile;
    std::string project;
    void SetUp() override
    {
        SetMessageBoxHook([this](const std::string& text, unsigned, unsigned) {
            asked.push_back(text);
            return IDYES;
        });
        SetOpenFileDialogHook([this](QWidget*, const std::string& title, const std::string& filter,
                                     const std::string& folder, std::string& file) {
            asked.push_back(title);
            filters.push_back(filter);
            folders.push_back(folder);
            file = chosenFile;
            return true;
        });
        // Reads project when called, so a case can change it after SetUp.
        SetProjectPathProvider([this] { return project; });
    }
    void TearDown() override
    {
        // The functions capture the fixture, which is destroyed after the test, so they must not
        // stay installed.
        SetMessageBoxHook({});
        SetOpenFileDialogHook({});
        SetProjectPathProvider({});
    }
};

using ResourcePropertiesDialogTest = BrowseFixture;

TEST_F(ResourcePropertiesDialogTest, OkStoresTheTrimmedIdOrRefusesAndStaysOpen)
{
    SiteResourceList list;
    list.Add({"logo", "/site/a.png", "img/a.png", 1, 0});
    list.Add({"banner", "/site/b.png", "img/b.png", 1, 0});
    struct Case {
        const char* name;
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {{"another's id", "banner", false}, {"its own id", "logo", true},
                          {"blank inside", "my logo", false}, {"blanks around", " top ", true}};
    for (const Case& c : cases) {
        asked.clear();
        // The dialog edits a copy. The list still has logo at row 0, the row passed as the
        // record's own, so logo is no duplicate here.
        SiteResource record = list.GetAt(0);
        CResourcePropertiesDialog dialog(&record, list, 0);
        dialog.show();
        dialog.GetIdField()->clear();
        QTest::keyClicks(dialog.GetIdField(), c.typed);
        // Picking Text turns the fourth value from 1 to 0 on success, which also shows whether a
        // refused OK wrote anything to the record.
        QTest::mouseClick(dialog.GetTextRadio(), Qt::LeftButton);
        QTest::mouseClick(dialog.GetOkButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.isVisible(), !c.accepted) << c.name;
        EXPECT_EQ(asked.size(), c.accepted ? 0u : 1u) << c.name;
        const SiteResource expected =
            c.accepted ? SiteResource{std::string(c.typed) == " top " ? "top" : c.typed,
                                      "/site/a.png", "img/a.png", 0, 0}
                       : list.GetAt(0);
        EXPECT_EQ(record, expected) << c.name;
    }
}

// An empty target stays allowed: the source's file name is the target then, and the field
// shows it as its placeholder while the source is typed.
TEST_F(ResourcePropertiesDialogTest, AnEmptyTargetShowsTheSourcesFileNameAndIsKept)
{
    SiteResource record{"a", "", "", 1, 0};
    SiteResourceList list;
    CResourcePropertiesDialog dialog(&record, list, -1);
    dialog.show();
    EXPECT_EQ(dialog.GetTargetField()->placeholderText(), QString());
    // A backslash ends a folder name just as a slash does, and clearing the source takes the
    // placeholder away. The last case leaves the source empty for the typing after the loop.
    const struct {
        const char* typed;
        const char* placeholder;
    } cases[] = {{"/site/images/logo.png", "logo.png"},
                 {"art\\banner.gif", "banner.gif"},
                 {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog.GetSourceField()->clear();
        QTest::keyClicks(dialog.GetSourceField(), c.typed);
        EXPECT_EQ(dialog.GetTargetField()->placeholderText().toStdString(), c.placeholder);
    }
    QTest::keyClicks(dialog.GetSourceField(), "/site/notes.txt");
    QTest::mouseClick(dialog.GetOkButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(record, (SiteResource{"a", "/site/notes.txt", "", 1, 0}));
}

TEST_F(ResourcePropertiesDialogTest, BrowseStoresAFullOrProjectRelativeSource)
{
    QTemporaryDir temp;
    const std::string root = temp.path().toStdString();
    // Just a path for the hook to hand back; no such file is made.
    chosenFile = JoinPath(root, "x/img/a.png");
    struct Case {
        const char* name;
        std::string project;
        std::string expectedSource;
        std::vector<std::string> expectedAsked;
        std::string expectedFolder;  // where the file dialog opens
    };
    // Without a project path there is nothing to be relative to, so the full path stays and no
    // question follows. With the project in x, the Yes answer cuts x/img/a.png down to img/a.png,
    // and the file dialog opens in x.
    const Case cases[] = {
        {"untitled", "", chosenFile, {"Browse"}, ""},
        {"saved project", JoinPath(root, "x/p.ksp"), "img/a.png",
         {"Browse", "Should the resource's source path be kept as a relative path?"},
         JoinPath(root, "x")},
    };
    for (const Case& c : cases) {
        asked.clear();
        folders.clear();
        project = c.project;
        SiteResource record{"a", "", "images/a.png", 1, 0};
        SiteResourceList list;
        CResourcePropertiesDialog dialog(&record, list, -1);
        dialog.show();
        QTest::mouseClick(dialog.GetBrowseButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.GetSourceField()->text().toStdString(), c.expectedSource) << c.name;
        // A target that is already filled in is left alone by browsing.
        EXPECT_EQ(dialog.GetTargetField()->text().toStdString(), "images/a.png") << c.name;
        EXPECT_EQ(asked, c.expectedAsked) << c.name;
        EXPECT_EQ(folders, std::vector<std::string>{c.expectedFolder}) << c.name;
    }
    // Unlike asked and folders, filters is not cleared between the cases, so it holds one entry
    // from each of the two.
    EXPECT_EQ(filters, std::vector<std::string>(2, "Graphics files (*.gif *.jpg *.png);;All Files (*)"));
}

}  // namespace
