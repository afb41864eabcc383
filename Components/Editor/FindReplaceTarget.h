// What the find and replace dialogs need of the editing view they work on. Places are text
// offsets, which stay valid when a replacement re-wraps rows; the view converts them to and
// from its positions.
#pragma once

#include <string_view>

class CFindReplaceTarget {
public:
    virtual ~CFindReplaceTarget() = default;

    // Searches the whole text from `startOffset` (flags of CodeTextRules.h); the offset of
    // the match's start in `foundOffset`.
    virtual bool SearchText(std::u32string_view what, int startOffset, int flags, bool wrap,
                            int& foundOffset) = 0;
    // The same inside the block; a match counts only when it ends by the block's end.
    virtual bool SearchTextInBlock(std::u32string_view what, int startOffset,
                                   int blockStartOffset, int blockEndOffset, int flags,
                                   bool wrap, int& foundOffset) = 0;
    // Selects `length` characters from the offset, the cursor at their end, and shows them.
    virtual void SelectFoundText(int offset, int length) = 0;
    // Replaces the selection by the text, which becomes the selection; false when nothing
    // was selected.
    virtual bool ReplaceSelection(std::u32string_view text) = 0;
    // Bracket the replacements of one Replace All, which a target with an undo history
    // undoes as one step.
    virtual void BeginReplaceAll() {}
    virtual void EndReplaceAll() {}
};
