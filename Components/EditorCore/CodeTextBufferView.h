// CCodeTextBufferView: what a CCodeTextBuffer calls on the views attached to it. The editor's
// views implement it; the buffer knows nothing else of them.
#pragma once

#include <string_view>

class CUpdateContext;

class CCodeTextBufferView {
public:
    virtual ~CCodeTextBufferView() = default;

    // The text or the row flags changed. `source` is the view that made the change (none for
    // undo, redo and loads); `context` carries positions taken before the change across it and
    // is there only for inserts and deletes, for the duration of this call. `hint` holds the
    // buffer's kHint bits; `row` is the changed row, or -1 for "from the start".
    virtual void OnBufferChanged(CCodeTextBufferView* source, CUpdateContext* context, int hint,
                                 int row) = 0;

    // An undo group this view closed (CCodeTextBuffer::EndUndoGroup) ended with a record of
    // `action` holding `text`. Called while the group is still open, so a change made here
    // joins nothing: the buffer starts a new group for it.
    virtual void OnEditGroupDone(int action, std::u32string_view text)
    {
        (void)action;
        (void)text;
    }
};
