// The modal "Translation Filters" dialog: the four filter-pair lists (content and layout,
// include and exclude) and the two resource-path flags. A CDATA pair that accompanies a text
// pair of its list (same element name) is not shown; on OK after a change every element name
// of a text pair gets its CDATA pair back, so that a text filter always carries its CDATA
// filter. Other CDATA pairs are rows like any other. OK without a change leaves the filters
// exactly as they were.
#pragma once

#include <QDialog>

#include "Publishing/Translation/TranslationFilters.h"

class QCheckBox;
class QListWidget;
class QPushButton;

class CEditTranslationFilterDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 188;
    // The lists, in the order of TRANSLATION_FILTERS.
    enum List { kContentInclude, kContentExclude, kLayoutInclude, kLayoutExclude, kListCount };

    // `filters` is not owned; it changes only on OK.
    explicit CEditTranslationFilterDialog(TRANSLATION_FILTERS* filters, QWidget* parent = nullptr);

    // The list's pairs with their CDATA companions, as OK stores them.
    static void AddCDataCompanions(TranslationFilterPairs& pairs);

    QListWidget* GetList(int list) const { return m_lists[list]; }
    QPushButton* GetAddButton(int list) const { return m_addButtons[list]; }
    QPushButton* GetRemoveButton(int list) const { return m_removeButtons[list]; }
    QCheckBox* GetSourcePathsBox() const { return m_sourcePaths; }
    QCheckBox* GetTargetPathsBox() const { return m_targetPaths; }
    QPushButton* GetOkButton() const { return m_okButton; }

private:
    TranslationFilterPairs& Pairs(TRANSLATION_FILTERS& filters, int list) const;
    void OnAdd(int list);
    void OnRemove(int list);
    void OnOk();

    TRANSLATION_FILTERS* m_filters;
    TRANSLATION_FILTERS m_copy;
    // What the dialog showed when it opened, to tell an unchanged OK.
    TRANSLATION_FILTERS m_shown;
    QListWidget* m_lists[kListCount] = {};
    QPushButton* m_addButtons[kListCount] = {};
    QPushButton* m_removeButtons[kListCount] = {};
    QCheckBox* m_sourcePaths = nullptr;
    QCheckBox* m_targetPaths = nullptr;
    QPushButton* m_okButton = nullptr;
};
