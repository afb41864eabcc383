/*
 * Sends mouse and key events to a shown CTreeCtrlEx and checks what a gesture reports and what
 * selection and caret it leaves. RecordingTree turns the tree's signals and overridden hooks into
 * short log entries, and TreeStage puts it in a window with five known items and finds click
 * points by item name. The usual path is setup, clearing the log, the gesture, then comparing log,
 * selection and caret, so the log holds just the part under test. The last tests delete items and
 * check that neither lookups nor a change in progress still use them.
 */
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Components/Trees/TreeCtrlEx.h"

namespace {

// Writes what the subclass is told and what the owner gets, one short entry each. The items
// of one change that left or entered are sorted, since their order carries no meaning.
class RecordingTree : public CTreeCtrlEx {
public:
    // Signals write to the log at once, while in multiple selection the item hooks wait in two
    // lists until the end. So a signal sent inside a change stands before its items, as in "begin,
    // changed b>a1, -b, +a1, end".
    RecordingTree()
    {
        connect(this, &CTreeCtrlEx::SelectionChanging, this,
                [this](QTreeWidgetItem* item, QPoint) { log.push_back("changing " + Name(item)); });
        connect(this, &CTreeCtrlEx::SelectionChangedByClick, this,
                [this](QTreeWidgetItem* old, QTreeWidgetItem* item) {
                    log.push_back("changed " + Name(old) + ">" + Name(item));
                });
        connect(this, &CTreeCtrlEx::BeginDrag, this,
                [this](QTreeWidgetItem* item, QPoint) { log.push_back("drag " + Name(item)); });
        // The key code is dropped: the log tells that a key was reported, not which one.
        connect(this, &CTreeCtrlEx::SelectionKeyDown, this,
                [this](int) { log.push_back("keydown"); });
    }

    // A null item becomes "-", so a change with no old item reads "changed ->a".
    static std::string Name(const QTreeWidgetItem* item)
    {
        return item == nullptr ? "-" : item->text(0).toStdString();
    }

    // Joins the entries with commas. An empty result means that nothing at all was reported, which
    // the right click with two selected expects.
    std::string Log() const
    {
        std::string text;
        for (const std::string& line : log)
            text += (text.empty() ? "" : ", ") + line;
        return text;
    }

    // Public so that a test can clear it between setup and gesture.
    std::vector<std::string> log;

protected:
    void OnBeginSelectionChange() override { log.push_back("begin"); }
    // Without brackets (single-selection mode) each call is written at once.
    void OnItemDeselected(QTreeWidgetItem* item) override
    {
        (IsSingleSelection() ? log : m_left).push_back("-" + Name(item));
    }
    void OnItemSelected(QTreeWidgetItem* item) override
    {
        (IsSingleSelection() ? log : m_entered).push_back("+" + Name(item));
    }
    // Writes the items that left before those that entered, whatever order the hooks ran in: +b,
    // +a1, -a becomes "-a, +a1, +b, end". Both lists must be emptied here, or the next change
    // would repeat their entries.
    void OnEndSelectionChange() override
    {
        std::sort(m_left.begin(), m_left.end());
        std::sort(m_entered.begin(), m_entered.end());
        log.insert(log.end(), m_left.begin(), m_left.end());
        log.insert(log.end(), m_entered.begin(), m_entered.end());
        m_left.clear();
        m_entered.clear();
        log.push_back("end");
    }

private:
    // These two lists fill between begin and end of a multiple-selection change and are empty
    // again after it.
    std::vector<std::string> m_left;
    std::vector<std::string> m_entered;
};

// a (a1, a2), b, c, expanded, shown; item data 1 to 5 in that order.
struct TreeStage {
    QWidget window;
    RecordingTree* tree = new RecordingTree;

    TreeStage()
    {
        // From here the window owns the tree and deletes it with its other children, which is why
        // the plain pointer needs no delete.
        tree->setParent(&window);
        tree->setGeometry(0, 0, 300, 300);
        quint32 data = 0;
        // Creates one item and hands it to its parent or to the tree, which then owns it. The
        // counter rises before use, so the first item gets 1 and the order of the calls below
        // decides the data.
        auto make = [&](QTreeWidgetItem* parent, const char* text) {
            auto* item = new QTreeWidgetItem(QStringList{text});
            CTreeCtrlEx::SetItemData(item, ++data);
            if (parent != nullptr)
                parent->addChild(item);
            else
                tree->addTopLevelItem(item);
            return item;
        };
        QTreeWidgetItem* a = make(nullptr, "a");
        make(a, "a1");
        make(a, "a2");
        make(nullptr, "b");
        make(nullptr, "c");
        // Must follow the insertions, because the view keeps the expanded state and an item
        // outside a tree has none. It gives a1 and a2 rows that can be clicked.
        tree->expandAll();
        window.resize(320, 320);
        window.show();
        // Waits until the window is on screen, since clicks rely on laid-out rows. A fatal
        // assertion can't be used in a constructor, so a timeout is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Looks through all levels for the exact text. With no match the test is marked as failed and
    // the result is null, so callers must pass names that exist.
    QTreeWidgetItem* Item(const std::string& name) const
    {
        const auto found = tree->findItems(QString::fromStdString(name),
                                           Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1) << name;
        return found.value(0);
    }
    // Measured anew at each call, so the point follows rows that moved after a collapse or a
    // deletion.
    QPoint On(const std::string& name) const { return tree->GetLabelRect(Item(name)).center(); }
    // Item views get their mouse events through the viewport, while key events go to the tree
    // itself, as in Key.
    QWidget* Port() const { return tree->viewport(); }

    void Click(const std::string& name, Qt::KeyboardModifiers keys = {},
               Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(Port(), button, keys, On(name));
    }
    void Key(int key, Qt::KeyboardModifiers keys = {})
    {
        QTest::keyClick(tree, static_cast<Qt::Key>(key), keys);
    }

    // The expected strings list items from top to bottom, not in click order: after clicks on c, a
    // and a1 the result is "a1 a2 b c".
    std::string Selected() const
    {
        std::vector<QTreeWidgetItem*> items;
        tree->GetSelectedItems(&items);
        std::string text;
        for (const QTreeWidgetItem* item : items)
            text += (text.empty() ? "" : " ") + RecordingTree::Name(item);
        return text;
    }
    std::string Caret() const { return RecordingTree::Name(tree->GetCaretItem()); }
};

TEST(TreeCtrlEx, GesturesChangeTheSelectionInOneReportedChange)
{
    // The log covers the gesture alone, while selected and caret describe the state after it,
    // including what the setup left behind.
    struct Case {
        const char* name;
        std::function<void(TreeStage&)> setup;
        std::function<void(TreeStage&)> gesture;
        std::string log;
        std::string selected;
        std::string caret;
    };
    // The closure runs after this call has returned, so it copies the name pointer and the keys.
    // The names are literals and outlive it.
    const auto click = [](const char* name, Qt::KeyboardModifiers keys = {}) {
        return [=](TreeStage& stage) { stage.Click(name, keys); };
    };
    const auto clicks = [](std::vector<std::pair<const char*, Qt::KeyboardModifiers>> steps) {
        return [=](TreeStage& stage) {
            for (const auto& [name, keys] : steps)
                stage.Click(name, keys);
        };
    };
    // In the range case the anchor is still c after the Ctrl+click on a, so Shift+click on a1
    // covers a1, a2, b and c. c was selected already and gets no entry, a lies outside and leaves,
    // and the caret goes from a to a1.
    const Case cases[] = {
        {"plain click on an unselected item", click("b"), click("a1"),
         "begin, changed b>a1, -b, +a1, end", "a1", "a1"},
        {"click on one of several selected, released", clicks({{"a", {}}, {"b", Qt::ShiftModifier}}),
         [](TreeStage& stage) {
             // The press alone must leave all four selected, since it may become a drag. The
             // release then narrows the selection to a1, which has no entry because it was
             // selected throughout.
             QTest::mousePress(stage.Port(), Qt::LeftButton, {}, stage.On("a1"));
             EXPECT_EQ(stage.Selected(), "a a1 a2 b") << "kept until the release";
             QTest::mouseRelease(stage.Port(), Qt::LeftButton, {}, stage.On("a1"));
         },
         "begin, changed b>a1, -a, -a2, -b, end", "a1", "a1"},
        {"click on one of several selected, dragged first",
         clicks({{"a", {}}, {"b", Qt::ShiftModifier}}),
         [](TreeStage& stage) {
             // A move of 40 pixels is well past Qt's default drag distance, so the press becomes a
             // drag. The release then no longer narrows the selection, and the caret stays on b.
             const QPoint from = stage.On("a1");
             QTest::mousePress(stage.Port(), Qt::LeftButton, {}, from);
             QTest::mouseMove(stage.Port(), from + QPoint(0, 40));
             QTest::mouseRelease(stage.Port(), Qt::LeftButton, {}, from + QPoint(0, 40));
         },
         "begin, drag a1, end", "a a1 a2 b", "b"},
        {"Ctrl+click on a selected item", clicks({{"a", {}}, {"b", Qt::ControlModifier}}),
         click("a", Qt::ControlModifier), "begin, changing a, changed ->a, -a, end", "b", "b"},
        {"Ctrl+click on the caret item", clicks({{"a", {}}, {"b", Qt::ControlModifier}}),
         click("b", Qt::ControlModifier), "begin, changing b, changed ->b, -b, end", "a", "b"},
        {"Shift+click selects the range from the anchor only",
         clicks({{"c", {}}, {"a", Qt::ControlModifier}}), click("a1", Qt::ShiftModifier),
         "begin, changed a>a1, -a, +a1, +a2, +b, end", "a1 a2 b c", "a1"},
        {"Shift+Down at the last item", click("c"),
         [](TreeStage& stage) { stage.Key(Qt::Key_Down, Qt::ShiftModifier); },
         "begin, keydown, end", "c", "c"},
        {"Shift+Down extends from the anchor", click("a2"),
         [](TreeStage& stage) {
             // Each key press is a change with its own begin and end. The anchor stays on a2, so
             // the second press adds c to a2 and b. The plain Down cases further on log no
             // keydown.
             stage.Key(Qt::Key_Down, Qt::ShiftModifier);
             stage.Key(Qt::Key_Down, Qt::ShiftModifier);
         },
         "begin, keydown, +b, end, begin, keydown, +c, end", "a2 b c", "c"},
        {"Down at the last item", click("c"), [](TreeStage& stage) { stage.Key(Qt::Key_Down); },
         "begin, end", "c", "c"},
        {"Down moves the caret alone", clicks({{"a", {}}, {"a1", Qt::ControlModifier}}),
         [](TreeStage& stage) { stage.Key(Qt::Key_Down); }, "begin, -a, -a1, +a2, end", "a2",
         "a2"},
        {"collapse with selected descendants", clicks({{"a1", {}}, {"a2", Qt::ControlModifier}}),
         [](TreeStage& stage) {
             // The expand button, one indent step left of the item's cell.
             const QRect cell = stage.tree->visualItemRect(stage.Item("a"));
             // Half an indent left of the cell is the middle of the expand button, so the click
             // toggles a without selecting it. a1 and a2 lose their marks when hidden, yet the
             // caret stays on a2.
             QTest::mouseClick(stage.Port(), Qt::LeftButton, {},
                               QPoint(cell.left() - stage.tree->indentation() / 2,
                                      cell.center().y()));
         },
         "begin, -a1, -a2, end", "", "a2"},
        {"right click with one selected", click("a"),
         [](TreeStage& stage) { stage.Click("c", {}, Qt::RightButton); },
         "begin, changed a>c, -a, +c, end", "c", "c"},
        {"right click with two selected", clicks({{"a", {}}, {"b", Qt::ControlModifier}}),
         [](TreeStage& stage) { stage.Click("c", {}, Qt::RightButton); }, "", "a b", "b"},
    };
    // Each case gets a new stage, so no anchor, caret or selection carries over. The checks are
    // non-fatal, so one failing case doesn't keep the others from running.
    for (const Case& test : cases) {
        TreeStage stage;
        test.setup(stage);
        // Must stand after the setup, whose clicks write entries of their own.
        stage.tree->log.clear();
        test.gesture(stage);
        EXPECT_EQ(stage.tree->Log(), test.log) << test.name;
        EXPECT_EQ(stage.Selected(), test.selected) << test.name;
        EXPECT_EQ(stage.Caret(), test.caret) << test.name;
    }
}

TEST(TreeCtrlEx, ProgramCollapseDeselectsTheHiddenItemsInOneChange)
{
    TreeStage stage;
    stage.Click("a");
    stage.Click("a2", Qt::ShiftModifier);
    stage.tree->log.clear();
    // The setup selected a, a1 and a2. Collapsing from code reports the two hidden ones just as
    // the expand button does, and a, still visible, keeps its mark.
    stage.tree->Expand(stage.Item("a"), CTreeCtrlEx::kCollapse);
    EXPECT_EQ(stage.tree->Log(), "begin, -a1, -a2, end");
    stage.tree->Expand(stage.Item("a"), CTreeCtrlEx::kExpand);
    EXPECT_EQ(stage.Selected(), "a") << "the marks do not come back";
}

TEST(TreeCtrlEx, CollapsingEverythingLeavesEverythingCollapsed)
{
    TreeStage stage;
    // Puts both the caret and the sole selected item below a, so the collapse has to hide them and
    // the selection ends up empty.
    stage.Click("a2");
    stage.tree->ExpandAllItems(nullptr, CTreeCtrlEx::kCollapse);
    EXPECT_FALSE(stage.Item("a")->isExpanded()) << "the caret below it does not reopen it";
    EXPECT_EQ(stage.Selected(), "");
    stage.tree->ExpandAllItems(nullptr, CTreeCtrlEx::kExpand);
    EXPECT_TRUE(stage.Item("a")->isExpanded());
}

TEST(TreeCtrlEx, APressOnTheCaretLabelEditsIt)
{
    TreeStage stage;
    stage.tree->SetLabelEditing(true);
    // Items are not editable by default, and Qt opens no editor without this flag, so the tree's
    // own switch is not enough.
    for (QTreeWidgetItem* item : {stage.Item("a"), stage.Item("b")})
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    stage.Click("a");
    stage.Click("b", Qt::ControlModifier);
    // Visibility is checked because Qt deletes a closed editor later, and until then it is still
    // found among the children.
    const auto editorText = [&]() -> std::string {
        for (const QLineEdit* editor : stage.tree->findChildren<QLineEdit*>()) {
            if (editor->isVisible())
                return editor->text().toStdString();
        }
        return "no editor";
    };
    // Neither click so far landed on the caret item: the first made a the caret, the second moved
    // it to b. An editor seen later must therefore come from the next click.
    ASSERT_EQ(editorText(), "no editor");
    stage.Click("b");
    EXPECT_EQ(editorText(), "b");
    EXPECT_EQ(stage.Selected(), "b") << "the rest of the selection goes";
}

TEST(TreeCtrlEx, SingleSelectionLeavesClicksToTheViewAndReportsEachCaretChange)
{
    TreeStage stage;
    stage.tree->SetSingleSelection(true);
    // Starting without a caret, the click on a has nothing to leave, so the log begins with +a
    // alone. Ctrl+click on b then replaces a instead of adding to it.
    stage.tree->MakeCaret(nullptr);
    stage.tree->log.clear();
    stage.Click("a");
    stage.Click("b", Qt::ControlModifier);
    stage.Key(Qt::Key_Down);
    EXPECT_EQ(stage.tree->Log(), "+a, -a, +b, -b, +c");
    EXPECT_EQ(stage.Selected(), "c");
}

TEST(TreeCtrlEx, FindItemByDataSurvivesDeletedItems)
{
    TreeStage stage;
    CTreeCtrlEx& tree = *stage.tree;
    // Cached: the item of data 2 (a1), below a; then a goes with its subtree.
    ASSERT_EQ(tree.FindItemByData(2), stage.Item("a1"));
    // Data 2 got into the cache through a lookup, data 3 is put there directly. Deleting a
    // destroys both items with it, so either entry would point to freed memory if it were kept.
    tree.CacheItemForData(3, stage.Item("a2"));
    ASSERT_TRUE(tree.DeleteItem(stage.Item("a")));
    EXPECT_EQ(tree.FindItemByData(2), nullptr);

    // A new item takes over data 2 and must be found in place of the deleted a1. Data 3 belongs to
    // no item any more and stays null.
    auto* again = new QTreeWidgetItem(QStringList{"again"});
    CTreeCtrlEx::SetItemData(again, 2);
    stage.Item("c")->addChild(again);
    EXPECT_EQ(tree.FindItemByData(2), again);
    EXPECT_EQ(tree.FindItemByData(3), nullptr);
    EXPECT_EQ(tree.FindItemByData(5), stage.Item("c"));

    // c was found just before, so this shows that emptying the tree also drops entries that were
    // just used.
    tree.DeleteAllItems();
    EXPECT_EQ(tree.FindItemByData(5), nullptr);
}

TEST(TreeCtrlEx, ADeletedItemNeverReachesTheOwner)
{
    // The press begins a change with b in its snapshot and leaves c pending; both go before
    // the release.
    TreeStage stage;
    stage.Click("b");
    stage.Click("c", Qt::ControlModifier);
    stage.tree->log.clear();
    QTest::mousePress(stage.Port(), Qt::LeftButton, {}, stage.On("c"));
    // Measured while the rows still stand as they did at the press. The release lands on a, not on
    // the pressed item, which is gone by then.
    const QPoint release = stage.On("a");
    stage.tree->DeleteItem(stage.Item("b"));
    stage.tree->DeleteItem(stage.Item("c"));
    QTest::mouseRelease(stage.Port(), Qt::LeftButton, {}, release);
    // b and c were selected when the change began, yet no "-b" or "-c" may follow: the hooks would
    // get pointers to deleted items, and Name would read them.
    EXPECT_EQ(stage.tree->Log(), "begin, end");
    EXPECT_EQ(stage.Selected(), "");
}

} // namespace
