/*
 * Steps through a scope's subtree from match to match with the element text search, keeps its
 * place in m_current and hands each hit to the selection. SetScope has to come first, because
 * FindNext passes m_scope and m_selection on as they are. A Find with a new text still goes on
 * from m_current; ClearCurrent is what makes it start at the top. Update drops m_current when that
 * element is being removed, so no search continues from it.
 */
#include "Shared/Selection/VeskElementFinder.h"

#include "Shared/Selection/ElementTextSearch.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Model/VeskElementRecords.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"

void CVeskElementFinder::Update(NotificationRecord* record)
{
    if (record == nullptr || dynamic_cast<CVeskElement*>(record->sender) == nullptr)
        return;
    if (record->code != kElementInserted && record->code != kElementRemoving)
        return;
    // Only the two tree codes get this far, so notices with another kind of record never trip the
    // check.
    const auto* tree = dynamic_cast<ElementTreeRecord*>(record);
    VESK_CHECK_INTERNAL(tree != nullptr && tree->element.Get() != nullptr);
    const CVeskElementPtr& element = tree->element;
    if (record->code == kElementInserted) {
        element->Attach(this);
        return;
    }
    element->Detach(this);
    if (m_current.Get() != nullptr && m_current->GetId() == element->GetId())
        m_current.Reset();
}

bool CVeskElementFinder::Find(const std::string& text, bool matchCase, bool wholeWord)
{
    m_searchText = text;
    m_matchCase = matchCase;
    m_wholeWord = wholeWord;
    return FindNext();
}

bool CVeskElementFinder::CanFind()
{
    return m_scope.Get() != nullptr && m_scope->GetChildCount() > 0;
}

bool CVeskElementFinder::SelectMatch(const CVeskElementPtr& match, const SelectionPtr& selection)
{
    if (match.Get() == nullptr)
        return false;
    selection->Select(match, true, true);
    return true;
}

void CVeskElementFinder::SetScope(const CVeskElementPtr& scope, bool includeScope,
                                  const SelectionPtr& selection)
{
    VESK_CHECK_ARGS(scope.Get() != nullptr && selection.Get() != nullptr);
    if (m_scope.Get() != nullptr)
        m_scope->Detach(this);
    m_includeScope = includeScope;
    m_scope = scope;
    m_scope->Attach(this);
    m_selection = selection;
}

bool CVeskElementFinder::FindNext()
{
    // A miss stores null here, so the next call takes the other branch: with a single match in the
    // scope, repeated calls answer true, false, true.
    if (m_current.Get() != nullptr)
        m_current = FindNextMatchingElement(m_scope, m_current, m_searchText, m_matchCase,
                                            m_wholeWord, m_includeScope);
    else
        m_current = FindFirstMatchingElement(m_scope, m_searchText, m_matchCase, m_wholeWord,
                                             m_includeScope);
    if (!SelectMatch(m_current, m_selection))
        return false;
    m_hasFound = true;
    return true;
}

void CVeskElementFinder::ClearCurrent()
{
    m_current.Reset();
}
