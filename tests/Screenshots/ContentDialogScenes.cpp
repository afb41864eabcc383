// Scenes of the content dialogs over a small club site's content: the source of the whole
// content and of one element, the find dialog, and the four forms of the browse dialogs.
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <string>
#include <vector>

#include "Components/Editor/XmlEditorCtrl.h"
#include "Content/Dialogs/BrowseContentDialog.h"
#include "Content/Dialogs/BrowseContentExDialog.h"
#include "Content/Dialogs/ContentSourceDialog.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "Content/Dialogs/FindElementDialog.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskElementFinder.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Xml/Xml.h"

namespace {

// Builds content dialogs over element trees parsed from one XML string and hands each to the
// screenshot program as a named scene. Registration happens during static initialisation; a dialog
// is built only when its lambda is called. Scenes pick elements by their id attribute, so the ids
// written in this string and the ones the scenes pass must agree. The trees are kept in statics,
// or in holders owned by a static vector, so they outlive the dialogs that refer to them.
const std::string kClubContent =
    "<kx:content " + std::string(kProgramNamespaceDeclarations) +
    " id='content'>"
    "<news id='news' title='Club news'>"
    "<item id='item1' date='2026-05-01' author='Ann'>Spring cleaning on Saturday</item>"
    "<item id='item2' date='2026-06-12'>Summer regatta results"
    "<photo id='photo1' src='regatta.jpg' alt='Boats at the start'/></item>"
    "</news>"
    "<members id='members'><member id='m1' name='Ann'/><member id='m2' name='Ben'/>"
    "<member id='m3' name='Cleo'/></members>"
    "<about id='about'>Founded in 1952 by six friends with two dinghies.</about>"
    "</kx:content>";

// Each call parses the text anew, so callers get separate trees and a change in one scene's tree
// does not reach another's.
CVeskElementPtr ClubContent()
{
    CXmlNode xml;
    (void)XmlCreateDocument(xml);
    (void)xml.LoadXml(kClubContent);
    return CVeskElementPtr(new CVeskElement(xml.GetDocumentElement()));
}

// The root is tested before the search, so "content" gives the root itself whether or not
// FindElementByProperty looks at its starting element.
CVeskElementPtr Find(const CVeskElementPtr& root, const char* id)
{
    return root->GetProperty("id") == id ? root : root->FindElementByProperty("id", id);
}

// Makes the element's item the selected one, its ancestors opened, as a click would.
void SelectInTree(CVeskElementsTreeCtrl* tree, const CVeskElementPtr& element)
{
    // The tree is searched by the element's numeric GetId(), not by the id attribute that Find()
    // compares.
    QTreeWidgetItem* item = tree->FindItemByData(static_cast<quint32>(element->GetId()));
    // An element without an item leaves the current selection as it was.
    if (item == nullptr)
        return;
    // The walk starts at the parent, so the item itself is not expanded: for "item2" it opens
    // "news" and then the content root.
    for (QTreeWidgetItem* up = item->parent(); up != nullptr; up = up->parent())
        tree->Expand(up, CTreeCtrlEx::kExpand);
    tree->setCurrentItem(item);
}

void SelectRow(QListWidget* list, const char* text)
{
    // Only a row whose whole text matches counts, so "member" does not pick a row named "members".
    // Of several matches the first is taken, and with none the list stays unchanged.
    const QList<QListWidgetItem*> rows = list->findItems(text, Qt::MatchExactly);
    if (!rows.isEmpty())
        list->setCurrentItem(rows.front());
}

std::unique_ptr<QWidget> SourceScene(const char* id)
{
    // Parsed at the first call and then shared by both source scenes.
    static const CVeskElementPtr content = ClubContent();
    auto dialog = std::make_unique<CContentSourceDialog>();
    // A null id stands for the whole content; "item2" shows that element with its photo child.
    dialog->GetEditor()->SetElement(id == nullptr ? content : Find(content, id));
    return dialog;
}

const bool contentSource = RegisterScreenshotScene(
    {"content-source-dialog", {620, 400}, [] { return SourceScene(nullptr); }});
const bool elementSource = RegisterScreenshotScene(
    {"content-element-source-dialog", {620, 400}, [] { return SourceScene("item2"); }});

const bool find = RegisterScreenshotScene({"content-find-dialog", {400, 130}, [] {
    static const CVeskElementPtr content = ClubContent();
    // Static because the dialog is given the finder's address and is returned from the lambda.
    static CVeskElementFinder finder;
    finder.SetScope(content, false, CSharedPointer<CVeskSelection>(new CVeskSelection));
    auto dialog = std::make_unique<CFindElementDialog>(&finder);
    dialog->GetTextField()->setText("regatta");
    return dialog;
}});

const bool browse = RegisterScreenshotScene({"content-browse-dialog", {320, 380}, [] {
    static const CVeskElementPtr content = ClubContent();
    auto dialog = std::make_unique<CBrowseContentDialog>(content);
    SelectInTree(dialog->GetTree(), Find(content, "item2"));
    return dialog;
}});

// What a browse dialog writes to while it runs, kept for the picture's lifetime.
struct BrowseHolders {
    // Initialised with a tree of its own, so the elements in offered and picked belong to this
    // scene alone.
    CVeskElementPtr content = ClubContent();
    std::vector<CVeskElementPtr> offered;
    CVeskElementPtr picked;
    std::string name;
};

// Opens the extended browse dialog with the tree item for pick and the list row named row
// selected. With relative set, pick is not used and may be null, because the first offered element
// is selected instead.
std::unique_ptr<QWidget> BrowseExScene(unsigned templateId, std::vector<const char*> offeredIds,
                                       bool relative, const char* pick, const char* row)
{
    static std::vector<std::unique_ptr<BrowseHolders>> kept;
    // The vector holds pointers, so when it grows the BrowseHolders stay where they are and the
    // addresses given to earlier dialogs remain valid.
    kept.push_back(std::make_unique<BrowseHolders>());
    BrowseHolders& holders = *kept.back();
    for (const char* id : offeredIds)
        holders.offered.push_back(Find(holders.content, id));
    // The dialog gets the addresses of offered, picked and name, which is why they live in the
    // kept holders and not in local variables.
    auto dialog = std::make_unique<CBrowseContentExDialog>(
        nullptr, templateId, &holders.offered, ContentValueKind::ElementText, relative,
        templateId == CBrowseContentExDialog::kChildrenTemplateId, !relative, &holders.picked,
        &holders.name);
    // Relative: the merged element of the offered ones.
    CVeskElementPtr picked = relative ? holders.offered.front() : Find(holders.content, pick);
    SelectInTree(dialog->GetTree(), picked);
    SelectRow(dialog->GetList(), row);
    return dialog;
}

const bool browseValue = RegisterScreenshotScene({"content-browse-value-dialog", {600, 470}, [] {
    return BrowseExScene(CBrowseContentExDialog::kValueTemplateId, {"content"}, false, "item1",
                         "date");
}});
const bool browseChildren =
    RegisterScreenshotScene({"content-browse-children-dialog", {600, 470}, [] {
        return BrowseExScene(CBrowseContentExDialog::kChildrenTemplateId, {"content"}, false,
                             "members", "member");
    }});
// Two elements are offered here: both have a date, but only "item1" has the author attribute that
// is selected in the list.
const bool browseRelative =
    RegisterScreenshotScene({"content-browse-relative-dialog", {600, 400}, [] {
        return BrowseExScene(CBrowseContentExDialog::kValueTemplateId, {"item1", "item2"}, true,
                             nullptr, "author");
    }});

}  // namespace
