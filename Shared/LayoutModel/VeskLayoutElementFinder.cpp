/*
 * Runs a search over several pages by pointing the base finder at one page at a time. Find stores
 * the whole request in the members and SearchNext works from those alone, so repeating a search
 * needs no arguments. The page index carries the position from one call to the next. SelectMatch
 * writes to the page selection that Find stored, so a Find has to come first.
 */
#include "Shared/LayoutModel/VeskLayoutElementFinder.h"

#include <utility>

#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"

CVeskLayoutElementFinder::CVeskLayoutElementFinder(FocusHook focusElementsPane)
    : m_focusElementsPane(std::move(focusElementsPane))
{
}

bool CVeskLayoutElementFinder::CanFind()
{
    return true;
}

bool CVeskLayoutElementFinder::SelectMatch(const CVeskElementPtr& match,
                                           const SelectionPtr& selection)
{
    if (match.Get() == nullptr)
        return false;
    if (IsPageElement(match->GetXmlElement())) {
        m_pageSelection->Select(match, true, true);
        return true;
    }
    // The page is resolved before either selection is touched, so a failed lookup leaves both as
    // they were.
    CVeskElementPtr page;
    if (!GetPageOfElement(match, &page))
        return false;
    m_pageSelection->Select(page, true, true);
    selection->Select(match, true, true);
    return true;
}

bool CVeskLayoutElementFinder::Find(const std::string& text, bool matchCase, bool wholeWord,
                                    const CVeskElementPtr& layout, bool includePages,
                                    const std::vector<int>& pageIds, bool currentPageOnly,
                                    const SelectionPtr& pageSelection,
                                    const SelectionPtr& elementSelection)
{
    VESK_CHECK_ARGS(layout.Get() != nullptr && pageSelection.Get() != nullptr &&
                    elementSelection.Get() != nullptr);
    // The comparison needs the previous text, so it comes before m_lastText is overwritten.
    if (text != m_lastText)
        ResetSearch();
    m_lastText = text;
    m_lastMatchCase = matchCase;
    m_lastWholeWord = wholeWord;
    m_layout = layout;
    m_pageSelection = pageSelection;
    m_elementSelection = elementSelection;
    m_pageIds = pageIds;
    m_includePages = includePages;
    m_currentPageOnly = currentPageOnly;
    return SearchNext();
}

bool CVeskLayoutElementFinder::SearchNext()
{
    if (m_layout.Get() == nullptr || m_pageSelection.Get() == nullptr ||
        m_elementSelection.Get() == nullptr)
        return false;
    if (m_currentPageOnly) {
        if (m_pageSelection->IsEmpty())
            return false;
        // Here the scope is the first selected page; m_pageIds is not consulted and m_pageIndex
        // stays as it is.
        SetScope(*m_pageSelection->Begin(), m_includePages, m_elementSelection);
        // The qualified name calls the base class search within the scope just set, not the
        // page-by-page overload of this class.
        return CVeskElementFinder::Find(m_lastText, m_lastMatchCase, m_lastWholeWord);
    }
    const int count = static_cast<int>(m_pageIds.size());
    if (count == 0)
        return false;
    // Starts on the page of the last match, not after it, because that page may hold further
    // matches. With ids {4, 9, 12} and a match on page 9 the index is 1, so the next call searches
    // 9 and then 12. An index of -1, or one beyond a list that has since become shorter, starts at
    // 0.
    for (int index = (m_pageIndex > 0 && m_pageIndex < count) ? m_pageIndex : 0; index < count;
         ++index) {
        SetScope(m_layout->FindElementById(m_pageIds[static_cast<std::size_t>(index)]),
                 m_includePages, m_elementSelection);
        if (CVeskElementFinder::Find(m_lastText, m_lastMatchCase, m_lastWholeWord)) {
            m_pageIndex = index;
            if (m_focusElementsPane)
                m_focusElementsPane();
            return true;
        }
    }
    // The search does not wrap within this call; the reset makes the next call begin at the first
    // page.
    ResetSearch();
    return false;
}

void CVeskLayoutElementFinder::ResetSearch()
{
    ClearCurrent();
    m_pageIndex = -1;
}
