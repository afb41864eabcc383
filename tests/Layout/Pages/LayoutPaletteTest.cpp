/*
 * Checks the palette of layout templates on two levels: the templates list by itself, filled with
 * entries made up here, and the palette window as the layout page opens it. A click on a template
 * button reaches observers as notifications, which a log turns into text lines so that content and
 * order are compared in one step. In the window tests the effect is read from the page's layout
 * text and from whether the window is visible. The fixture builds on the shared tree stage and
 * opens the window beside the page, which the tests of hiding by an outside click depend on.
 */
#include <QAbstractButton>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Components/Controls/ButtonPanel.h"
#include "Components/Controls/PushPinButton.h"
#include "Components/Controls/TitleCtrl.h"
#include "Layout/Page/LayoutAddTagDlg.h"
#include "Layout/Panes/LayoutObjectsCtrl.h"
#include "Layout/Panes/LayoutTemplatesListCtrl.h"
#include "Layout/Pages/LayoutTreeTestSupport.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Paths/PathParts.h"
#include "Shared/Paths/ProgramFolder.h"
#include "Shared/Base/VeskException.h"

namespace {

// The element name and the markup follow from the display name: "alpha" gives "kx:alpha" and
// "<kx:alpha/>". Two calls with the same arguments therefore give equal entries, which is how a
// test makes a duplicate template.
LayoutObjectTemplate Template(const std::string& name, const std::string& category,
                              const std::string& icon = "graphics/text.ico")
{
    LayoutObjectTemplate entry;
    entry.displayName = name;
    entry.elementName = "kx:" + name;
    entry.markup = "<kx:" + name + "/>";
    entry.icon = icon;
    entry.category = category;
    return entry;
}

// What the templates list tells its observers, one line per notification: "index N" for a
// chosen template, "command N" for the button's command.
struct ListLog : CObserver {
    std::vector<std::string> lines;
    // A record of neither kind leaves no line, so a comparison of the whole log says nothing about
    // such records.
    void Update(NotificationRecord* record) override
    {
        if (const auto* chosen = dynamic_cast<TemplateChosenRecord*>(record))
            lines.push_back("index " + std::to_string(chosen->templateIndex));
        else if (const auto* command = dynamic_cast<ButtonPanelNotification*>(record))
            lines.push_back("command " + std::to_string(command->commandId));
    }
};

std::vector<std::string> ButtonTexts(const CButtonPanel* panel)
{
    std::vector<std::string> texts;
    // Reads the buttons by index, so a comparison with the result checks their order and number
    // too.
    for (int i = 0; i < panel->GetButtonCount(); ++i)
        texts.push_back(panel->GetButtonText(i).toStdString());
    return texts;
}

using Strings = std::vector<std::string>;

class LayoutPaletteTest : public LayoutTreeStage {
protected:
    // The window as the add button opens it, moved off the page so that a click into the
    // page lands outside it.
    CLayoutAddTagDlg* OpenPalette()
    {
        CLayoutAddTagDlg* dialog = m_page->GetAddElementDialog();
        dialog->ShowPalette(true);
        // The point is in the coordinates of m_window, while a top-level window is placed in those
        // of the screen, hence the mapping.
        dialog->move(m_window.mapToGlobal(QPoint(m_window.width() + 50, 0)));
        // An ASSERT would not compile here, because it returns without a value; after a failure
        // the caller still gets the dialog.
        EXPECT_TRUE(dialog->isVisible());
        return dialog;
    }

    // The click goes to the viewport because a Qt scroll area takes its mouse events there, not on
    // its own frame.
    void ClickIntoThePage() { QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, {5, 5}); }
};

} // namespace

TEST(LayoutTemplatesList, CategoriesComeInTheOrderOfFirstAppearanceAndEachShowsItsOwnButtons)
{
    // Declared before the list so that it is destroyed after it: a Qt widget deletes the children
    // it still has, and the list lives on the stack.
    QWidget parent;
    CLayoutTemplatesListCtrl list;
    // Button data refers to positions in this list: alpha 0, beta 1, gamma 2, delta 3. The entry
    // at position 4 equals the one at 0.
    const LayoutObjectTemplateList templates = {
        Template("alpha", "Basic"), Template("beta", "Forms"), Template("gamma", "Basic"),
        Template("delta", "Lists"), Template("alpha", "Basic")};
    ASSERT_TRUE(list.Create(templates, QRect(0, 0, 400, 300), &parent, 118));
    std::vector<QString> categories;
    list.GetCategories(&categories);
    EXPECT_EQ(categories, (std::vector<QString>{"Basic", "Forms", "Lists"}));
    EXPECT_EQ(list.GetButtonCount(), 0) << "no category is shown at first";
    EXPECT_THROW(list.GetCategories(nullptr), CVeskException);
    // An unknown category is an error and not an empty panel.
    EXPECT_THROW(list.ShowCategory("Plug-ins"), CVeskException);

    // "Lists" is shown before "Forms", unlike the order of the categories, so showing one cannot
    // depend on having gone through them in turn.
    const struct {
        const char* category;
        Strings texts;
        std::vector<unsigned> indexes;
    } cases[] = {
        // The second "alpha" is the same template as the first: both carry index 0.
        {"Basic", {"alpha", "gamma", "alpha"}, {0, 2, 0}},
        {"Lists", {"delta"}, {3}},
        {"Forms", {"beta"}, {1}},
    };
    ListLog log;
    list.Attach(&log);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        list.ShowCategory(c.category);
        // Comparing all texts also shows that the buttons of the category before are gone: after
        // the three of "Basic", "Lists" has one.
        EXPECT_EQ(ButtonTexts(&list), c.texts);
        for (size_t i = 0; i < c.indexes.size(); ++i)
            EXPECT_EQ(list.GetButtonData(static_cast<int>(i)), c.indexes[i]);
        // The log is emptied just before the click, so that showing the category cannot add to
        // what is compared.
        log.lines.clear();
        QTest::mouseClick(list.GetButtonWindow(0), Qt::LeftButton);
        // The index has to arrive before the command, so that an observer acting on the command
        // already knows the template. For "Lists" the lines are "index 3" and "command 1104".
        EXPECT_EQ(log.lines, (Strings{"index " + std::to_string(c.indexes[0]), "command 1104"}));
    }
    // The log is declared after the list and so is destroyed first; detaching leaves the list no
    // pointer to it.
    list.Detach(&log);
}

TEST(LayoutTemplatesList, ButtonImagesAreTheBitmapsOfTheIconsFromTheProgramFolder)
{
    const std::string absolute = JoinPath(GetProgramFolder(), "graphics/link.ico");
    const struct {
        const char* name;
        std::string icon;
        // Whether the button is expected to have an icon at all; which picture it shows is not
        // compared.
        bool image;
    } cases[] = {
        {"no icon: the program's page icon", "", true},
        {"relative to the program folder", "graphics/text.ico", true},
        {"absolute, used as it is", absolute, true},
        {"a missing file", "graphics/missing.ico", false},
    };
    LayoutObjectTemplateList templates;
    for (const auto& c : cases)
        templates.push_back(Template(c.name, "Basic", c.icon));
    QWidget parent;
    CLayoutTemplatesListCtrl list;
    ASSERT_TRUE(list.Create(templates, QRect(0, 0, 400, 300), &parent, 118));
    list.ShowCategory("Basic");
    // An icon that cannot be found costs the button its image, not its place. The loop below
    // relies on this count for its indexes.
    ASSERT_EQ(list.GetButtonCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(!list.GetButtonWindow(i)->icon().isNull(), cases[i].image);
    }
}

TEST_F(LayoutPaletteTest, TheShippedTemplatesGiveOneTabPerCategoryTheFirstSelected)
{
    CLayoutObjectsCtrl* palette = OpenPalette()->GetPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetTitle()->GetCaption().toStdString(),
              "Click any of the element templates below to add it to the page...");
    QTabWidget* tabs = palette->GetTabs();
    Strings tabTexts;
    for (int i = 0; i < tabs->count(); ++i)
        tabTexts.push_back(palette->GetTabText(i).toStdString());
    EXPECT_EQ(tabTexts, (Strings{"Basic", "Data", "Logic", "Plug-ins"}));
    // Four tabs have the indexes 0 to 3, so 4 is the first one out of range.
    EXPECT_THROW(palette->GetTabText(4), CVeskException);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(ButtonTexts(palette->GetTemplatesList()), (Strings{"Text", "Image", "Link"}));
    // The tab is changed by code and not by a click: the list must follow the current index
    // however it is set.
    tabs->setCurrentIndex(3);
    EXPECT_EQ(ButtonTexts(palette->GetTemplatesList()), (Strings{"Bitmap Text"}));
}

TEST_F(LayoutPaletteTest, ClickingATemplateAddsExactlyOneElementToTheSelectedPage)
{
    Open("<kx:layout><kx:page id=\"index\"><kx:body><img id=\"logo\" src=\"l\"/></kx:body>"
         "</kx:page></kx:layout>");
    SelectPages({"index"});
    CLayoutAddTagDlg* dialog = OpenPalette();
    // Button 0 is "Text", since a newly opened palette shows the first tab.
    QTest::mouseClick(dialog->GetPalette()->GetTemplatesList()->GetButtonWindow(0),
                      Qt::LeftButton);
    // The new element goes behind the image as the last child of the body. The whole layout is
    // compared, so a second copy would show.
    EXPECT_EQ(Layout(),
              "<kx:layout><kx:page id=\"index\"><kx:body><img id=\"logo\" src=\"l\"/>"
              "<kx:text><![CDATA[Text]]></kx:text></kx:body></kx:page></kx:layout>");
    EXPECT_EQ(Labels(), "<img> l\n<kx:text> Text\n");
    EXPECT_TRUE(dialog->isVisible()) << "a click inside the palette leaves it open";
    EXPECT_EQ(m_messages, Strings{});
}

TEST_F(LayoutPaletteTest, AClickIntoThePageHidesThePaletteUnlessItIsPinned)
{
    Open("<kx:layout><kx:page id=\"index\"><kx:body/></kx:page></kx:layout>");
    for (const bool pinned : {true, false}) {
        SCOPED_TRACE(pinned ? "pinned" : "unpinned");
        CLayoutAddTagDlg* dialog = OpenPalette();
        dialog->GetPalette()->SetPinned(pinned);
        ClickIntoThePage();
        EXPECT_EQ(dialog->isVisible(), pinned);
    }
    // Pinned by a click on the push pin itself, which is inside the palette.
    CLayoutAddTagDlg* dialog = OpenPalette();
    // The loop ended with the palette unpinned, so this one click has to pin it.
    QTest::mouseClick(dialog->GetPalette()->GetPushPin(), Qt::LeftButton);
    EXPECT_TRUE(dialog->GetPalette()->IsPinned());
    ClickIntoThePage();
    EXPECT_TRUE(dialog->isVisible());

    // The window's menu bar belongs to its frame: opening a menu keeps the palette.
    dialog->GetPalette()->SetPinned(false);
    // A child of the window and not of the page, so the click is outside the palette without being
    // a click into the page.
    auto* menuBar = new QMenuBar(&m_window);
    menuBar->setGeometry(0, 0, m_window.width(), 20);
    menuBar->show();
    QTest::mouseClick(menuBar, Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(dialog->isVisible());
    // Still unpinned, the palette goes with this click, which shows that it was the place of the
    // click before that kept it open.
    ClickIntoThePage();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(LayoutPaletteTest, LeavingThePageHidesThePaletteAndComingBackShowsItOnlyWhenItWasShown)
{
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        CLayoutAddTagDlg* dialog = OpenPalette();
        // The palette is opened in both cases and then hidden in one, so the window exists either
        // way and only its last state differs.
        if (!shown)
            dialog->ShowPalette(false);
        m_page->OnPageDeactivate();
        EXPECT_FALSE(dialog->isVisible());
        m_page->OnPageActivate();
        EXPECT_EQ(dialog->isVisible(), shown);
    }
}

TEST_F(LayoutPaletteTest, TheCloseBoxUnpinsAndHidesAndTheWindowIsReused)
{
    CLayoutAddTagDlg* dialog = OpenPalette();
    // Pinned first, so that finding it unpinned after reopening can only be the effect of closing.
    dialog->GetPalette()->SetPinned(true);
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    // The same pointer comes back: closing hides the window and does not delete it.
    EXPECT_EQ(OpenPalette(), dialog);
    EXPECT_FALSE(dialog->GetPalette()->IsPinned());
}

TEST_F(LayoutPaletteTest, AnEmptyTemplateListGivesAnEmptyWindow)
{
    // Handed over by address and declared before the dialog, so it outlives it.
    const LayoutObjectTemplateList none;
    CLayoutAddTagDlg dialog(m_page, &none, m_page);
    ASSERT_TRUE(dialog.Create());
    // Without templates there is no palette widget at all, so code that uses the result has to
    // allow for null.
    EXPECT_EQ(dialog.GetPalette(), nullptr);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Layout Templates");
    dialog.ShowPalette(true);
    EXPECT_TRUE(dialog.isVisible());
    dialog.ShowPalette(false);
}

TEST_F(LayoutPaletteTest, TheWindowComesBackWithTheSizeItWasLeftWith)
{
    {
        // The inner scope destroys this window, with the page and its dialog, before the stored
        // size is read.
        QWidget window;
        auto* page = new CLayoutView(&window);
        ASSERT_TRUE(page->Create(CLayoutView::kTemplateId, &window));
        CLayoutAddTagDlg* dialog = page->GetAddElementDialog();
        dialog->ShowPalette(true);
        dialog->resize(510, 270);
        dialog->ShowPalette(false);
    }
    EXPECT_EQ(GetConfigInt(kConfigLayoutLayoutTagDlgWidth), 510);
    EXPECT_EQ(GetConfigInt(kConfigLayoutLayoutTagDlgHeight), 270);
    // This dialog belongs to another page than the one resized above, so the size can only come
    // from the configuration.
    CLayoutAddTagDlg* dialog = m_page->GetAddElementDialog();
    dialog->ShowPalette(true);
    EXPECT_EQ(dialog->size(), QSize(510, 270));
    // The palette stretches with the window.
    EXPECT_EQ(dialog->GetPalette()->geometry(), QRect(QPoint(2, 5), QPoint(507, 267)));
}
