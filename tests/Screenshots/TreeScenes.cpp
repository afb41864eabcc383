// Scenes of the element tree: a real content document with its labels cut, and a drag of
// several selected items with the insertion mark showing where they would land.
#include <QTest>
#include <QVBoxLayout>

#include <vector>

#include "Components/Trees/VeskElementsTreeCtrl.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/Model/VeskDocumentElement.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Xml/Xml.h"

namespace {

// The scenes pick elements by tag and index, so the order here matters: the first "para" is the
// one about apples, and "item" 0 and 1 are the August and September entries. "title" and "img"
// occur once each.
constexpr const char* kOrchardContent =
    "<kx:content xmlns:kx='urn:x'>"
    "<page>Home<title>Welcome to the orchard on the hill</title>"
    "<para>Apples, pears and plums from our own trees.\nOpen on Saturdays.</para>"
    "<img src='apples.jpg'/></page>"
    "<page>Harvest calendar<list><item>August: early apples</item>"
    "<item>September: pears and late plums for jam</item><item>October</item></list></page>"
    "<page>Contact<para>Orchard Lane 4</para></page>"
    "</kx:content>";

// Calls Attach() for the element first and then for each child in turn, down to the leaves. It
// covers the elements present at the time of the call, so the document needs its root node before
// this runs.
void AttachToSubtree(CVeskElementsTreeCtrl* tree, const CVeskElementPtr& element)
{
    element->Attach(tree);
    std::vector<CVeskElementPtr> children;
    element->GetChildren(&children);
    for (const CVeskElementPtr& child : children)
        AttachToSubtree(tree, child);
}

// The tree wired to a document and its selection as a content page wires them.
struct TreeScene : QWidget {
    // Declared before the document built on it, so it is destroyed after it.
    CXmlNode xml;
    CVeskElementPtr document{new CVeskDocumentElement};
    CSharedPointer<CVeskSelection> selection{new CVeskSelection};
    // A plain pointer because Qt owns the tree: addWidget() makes this widget its parent, and the
    // QWidget base deletes it after the members have been destroyed.
    CVeskElementsTreeCtrl* tree = new CVeskElementsTreeCtrl;

    explicit TreeScene(QSize size)
    {
        (void)XmlCreateDocument(xml);
        (void)xml.LoadXml(kOrchardContent);
        // The XML has to be loaded by now, as the document takes its root from it. Selection and
        // attachments follow, and the rows are filled last.
        static_cast<CVeskDocumentElement*>(document.Get())->AttachRootNode(xml.GetDocumentElement());
        tree->Create(QRect(QPoint(0, 0), size), this, 1);
        tree->SetSelection(selection);
        selection->SetSource(document, tree);
        AttachToSubtree(tree, document);
        tree->EnableDragDrop(true);
        tree->ShowChildrenOf(document, true);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(tree);
        // The scene shows itself and waits, though the program shows it again later, because the
        // scenes send mouse events to label positions before they return the widget.
        resize(size);
        show();
        (void)QTest::qWaitForWindowExposed(this);
    }
    // Goes from tag to element to tree row by way of the element's id. An index beyond the matches
    // throws std::out_of_range.
    QTreeWidgetItem* Item(const char* tag, int index = 0)
    {
        std::vector<CVeskElementPtr> found;
        document->FindElementsByName(tag, &found);
        return tree->FindItemByData(static_cast<quint32>(found.at(index)->GetId()));
    }
    QPoint On(QTreeWidgetItem* item) { return tree->GetLabelRect(item).center(); }
};

// The size is given twice and must agree: the program resizes to the first, while the clicks are
// placed in a layout of the second.
const bool elementTree = RegisterScreenshotScene({"element-tree", {360, 280}, [] {
    auto scene = std::make_unique<TreeScene>(QSize(360, 280));
    QTest::mouseClick(scene->tree->viewport(), Qt::LeftButton, {}, scene->On(scene->Item("para")));
    return scene;
}});

const bool treeMultiselect = RegisterScreenshotScene({"tree-multiselect", {360, 280}, [] {
    auto scene = std::make_unique<TreeScene>(QSize(360, 280));
    QWidget* port = scene->tree->viewport();
    // A plain click starts the selection, Shift extends it to the second item and Control adds the
    // title, which lies in another page.
    QTest::mouseClick(port, Qt::LeftButton, {}, scene->On(scene->Item("item", 0)));
    QTest::mouseClick(port, Qt::LeftButton, Qt::ShiftModifier, scene->On(scene->Item("item", 1)));
    QTest::mouseClick(port, Qt::LeftButton, Qt::ControlModifier, scene->On(scene->Item("title")));
    // Dragged from the first item to the upper third of the image's row: before it.
    const QPoint from = scene->On(scene->Item("item", 0));
    const QRect target = scene->tree->GetLabelRect(scene->Item("img"));
    // The button is never released, so the picture is taken in mid-drag with the mark still
    // showing. The first move covers 12 pixels, more than Qt's default drag distance of 10, and
    // the second goes to the target row.
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    QTest::mouseMove(port, from + QPoint(12, 0));
    QTest::mouseMove(port, QPoint(target.left() + 10, target.top() + 2));
    return scene;
}});

} // namespace
