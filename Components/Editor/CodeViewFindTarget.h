// CCodeViewFindTarget: the find and replace dialogs' view of an editor view. It turns their
// text offsets into the view's positions and back; replacing needs an editing view.
#pragma once

#include "Components/Editor/FindReplaceTarget.h"

class CCodeEditView;
class CCodeTextView;

class CCodeViewFindTarget : public CFindReplaceTarget {
public:
    // `editView` is the same view when it can edit, else none (nothing is then replaced).
    CCodeViewFindTarget(CCodeTextView& view, CCodeEditView* editView);

    bool SearchText(std::u32string_view what, int startOffset, int flags, bool wrap,
                    int& foundOffset) override;
    bool SearchTextInBlock(std::u32string_view what, int startOffset, int blockStartOffset,
                           int blockEndOffset, int flags, bool wrap, int& foundOffset) override;
    void SelectFoundText(int offset, int length) override;
    bool ReplaceSelection(std::u32string_view text) override;
    void BeginReplaceAll() override;
    void EndReplaceAll() override;

private:
    CCodeTextView& m_view;
    CCodeEditView* m_editView;
};
