// The notifications the panes of the translation dialog send one another.
#pragma once

#include <string>

#include "Shared/Base/Observer.h"

// From the grid pane to the text panes, code 0, whenever the current cell changes.
struct TranslationCellRecord : NotificationRecord {
    std::string original;  // the original text of the current row; empty without a row
    std::string text;      // what the translated-text editor is to show
    int readOnly = 1;
    int enabled = 0;
    int startTyping = 0;   // the user started the edit by typing in the grid
    int isTranslationCell = 0;
    int typed = 0;         // `text` is the typed key: it counts as changed even if equal

    TranslationCellRecord() : NotificationRecord(0) {}
};

// From the translated-text pane, code 0: an edited translation.
struct TranslatedTextRecord : NotificationRecord {
    std::string text;

    explicit TranslatedTextRecord(std::string edited)
        : NotificationRecord(0), text(std::move(edited))
    {
    }
};

// From the original-text pane, code 0: the original text the copy button inserts, and whether
// the button may be used.
struct OriginalTextRecord : NotificationRecord {
    std::string text;
    int copyEnabled = 0;

    OriginalTextRecord(std::string original, int enabled)
        : NotificationRecord(0), text(std::move(original)), copyEnabled(enabled)
    {
    }
};
