// The notification codes of element trees (CVeskElementsTreeCtrl) and the record of a drop.
// Codes 0 to 5 carry an ElementIdRecord (Shared/Selection/VeskSelectionRecords.h), the id -1 where none
// is meant, so that a CVeskSelection can take the tree as its source.
#pragma once

#include <cstdint>

#include "Shared/Base/Observer.h"
#include "Shared/Selection/VeskSelectionRecords.h"

inline constexpr std::int32_t kTreeItemSelected = kSourceItemSelected;
inline constexpr std::int32_t kTreeItemDeselected = kSourceItemUnselected;
inline constexpr std::int32_t kTreeFocusGained = kSourceFocusGained;
inline constexpr std::int32_t kTreeFocusLost = kSourceFocusLost;
inline constexpr std::int32_t kTreeChangeBegins = kSourceBatchBegin;
inline constexpr std::int32_t kTreeChangeEnded = kSourceBatchEnd;
inline constexpr std::int32_t kTreeDropped = 6;

// Items were dropped: kind 0 before, 1 after, 2 into the target; mode 0 copy, 1 move.
struct TreeDropRecord : NotificationRecord {
    TreeDropRecord(std::int32_t dropKind, std::int32_t dropMode, std::int32_t target)
        : NotificationRecord(kTreeDropped), kind(dropKind), mode(dropMode), targetId(target)
    {
    }
    std::int32_t kind;
    std::int32_t mode;
    std::int32_t targetId;
};
