// The "XPath Expression Builder": builds an attribute's value from a list of parts (fixed
// texts, built-in functions, location paths), joined in a concat call when there are several.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "Layout/Dialogs/XslWizard.h"
#include "Shared/Model/VeskElementPtr.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

class CXslWizardDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 198;

    // Reads the value into parts: an expression value that cannot be read throws the
    // CVeskException "Syntax error.", so the builder does not open on it. OK writes the new
    // value to `value` (not owned). The layout element may be null (no relative browsing).
    CXslWizardDialog(CVeskElementPtr contentRoot, CVeskElementPtr layoutElement,
                     std::string* value, QWidget* parent = nullptr);

    const std::vector<XslExpressionPart>& GetParts() const { return m_parts; }

    QTreeWidget* GetPartsList() const { return m_list; }
    QPushButton* GetAddButton() const { return m_addButton; }
    QPushButton* GetEditButton() const { return m_editButton; }
    QPushButton* GetRemoveButton() const { return m_removeButton; }
    QPushButton* GetMoveUpButton() const { return m_upButton; }
    QPushButton* GetMoveDownButton() const { return m_downButton; }
    QLineEdit* GetResultEdit() const { return m_resultEdit; }
    QPushButton* GetOkButton() const { return m_okButton; }

protected:
    void accept() override;
    // Space edits, Delete and Backspace remove, Alt+Up and Alt+Down move the selected part.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList();
    void UpdateResult();
    void UpdateButtons();
    int SelectedRow() const;
    void SetCurrentRow(int row);
    void OnAdd();
    void OnEdit();
    void OnRemove();
    void Move(int by);

    CVeskElementPtr m_contentRoot;
    CVeskElementPtr m_layoutElement;
    std::string* m_value;
    std::vector<XslExpressionPart> m_parts;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_upButton = nullptr;
    QPushButton* m_downButton = nullptr;
    QLineEdit* m_resultEdit = nullptr;
    QPushButton* m_okButton = nullptr;
};
