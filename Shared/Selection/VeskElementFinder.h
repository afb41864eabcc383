// CVeskElementFinder: the content page's Find and Find Next. It searches the subtree of its
// scope element for the next element after its last match whose property names or values hold
// the text, and selects the match alone in its selection.
//
// A search never wraps around: when nothing follows, it reports no match and forgets the last
// match, so the next search starts at the beginning of the scope. The finder watches the scope
// element and every element inserted below an element it watches, so that a last match that
// leaves the document is forgotten. User-interface thread only.
#pragma once

#include <string>

#include "Shared/Base/Observer.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskElementPtr.h"

class CVeskSelection;

class CVeskElementFinder : public CObserver {
public:
    using SelectionPtr = CSharedPointer<CVeskSelection>;

    CVeskElementFinder() = default;
    ~CVeskElementFinder() override = default;

    // Inserted elements are watched; an element about to leave is no longer watched, and the
    // last match is forgotten when it is that element.
    void Update(NotificationRecord* record) override;
    // Stores the text and the options, then FindNext. An empty text fails in the search, after
    // it was stored.
    virtual bool Find(const std::string& text, bool matchCase, bool wholeWord);
    // True when a scope is set and has at least one child element.
    virtual bool CanFind();
    // Selects the match alone in the selection; false for a null match.
    virtual bool SelectMatch(const CVeskElementPtr& match, const SelectionPtr& selection);

    // What is searched, whether the scope element itself may match, and where a match goes.
    // The last match stays. A null scope or selection: argument failure, nothing changed.
    void SetScope(const CVeskElementPtr& scope, bool includeScope, const SelectionPtr& selection);
    // Searches on with the stored text and options; true when a match was found and selected.
    bool FindNext();
    void ClearCurrent();
    // Set by the first successful search and never cleared.
    bool HasFound() const { return m_hasFound; }

protected:
    SelectionPtr m_selection;
    CVeskElementPtr m_scope;
    CVeskElementPtr m_current;  // the last match; null before the first and after a failed one
    std::string m_searchText;
    bool m_matchCase = false;
    bool m_wholeWord = false;
    bool m_hasFound = false;
    bool m_includeScope = false;
};
