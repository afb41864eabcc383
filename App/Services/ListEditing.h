// The list edits that the publish page's resources pane and the replacer dialog share: where
// the focus mark goes after a delete, and moving a selection of rows as one block. Plain
// functions over positions, so the dialogs stay wiring.
#pragma once

#include <iterator>
#include <utility>
#include <vector>

// The row that gets the focus mark after the rows at `removed` (ascending, as they were
// before the delete) left a list that now holds `newCount` rows; -1 when none remain. The row
// that followed the removed block when there is one, else the row just before it.
int GetFocusAfterDelete(const std::vector<int>& removed, int newCount);

// Moving a selection (ascending positions) up is possible when it is not empty and does not
// start at the first row; down when it does not end at the last of `count` rows.
bool CanMoveBlockUp(const std::vector<int>& selected);
bool CanMoveBlockDown(const std::vector<int>& selected, int count);

// Moves the selected items of `items` as one block, keeping their order among themselves, to
// start one place above (up) or below (down) the first selected item's position. Returns the
// positions the moved items hold afterwards, so they stay the selected ones. The caller checks
// CanMoveBlockUp/Down first.
template <typename T>
std::vector<int> MoveBlock(std::vector<T>& items, const std::vector<int>& selected, bool up)
{
    std::vector<T> block;
    block.reserve(selected.size());
    for (int position : selected)
        block.push_back(std::move(items[position]));
    // One pass that drops the moved-from slots.
    std::vector<T> rest;
    rest.reserve(items.size() - block.size());
    size_t next = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (next < selected.size() && static_cast<int>(i) == selected[next])
            ++next;
        else
            rest.push_back(std::move(items[i]));
    }
    const int insertAt = selected.front() + (up ? -1 : 1);
    rest.insert(rest.begin() + insertAt, std::make_move_iterator(block.begin()),
                std::make_move_iterator(block.end()));
    items = std::move(rest);
    std::vector<int> moved;
    moved.reserve(block.size());
    for (size_t i = 0; i < block.size(); ++i)
        moved.push_back(insertAt + static_cast<int>(i));
    return moved;
}
