/*
 * Drives the content browsing dialogs with simulated clicks and checks what their tree and list
 * offer and which element and name reach the caller. CBrowseContentExDialog reports through
 * pointers to variables that ExStage owns, while CBrowseContentDialog is asked for its selection.
 * The helpers go from an id to an element, from the element to its tree item, and from there to a
 * click on the visible label. Clicks need real geometry, so a dialog is shown and exposed before
 * it is clicked. The last test only checks which help page each dialog asks for.
 */
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Components/Dialogs/HelpRequest.h"
#include "Content/Dialogs/BrowseContentDialog.h"
#include "Content/Dialogs/BrowseContentExDialog.h"
#include "Content/Dialogs/ContentSourceDialog.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "Content/Dialogs/FindElementDialog.h"
#include "Shared/Selection/VeskElementFinder.h"
#include "Shared/Model/VeskElementTestSupport.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"

namespace {

// The two entry elements share a name but differ in attributes and children, which merging needs.
// The first also holds a, A and a second a, to show where case and repeats count, and deep exists
// only under the second.
constexpr const char* kContent =
    "<kx:content xmlns:kx='urn:x' id='content'>"
    "<news id='n1' title='News'>"
    "<entry id='e1' a='1' c='first'><a id='x1'/><b id='x2'/><A id='x3'/><a id='x4'/><c id='x5'/>"
    "</entry>"
    "<entry id='e2' b='2' c='second'><c id='x6'><deep id='x7'/></c><extra id='x8'/></entry>"
    "<alpha id='al'/>"
    "</news>"
    "</kx:content>";

// The element of that id among the offered elements and their subtrees.
CVeskElementPtr Find(const std::vector<CVeskElementPtr>& roots, const std::string& id)
{
    for (const CVeskElementPtr& root : roots) {
        if (root->GetProperty("id") == id)
            return root;
        if (CVeskElementPtr found = root->FindElementByProperty("id", id); found.Get() != nullptr)
            return found;
    }
    // ADD_FAILURE is used because the ASSERT macros return without a value and so cannot stand in
    // a function that returns one.
    ADD_FAILURE() << "no element " << id;
    return {};
}

QTreeWidgetItem* ItemOf(CVeskElementsTreeCtrl* tree, const CVeskElementPtr& element)
{
    // The tree items carry the element's id as their data, so the lookup works only for elements
    // of the tree's own content, not for equal ones elsewhere.
    QTreeWidgetItem* item = tree->FindItemByData(static_cast<quint32>(element->GetId()));
    EXPECT_NE(item, nullptr);
    return item;
}

// Opens the item's ancestors and clicks its label, as a user picks an element.
void ClickElement(CVeskElementsTreeCtrl* tree, const CVeskElementPtr& element)
{
    QTreeWidgetItem* item = ItemOf(tree, element);
    if (item == nullptr)
        return;
    // An item under a collapsed parent has no place on screen, so each ancestor up to the top
    // level has to be open before the click.
    for (QTreeWidgetItem* parent = item->parent(); parent != nullptr; parent = parent->parent())
        tree->Expand(parent, CTreeCtrlEx::kExpand);
    // Scrolling comes after expanding, which moves the rows, and before the label's rectangle is
    // read, since that is in viewport coordinates.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->GetLabelRect(item).center());
}

void ClickRow(QListWidget* list, const QString& text)
{
    // Demands exactly one match, so a missing or doubled row fails here. The assertion leaves only
    // this helper; the calling test goes on.
    const QList<QListWidgetItem*> rows = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(rows.front()).center());
}

std::string Rows(QListWidget* list)
{
    std::string text;
    for (int row = 0; row < list->count(); ++row)
        text += (row == 0 ? "" : ", ") + list->item(row)->text().toStdString();
    return text;
}

// The labels of an item's children, or of the top-level items.
std::string ChildLabels(CVeskElementsTreeCtrl* tree, QTreeWidgetItem* parent = nullptr)
{
    // Qt keeps the top-level items as children of an invisible root, so one loop serves both
    // cases.
    if (parent == nullptr)
        parent = tree->invisibleRootItem();
    std::string text;
    for (int row = 0; row < parent->childCount(); ++row)
        text += (row == 0 ? "" : ", ") + parent->child(row)->text(0).toStdString();
    return text;
}

// A browse dialog over offered elements, shown as the launchers show it.
struct ExStage {
    CVeskElementPtr root = WrapText(kContent);
    std::vector<CVeskElementPtr> offered;
    CVeskElementPtr picked;
    // Starts with a text no row has, so an empty name seen later must have been written by the
    // dialog.
    std::string name = "before";
    // Declared last and so destroyed first, while the variables it was given pointers to still
    // exist.
    std::unique_ptr<CBrowseContentExDialog> dialog;

    ExStage(std::vector<std::string> ids, bool children, bool merge, bool showStorage,
            ContentValueKind kind = ContentValueKind::ElementText)
    {
        for (const std::string& id : ids)
            offered.push_back(Find({root}, id));
        // The children flag picks the template and is also passed on its own, so the two always
        // agree here. The dialog gets the address of the offered list, not a copy, and with
        // merging on it rewrites that list.
        dialog = std::make_unique<CBrowseContentExDialog>(
            nullptr,
            children ? CBrowseContentExDialog::kChildrenTemplateId
                     : CBrowseContentExDialog::kValueTemplateId,
            &offered, kind, merge, children, showStorage, &picked, &name);
        dialog->show();
        // The tree takes the focus and selects its first item as the dialog is shown, and clicks
        // need a laid-out window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    CVeskElementsTreeCtrl* Tree() const { return dialog->GetTree(); }
    QListWidget* List() const { return dialog->GetList(); }
};

TEST(BrowseContentExDialog, SameNamedOfferedElementsShowAsOneWithWhatEachOffers)
{
    ExStage stage({"e1", "e2", "al"}, false, true, false);
    // One item per name, in name order, and the caller's list holds those merged elements.
    EXPECT_EQ(ChildLabels(stage.Tree()), "<alpha> , <entry> ");
    // Three elements went in and two are left: alpha sorts first, so the merged entry is at index
    // 1.
    ASSERT_EQ(stage.offered.size(), 2U);
    EXPECT_EQ(stage.offered[1]->GetTagName(), "entry");
    // Both source entries have news as their parent, while the merged one has none: a pick from a
    // merged list lies outside the content's own tree.
    EXPECT_EQ(stage.offered[1]->GetParent().Get(), nullptr);

    ClickElement(stage.Tree(), stage.offered[1]);
    EXPECT_EQ(stage.picked.Get(), stage.offered[1].Get());
    // The attributes of both, the earlier value winning.
    EXPECT_EQ(Rows(stage.List()), "Element text, id, a, c, b");
    EXPECT_EQ(stage.offered[1]->GetProperty("c"), "first");
    // The children of both, one per name; a child type under only the second one too.
    QTreeWidgetItem* entry = ItemOf(stage.Tree(), stage.offered[1]);
    EXPECT_EQ(ChildLabels(stage.Tree(), entry), "<a> , <b> , <A> , <c> , <extra> ");
    // Merging goes below the first level: e1 has a c without children, and the c of e2 brings deep
    // along, so it is found under the one merged c.
    ClickElement(stage.Tree(), Find(stage.offered, "x7"));
    EXPECT_EQ(stage.picked->GetTagName(), "deep");
    EXPECT_EQ(stage.picked->GetParent()->GetParent().Get(), stage.offered[1].Get());
}

TEST(BrowseContentExDialog, TheListOffersWhatThePickedElementHolds)
{
    struct Case {
        const char* name;
        bool children;
        ContentValueKind kind;
        const char* element;
        const char* rows;
    };
    // For e1 the children a, b, A, a, c give the rows a, b, c, as names differing only in case
    // count once. The merged tree, in contrast, keeps a and A apart. When children are listed the
    // first row is for all of them; otherwise its label follows the value kind.
    const Case cases[] = {
        {"children once each, ignoring case", true, ContentValueKind::ThisElement, "e1",
         "All children, a, b, c"},
        {"no children", true, ContentValueKind::ThisElement, "al", "All children"},
        {"has child", false, ContentValueKind::HasChild, "n1", "Has child, id, title"},
        {"this element", false, ContentValueKind::ThisElement, "x1", "This element, id"},
    };
    for (const Case& c : cases) {
        // Offers the whole content unmerged, so the elements keep their ids and can be looked up
        // by them.
        ExStage stage({"content"}, c.children, false, true, c.kind);
        ClickElement(stage.Tree(), Find(stage.offered, c.element));
        EXPECT_EQ(Rows(stage.List()), c.rows) << c.name;
    }
}

TEST(BrowseContentExDialog, OkAndThePickedNameFollowTheUser)
{
    // Before the tree takes the focus nothing is picked and OK is disabled; the tree then
    // selects its first item, as it shows it.
    std::vector<CVeskElementPtr> offered{WrapText(kContent)};
    CVeskElementPtr picked;
    std::string name;
    const CBrowseContentExDialog unshown(nullptr, CBrowseContentExDialog::kValueTemplateId,
                                         &offered, ContentValueKind::ElementText, false, false,
                                         true, &picked, &name);
    EXPECT_FALSE(unshown.GetOkButton()->isEnabled());
    EXPECT_EQ(picked.Get(), nullptr);

    ExStage stage({"content"}, false, false, true);
    // No click has happened yet: showing the dialog was enough to pick the first offered element
    // and enable OK.
    EXPECT_EQ(stage.picked.Get(), stage.offered[0].Get());
    EXPECT_TRUE(stage.dialog->GetOkButton()->isEnabled());
    EXPECT_EQ(stage.dialog->GetStorageChoice(), 0);

    ClickElement(stage.Tree(), Find(stage.offered, "n1"));
    EXPECT_TRUE(stage.dialog->GetOkButton()->isEnabled());
    EXPECT_EQ(stage.picked->GetProperty("id"), "n1");
    // Picking an element resets the name from its starting text to empty, even though no row was
    // clicked.
    EXPECT_EQ(stage.name, "");
    ClickRow(stage.List(), "title");
    EXPECT_EQ(stage.name, "title");
    ClickRow(stage.List(), "Element text");
    // The row for the element's text is reported as an empty name, the same as no row at all, so
    // the name alone does not tell the two apart.
    EXPECT_EQ(stage.name, "");
    ClickRow(stage.List(), "title");
    // Another element empties the choice of a row.
    ClickElement(stage.Tree(), Find(stage.offered, "e1"));
    EXPECT_EQ(stage.name, "");
    EXPECT_EQ(Rows(stage.List()), "Element text, id, a, c");

    // The choice was 0 when the dialog opened and becomes 1 once the path button is clicked.
    QTest::mouseClick(stage.dialog->GetPathRadio(), Qt::LeftButton);
    EXPECT_EQ(stage.dialog->GetStorageChoice(), 1);
}

TEST(BrowseContentExDialog, WithoutTheStorageChoiceTheDialogIsShorter)
{
    ExStage shown({"content"}, true, false, true);
    ExStage hidden({"n1"}, true, true, false);
    EXPECT_TRUE(shown.dialog->GetIdRadio()->isVisible());
    EXPECT_FALSE(hidden.dialog->GetIdRadio()->isVisible());
    EXPECT_FALSE(hidden.dialog->GetPathRadio()->isVisible());
    EXPECT_FALSE(hidden.dialog->GetStorageLabel()->isVisible());
    // The whole difference in height must come from the storage choice; the other settings in
    // which the two stages differ must not change it.
    EXPECT_EQ(shown.dialog->height() - hidden.dialog->height(),
              CBrowseContentExDialog::kStorageChoiceHeight);
    for (const ExStage* stage : {&shown, &hidden}) {
        const QPushButton* ok = stage->dialog->GetOkButton();
        // Measures the gap under OK, so hiding the choice may not leave an empty strip at the
        // bottom, and Help has to stay level with OK.
        const int below = stage->dialog->height() - ok->geometry().bottom();
        EXPECT_LT(below, 25) << stage->dialog->height();
        EXPECT_EQ(stage->dialog->GetHelpButton()->geometry().top(), ok->geometry().top());
    }
}

TEST(BrowseContentExDialog, ANullOfferedElementIsRefused)
{
    // The null comes second, so a check of the first element alone would not be enough.
    std::vector<CVeskElementPtr> offered{WrapText(kContent), CVeskElementPtr()};
    CVeskElementPtr picked;
    std::string name;
    EXPECT_THROW(CBrowseContentExDialog(nullptr, CBrowseContentExDialog::kValueTemplateId,
                                        &offered, ContentValueKind::ThisElement, false, false,
                                        true, &picked, &name),
                 CVeskException);
}

TEST(BrowseContentDialog, OneElementBelowTheRootIsPicked)
{
    const CVeskElementPtr root = WrapText(kContent);
    CBrowseContentDialog dialog(root);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    CVeskElementsTreeCtrl* tree = dialog.GetTree();
    // The root's children, collapsed.
    EXPECT_EQ(ChildLabels(tree), "<news> ");
    // The item starts closed, so the click on x6 below has to open news, entry e2 and then reach
    // c.
    EXPECT_FALSE(tree->IsItemExpanded(tree->topLevelItem(0)));
    ClickElement(tree, Find({root}, "x6"));
    EXPECT_TRUE(dialog.GetOkButton()->isEnabled());
    ASSERT_EQ(dialog.GetSelection()->GetCount(), 1);
    EXPECT_EQ((*dialog.GetSelection()->Begin())->GetProperty("id"), "x6");
    // A second click replaces the earlier pick instead of adding to it, so the count stays at one.
    ClickElement(tree, Find({root}, "al"));
    ASSERT_EQ(dialog.GetSelection()->GetCount(), 1);
    EXPECT_EQ((*dialog.GetSelection()->Begin())->GetProperty("id"), "al");
}

TEST(ContentDialogs, HelpAsksForTheDialogsOwnPage)
{
    const CVeskElementPtr root = WrapText(kContent);
    std::vector<CVeskElementPtr> offered{root};
    CVeskElementPtr picked;
    std::string name;
    CSharedPointer<CVeskSelection> selection(new CVeskSelection);
    CVeskElementFinder finder;
    finder.SetScope(root, false, selection);
    std::vector<unsigned> asked;
    // The handler is shared by all dialogs and writes into a local variable by reference, so it is
    // taken out again at the end of the test.
    SetHelpRequestHandler([&](unsigned contextId) { asked.push_back(contextId); });
    const auto exDialog = [&](unsigned templateId) {
        return std::make_unique<CBrowseContentExDialog>(
            nullptr, templateId, &offered, ContentValueKind::ThisElement, false,
            templateId == CBrowseContentExDialog::kChildrenTemplateId, true, &picked, &name);
    };
    // The ids are written as numbers, not taken from the dialogs' constants, so a changed constant
    // fails the test. The source dialog, for example, must ask for kDialogHelpIdBase + 145.
    struct Case {
        std::unique_ptr<QDialog> dialog;
        unsigned templateId;
    };
    Case cases[] = {
        {std::make_unique<CContentSourceDialog>(), 145},
        {std::make_unique<CFindElementDialog>(&finder), 168},
        {std::make_unique<CBrowseContentDialog>(root), 159},
        {exDialog(CBrowseContentExDialog::kValueTemplateId), 173},
        {exDialog(CBrowseContentExDialog::kChildrenTemplateId), 218},
    };
    for (Case& c : cases) {
        // Emptied for each dialog, so the comparison below also fails when a dialog asks twice or
        // not at all.
        asked.clear();
        QPushButton* help = nullptr;
        // The cases share only the QDialog type, so the button is found by its text, in which the
        // ampersand marks the shortcut key.
        for (QPushButton* button : c.dialog->findChildren<QPushButton*>())
            if (button->text() == "&Help")
                help = button;
        ASSERT_NE(help, nullptr) << c.templateId;
        // A programmatic click works on a hidden dialog, so none of them has to be shown.
        help->click();
        EXPECT_EQ(asked, std::vector<unsigned>{kDialogHelpIdBase + c.templateId});
    }
    SetHelpRequestHandler({});
}

}  // namespace
