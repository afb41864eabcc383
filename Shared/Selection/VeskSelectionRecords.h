// The notification codes of selections, focus and selection info, the codes their source
// panes send them, and the records that carry the payloads.
#pragma once

#include <cstdint>

#include "Shared/Base/Observer.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Selection/VeskSelection.h"

// Sent by a CVeskSelection: the set changed (once per operation, held back during a batch),
// without payload; an element was added or removed, with an ElementIdRecord.
inline constexpr std::int32_t kSelectionChanged = 0;
inline constexpr std::int32_t kSelectionAdded = 1;
inline constexpr std::int32_t kSelectionRemoved = 2;

// Sent by a source pane, with an ElementIdRecord: the user selected or unselected the item of
// that element; the pane received or lost the keyboard focus; a change of several items begins
// or ends (id -1, not read).
inline constexpr std::int32_t kSourceItemSelected = 0;
inline constexpr std::int32_t kSourceItemUnselected = 1;
inline constexpr std::int32_t kSourceFocusGained = 2;
inline constexpr std::int32_t kSourceFocusLost = 3;
inline constexpr std::int32_t kSourceBatchBegin = 4;
inline constexpr std::int32_t kSourceBatchEnd = 5;

// Sent by a CVeskFocus, without payload: the focus may have changed.
inline constexpr std::int32_t kFocusChanged = 0;

// Sent by a CVeskSelectionInfo: one of its selections changed (SelectionChangedRecord); its
// focus sent a notification (no payload).
inline constexpr std::int32_t kSelectionInfoSelectionChanged = 0;
inline constexpr std::int32_t kSelectionInfoFocusChanged = 1;

struct ElementIdRecord : NotificationRecord {
    ElementIdRecord(std::int32_t recordCode, std::int32_t id)
        : NotificationRecord(recordCode), elementId(id)
    {
    }

    std::int32_t elementId;
};

struct SelectionChangedRecord : NotificationRecord {
    explicit SelectionChangedRecord(CSharedPointer<CVeskSelection> changed)
        : NotificationRecord(kSelectionInfoSelectionChanged), selection(std::move(changed))
    {
    }

    CSharedPointer<CVeskSelection> selection;  // null when the sender is not registered
};
