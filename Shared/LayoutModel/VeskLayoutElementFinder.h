// CVeskLayoutElementFinder: the layout page's Find. It searches the layout page by page, in
// the order of the page ids it is given (or only the first selected page), and selects the
// page of a match in the page selection as well as the match in the element selection; after
// a match the layout page's elements pane receives the keyboard focus through a hook.
//
// A new text starts again at the first page; a change of options or pages alone does not.
// After the last match the next search reports none and the one after starts at the first
// page. User-interface thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Shared/Selection/VeskElementFinder.h"

class CVeskLayoutElementFinder : public CVeskElementFinder {
public:
    // Gives the layout page's elements pane the keyboard focus.
    using FocusHook = std::function<void()>;

    // The hook may be empty.
    explicit CVeskLayoutElementFinder(FocusHook focusElementsPane = FocusHook());
    ~CVeskLayoutElementFinder() override = default;

    // Always true: the page list decides what there is to search.
    bool CanFind() override;
    // A page match selects the page alone in the page selection; any other match selects its
    // page alone in the page selection and itself alone in the given selection. False for a
    // null match and for a match outside every page (nothing selected).
    bool SelectMatch(const CVeskElementPtr& match, const SelectionPtr& selection) override;

    using CVeskElementFinder::Find;
    // Stores the search (restarting at the first page when the text changed) and searches on.
    // A null layout or selection: argument failure.
    virtual bool Find(const std::string& text, bool matchCase, bool wholeWord,
                      const CVeskElementPtr& layout, bool includePages,
                      const std::vector<int>& pageIds, bool currentPageOnly,
                      const SelectionPtr& pageSelection, const SelectionPtr& elementSelection);
    // Searches on from the page of the last match; false when nothing follows.
    virtual bool SearchNext();
    // Forgets the last match, so the next search starts at the first page.
    void ResetSearch();

private:
    CVeskElementPtr m_layout;
    SelectionPtr m_pageSelection;
    SelectionPtr m_elementSelection;
    std::vector<int> m_pageIds;
    bool m_currentPageOnly = false;
    bool m_includePages = false;
    int m_pageIndex = -1;  // index in m_pageIds of the page of the last match
    std::string m_lastText;
    bool m_lastMatchCase = false;
    bool m_lastWholeWord = false;
    FocusHook m_focusElementsPane;
};
