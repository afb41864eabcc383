// A place in an editor's rows: (character index within the row, row index), both from 0.
#pragma once

struct SCodeTextPosition {
    int character = 0;
    int row = 0;
    bool operator==(const SCodeTextPosition&) const = default;
};
