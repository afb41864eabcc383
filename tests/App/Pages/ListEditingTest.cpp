/*
 * Exercises the helpers behind the app's lists without opening a window: moving selected rows,
 * choosing the row to focus after a delete, building rule captions and checking resource ids. The
 * move tests pair two guard functions with MoveBlock, which reorders the rows in place and returns
 * the new indices of the selection. The guards are asked about the same selection before the move.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Services/ListEditing.h"
#include "App/Settings/ReplacerCaption.h"
#include "App/Upload/ResourceIdCheck.h"
#include "Publishing/Common/ReplaceRule.h"
#include "Publishing/Common/SiteResourceList.h"

namespace {

std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += item;
    return text;
}

TEST(ListEditing, MovesTheSelectionAsOneBlockThatStaysSelected)
{
    struct Case {
        const char* name;
        std::string rows;
        std::vector<int> selected;
        bool up;
        std::string expected;
        std::vector<int> selectedAfter;
    };
    // The gathered block starts one row before or after the first selected row. With B and D of
    // ABCDE at rows 1 and 3, up starts it at 0 and gives BDACE; down starts it at 2 and gives
    // ACBDE, so D keeps row 3.
    const Case cases[] = {
        {"scattered up", "ABCDE", {1, 3}, true, "BDACE", {0, 1}},
        {"scattered down", "ABCDE", {1, 3}, false, "ACBDE", {2, 3}},
        {"block at the end up", "ABC", {1, 2}, true, "BCA", {0, 1}},
        {"block down", "ABCD", {1, 2}, false, "ADBC", {2, 3}},
        {"last up", "ABCD", {3}, true, "ABDC", {2}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows;
        for (char row : c.rows)
            rows.emplace_back(1, row);
        EXPECT_EQ(c.up ? CanMoveBlockUp(c.selected)
                       : CanMoveBlockDown(c.selected, static_cast<int>(rows.size())),
                  true)
            << c.name;
        const std::vector<int> after = MoveBlock(rows, c.selected, c.up);
        EXPECT_EQ(Joined(rows), c.expected) << c.name;
        EXPECT_EQ(after, c.selectedAfter) << c.name;
    }
}

TEST(ListEditing, MovingIsRefusedAtTheEdgesAndWithoutSelection)
{
    EXPECT_FALSE(CanMoveBlockUp({}));
    EXPECT_FALSE(CanMoveBlockDown({}, 3));
    EXPECT_FALSE(CanMoveBlockUp({0, 2}));  // the first row, even with others
    EXPECT_TRUE(CanMoveBlockDown({0, 1}, 3));
    EXPECT_FALSE(CanMoveBlockDown({0, 2}, 3));  // the last row, even with others
    EXPECT_TRUE(CanMoveBlockUp({1, 2}));
}

TEST(ListEditing, FocusMarkAfterDelete)
{
    struct Case {
        const char* name;
        std::vector<int> removed;
        int newCount;
        int expected;
    };
    // The focus goes to the item that followed the last deleted one, or to the new last item if
    // there was none. Removing rows 1 and 3 of six moves old row 4 up to row 2, which is the
    // answer. Removing row 5 of six leaves nothing behind it, so row 4 is taken. An emptied list
    // gives -1.
    const Case cases[] = {
        {"the last of six", {5}, 5, 4},
        {"items 2 and 4 of 6", {1, 3}, 4, 2},
        {"the first", {0}, 3, 0},
        {"the last two", {3, 4}, 3, 2},
        {"everything", {0, 1}, 0, -1},
        {"a middle block", {1, 2}, 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFocusAfterDelete(c.removed, c.newCount), c.expected) << c.name;
}

TEST(ReplacerCaption, NamesTheReplacementOfEachKind)
{
    // The flag picks which of the two texts is quoted; the other one is filled with ignored to
    // show that it stays out of the caption.
    ReplaceRule fixed{"(c)", "&copy;", true, "ignored"};
    EXPECT_EQ(GetReplaceRuleCaption(fixed), "Replace '(c)' with '&copy;'");
    ReplaceRule object{"%year%", "ignored", false, "year"};
    EXPECT_EQ(GetReplaceRuleCaption(object),
              "Replace '%year%' with value of the content object 'year'");
}

TEST(ResourceIdCheck, RefusesEmptySpacedAndTakenIds)
{
    SiteResourceList list;
    list.Add({"logo", "a.png", "img/a.png", 1, 0});
    list.Add({"banner", "b.png", "img/b.png", 1, 0});
    struct Case {
        const char* name;
        std::string typed;
        int ownIndex;
        std::string stored;
        std::string message;
    };
    // An own index of -1 stands for a record not yet in the list; otherwise that row is exempt
    // from the duplicate check, so logo may keep its id at row 0. The id is trimmed in place even
    // when it is refused, as the case with only blanks shows by ending up empty.
    const Case cases[] = {
        {"empty", "", -1, "", "Please enter a resource id."},
        {"only blanks", "  \t", -1, "", "Please enter a resource id."},
        {"blank inside", "my logo", -1, "my logo",
         "A resource id cannot contain whitespace characters."},
        {"tab inside", "my\tlogo", -1, "my\tlogo",
         "A resource id cannot contain whitespace characters."},
        {"another's id", "banner", 0, "banner",
         "There's another resource with this id. Please enter a unique id"},
        {"a new record with a taken id", "logo", -1, "logo",
         "There's another resource with this id. Please enter a unique id"},
        {"its own id", "logo", 0, "logo", ""},
        {"blanks around", " icon\t", -1, "icon", ""},
    };
    for (const Case& c : cases) {
        std::string id = c.typed;
        EXPECT_EQ(CheckResourceId(id, list, c.ownIndex), c.message) << c.name;
        EXPECT_EQ(id, c.stored) << c.name;
    }
}

}  // namespace
