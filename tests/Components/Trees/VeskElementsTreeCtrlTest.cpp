/*
 * Tests the element tree together with a real document and selection, in both directions. Changes
 * to elements must show up as items, clicks must reach the selection as one batch, and a selection
 * made elsewhere must mark and reveal its item without an echo. ElementTreeStage wires document,
 * selection and tree together, while TreeLog records the tree's notifications as text. DragStage
 * builds on it with a long, collapsed document, and its tests call the drag timer's handler
 * themselves instead of waiting.
 */
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Components/Trees/VeskElementsTreeCtrl.h"
#include "Components/Trees/VeskElementsTreeRecords.h"
#include "Shared/Model/VeskDocumentElement.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionRecords.h"
#include "Shared/Xml/Xml.h"

namespace {

// Writes the tree's notifications as "<code>" or "<code> <tag>", and counts what the selection
// sends back into the tree.
class TreeLog : public CObserver {
public:
    // Keeps a reference to the root, so ids can be turned into tags for as long as the log exists.
    explicit TreeLog(CVeskElementPtr root) : m_root(std::move(root)) {}
    // A drop is written as 6, kind, mode and target tag, so "6 1 0 b" is a copy placed after b.
    // Other records give their code, plus a tag when they carry an element id other than -1.
    void Update(NotificationRecord* record) override
    {
        if (const auto* drop = dynamic_cast<TreeDropRecord*>(record)) {
            lines.push_back("6 " + std::to_string(drop->kind) + " " + std::to_string(drop->mode) +
                            " " + Tag(drop->targetId));
            return;
        }
        const auto* id = dynamic_cast<ElementIdRecord*>(record);
        std::string line = std::to_string(record->code);
        if (id != nullptr && id->elementId != -1)
            line += " " + Tag(id->elementId);
        lines.push_back(line);
    }
    // An id that is not found below the root is written as its number, so a notification about a
    // removed element can still be logged.
    std::string Tag(int id)
    {
        const CVeskElementPtr element = m_root->FindElementById(id);
        return element.Get() != nullptr ? element->GetTagName() : std::to_string(id);
    }
    // Items of one code in a row are sorted: their order within a change carries no meaning.
    std::string Text() const
    {
        // Works on a copy, so lines keeps the order of arrival. A run is a stretch whose first two
        // characters agree: "0 p, 0 em" becomes "0 em, 0 p", while a "4" or "5" between runs keeps
        // them apart. The first line of a run matches itself, so the loop moves on each time.
        std::vector<std::string> sorted = lines;
        for (auto run = sorted.begin(); run != sorted.end();) {
            auto end = std::find_if(run, sorted.end(), [&](const std::string& line) {
                return line.substr(0, 2) != run->substr(0, 2);
            });
            std::sort(run, end);
            run = end;
        }
        std::string text;
        for (const std::string& line : sorted)
            text += (text.empty() ? "" : ", ") + line;
        return text;
    }
    std::vector<std::string> lines;

private:
    CVeskElementPtr m_root;
};

class CountingObserver : public CObserver {
public:
    // Counts changes, not elements: a click that adds two elements must still raise the count by
    // one.
    void Update(NotificationRecord* record) override
    {
        if (record->code == kSelectionChanged)
            ++changes;
    }
    int changes = 0;
};

// Counts the selection's notices that reach the tree; relabels on a text change when asked.
class TestTree : public CVeskElementsTreeCtrl {
public:
    // The sender decides the count, and the record goes on to the base class either way, so
    // counting doesn't alter how the tree behaves.
    void Update(NotificationRecord* record) override
    {
        if (dynamic_cast<CVeskSelection*>(record->sender) != nullptr)
            ++fromSelection;
        CVeskElementsTreeCtrl::Update(record);
    }
    // When switched on, this replaces the base class's choice instead of adding to it: the text
    // property alone then counts as a label.
    bool IsLabelProperty(const std::string& name, CVeskElement* element) override
    {
        return textIsLabel ? name == kTextPropertyName
                           : CVeskElementsTreeCtrl::IsLabelProperty(name, element);
    }
    // Throwing on a chosen tag lets a test break off a fill partway. The element is used before
    // the base class sees it, so it must not be null here.
    QString GetItemText(CVeskElement* element) override
    {
        if (element->GetTagName() == failOnTag)
            VESK_THROW_INTERNAL_ERROR();
        return CVeskElementsTreeCtrl::GetItemText(element);
    }
    int fromSelection = 0;
    bool textIsLabel = false;
    std::string failOnTag;
};

constexpr const char* kContent =
    "<kx:content xmlns:kx='urn:x'>"
    "<home>Home<div><p>first</p><em>second</em></div><aside><b>x</b></aside></home>"
    "<about>About<img/></about>"
    "</kx:content>";

// Each element has its own list of observers, so attaching the tree to the root alone would miss
// changes further down.
void AttachToSubtree(CVeskElementsTreeCtrl* tree, const CVeskElementPtr& element)
{
    element->Attach(tree);
    std::vector<CVeskElementPtr> children;
    element->GetChildren(&children);
    for (const CVeskElementPtr& child : children)
        AttachToSubtree(tree, child);
}

// A real content document shown in a tree bound to its selection, as a page wires them.
struct ElementTreeStage {
    CXmlNode xml;
    CVeskElementPtr document{new CVeskDocumentElement};
    CSharedPointer<CVeskSelection> selection{new CVeskSelection};
    QWidget window;
    TestTree* tree = new TestTree;
    // Must be declared after document, which its initializer reads.
    TreeLog log{document};

    explicit ElementTreeStage(const char* content = kContent, QSize size = {300, 300})
    {
        EXPECT_EQ(XmlCreateDocument(xml), 1);
        EXPECT_TRUE(xml.LoadXml(content));
        // Possible only after loading, since an empty XML document has no root node to attach.
        static_cast<CVeskDocumentElement*>(document.Get())->AttachRootNode(xml.GetDocumentElement());
        window.resize(size + QSize(20, 20));
        EXPECT_TRUE(tree->Create(QRect(QPoint(0, 0), size), &window, 1));
        // The link is made from both sides: the tree learns its selection, and the selection
        // learns the document and the tree. It precedes the first fill, so the items come in with
        // the selection already known.
        tree->SetSelection(selection);
        selection->SetSource(document, tree);
        AttachToSubtree(tree, document);
        tree->Attach(&log);
        tree->ShowChildrenOf(document, true);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Returns the first match. An unknown tag marks the test as failed and gives a null pointer,
    // which Item would then dereference.
    CVeskElementPtr Element(const std::string& tag) const
    {
        std::vector<CVeskElementPtr> found;
        document->FindElementsByName(tag, &found);
        EXPECT_FALSE(found.empty()) << tag;
        return found.empty() ? CVeskElementPtr() : found.front();
    }
    // An item carries its element's id as data, which links the two sides. The result is null when
    // the element has no item in the tree.
    QTreeWidgetItem* Item(const std::string& tag) const
    {
        return tree->FindItemByData(static_cast<quint32>(Element(tag)->GetId()));
    }
    QPoint On(const std::string& tag) const { return tree->GetLabelRect(Item(tag)).center(); }
    QWidget* Port() const { return tree->viewport(); }
    // The tags of the top-level items, or of the children of a tag's item.
    std::string Children(const std::string& tag = "") const
    {
        std::string text;
        // The invisible root holds the top-level items as its children, so one loop serves both
        // cases.
        QTreeWidgetItem* parent = tag.empty() ? tree->invisibleRootItem() : Item(tag);
        for (int row = 0; row < parent->childCount(); ++row) {
            // Cuts the tag out of the label: in "<div> first" the bracket is at index 4, so three
            // characters from index 1 give "div".
            const QString label = parent->child(row)->text(0);
            text += (text.empty() ? "" : " ") +
                    label.mid(1, label.indexOf('>') - 1).toStdString();
        }
        return text;
    }
    // Reads the marks in the widget, while SelectionTags asks the selection object. Comparing both
    // shows whether the two sides agree.
    std::string Selected() const
    {
        std::vector<QTreeWidgetItem*> items;
        tree->GetSelectedItems(&items);
        std::string text;
        for (QTreeWidgetItem* item : items)
            text += (text.empty() ? "" : " ") +
                    document->FindElementById(static_cast<int>(CTreeCtrlEx::GetItemData(item)))
                        ->GetTagName();
        return text;
    }
    std::string SelectionTags() const
    {
        std::vector<CVeskElementPtr> elements;
        selection->GetElements(&elements);
        std::string text;
        for (const CVeskElementPtr& element : elements)
            text += (text.empty() ? "" : " ") + element->GetTagName();
        return text;
    }
};

// The maximum is 30 characters, and reaching it is enough for the dots: 30 letters get "..."
// though none is lost, 29 don't. The last case has 30 characters in 31 bytes, so counting bytes
// would cut through the final letter. Without text the space after the tag remains.
TEST(VeskElementsTreeCtrl, LabelsShowTheTagAndTheFirstLineCut)
{
    const std::string thirty(30, 'x');
    struct Case {
        const char* name;
        std::string xml;
        std::string label;
    };
    const Case cases[] = {
        {"a line feed", "<p>first line\nsecond</p>", "<p> first line..."},
        {"exactly the maximum", "<p>" + thirty + "</p>", "<p> " + thirty + "..."},
        {"one below the maximum", "<p>" + thirty.substr(1) + "</p>", "<p> " + thirty.substr(1)},
        {"no text", "<img/>", "<img> "},
        {"characters, not bytes", "<p>" + std::string(29, 'e') + "\xC3\xA9</p>",
         "<p> " + std::string(29, 'e') + "\xC3\xA9..."},
    };
    CVeskElementsTreeCtrl tree;
    for (const Case& test : cases) {
        CXmlNode xml;
        ASSERT_EQ(XmlCreateDocument(xml), 1);
        ASSERT_TRUE(xml.LoadXml(test.xml));
        CVeskElementPtr element(new CVeskElement(xml.GetDocumentElement()));
        EXPECT_EQ(tree.GetItemText(element.Get()).toStdString(), test.label) << test.name;
    }
    EXPECT_THROW(tree.GetItemText(nullptr), CVeskException);
}

TEST(VeskElementsTreeCtrl, ItemsFollowTheElementsAddedAndRemoved)
{
    ElementTreeStage stage;
    ASSERT_EQ(stage.Children(), "home about");
    ASSERT_EQ(stage.Children("home"), "div aside");

    // A first child lands first, with its own subtree reported after it.
    CXmlNode added = stage.xml.CreateElement("nav");
    CVeskElementPtr nav(new CVeskElement(added));
    // With false the new child goes in front of the given one. Further down, a null reference with
    // true puts span at the end, after img.
    stage.Element("home")->InsertChild(nav, stage.Element("div"), false);
    EXPECT_EQ(stage.Children("home"), "nav div aside");

    // Already selected elsewhere: shown selected as it comes in.
    CVeskElementPtr span(new CVeskElement(stage.xml.CreateElement("span")));
    // The element is selected before it belongs to the document, so it gets its id here by hand.
    span->SetId(CVeskElement::NextElementId());
    stage.selection->Select(span, true, false);
    stage.Element("about")->InsertChild(span, CVeskElementPtr(), true);
    EXPECT_EQ(stage.Children("about"), "img span");
    EXPECT_TRUE(stage.tree->IsItemSelected(stage.Item("span")));

    // Read before the removal, since p can't be found by tag afterwards. p is a child of div, so
    // this checks that a removed element takes the items below it along.
    const int p = stage.Element("p")->GetId();
    stage.Element("home")->RemoveChild(stage.Element("div")->GetId());
    EXPECT_EQ(stage.Children("home"), "nav aside");
    EXPECT_EQ(stage.tree->FindItemByData(static_cast<quint32>(p)), nullptr);
}

TEST(VeskElementsTreeCtrl, AChildOfAnElementWithoutItemGoesToTheTopLevel)
{
    ElementTreeStage stage;
    // home's children become the top level and home itself has no item, so the footer appended to
    // it has no parent item to go under.
    stage.tree->ShowChildrenOf(stage.Element("home"), false);
    ASSERT_EQ(stage.Children(), "div aside");
    stage.Element("home")->AppendChild(CVeskElementPtr(new CVeskElement(stage.xml.CreateElement("footer"))));
    EXPECT_EQ(stage.Children(), "div aside footer");
}

TEST(VeskElementsTreeCtrl, ItemsAreRelabelledOnlyForLabelProperties)
{
    for (const bool textIsLabel : {false, true}) {
        ElementTreeStage stage;
        stage.tree->textIsLabel = textIsLabel;
        // The text is set before the class on purpose of the check: if "class" caused a relabel,
        // the label would pick up the new text and read "<about> Contact" in the first round too.
        stage.Element("about")->SetProperty(kTextPropertyName, "Contact");
        stage.Element("about")->SetProperty("class", "wide");
        EXPECT_EQ(stage.Item("about")->text(0).toStdString(),
                  textIsLabel ? "<about> Contact" : "<about> About");
    }
}

TEST(VeskElementsTreeCtrl, ClicksReachTheSelectionInOneBatchThatDoesNotComeBack)
{
    ElementTreeStage stage;
    CountingObserver counter;
    stage.selection->Attach(&counter);
    // Focus is taken before the log is cleared, so its notification doesn't mix with those of the
    // clicks.
    stage.window.activateWindow();
    stage.tree->setFocus();
    stage.log.lines.clear();
    QTest::mouseClick(stage.Port(), Qt::LeftButton, {}, stage.On("div"));
    // The range runs from div to em. div is selected already, so p and em alone are reported as 0,
    // between the 4 that opens the change and the 5 that closes it.
    QTest::mouseClick(stage.Port(), Qt::LeftButton, Qt::ShiftModifier, stage.On("em"));
    EXPECT_EQ(stage.log.Text(), "4, 0 div, 5, 4, 0 em, 0 p, 5");
    EXPECT_EQ(stage.SelectionTags(), "div p em");
    EXPECT_EQ(counter.changes, 2);
    // The selection changed because of the tree, so it must not notify the tree again, or the tree
    // would handle its own change twice.
    EXPECT_EQ(stage.tree->fromSelection, 0);

    stage.log.lines.clear();
    // A plain click on b drops the three earlier elements, reported as 1, in the same bracket that
    // adds b.
    QTest::mouseClick(stage.Port(), Qt::LeftButton, {}, stage.On("b"));
    EXPECT_EQ(stage.log.Text(), "4, 1 div, 1 em, 1 p, 0 b, 5");
    EXPECT_EQ(stage.SelectionTags(), "b");
}

TEST(VeskElementsTreeCtrl, FocusChangesAreReported)
{
    ElementTreeStage stage;
    auto* other = new QLineEdit(&stage.window);
    // Just below the tree, which ends at y 300, and inside the window, which is 320 high.
    other->move(0, 305);
    other->show();
    stage.window.activateWindow();
    stage.tree->setFocus();
    other->setFocus();
    stage.tree->setFocus();
    // The log was not cleared, so this also shows that filling and showing the tree reported
    // nothing. Code 2 stands for focus gained and 3 for focus lost.
    EXPECT_EQ(stage.log.Text(), "2, 3, 2");
    EXPECT_EQ(stage.SelectionTags(), "") << "focus alone selects nothing";
}

TEST(VeskElementsTreeCtrl, SelectionChangesElsewhereShowTheItemAndARefillOpensItsSubtreeToo)
{
    ElementTreeStage stage;
    stage.tree->ShowChildrenOf(stage.document, false);
    stage.tree->setFocus();
    stage.log.lines.clear();
    // Selected from elsewhere inside closed parents: the parents open, the item shows, and
    // nothing goes back to the selection.
    stage.selection->Select(stage.Element("div"), true, true);
    EXPECT_TRUE(stage.Item("div")->isSelected());
    EXPECT_TRUE(stage.tree->IsItemVisible(stage.Item("div")));
    // The parents open just far enough to show div. div itself stays closed.
    EXPECT_FALSE(stage.Item("div")->isExpanded());
    // Qt gives an empty rectangle for an item inside a closed branch, so this proves that the row
    // is laid out.
    EXPECT_FALSE(stage.tree->visualItemRect(stage.Item("div")).isEmpty());
    EXPECT_EQ(stage.log.Text(), "") << "nothing goes back to the selection";

    // A refill opens everything below the selected item as well.
    stage.selection->Select(stage.Element("home"), true, true);
    // The false asks for a closed tree, yet the branch of the selected home must open, down to div
    // and aside.
    stage.tree->ShowChildrenOf(stage.document, false);
    EXPECT_TRUE(stage.Item("div")->isExpanded());
    EXPECT_TRUE(stage.Item("aside")->isExpanded());
    EXPECT_EQ(stage.Selected(), "home");
    EXPECT_EQ(stage.tree->GetCaretItem(), stage.Item("home"));
}

TEST(VeskElementsTreeCtrl, AClickAfterASelectionMadeElsewhereSelectsTheClickedItemAlone)
{
    // "em" is selected from elsewhere while its parents are closed: they open to show it, and
    // a plain click on another item then leaves that one alone in the selection.
    ElementTreeStage stage;
    // With everything closed, em has no visible row until the selection makes its parents open.
    stage.tree->ExpandAllItems(nullptr, CTreeCtrlEx::kCollapse);
    stage.selection->Select(stage.Element("em"), true, true);
    ASSERT_TRUE(stage.tree->IsItemVisible(stage.Item("em")));
    QTest::mouseClick(stage.Port(), Qt::LeftButton, {}, stage.On("about"));
    EXPECT_EQ(stage.SelectionTags(), "about");
    // Opens all branches, so that a mark left on a hidden item would turn up in the selected
    // items.
    stage.tree->ExpandAllItems(nullptr, CTreeCtrlEx::kExpand);
    EXPECT_FALSE(stage.Item("em")->isSelected());
    EXPECT_EQ(stage.Selected(), "about");

    // The same when the selection itself moves on.
    stage.tree->ExpandAllItems(nullptr, CTreeCtrlEx::kCollapse);
    stage.selection->Select(stage.Element("p"), true, true);
    // p and img lie under different top-level items, so the old mark has to be removed in a branch
    // other than the one being opened.
    stage.selection->Select(stage.Element("img"), true, true);
    stage.tree->ExpandAllItems(nullptr, CTreeCtrlEx::kExpand);
    EXPECT_EQ(stage.Selected(), "img");
}

TEST(VeskElementsTreeCtrl, AViewStateComesBackForItsPage)
{
    ElementTreeStage stage;
    const CVeskElementPtr home = stage.Element("home");
    stage.tree->ShowChildrenOf(home, false);
    // The saved state is div open and aside closed. It is stored under home's id, which is the key
    // for restoring it later.
    stage.tree->Expand(stage.Item("div"), CTreeCtrlEx::kExpand);
    stage.tree->SaveViewState(home->GetId());

    stage.tree->ShowChildrenOf(stage.Element("about"), true);
    // Filled fully open, so aside differs from the saved state. The assertion after it makes sure
    // that the restore has something to close.
    stage.tree->ShowChildrenOf(home, true);
    ASSERT_TRUE(stage.Item("aside")->isExpanded());
    stage.tree->RestoreViewState(home->GetId());
    EXPECT_TRUE(stage.Item("div")->isExpanded());
    EXPECT_FALSE(stage.Item("aside")->isExpanded());
}

TEST(VeskElementsTreeCtrl, AFailingFillLeavesRedrawingOn)
{
    ElementTreeStage stage;
    // em lies two levels below the top-level home, so the exception comes out of the middle of a
    // fill.
    stage.tree->failOnTag = "em";
    EXPECT_THROW(stage.tree->ShowChildrenOf(stage.document, true), CVeskException);
    // If updates stayed off after the exception, the widget would no longer repaint.
    EXPECT_TRUE(stage.tree->updatesEnabled());
    // failOnTag still names em, but about contains just img, so this exception is due to the null
    // pointer behind it.
    EXPECT_THROW(stage.tree->ShowElements({stage.Element("about"), CVeskElementPtr()}, false),
                 CVeskException);
    EXPECT_TRUE(stage.tree->updatesEnabled());
    EXPECT_THROW(stage.tree->SetSelection(CSharedPointer<CVeskSelection>()), CVeskException);
}

} // namespace

namespace {

// Fifteen top-level rows are enough to make the small tree scroll. c has one level below it and d
// has two, for the tests that open parents.
constexpr const char* kLongContent =
    "<kx:content xmlns:kx='urn:x'><a>A</a><b>B</b><c>C<c1/></c><d>D<d1><d2/></d1></d>"
    "<e/><f/><g/><h/><i/><j/><k/><l/><m/><n/><o/></kx:content>";

// A tree with dragging on, showing the long document collapsed in a small window.
struct DragStage : ElementTreeStage {
    // The base class has already filled the tree fully open, so it is filled again closed. The
    // click leaves a as the selected item, and clearing the log afterwards removes the entries of
    // that click.
    DragStage() : ElementTreeStage(kLongContent, {200, 150})
    {
        tree->EnableDragDrop(true);
        tree->ShowChildrenOf(document, false);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, On("a"));
        log.lines.clear();
    }
    // Presses on the item, moves 10 pixels, then to the point.
    void DragTo(const std::string& from, QPoint to)
    {
        const QPoint start = On(from);
        QTest::mousePress(Port(), Qt::LeftButton, {}, start);
        // This first move gets the drag going, and the second one carries it to the target. The
        // button stays down, so each test has to send the release itself.
        QTest::mouseMove(Port(), start + QPoint(10, 0));
        QTest::mouseMove(Port(), to);
    }
    // A point on the lower part of the item's row, the given distance right of its step.
    QPoint Lower(const std::string& tag, int fromStep) const
    {
        // The step is one indent left of the label. A distance of 30 means after the item, 70 is
        // beyond the limit of 60 and means into it.
        const QRect label = tree->GetLabelRect(Item(tag));
        return {label.left() - tree->indentation() + fromStep, label.bottom() - 2};
    }
};

TEST(ElementTreeDrag, AReleaseOnATargetAnnouncesTheDrop)
{
    struct Case {
        const char* name;
        const char* dragged;
        const char* target;
        int fromStep;
        Qt::KeyboardModifiers keys;
        std::string log;
    };
    // The last two numbers in the log are kind and mode: 1 is after and 2 is into, then 1 is a
    // move and 0 a copy. The keys are passed with the release alone, so that is where Ctrl has to
    // turn the move into a copy.
    const Case cases[] = {
        {"moved after", "a", "b", 30, {}, "6 1 1 b"},
        {"copied after", "a", "b", 30, Qt::ControlModifier, "6 1 0 b"},
        {"moved into", "a", "b", 70, {}, "6 2 1 b"},
        {"moved into its own child: refused", "c", "c1", 70, {}, ""},
        {"copied into its own child", "c", "c1", 70, Qt::ControlModifier, "6 2 0 c1"},
    };
    for (const Case& test : cases) {
        DragStage stage;
        // Without this c1 would have no row to drop on, as the stage starts collapsed.
        stage.tree->ExpandAllItems(nullptr, CTreeCtrlEx::kExpand);
        QTest::mouseClick(stage.Port(), Qt::LeftButton, {}, stage.On(test.dragged));
        stage.log.lines.clear();
        stage.DragTo(test.dragged, stage.Lower(test.target, test.fromStep));
        EXPECT_TRUE(stage.tree->IsDragging()) << test.name;
        // Holds for the refused drop too: the mark still names c1, and the refusal shows in the
        // missing line after the release.
        EXPECT_EQ(stage.tree->GetInsertionMark().target, stage.Item(test.target)) << test.name;
        QTest::mouseRelease(stage.Port(), Qt::LeftButton, test.keys,
                            stage.Lower(test.target, test.fromStep));
        EXPECT_FALSE(stage.tree->IsDragging()) << test.name;
        std::string drops;
        for (const std::string& line : stage.log.lines) {
            // The log also holds the brackets of the press, which are not part of this check.
            if (line[0] == '6')
                drops += line;
        }
        EXPECT_EQ(drops, test.log) << test.name;
        EXPECT_EQ(stage.Selected(), test.dragged) << test.name << ": the selection stays";
    }
}

TEST(ElementTreeDrag, RestingOnACollapsedParentOpensItOnce)
{
    DragStage stage;
    stage.DragTo("a", stage.Lower("c", 30));
    ASSERT_EQ(stage.tree->GetDragTimerInterval(), CVeskElementsTreeCtrl::kHoverDelay);
    // Calls the handler directly, so the test doesn't wait for the delay. Opening c also stops the
    // timer, shown by the interval of 0, and a further call must not close c again.
    stage.tree->OnDragTimer();
    EXPECT_TRUE(stage.Item("c")->isExpanded());
    EXPECT_EQ(stage.tree->GetDragTimerInterval(), 0);
    stage.tree->OnDragTimer();
    EXPECT_TRUE(stage.Item("c")->isExpanded()) << "not toggled again while the pointer stays";
    QTest::mouseRelease(stage.Port(), Qt::LeftButton, {}, stage.Lower("c", 30));
}

TEST(ElementTreeDrag, AnAncestorOfADraggedItemNeverCloses)
{
    DragStage stage;
    stage.tree->Expand(stage.Item("d"), CTreeCtrlEx::kExpand);
    QTest::mouseClick(stage.Port(), Qt::LeftButton, {}, stage.On("d1"));
    // d is already open and holds the dragged d1. Closing it would hide the item in the middle of
    // its own drag.
    stage.DragTo("d1", stage.Lower("d", 30));
    stage.tree->OnDragTimer();
    EXPECT_TRUE(stage.Item("d")->isExpanded());
    QTest::mouseRelease(stage.Port(), Qt::LeftButton, {}, stage.Lower("d", 30));
}

TEST(ElementTreeDrag, TheTopZoneScrollsALineAtATimeUntilTheTop)
{
    DragStage stage;
    QScrollBar* bar = stage.tree->verticalScrollBar();
    // Starts at the lower end, where n, the last row but one, is in view and can be pressed.
    bar->setValue(bar->maximum());
    const int lines = bar->value();
    ASSERT_GT(lines, 2);
    QTest::mouseClick(stage.Port(), Qt::LeftButton, {}, stage.On("n"));
    stage.DragTo("n", QPoint(40, 5));
    ASSERT_EQ(stage.tree->GetDragTimerInterval(), CVeskElementsTreeCtrl::kHoverDelay);
    // Each call moves the bar by one, and the interval goes from the hover delay to the repeat
    // interval. That holds even for the step that reaches 0. It takes one more call, which finds
    // nothing left to scroll, to stop the timer.
    for (int step = 1; step <= lines; ++step) {
        stage.tree->OnDragTimer();
        EXPECT_EQ(bar->value(), lines - step);
        EXPECT_EQ(stage.tree->GetDragTimerInterval(), CVeskElementsTreeCtrl::kRepeatInterval);
    }
    stage.tree->OnDragTimer();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(stage.tree->GetDragTimerInterval(), 0) << "stopped at the top";
    QTest::mouseRelease(stage.Port(), Qt::LeftButton, {}, QPoint(40, 5));
}

TEST(ElementTreeDrag, WithDraggingOffNothingStarts)
{
    DragStage stage;
    stage.tree->EnableDragDrop(false);
    stage.DragTo("a", stage.Lower("b", 30));
    EXPECT_FALSE(stage.tree->IsDragging());
    QTest::mouseRelease(stage.Port(), Qt::LeftButton, {}, stage.Lower("b", 30));
    // a was selected before the press, so the change opens and closes without any item between,
    // and moving the mouse over b adds nothing.
    EXPECT_EQ(stage.log.Text(), "4, 5");
    EXPECT_EQ(stage.Selected(), "a");
}

} // namespace
