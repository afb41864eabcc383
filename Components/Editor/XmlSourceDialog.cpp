#include "Components/Editor/XmlSourceDialog.h"

#include <QPushButton>

#include "Components/Dialogs/HelpRequest.h"
#include "Components/Editor/XmlEditorCtrl.h"
#include "Shared/Desktop/WindowPlacement.h"
#include "Shared/Base/UiServices.h"

CXmlSourceDialog::CXmlSourceDialog(QWidget* parent, unsigned templateId) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Source"));
    setSizeGripEnabled(true);
    m_editor = new CXmlEditorCtrl(this);
    m_editor->setObjectName(QStringLiteral("editor"));
    m_editor->ShowSelectionMargin(false);
    m_editor->setFrameShape(QFrame::StyledPanel);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_helpButton = new QPushButton(QStringLiteral("&Help"), this);
    // Enter belongs to the editor; OK is clicked.
    for (QPushButton* button : {m_okButton, m_cancelButton, m_helpButton})
        button->setAutoDefault(false);

    connect(m_okButton, &QPushButton::clicked, this, &CXmlSourceDialog::OnOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ConnectDialogHelp(this, templateId, m_helpButton);
}

CXmlSourceDialog::~CXmlSourceDialog() = default;

void CXmlSourceDialog::setVisible(bool visible)
{
    if (!visible || m_opened) {
        QDialog::setVisible(visible);
        return;
    }
    // The first showing loads the bound element's source and puts the window where it was
    // left; the placement shows it.
    m_opened = true;
    m_editor->ShowElementSource();
    m_editor->setFocus(Qt::OtherFocusReason);
    RestoreSourceDialogPlacement(this);
}

void CXmlSourceDialog::done(int result)
{
    if (isVisible())
        SaveSourceDialogPlacement(this);
    QDialog::done(result);
}

void CXmlSourceDialog::OnOk()
{
    std::string errorText;
    if (m_editor->ApplySource(&errorText)) {
        accept();
        return;
    }
    // An empty reason means the page has told the user already.
    if (!errorText.empty())
        ShowMessageBox(errorText, MB_OK);
    // Back to the text, where the editor has put the caret at the error.
    m_editor->setFocus(Qt::OtherFocusReason);
}
