// STextPos: a place in the editor's text as (character index within the row, row index), both
// from 0. Ordered by row, then character.
#pragma once

#include <compare>

struct STextPos {
    int ch = 0;
    int row = 0;

    friend constexpr bool operator==(const STextPos&, const STextPos&) = default;
    friend constexpr std::strong_ordering operator<=>(const STextPos& a, const STextPos& b)
    {
        if (auto order = a.row <=> b.row; order != 0)
            return order;
        return a.ch <=> b.ch;
    }
};
