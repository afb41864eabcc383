// The "XPath Expression " dialog: edits one part of an expression in the expression builder,
// as a fixed text, a built-in function or a location path picked from the content.
#pragma once

#include <QDialog>

#include "Shared/Model/VeskElementPtr.h"

struct XslExpressionPart;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class CXslExpressionPartDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 199;

    // `part` is not owned: OK overwrites it with the user's choice, Cancel leaves it. Without
    // a layout element there is no relative browsing.
    CXslExpressionPartDialog(CVeskElementPtr contentRoot, CVeskElementPtr layoutElement,
                             XslExpressionPart* part, QWidget* parent = nullptr);

    QRadioButton* GetFixedTextRadio() const { return m_fixedRadio; }
    QRadioButton* GetFunctionRadio() const { return m_functionRadio; }
    QRadioButton* GetPathRadio() const { return m_pathRadio; }
    QLineEdit* GetFixedTextEdit() const { return m_fixedEdit; }
    QListWidget* GetFunctionList() const { return m_functionList; }
    QLineEdit* GetPathEdit() const { return m_pathEdit; }
    QLabel* GetAbsoluteText() const { return m_absoluteText; }
    QLabel* GetRelativeText() const { return m_relativeText; }
    QPushButton* GetAbsoluteButton() const { return m_absoluteButton; }
    QPushButton* GetRelativeButton() const { return m_relativeButton; }
    QPushButton* GetOkButton() const { return m_okButton; }

protected:
    void accept() override;

private:
    void ShowPart();
    void UpdateControlStates();
    void OnAbsolute();
    void OnRelative();

    CVeskElementPtr m_contentRoot;
    CVeskElementPtr m_layoutElement;
    XslExpressionPart* m_part;
    QRadioButton* m_fixedRadio = nullptr;
    QRadioButton* m_functionRadio = nullptr;
    QRadioButton* m_pathRadio = nullptr;
    QLineEdit* m_fixedEdit = nullptr;
    QListWidget* m_functionList = nullptr;
    QLineEdit* m_pathEdit = nullptr;
    QLabel* m_absoluteText = nullptr;
    QLabel* m_relativeText = nullptr;
    QPushButton* m_absoluteButton = nullptr;
    QPushButton* m_relativeButton = nullptr;
    QPushButton* m_okButton = nullptr;
};
