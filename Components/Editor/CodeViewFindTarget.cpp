/*
 * Carries each search, selection and replacement of the dialogs over to one view. A search turns
 * its offsets into row positions, runs in the view and converts the hit back; on a miss
 * foundOffset keeps its old value. Without a buffer, or without an editing view for replacements,
 * a call answers false or does nothing.
 */
#include "Components/Editor/CodeViewFindTarget.h"

#include "Components/Editor/CodeEditView.h"
#include "Components/EditorCore/CodeTextBuffer.h"

namespace {

// An offset past the text stands for its end.
STextPos ToPosition(const CCodeTextView& view, int offset)
{
    // The buffer pointer is used unchecked here, so callers test GetBuffer() first.
    const STextPos position = view.GetBuffer()->OffsetToPoint(offset);
    if (position.row >= 0)
        return position;
    const int last = view.GetRowCount() - 1;
    // The column comes first: a last row 9 with 12 characters gives column 12, row 9.
    return {view.GetRowLength(last), last};
}

} // namespace

CCodeViewFindTarget::CCodeViewFindTarget(CCodeTextView& view, CCodeEditView* editView)
    : m_view(view), m_editView(editView)
{
}

bool CCodeViewFindTarget::SearchText(std::u32string_view what, int startOffset, int flags,
                                     bool wrap, int& foundOffset)
{
    if (!m_view.GetBuffer())
        return false;
    STextPos found;
    if (!m_view.SearchText(what, ToPosition(m_view, startOffset), flags, wrap, found))
        return false;
    foundOffset = m_view.GetBuffer()->PointToOffset(found);
    return true;
}

bool CCodeViewFindTarget::SearchTextInBlock(std::u32string_view what, int startOffset,
                                            int blockStartOffset, int blockEndOffset, int flags,
                                            bool wrap, int& foundOffset)
{
    if (!m_view.GetBuffer())
        return false;
    STextPos found;
    if (!m_view.SearchTextInBlock(what, ToPosition(m_view, startOffset),
                                  ToPosition(m_view, blockStartOffset),
                                  ToPosition(m_view, blockEndOffset), flags, wrap, found))
        return false;
    foundOffset = m_view.GetBuffer()->PointToOffset(found);
    return true;
}

void CCodeViewFindTarget::SelectFoundText(int offset, int length)
{
    if (m_view.GetBuffer())
        m_view.SelectFoundText(ToPosition(m_view, offset), length);
}

bool CCodeViewFindTarget::ReplaceSelection(std::u32string_view text)
{
    return m_editView && m_editView->ReplaceSelection(text);
}

void CCodeViewFindTarget::BeginReplaceAll()
{
    if (m_editView && m_view.GetBuffer())
        m_view.GetBuffer()->OpenUndoGroup(false, true);
}

void CCodeViewFindTarget::EndReplaceAll()
{
    // Tests the same condition as BeginReplaceAll, so a group is closed just when one was opened,
    // provided the buffer stays attached between the two calls.
    if (m_editView && m_view.GetBuffer())
        m_view.GetBuffer()->EndUndoGroup(m_editView);
}
