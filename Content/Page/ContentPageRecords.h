// The notifications the content page's panes and dialogs send the page, which turns each into
// an undo command. The page tells them apart by the record's type; the sender fills the fields
// before the notification and reads what the page writes back after it.
#pragma once

#include <string>

#include "Shared/Base/Observer.h"
#include "Shared/Model/VeskElementPtr.h"

class CContentTemplates;

// "Element Text" pane (code 0): a new text or property value of the selected elements. The
// page sets `accepted` when the change was made; otherwise the pane shows the current value
// again.
struct EditorPropertyRecord : NotificationRecord {
    EditorPropertyRecord() : NotificationRecord(0) {}
    std::string name;
    std::string value;
    bool accepted = false;
};

// Attributes list (code 0): a new attribute value of the selected elements.
struct AttributeValueRecord : NotificationRecord {
    AttributeValueRecord() : NotificationRecord(0) {}
    std::string name;
    std::string value;
};

// "Element Children" pane (code 0): a new value of a child shown as a row.
struct ChildValueRecord : NotificationRecord {
    ChildValueRecord() : NotificationRecord(0) {}
    CVeskElementPtr child;
    std::string value;
    std::string key;
};

// The "New Attribute" dialog (code 0, on OK): the page sets `failed` and `errorText` when it
// refuses the attribute; the dialog then shows the text and stays open.
struct AddPropertyRecord : NotificationRecord {
    AddPropertyRecord() : NotificationRecord(0) {}
    std::string name;
    std::string value;
    bool failed = false;
    std::string errorText;
};

// The templates panel. Codes: insert the template whose content text is given, delete the
// template at `index` of `templates` (after asking), create a template in `templates` from the
// selected elements.
inline constexpr std::int32_t kTemplateInsert = 0;
inline constexpr std::int32_t kTemplateDelete = 1;
inline constexpr std::int32_t kTemplateCreate = 2;

struct TemplatesPanelRecord : NotificationRecord {
    explicit TemplatesPanelRecord(std::int32_t panelCode) : NotificationRecord(panelCode) {}
    std::string contentText;
    int index = -1;
    CContentTemplates* templates = nullptr;
};
