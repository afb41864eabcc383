// The layout page's "Find " dialog: searches the layout elements of all pages, or of the one
// selected page, for a text. Each "&Find Next" asks the layout page's finder, which selects
// the page and the element it finds; the dialog itself changes nothing. Every opening starts
// the search at the first page again.
//
// User-interface thread only.
#pragma once

#include <QDialog>
#include <vector>

#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskElementPtr.h"

class CVeskLayoutElementFinder;
class CVeskSelection;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CFindLayoutElementDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 208;
    using SelectionPtr = CSharedPointer<CVeskSelection>;

    // `pageIds` (the element ids of the pages in the pages list's order) and `finder` are the
    // layout page's, not owned, and must outlive the dialog; `includePages` goes unchanged to
    // the finder. A null page selection is the argument failure.
    CFindLayoutElementDialog(QWidget* parent, CVeskElementPtr layoutRoot,
                             const std::vector<int>* pageIds, bool includePages,
                             CVeskLayoutElementFinder* finder, SelectionPtr pageSelection,
                             SelectionPtr elementSelection);
    ~CFindLayoutElementDialog() override;

    QLineEdit* GetTextEdit() const { return m_textEdit; }
    QCheckBox* GetWholeWordBox() const { return m_wholeWordBox; }
    QCheckBox* GetMatchCaseBox() const { return m_matchCaseBox; }
    QCheckBox* GetCurrentPageOnlyBox() const { return m_currentPageOnlyBox; }
    QPushButton* GetFindNextButton() const { return m_findNextButton; }

private:
    void OnFindNext();
    // "Search current page only" makes sense only while exactly one page is selected.
    void UpdateCurrentPageOnly();

    CVeskElementPtr m_layoutRoot;
    const std::vector<int>* m_pageIds;
    bool m_includePages;
    CVeskLayoutElementFinder* m_finder;
    SelectionPtr m_pageSelection;
    SelectionPtr m_elementSelection;
    QLineEdit* m_textEdit = nullptr;
    QCheckBox* m_wholeWordBox = nullptr;
    QCheckBox* m_matchCaseBox = nullptr;
    QCheckBox* m_currentPageOnlyBox = nullptr;
    QPushButton* m_findNextButton = nullptr;
};
