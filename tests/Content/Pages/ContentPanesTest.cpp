/*
 * Plays mouse and keyboard input into the attribute list, the text editor and the child list, then
 * checks the document, the panes and the count of recorded commands. The fixture observes the
 * three panes: a finished edit arrives in Update as a record, becomes a command and runs against
 * the content, and the panes then show the changed values through the shared property sets. An
 * edit stays pending until something ends it, such as a loss of focus, a new selection, Return or
 * CommitPaneEdits, and much of the checking is about that moment. The attribute pane's buttons and
 * the dialog for new attributes are tested apart, with a message box hook that collects what would
 * be shown.
 */
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Components/Properties/PropertiesCtrl.h"
#include "Components/Properties/PropertyComboBox.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "Components/Controls/TitleCtrl.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Content/Page/AddPropertyDialog.h"
#include "Content/Commands/ContentCommandTestSupport.h"
#include "Content/PropertyCommands/SetActiveChildValueCmd.h"
#include "Content/PropertyCommands/SetActivePropertyValueCmd.h"
#include "Content/Page/ContentPage.h"
#include "Content/Page/ContentPropertyCtrl.h"
#include "Content/Page/ContentTagChildrenCtrl.h"
#include "Content/Page/ContentTagEditorCtrl.h"
#include "Content/Page/ContentTagPropertiesCtrl.h"
#include "Components/Controls/ButtonSSL.h"
#include "Shared/Selection/ContentActiveProperties.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Selection/VeskActiveChildren.h"
#include "Support/Qt/WindowMouse.h"

namespace {

using namespace WindowMouse;

// Each element is here for a case: i1 and i3 share the date 2024 while i2 has 2023, the fourth
// item and the plain element have no id, and the about element has a real line feed in its text
// and attribute names that differ in case.
const char* const kBody =
    "<news id=\"news\"><item id=\"i1\" date=\"2024\">First</item><item id=\"i2\" date=\"2023\">"
    "Second</item><item id=\"i3\" date=\"2024\">Third</item><item>no id</item></news>"
    "<about id=\"about\" Zeta=\"z\" alpha=\"a\">One\ntwo</about><plain>text</plain>";

// The three panes in a shown window over a real content document, selection and property
// sets, with the content page as the subject that asks for pending edits. Their edits become
// the real commands, executed and recorded as the page's handlers do.
class ContentPanesTest : public ::testing::Test, public CObserver {
protected:
    // Creation comes before binding and attaching, and the window is shown last. The fixture
    // attaches itself to all three panes, since without that their edits would reach no command.
    void SetUp() override
    {
        ASSERT_TRUE(m_page->Create(CContentPage::kTemplateId, &m_window));
        // The page takes part only as the source of commit requests; the panes under test are
        // created in the window itself, not inside the page.
        m_page->hide();
        m_properties.SetSelectionInfo(&m_content.info);
        m_children.Attach(&m_content.info, m_content.content);
        ASSERT_TRUE(m_list->Create(&m_window, QRect(0, 0, 300, 150), 1025));
        ASSERT_TRUE(m_text->Create(&m_window, QRect(0, 150, 300, 150), 144));
        ASSERT_TRUE(m_childPane->Create(&m_window, QRect(300, 0, 300, 300), 113));
        m_list->SetActiveProperties(&m_properties);
        m_list->Attach(this);
        // This attachment lets the page's request for pending edits reach the list; the text pane
        // is given the page in Bind instead.
        m_page->Attach(m_list);
        m_text->Bind(&m_properties, m_page);
        m_text->Attach(this);
        m_childPane->Bind(&m_children, m_content.tree);
        m_childPane->Attach(this);
        m_window.resize(600, 300);
        m_window.show();
        // Key events in the tests go to the focus widget, and edits end when focus moves, so the
        // window has to be active before a test begins.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    // The record's dynamic type decides the command: text and attribute records both set a
    // property by name on the selected elements, and a child record sets the text of one child by
    // its key. A record of another type leaves the command null and fails the test.
    void Update(NotificationRecord* record) override
    {
        std::unique_ptr<CVeskCommand> command;
        if (auto* text = dynamic_cast<EditorPropertyRecord*>(record))
            command = std::make_unique<CSetActivePropertyValueCmd>(&m_properties, &m_content.info,
                                                                   text->name, text->value, true);
        else if (auto* value = dynamic_cast<AttributeValueRecord*>(record))
            command = std::make_unique<CSetActivePropertyValueCmd>(&m_properties, &m_content.info,
                                                                   value->name, value->value, true);
        else if (auto* child = dynamic_cast<ChildValueRecord*>(record))
            command = std::make_unique<CSetActiveChildValueCmd>(&m_children, &m_content.info,
                                                                child->key, child->value);
        ASSERT_NE(command, nullptr);
        // Edits still open in the panes are flushed before this command runs, so they are recorded
        // ahead of it. The call can come back into Update, which is why a pane must not offer the
        // edit it is just reporting a second time.
        m_page->CommitPaneEdits();
        EXPECT_TRUE(m_content.Run(std::move(command)));
    }

    // Rows come back in display order as name=value, so one comparison checks order, names and
    // values together. A row with an empty value stays visible as "id=".
    std::vector<std::string> Rows(CPropertiesCtrl* list) const
    {
        std::vector<std::string> rows;
        for (int row = 0; row < list->GetPropertyCount(); ++row)
            rows.push_back(list->GetPropertyName(row) + "=" + list->GetPropertyValue(row));
        return rows;
    }
    QPoint ValueCell(CPropertiesCtrl* list, int row) const
    {
        // Column 1 holds the value and column 0 the name. The rectangle is in viewport
        // coordinates, so clicks at this point must be sent to the viewport and not to the list.
        return list->visualRect(list->model()->index(row, 1)).center();
    }
    QPoint NameCell(CPropertiesCtrl* list, int row) const
    {
        return list->visualRect(list->model()->index(row, 0)).center();
    }
    int RowOf(CPropertiesCtrl* list, const std::string& name) const
    {
        for (int row = 0; row < list->GetPropertyCount(); ++row)
            if (list->GetPropertyName(row) == name)
                return row;
        // A missing name is a non-fatal failure: the test goes on with -1, which matches no row,
        // so later failures in the same test may only follow from this one.
        ADD_FAILURE() << "no row " << name;
        return -1;
    }
    // Clicks into the text editor and types, as a user would.
    void TypeText(const QString& text)
    {
        Click(m_text->GetEditor()->viewport(), QPoint(40, 8));
        // Ctrl+A selects what the editor shows, so the typed text replaces it instead of being
        // mixed into it.
        QTest::keyClick(m_text->GetEditor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(m_text->GetEditor(), text);
    }
    // Clicks a row's value and types a new value; the edit stays open until something ends it.
    void TypeValue(CPropertiesCtrl* list, int row, const QString& text)
    {
        Click(list->viewport(), ValueCell(list, row));
        // A fatal assertion in a helper returns from the helper only; the calling test carries on
        // without the value typed.
        ASSERT_TRUE(list->IsEditing());
        list->GetEditor()->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

    // Members are destroyed in reverse order, so the window goes first and takes its child widgets
    // with it while the property sets and the content they look at still exist.
    ContentFixture m_content{kBody};
    CContentActiveProperties m_properties;
    CVeskActiveChildren m_children{kContentFocusGroup};
    QWidget m_window;
    CContentPage* m_page = new CContentPage(&m_window);
    CContentPropertyCtrl* m_list = new CContentPropertyCtrl;
    CContentTagEditorCtrl* m_text = new CContentTagEditorCtrl;
    CContentTagChildrenCtrl* m_childPane = new CContentTagChildrenCtrl;
};

}  // namespace

TEST_F(ContentPanesTest, PanesShowTheSelectionAndAreEmptyAndDisabledWithout)
{
    // Expected state of all three panes for one selection, where selected lists ids separated by
    // blanks.
    struct Case {
        const char* selected;
        std::vector<std::string> attributes;
        bool listEnabled;
        std::string text;
        bool textEnabled;
        std::vector<std::string> children;
    };
    const Case cases[] = {
        {"", {}, false, "", false, {}},
        // Byte order: "Zeta" above "alpha"; line feeds reach the editor as they are.
        {"about", {"Zeta=z", "alpha=a", "element-name=about", "id=about"}, true, "One\ntwo", true, {}},
        // Differing values and texts show empty; the child without "id" ends on a blank.
        {"i1 i2",
         {"date=", "element-name=item", "id="}, true, "", true, {}},
        {"news",
         {"element-name=news", "id=news"}, true, "", true,
         {"<item> i1=First", "<item> i2=Second", "<item> i3=Third", "<item> =no id"}},
    };
    // The cases share one set of panes, so each also proves that nothing of the previous selection
    // is left. For i1 and i2 the dates 2024 and 2023 differ and so do the ids, but both are item
    // elements, so only element-name keeps a value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        m_content.Select(c.selected);
        EXPECT_EQ(Rows(m_list), c.attributes);
        EXPECT_EQ(m_list->isEnabled(), c.listEnabled);
        EXPECT_EQ(m_text->GetEditorText(), c.text);
        EXPECT_EQ(m_text->IsTextEnabled(), c.textEnabled);
        // The pane's own state and the editor widget inside it are checked separately, because one
        // could be switched without the other.
        EXPECT_EQ(m_text->GetEditor()->isEnabled(), c.textEnabled);
        EXPECT_EQ(Rows(m_childPane->GetChildList()), c.children);
    }
    EXPECT_EQ(m_text->GetTitle()->GetCaption(), "Element Text");
    EXPECT_EQ(m_childPane->GetTitle()->GetCaption(), "Element Children");
}

// The Name column is 80 pixels, or as wide as the longest name of the selection needs.
TEST_F(ContentPanesTest, TheNameColumnShowsTheLongestNameWhole)
{
    // Widths are measured with the list's own font, so the limits hold whatever font the platform
    // supplies.
    const QFontMetrics metrics(m_list->font());
    const CVeskElementPtr wide = m_content.content->FindElementByProperty("id", "i3");
    ASSERT_NE(wide.Get(), nullptr);
    // The long name is added before i3 is selected, so the list meets it while filling its rows
    // for the selection.
    wide->SetProperty("disable-escaping", "no");
    const struct {
        const char* selected;
        const char* longest;
    } cases[] = {{"i3", "disable-escaping"}, {"about", "element-name"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        m_content.Select(c.selected);
        // Five pixels are added to the text width, and up to twelve more are tolerated. A name of
        // 90 pixels needs 95, so the column may be 95 to 107 wide; one of 60 needs 65, both limits
        // become 80 and the column must be exactly 80.
        const int needed = metrics.horizontalAdvance(QString::fromUtf8(c.longest)) + 5;
        EXPECT_GE(m_list->header()->sectionSize(0), std::max(80, needed));
        EXPECT_LE(m_list->header()->sectionSize(0), std::max(80, needed + 12));
    }
}

// Nothing but the change of selection ends the edit here. The text has to be committed while i1 is
// still the selected element, or it would be lost or land on i2.
TEST_F(ContentPanesTest, TextTypedThenAnotherElementSelectedIsStoredOnTheFirstWithItsLines)
{
    m_content.Select("i1");
    TypeText("New");
    // In this editor Return adds a line and leaves the edit open, unlike in the child list, where
    // it finishes the edit.
    QTest::keyClick(m_text->GetEditor(), Qt::Key_Return);
    QTest::keyClicks(m_text->GetEditor(), "lines");
    m_content.Select("i2");
    EXPECT_EQ(m_content["i1"]->GetProperty(kTextPropertyName), "New\nlines");
    EXPECT_EQ(m_content["i2"]->GetProperty(kTextPropertyName), "Second");
    EXPECT_EQ(m_text->GetEditorText(), "Second");
    // Both lines of typing make a single command, so one Undo takes them back together.
    EXPECT_EQ(m_content.stack.GetCount(), 1);
}

// The texts First and Third differ, so the editor is empty for this selection. Committing it
// untouched would wipe both texts, which is why a commit without typing must record nothing.
TEST_F(ContentPanesTest, TypingWithTwoTextsSelectedSetsBothAndLeavingUnchangedRecordsNothing)
{
    m_content.Select("i1 i3");
    Click(m_text->GetEditor()->viewport(), QPoint(40, 8));
    m_list->setFocus(Qt::MouseFocusReason);
    m_page->CommitPaneEdits();
    EXPECT_EQ(m_content.stack.GetCount(), 0) << "left without typing";

    TypeText("Same");
    // Losing focus is enough to send the text. Update then asks for pending edits while the
    // command is still waiting to run, so a count of 1 also shows that the pane did not send the
    // same text again from inside its own notification.
    m_list->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(m_content["i1"]->GetProperty(kTextPropertyName), "Same");
    EXPECT_EQ(m_content["i3"]->GetProperty(kTextPropertyName), "Same");
    EXPECT_EQ(m_content["i2"]->GetProperty(kTextPropertyName), "Second");
    EXPECT_EQ(m_content.stack.GetCount(), 1);
    m_page->CommitPaneEdits();
    EXPECT_EQ(m_content.stack.GetCount(), 1) << "the committed text is not sent again";
}

// The date row starts out blank because the three elements hold 2024, 2023 and 2024. Typing into
// it gives all of them one value, through a single command that remembers the old value of each.
TEST_F(ContentPanesTest, AttributeEditOnThreeElementsIsCommittedBeforeACommandAndUndone)
{
    m_content.Select("i1 i2 i3");
    TypeValue(m_list, RowOf(m_list, "date"), "1999");
    EXPECT_EQ(m_content.stack.GetCount(), 0) << "still being edited";
    // What the page does before Undo or any other command.
    m_page->CommitPaneEdits();
    for (const char* id : {"i1", "i2", "i3"})
        EXPECT_EQ(m_content[id]->GetProperty("date"), "1999") << id;
    EXPECT_EQ(Rows(m_list), (std::vector<std::string>{"date=1999", "element-name=item", "id="}));
    // One Undo returns 2023 to i2 and 2024 to the other two, so the whole document is compared,
    // and the row turns blank again because the values differ once more.
    m_content.stack.Undo();
    EXPECT_EQ(m_content.Xml(),
              "<news id=\"news\"><item id=\"i1\" date=\"2024\">First</item><item id=\"i2\" "
              "date=\"2023\">Second</item><item id=\"i3\" date=\"2024\">Third</item><item>no "
              "id</item></news><about id=\"about\" Zeta=\"z\" alpha=\"a\">One\ntwo</about>"
              "<plain>text</plain>");
    EXPECT_EQ(Rows(m_list), (std::vector<std::string>{"date=", "element-name=item", "id="}));
}

// The list must finish its edit before the set behind it turns to the new selection. A null
// attribute node shows that i1 did not even gain an empty alpha.
TEST_F(ContentPanesTest, PendingAttributeEditLandsOnTheElementItWasTypedFor)
{
    m_content.Select("about");
    TypeValue(m_list, RowOf(m_list, "alpha"), "b");
    m_content.Select("i1");
    EXPECT_EQ(m_content["about"]->GetProperty("alpha"), "b");
    EXPECT_TRUE(m_content["i1"]->GetAttributeNode("alpha").IsNull());
}

TEST_F(ContentPanesTest, ChildRowsEditTheirTextAndADoubleClickSelectsThatChildAlone)
{
    m_content.Select("news");
    CPropertiesCtrl* list = m_childPane->GetChildList();
    // Rows count from 0 in document order, so row 1 is i2 and row 2, used below, is i3.
    TypeValue(list, 1, "Changed");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(m_content["i2"]->GetProperty(kTextPropertyName), "Changed");
    EXPECT_EQ(m_content.SelectedIds(), "news");
    EXPECT_EQ(m_content.stack.GetCount(), 1);

    // The double click goes to the name column, since a click on a value opens it for editing. The
    // child list ends up empty because i3 has no child elements of its own.
    DoubleClick(list->viewport(), NameCell(list, 2));
    EXPECT_EQ(m_content.SelectedIds(), "i3");
    EXPECT_EQ(m_text->GetEditorText(), "Third");
    EXPECT_EQ(Rows(list), std::vector<std::string>{});
}

TEST_F(ContentPanesTest, TextPaneIsDisabledForAnElementWithoutId)
{
    // Selection by id cannot reach this element, so it is found by its tag name and handed to the
    // tree directly. It does contain text, so the empty editor comes from the missing id.
    m_content.tree->SetElements({m_content.content->FindElementByProperty("element-name", "plain")});
    EXPECT_FALSE(m_text->IsTextEnabled());
    EXPECT_FALSE(m_text->GetEditor()->isEnabled());
    EXPECT_EQ(m_text->GetEditorText(), "");
}

TEST_F(ContentPanesTest, AttributesPaneLaysOutItsButtonsFromTheRightAndGuardsTheProtectedNames)
{
    auto* pane = new CContentTagPropertiesCtrl(m_page);
    ASSERT_TRUE(pane->Create(&m_window, QRect(0, 0, 10, 10), 1025));
    EXPECT_EQ(pane->GetPage(), m_page);
    EXPECT_EQ(pane->GetTitle()->GetCaption(), "Element Attributes");
    // Buttons are 16 wide and 21 apart, with 2 pixels left at the right: 300 - 2 - 16 = 282, then
    // 261 and 240. The title stops 5 pixels before the first button, at 235. The list has margins
    // of 5 and starts under the title, so it is 300 - 10 = 290 wide and 200 - 18 - 5 = 177 high.
    pane->setGeometry(0, 0, 300, 200);
    EXPECT_EQ(pane->GetPropertyList()->geometry(), QRect(5, 18, 290, 177));
    EXPECT_EQ(pane->GetTitle()->geometry(), QRect(0, 0, 235, 18));
    struct Button {
        CButtonSSL* button;
        QRect rect;
        const char* tip;
    };
    const Button buttons[] = {
        {pane->GetAddButton(), QRect(240, 1, 16, 16), "Adds a new attribute"},
        {pane->GetRemoveButton(), QRect(261, 1, 16, 16), "Removes the active attribute"},
        {pane->GetRenameButton(), QRect(282, 1, 16, 16), "Renames the active attribute"},
    };
    for (const Button& b : buttons) {
        EXPECT_EQ(b.button->geometry(), b.rect) << b.tip;
        EXPECT_EQ(b.button->GetToolTipText(), b.tip);
        EXPECT_TRUE(b.button->isVisible()) << b.tip;
    }

    std::vector<std::string> shown;
    // The hook stands in for the message box and answers OK, so no dialog blocks the test. In
    // Win32 terms MB_ICONWARNING is 0x30 and shares bits with the error and question icons, so the
    // masked value is compared as a whole instead of being tested for non-zero.
    SetMessageBoxHook([&](const std::string& text, unsigned type, unsigned) {
        // A refusal is a user error: it carries the exclamation icon.
        shown.push_back(text + ((type & MB_ICONWARNING) == MB_ICONWARNING ? "" : " (no icon)"));
        return IDOK;
    });
    CContentPropertyCtrl* list = pane->GetPropertyList();
    list->SetActiveProperties(&m_properties);
    m_content.Select("about");
    const std::string before = m_content.Xml();
    QTest::mouseClick(pane->GetRemoveButton(), Qt::LeftButton);
    EXPECT_EQ(shown, std::vector<std::string>{}) << "no row selected";
    // A click on the name makes that row the active one. Each of the two names is refused once for
    // removal and once for renaming, which gives the four messages in this order.
    for (const char* name : {"id", "element-name"}) {
        Click(list->viewport(), NameCell(list, RowOf(list, name)));
        QTest::mouseClick(pane->GetRemoveButton(), Qt::LeftButton);
        QTest::mouseClick(pane->GetRenameButton(), Qt::LeftButton);
    }
    // The hook refers to the local vector, so it has to be taken out before the test returns.
    SetMessageBoxHook({});
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "This attribute cannot be removed.", "This attribute cannot be renamed.",
                         "This attribute cannot be removed.", "This attribute cannot be renamed."}));
    EXPECT_EQ(m_content.Xml(), before);
}

namespace {

// Answers the dialog as the page would: refuses the names it is told to.
struct AddObserver : CObserver {
    std::vector<std::string> requests;
    std::string refused;
    void Update(NotificationRecord* record) override
    {
        // The cast is unchecked, so this observer may only be attached to a sender of
        // AddPropertyRecord.
        auto* add = static_cast<AddPropertyRecord*>(record);
        requests.push_back(add->name + "=" + add->value);
        if (add->name == refused) {
            // The answer travels back in the record itself: the failed flag keeps the dialog open
            // and the error text is what it shows.
            add->failed = true;
            add->errorText = "Invalid attribute name or attribute with this name already exists.";
        }
    }
};

}  // namespace

TEST(AddPropertyDialogTest, RefusedNameShowsTheMessageAndStaysOpenUntilAccepted)
{
    std::vector<std::string> shown;
    SetMessageBoxHook([&](const std::string& text, unsigned type, unsigned) {
        // The whole type is compared here, so a box with other buttons or a further flag would not
        // get the suffix.
        shown.push_back(text + (type == (MB_OK | MB_ICONWARNING) ? " (exclamation)" : ""));
        return IDOK;
    });
    AddObserver observer;
    observer.refused = "id";
    CAddPropertyDialog dialog;
    dialog.Attach(&observer);
    bool stayedOpen = false;
    QString title;
    // The steps are handed over before exec, which does not return until the dialog closes; they
    // run while it is open. If the second name were refused too, the dialog would stay open.
    WhenModalDialogShown<CAddPropertyDialog>([&](CAddPropertyDialog* open) {
        title = open->windowTitle();
        QTest::keyClicks(open->GetNameField(), "id");
        QTest::keyClicks(open->GetValueField(), "x1");
        QTest::mouseClick(open->GetOkButton(), Qt::LeftButton);
        stayedOpen = open->isVisible();
        // The refused name is still in the field, so it is selected first; otherwise the second
        // request would contain both names. The value is left alone and goes out again as x1.
        open->GetNameField()->selectAll();
        QTest::keyClicks(open->GetNameField(), "lang");
        QTest::mouseClick(open->GetOkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    SetMessageBoxHook({});
    EXPECT_EQ(title, "New Attribute");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(observer.requests, (std::vector<std::string>{"id=x1", "lang=x1"}));
    EXPECT_EQ(shown, std::vector<std::string>{
                         "Invalid attribute name or attribute with this name already exists. "
                         "(exclamation)"});
    EXPECT_EQ(dialog.GetName(), "lang");
    EXPECT_EQ(dialog.GetValue(), "x1");
}
