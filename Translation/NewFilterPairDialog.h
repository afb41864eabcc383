// The modal "Filter Properties" dialog: asks for one translation filter pair, an element name
// ("*" for any element) and an attribute name ("*" for all attributes, KXTEXT for the
// element's text). OK is enabled only while both names are filled.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

class CNewFilterPairDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 189;

    explicit CNewFilterPairDialog(QWidget* parent = nullptr);

    std::string GetElementName() const;
    std::string GetAttributeName() const;

    QLineEdit* GetElementEdit() const { return m_elementEdit; }
    QLineEdit* GetAttributeEdit() const { return m_attributeEdit; }
    QPushButton* GetAllElementsButton() const { return m_allElementsButton; }
    QPushButton* GetHelpChoiceButton() const { return m_helpChoiceButton; }
    QPushButton* GetOkButton() const { return m_okButton; }

private:
    void UpdateOk();
    void OnHelpChoice();

    QLineEdit* m_elementEdit = nullptr;
    QLineEdit* m_attributeEdit = nullptr;
    QPushButton* m_allElementsButton = nullptr;
    QPushButton* m_helpChoiceButton = nullptr;
    QPushButton* m_okButton = nullptr;
};
