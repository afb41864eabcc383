// The notification codes of elements and document elements, and the records that carry their
// payloads. Records are built on the sender's stack and valid only during the Update call;
// the counted pointers in them keep the elements alive while the record is delivered.
#pragma once

#include <cstdint>
#include <string>

#include "Shared/Base/Observer.h"
#include "Shared/Model/VeskElementPtr.h"

// Sent by the element itself after a property was set: ElementPropertyRecord.
inline constexpr std::int32_t kElementPropertyChanged = 0;
// Sent by the new parent of an inserted element, then for each element below it by that
// element's own parent: ElementTreeRecord with the element now following it.
inline constexpr std::int32_t kElementInserted = 1;
// Sent by the element a subtree is taken from, for each element of the subtree, before and
// after the removal: ElementTreeRecord without a following element.
inline constexpr std::int32_t kElementRemoving = 2;
inline constexpr std::int32_t kElementRemoved = 3;
// Sent by a document element when an update level opens and when it closes:
// DocumentUpdateRecord with the depth of the level (0 for the outermost).
inline constexpr std::int32_t kDocumentUpdateBegin = 4;
inline constexpr std::int32_t kDocumentUpdateEnd = 5;

struct ElementPropertyRecord : NotificationRecord {
    ElementPropertyRecord(std::string name, CVeskElement* changed)
        : NotificationRecord(kElementPropertyChanged), propertyName(std::move(name)),
          element(changed)
    {
    }

    std::string propertyName;  // as the setter was given it
    CVeskElement* element;
};

struct ElementTreeRecord : NotificationRecord {
    ElementTreeRecord(std::int32_t treeCode, CVeskElementPtr changed,
                      CVeskElementPtr next = CVeskElementPtr())
        : NotificationRecord(treeCode), element(std::move(changed)), following(std::move(next))
    {
    }

    CVeskElementPtr element;
    CVeskElementPtr following;  // code 1 only; null when the element is the last child
};

struct DocumentUpdateRecord : NotificationRecord {
    DocumentUpdateRecord(std::int32_t updateCode, std::int32_t levelDepth)
        : NotificationRecord(updateCode), depth(levelDepth)
    {
    }

    std::int32_t depth;
};
