/*
 * Works out positions for list edits from ascending row numbers.
 */
#include "App/Services/ListEditing.h"

#include <algorithm>

int GetFocusAfterDelete(const std::vector<int>& removed, int newCount)
{
    if (newCount <= 0 || removed.empty())
        return newCount > 0 ? 0 : -1;
    // Removing rows 2 and 3 of 7 gives 3 - 2 + 1 = 2, where old row 4 now stands.
    const int following = removed.back() - static_cast<int>(removed.size()) + 1;
    if (following < newCount)
        return std::max(following, 0);
    return std::max(removed.front() - 1, 0);
}

bool CanMoveBlockUp(const std::vector<int>& selected)
{
    return !selected.empty() && selected.front() > 0;
}

bool CanMoveBlockDown(const std::vector<int>& selected, int count)
{
    return !selected.empty() && selected.back() < count - 1;
}
