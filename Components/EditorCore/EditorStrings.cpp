/*
 * Finds an editor text by walking a constant table of id and text pairs from the top; the first
 * matching id wins, and the text is copied into the returned string.
 */
#include "Components/EditorCore/EditorStrings.h"

#include <array>
#include <utility>

std::string GetEditorString(unsigned id)
{
    static constexpr std::array<std::pair<unsigned, const char*>, 6> kTable{{
        {kStrCannotFindString, "Cannot find string\"%s\""},
        {kStrUndoFormat, "&Undo %s\tCtrl+Z"},
        {kStrRedoFormat, "&Redo %s\tCtrl+Y"},
        {kStrUndo, "&Undo\tCtrl+Z"},
        {kStrRedo, "&Redo\tCtrl+Y"},
        {kStrReplacedCount, "%d occurrence(s) replaced."},
    }};
    for (const auto& [key, text] : kTable) {
        if (key == id)
            return text;
    }
    return {};
}
