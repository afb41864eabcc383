// The notifications the layout page's attribute list and element text editor send the page,
// which turns each into an undo command. The page tells the senders apart by their class.
#pragma once

#include <string>
#include <vector>

#include "Shared/Base/Observer.h"
#include "Shared/Xml/Xml.h"

// Attribute list, code 0: a value typed into a row and committed.
struct LayoutPropertyValueRecord : NotificationRecord {
    LayoutPropertyValueRecord() : NotificationRecord(0) {}
    std::string name;
    std::string value;
};

// Attribute list, code 1: the values an editor dialog returned, one command for all; a name no
// selected element holds yet is added to the selection.
struct LayoutPropertyPairsRecord : NotificationRecord {
    LayoutPropertyPairsRecord() : NotificationRecord(1) {}
    std::vector<NameValuePair> pairs;
};

// Element text editor, code 0: the text to store as the selection's text content (`name` is
// always the text pseudo-property).
struct LayoutTextRecord : NotificationRecord {
    LayoutTextRecord() : NotificationRecord(0) {}
    std::string text;
    std::string name;
};
