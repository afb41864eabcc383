// The modal "Replacer" dialog: the project's replacer rules in the order a build applies them,
// with Add, Edit, Remove, Up and Down. It edits the caller's list in place, so Cancel keeps
// what was changed; WasChanged tells the caller whether to mark the project modified.
#pragma once

#include <QDialog>
#include <vector>

#include "Publishing/Common/ReplaceRule.h"
#include "Shared/Model/VeskElementPtr.h"

class CListCtrlEx;
class QPushButton;

class CReplacerDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 157;

    // A null list is an argument error.
    CReplacerDialog(ReplaceRules* rules, const CVeskElementPtr& contentRoot,
                    QWidget* parent = nullptr);

    // True once any rule was added, edited, removed or moved.
    bool WasChanged() const { return m_changed; }

    CListCtrlEx* GetList() const { return m_list; }
    QPushButton* GetAddButton() const { return m_addButton; }
    QPushButton* GetEditButton() const { return m_editButton; }
    QPushButton* GetRemoveButton() const { return m_removeButton; }
    QPushButton* GetUpButton() const { return m_upButton; }
    QPushButton* GetDownButton() const { return m_downButton; }
    QPushButton* GetOkButton() const { return m_okButton; }
    QPushButton* GetCancelButton() const { return m_cancelButton; }

private:
    std::vector<int> GetSelectedPositions() const;
    // Gives the rows from `first` on their rules' captions and indexes again.
    void RefreshRows(int first);
    void SelectRows(const std::vector<int>& rows);
    void ApplyEnabling();
    void OnAdd();
    void OnEdit();
    void OnRemove();
    void OnMove(bool up);

    ReplaceRules* m_rules;
    CVeskElementPtr m_contentRoot;
    bool m_changed = false;
    CListCtrlEx* m_list = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_upButton = nullptr;
    QPushButton* m_downButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
