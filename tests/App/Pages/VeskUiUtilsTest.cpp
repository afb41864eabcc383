/*
 * Checks the functions that open a picker or editor dialog and hand back its result, together with
 * the helpers that build a content reference and choose a layout property's editor. Modal dialogs
 * are driven by a handler installed before the call, since the call returns only when its dialog
 * has closed. A shared contract runs through the tests: true comes with a result, a cancelled
 * dialog gives false with the error text cleared, and bad arguments give false with an error text.
 * That is why tests plant an old error or the value "before" and look at what became of it.
 */
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "App/Pages/VeskUiUtils.h"
#include "Components/Dialogs/StringListDialog.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Content/Dialogs/ContentBrowserPicking.h"
#include "Content/Dialogs/BrowseContentDialog.h"
#include "Content/Dialogs/BrowseContentExDialog.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/LayoutModel/LayoutActiveProperties.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelectionInfo.h"
#include "Shared/Selection/VeskSelectionTestSupport.h"
#include "Translation/EditTranslationFilterDialog.h"
#include "Translation/TransLocalizedStrPaneCtrl.h"
#include "Translation/TranslationDialog.h"
#include "Translation/TranslationGridCtrl.h"
#include "Translation/TranslationGridPaneCtrl.h"

namespace {

// The number between the parenthesis and the message is left out of the comparison, so the check
// does not depend on where in the source the error was raised.
bool IsInvalidArgumentsOfThisModule(const std::string& text)
{
    return text.find("VeskUiUtils.cpp(") != std::string::npos &&
           text.ends_with(" : Invalid arguments passed");
}

// MakeContentReference works without a dialog, so the spelling of references is tested here on
// plain choices, and the picker tests further down need fewer combinations.
TEST(VeskUiUtilsTest, ContentPickerReferences)
{
    constexpr ContentValueKind kHasChild = ContentValueKind::HasChild;
    constexpr ContentValueKind kText = ContentValueKind::ElementText;
    constexpr ContentValueKind kItself = ContentValueKind::ThisElement;
    struct Case {
        const char* name;
        bool children;
        bool byId;
        const char* idOrPath;
        const char* pick;  // the attribute, or for children the child type
        ContentValueKind kind;
        const char* reference;
    };
    // The base is kx:element ('id') or the path, and the pick follows after a slash. An attribute
    // outranks the value kind, so "x" with "a" gives /@a for all three kinds. With an empty base
    // the slash goes too: "@a", not "/@a". A children reference starts with "=", ignores the kind
    // and ends in the child type, or in * when none is picked.
    const Case cases[] = {
        {"by id, the element itself", false, true, "x", "", kItself, "kx:element ('x')"},
        {"by id, has a child", false, true, "x", "", kHasChild, "kx:element ('x')/node()"},
        {"by id, its text", false, true, "x", "", kText, "kx:element ('x')/text()"},
        {"by id, an attribute (0)", false, true, "x", "a", kHasChild, "kx:element ('x')/@a"},
        {"by id, an attribute (1)", false, true, "x", "a", kText, "kx:element ('x')/@a"},
        {"by id, an attribute (2)", false, true, "x", "a", kItself, "kx:element ('x')/@a"},
        {"by full path, its text", false, false, "news[1]/item[2]", "", kText,
         "news[1]/item[2]/text()"},
        {"relative, an attribute", false, false, "entry", "a", kText, "entry/@a"},
        {"relative on the iterated element, an attribute", false, false, "", "a", kText, "@a"},
        {"relative on the iterated element, has a child", false, false, "", "", kHasChild,
         "node()"},
        {"relative on the iterated element itself", false, false, "", "", kItself, ""},
        {"children, relative on the iterated element", true, false, "", "", kItself, "=*"},
        {"children, relative, one type", true, false, "entry", "item", kItself, "=entry/item"},
        {"children by id, one type", true, true, "x", "item", kItself, "=kx:element ('x')/item"},
        {"children by id, all", true, true, "x", "", kHasChild, "=kx:element ('x')/*"},
        {"children by full path, all", true, false, "news[1]", "", kText, "=news[1]/*"},
    };
    for (const Case& c : cases) {
        ContentPickerChoice choice;
        choice.children = c.children;
        // The two conditional expressions select which field is filled: "x" goes to elementId when
        // byId is set and to path otherwise. The field that is not selected stays empty.
        choice.byId = c.byId;
        (c.byId ? choice.elementId : choice.path) = c.idOrPath;
        (c.children ? choice.childName : choice.attribute) = c.pick;
        choice.valueKind = c.kind;
        EXPECT_EQ(MakeContentReference(choice), c.reference) << c.name;
    }
}

TEST(VeskUiUtilsTest, BrowseResourceIdOffersTheSortedIds)
{
    SiteResourceList resources;
    // Added out of order, since the dialog is expected to list them sorted.
    for (const char* id : {"zeta", "alpha", "mid"}) {
        SiteResource resource;
        resource.id = id;
        resource.source = resource.target = "a.png";
        resources.Add(resource);
    }
    const SiteResourceList none;
    // OkAsShown accepts without selecting a row, which is the situation an empty list forces.
    enum class Act { Choose, Cancel, OkAsShown };
    struct Case {
        const char* name;
        const SiteResourceList& resources;
        Act act;
        std::vector<std::string> rows;
        bool answer;
        std::string id;
    };
    const Case cases[] = {
        {"a choice", resources, Act::Choose, {"alpha", "mid", "zeta"}, true, "mid"},
        {"Cancel", resources, Act::Cancel, {"alpha", "mid", "zeta"}, false, "before"},
        {"no resources, OK", none, Act::OkAsShown, {}, false, "before"},
        {"no resources, Cancel", none, Act::Cancel, {}, false, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows;
        QString caption;
        // Runs while BrowseResourceId is waiting in its dialog, so it can fill the locals by
        // reference; they are compared after the call has returned.
        WhenModalDialogShown<CStringListDialog>([&](CStringListDialog* dialog) {
            caption = dialog->windowTitle();
            QTreeWidget* list = dialog->GetList();
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                rows.push_back(list->topLevelItem(i)->text(0).toStdString());
            if (c.act == Act::Cancel) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            if (c.act == Act::Choose) {
                // Found by its text and not by position, so a wrong order fails the comparison of
                // rows and not the choice.
                const QList<QTreeWidgetItem*> found = list->findItems("mid", Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(found.front()).center());
            }
            // OK as the dialog takes it, also while its button is disabled.
            static_cast<QDialog*>(dialog)->accept();
            // If the dialog declined the OK it is still open, and the browse call would wait on.
            // Rejecting it ends the wait and counts as a cancel.
            if (dialog->isVisible())
                dialog->reject();
        });
        // Planted so that the checks below can tell a cleared error from one that was never set.
        SetErrorText("an earlier failure");
        std::string id = "before";
        EXPECT_EQ(BrowseResourceId(nullptr, c.resources, &id), c.answer);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(caption.toStdString(), "Browse");
        // A caller that gets false needs the error text to tell a cancel from a failure, so a
        // leftover from earlier must be gone.
        if (!c.answer) {
            EXPECT_FALSE(HasErrorText()) << GetErrorText();
        }
    }

    // No dialog handler is installed here: the null output has to be refused before a dialog
    // opens.
    EXPECT_FALSE(BrowseResourceId(nullptr, resources, nullptr));
    EXPECT_TRUE(IsInvalidArgumentsOfThisModule(GetErrorText())) << GetErrorText();
}

// A layout page's tree pane in focus, whose selection the property set follows.
struct LayoutSelection {
    LayoutSelection()
        : root(WrapText("<kx:body " + std::string(kProgramNamespaceDeclarations) +
                        "><img src='one.png' alt='One'/><img src='two.png'/>"
                        "<a href='x.htm' title='X'>x</a><kx:text><![CDATA[hello]]></kx:text>"
                        "<div class='d'/></kx:body>"))
    {
        // Done before the properties are given the selection info, so the templates are loaded by
        // the time they are needed.
        EXPECT_TRUE(LoadLayoutObjectTemplates(templates));
        selection->SetSource(root, &pane);
        info.AddSelection(&pane, selection, CSharedPointer<CVeskSelection>());
        info.GetFocus().AddSource(&pane, 2);
        // Announces the pane as the one in focus, after it has been registered as a source and
        // before the properties start to follow the selection.
        SendFromSource(pane, kSourceFocusGained);
        properties.SetSelectionInfo(&info);
    }

    // The first element of each tag; every element of a tag written with a "*" after it.
    void Select(const std::vector<std::string>& tags)
    {
        // Starts from nothing, so that the cases do not build on one another.
        selection->Clear();
        for (const std::string& tag : tags) {
            std::vector<CVeskElementPtr> found;
            // The star is cut off before the search. "img*" selects both images, while "img" finds
            // both and keeps the first.
            root->FindElementsByName(tag.ends_with('*') ? tag.substr(0, tag.size() - 1) : tag,
                                     &found);
            // ASSERT leaves this function only; the calling test goes on, but is marked as failed.
            ASSERT_FALSE(found.empty()) << tag;
            if (!tag.ends_with('*'))
                found.resize(1);
            for (const CVeskElementPtr& element : found)
                selection->Select(element, true, false);
        }
    }

    CVeskElementPtr root;
    // Declared before the properties, which hold its address, so it is also destroyed after them.
    LayoutObjectTemplateList templates;
    CSubject pane;
    CSharedPointer<CVeskSelection> selection{new CVeskSelection()};
    CVeskSelectionInfo info;
    CLayoutActiveProperties properties{2, &templates};
};

TEST(VeskUiUtilsTest, TheEditorOfALayoutPropertyFollowsTheElementKind)
{
    LayoutSelection layout;
    const CVeskElementPtr image = ByTag(layout.root, "img");
    const CVeskElementPtr link = ByTag(layout.root, "a");
    const CVeskElementPtr text = ByTag(layout.root, "kx:text");
    const CVeskElementPtr division = ByTag(layout.root, "div");
    using Editor = LayoutValueEditor;
    struct Case {
        const char* name;
        std::vector<std::string> selected;
        std::string property;
        Editor editor;
        // The property the editor works on, which can differ from the one asked for: an image
        // asked for its alt is edited through src, and a link asked for its title through href.
        std::string edited;
        std::string value;
        CVeskElementPtr element;
    };
    // With two images the editor is still offered, but value and element stay empty because there
    // is no single one to name. The content property gets the text editor even on a div, again
    // without an element. A property with no editor, or a mixed selection, gives None; the
    // remaining columns of those rows are not compared.
    const Case cases[] = {
        {"an image, asked for its text", {"img"}, "alt", Editor::ImageSource, "src", "one.png",
         image},
        {"two images", {"img*"}, "src", Editor::ImageSource, "src", "", nullptr},
        {"a link, asked for its title", {"a"}, "title", Editor::LinkTarget, "href", "x.htm", link},
        {"a text element", {"kx:text"}, "kxtext", Editor::ElementText, "kxcdata", "hello", text},
        {"the content of any element", {"div"}, "kxcdata", Editor::ElementText, "kxcdata", "",
         nullptr},
        {"an element without an editor", {"div"}, "class", Editor::None, "", "", division},
        {"elements of two kinds", {"a", "kx:text"}, "kxtext", Editor::None, "", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layout.Select(c.selected);
        SetErrorText("an earlier failure");
        LayoutValueEditorChoice choice;
        // A marker that shows whether the choice was written to when there is no editor.
        choice.property = "untouched";
        EXPECT_EQ(ChooseLayoutValueEditor(c.property, &layout.properties, &choice),
                  c.editor != Editor::None);
        if (c.editor == Editor::None) {
            // Having no editor is an ordinary answer, not a failure, so the old error text must be
            // cleared.
            EXPECT_FALSE(HasErrorText());
            EXPECT_EQ(choice.property, "untouched");
            continue;
        }
        EXPECT_EQ(choice.editor, c.editor);
        EXPECT_EQ(choice.property, c.edited);
        EXPECT_EQ(choice.value, c.value);
        EXPECT_EQ(choice.element.Get(), c.element.Get());
    }

    LayoutValueEditorChoice choice;
    EXPECT_FALSE(ChooseLayoutValueEditor("src", nullptr, &choice));
    EXPECT_TRUE(IsInvalidArgumentsOfThisModule(GetErrorText())) << GetErrorText();
}

}  // namespace

// Runs both translation launchers through the same three outcomes: a null argument, a cancel, and
// an OK after a change.
TEST(VeskUiUtilsTest, TranslationLaunchersKeepTheLauncherContract)
{
    TRANSLATION_DATA data;
    data.table.languages = {"de"};
    // "Hello" starts with one empty translation, for the single language "de". The OK below has to
    // replace exactly that string.
    data.table.items["Hello"] = {{""}, 1, 0};
    SetDefaultTranslationFilters(data.filters);

    SetErrorText("stale");
    EXPECT_FALSE(EditTranslations(nullptr, nullptr));
    EXPECT_NE(GetErrorText().find("Invalid arguments passed"), std::string::npos);
    EXPECT_FALSE(EditTranslationFilters(nullptr, nullptr));
    EXPECT_NE(GetErrorText().find("Invalid arguments passed"), std::string::npos);

    // Cancel without a change; then OK after one, with the import's file chooser in place.
    WhenModalDialogShown<CTranslationDialog>([](CTranslationDialog* dialog) { dialog->reject(); });
    SetErrorText("stale");
    EXPECT_FALSE(EditTranslations(nullptr, &data));
    // The planted "stale" must be gone, which sets a cancel apart from the null argument above.
    EXPECT_FALSE(HasErrorText());
    WhenModalDialogShown<CTranslationDialog>([](CTranslationDialog* dialog) {
        // The import's file chooser is a function the launcher supplies to the dialog, so it can
        // be checked only from inside a dialog opened this way.
        EXPECT_TRUE(dialog->GetGridPane()->GetImportDialogs().chooseFile != nullptr);
        EXPECT_EQ(dialog->GetGridPane()->GetGrid()->SetCellTranslation(1, 2, "Hallo"), 1);
        dialog->GetLocalizedPane()->GetOkButton()->click();
    });
    EXPECT_TRUE(EditTranslations(nullptr, &data));
    // The edit was made in the dialog's grid; this shows that OK carried it into the caller's
    // data.
    EXPECT_EQ(data.table.items["Hello"].localizedStrings, std::vector<std::string>{"Hallo"});

    WhenModalDialogShown<CEditTranslationFilterDialog>(
        [](CEditTranslationFilterDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(EditTranslationFilters(nullptr, &data.filters));
    EXPECT_FALSE(HasErrorText());
    // OK after a change (an unchanged OK keeps the filters as they were).
    WhenModalDialogShown<CEditTranslationFilterDialog>([](CEditTranslationFilterDialog* dialog) {
        dialog->GetTargetPathsBox()->setChecked(true);
        dialog->GetOkButton()->click();
    });
    EXPECT_TRUE(EditTranslationFilters(nullptr, &data.filters));
    // The ticked box has reached the caller's filters.
    EXPECT_EQ(data.filters.translateResourceTargets, 1);
    ASSERT_EQ(data.filters.contentInclude.size(), 2U);
    EXPECT_EQ(data.filters.contentInclude[1].attributeName, "KXCDATA");
}

// Calls the launchers with a missing element or output. No dialog handler is installed, so a
// launcher that opened its dialog instead of refusing would leave the test waiting.
TEST(VeskUiUtilsTest, ContentPickersRefuseMissingElements)
{
    CXmlNode xml;
    ASSERT_EQ(XmlCreateDocument(xml), 1);
    ASSERT_TRUE(xml.LoadXml("<kx:content xmlns:kx='urn:x'><news/></kx:content>"));
    const CVeskElementPtr root(new CVeskElement(xml.GetDocumentElement()));
    // A null pointer, used wherever a case lacks an element.
    const CVeskElementPtr none;
    CVeskElementPtr element;
    std::string value = "before";
    constexpr ContentValueKind kText = ContentValueKind::ElementText;
    struct Case {
        const char* name;
        // The launchers differ in their parameters, so each case wraps its call in a function
        // without any.
        std::function<bool()> launch;
    };
    const Case cases[] = {
        {"element, no root", [&] { return BrowseContentElement(nullptr, none, &element); }},
        {"element, no out", [&] { return BrowseContentElement(nullptr, root, nullptr); }},
        {"value, no root",
         [&] { return BrowseContentValueAbsolute(nullptr, none, kText, &value); }},
        {"children, no root", [&] { return BrowseContentChildrenAbsolute(nullptr, none, &value); }},
        {"relative value, no layout element",
         [&] { return BrowseContentValueRelative(nullptr, root, none, kText, &value); }},
        {"relative children, no root",
         [&] { return BrowseContentChildrenRelative(nullptr, none, root, &value); }},
        {"relative children, no out",
         [&] { return BrowseContentChildrenRelative(nullptr, root, root, nullptr); }},
    };
    for (const Case& c : cases) {
        // The error text has to come from this call and not from the case before.
        ClearErrorText();
        EXPECT_FALSE(c.launch()) << c.name;
        EXPECT_TRUE(IsInvalidArgumentsOfThisModule(GetErrorText())) << c.name << GetErrorText();
    }
    // One check after the loop is enough, because the cases share this string and a write by one
    // of them would remain visible.
    EXPECT_EQ(value, "before");
}

namespace {

// A content, and a layout whose list repeats the content's items (each part in a document of
// its own, as the pages hold them).
const std::string kPickerContent =
    "<kx:content " + std::string(kProgramNamespaceDeclarations) +
    " id='content'><news id='n1' title='News'><item id='i1' a='1'>one</item>"
    "<item id='i2' b='2'>two<extra id='x'/></item></news></kx:content>";
// The text t1 lies inside the list l1, which repeats the items, so a relative pick for t1 starts
// at an item. The body b1 lies outside the list and has no such element.
const std::string kPickerLayout =
    "<kx:layout " + std::string(kProgramNamespaceDeclarations) +
    " id='layout'><kx:page id='p1'><kx:body id='b1'>"
    "<kx:list id='l1' src='=//item'><kx:text id='t1'/></kx:list>"
    "</kx:body></kx:page></kx:layout>";

}  // namespace

TEST(VeskUiUtilsTest, ContentPickersReturnTheReferenceToWhatWasPicked)
{
    const CVeskElementPtr content = WrapText(kPickerContent);
    const CVeskElementPtr layout = WrapText(kPickerLayout);
    const CVeskElementPtr layoutText = layout->FindElementByProperty("id", "t1");
    constexpr ContentValueKind kHasChild = ContentValueKind::HasChild;
    constexpr ContentValueKind kText = ContentValueKind::ElementText;
    constexpr ContentValueKind kItself = ContentValueKind::ThisElement;
    // Names the launcher a case runs. The two for children take no value kind, so the kind in
    // their rows has no effect on the call.
    enum class Picker { Value, Children, RelativeValue, RelativeChildren };
    struct Case {
        const char* name;
        Picker picker;
        ContentValueKind kind;
        const char* label;  // empty: Cancel
        const char* row;
        bool fullPath;
        const char* value;  // "before" when nothing is returned
    };
    // The label selects the tree element and the row selects what to take from it. With full path
    // set, the second item is named by position, //kx:content[1]/news[1]/item[2], although it has
    // an id. Relative picks leave out the item itself: its attribute is "@b", the element below it
    // "extra/text()", and its children "=*".
    const Case cases[] = {
        {"by id, the element itself", Picker::Value, kItself, "<news> ", "", false,
         "kx:element ('n1')"},
        {"by id, has child", Picker::Value, kHasChild, "<news> ", "", false,
         "kx:element ('n1')/node()"},
        {"by id, an attribute", Picker::Value, kHasChild, "<news> ", "title", false,
         "kx:element ('n1')/@title"},
        {"by id, the first row", Picker::Value, kText, "<news> ", "Element text", false,
         "kx:element ('n1')/text()"},
        {"by full path", Picker::Value, kText, "<item> two", "", true,
         "//kx:content[1]/news[1]/item[2]/text()"},
        {"children by id, one type", Picker::Children, kItself, "<news> ", "item", false,
         "=kx:element ('n1')/item"},
        {"children by full path, all", Picker::Children, kItself, "<news> ", "All children", true,
         "=//kx:content[1]/news[1]/*"},
        {"relative, an attribute of the second item", Picker::RelativeValue, kText, "<item> ",
         "b", false, "@b"},
        {"relative, below the iterated element", Picker::RelativeValue, kText, "<extra> ", "",
         false, "extra/text()"},
        {"relative children of the iterated element", Picker::RelativeChildren, kItself,
         "<item> ", "", false, "=*"},
        {"relative children, one type", Picker::RelativeChildren, kItself, "<item> ", "extra",
         false, "=extra"},
        {"Cancel", Picker::Value, kText, "", "", false, "before"},
        {"Cancel, relative", Picker::RelativeChildren, kText, "", "", false, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets up the pick before the launcher is called, since the launcher blocks until its
        // dialog is closed.
        PickInContentBrowser(c.label, c.row, c.fullPath);
        SetErrorText("an earlier failure");
        std::string value = "before";
        bool answer = false;
        switch (c.picker) {
        case Picker::Value:
            answer = BrowseContentValueAbsolute(nullptr, content, c.kind, &value);
            break;
        case Picker::Children:
            answer = BrowseContentChildrenAbsolute(nullptr, content, &value);
            break;
        case Picker::RelativeValue:
            answer = BrowseContentValueRelative(nullptr, content, layoutText, c.kind, &value);
            break;
        case Picker::RelativeChildren:
            answer = BrowseContentChildrenRelative(nullptr, content, layoutText, &value);
            break;
        }
        // The expected answer is derived from the value: "before" means that nothing was returned
        // and the call gave false.
        EXPECT_EQ(answer, std::string(c.value) != "before");
        EXPECT_EQ(value, c.value);
        // Holds after a cancel as after a pick: the planted error is cleared in both.
        EXPECT_FALSE(HasErrorText()) << GetErrorText();
    }

    // A layout element outside any container: the path function's reason comes back.
    const CVeskElementPtr body = layout->FindElementByProperty("id", "b1");
    std::string value = "before";
    ClearErrorText();
    // There is no iterated element to be relative to, so the call fails without a pick being set
    // up, and the output keeps its value.
    EXPECT_FALSE(BrowseContentValueRelative(nullptr, content, body, kText, &value));
    EXPECT_EQ(value, "before");
}

TEST(VeskUiUtilsTest, TheElementPickerReturnsTheOnePickedElement)
{
    const CVeskElementPtr content = WrapText(kPickerContent);
    CVeskElementPtr picked;
    WhenModalDialogShown<CBrowseContentDialog>([](CBrowseContentDialog* dialog) {
        CVeskElementsTreeCtrl* tree = dialog->GetTree();
        // The news element is the first top-level row. Its children must be expanded before they
        // have a label that can be clicked.
        tree->Expand(tree->topLevelItem(0), CTreeCtrlEx::kExpand);
        // Child 1 is the second item, counted from zero, hence the id "i2" expected below.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->GetLabelRect(tree->topLevelItem(0)->child(1)).center());
        QTest::mouseClick(dialog->GetOkButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(BrowseContentElement(nullptr, content, &picked));
    ASSERT_NE(picked.Get(), nullptr);
    EXPECT_EQ(picked->GetProperty("id"), "i2");

    WhenModalDialogShown<CBrowseContentDialog>(
        [](CBrowseContentDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    // Planted so that the cancel has something to clear.
    SetErrorText("an earlier failure");
    CVeskElementPtr none;
    EXPECT_FALSE(BrowseContentElement(nullptr, content, &none));
    // A cancel leaves the output as it was, here a null element.
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_FALSE(HasErrorText());
}
