/*
 * Places three panes in two nested splitters and links them as subjects and observers, so that the
 * dialog itself handles only the buttons. Cell records go from the grid to both text panes, the
 * original text goes on to the translated-text pane, and edits return to the grid. The grid pane
 * is given a pointer to the modified flag, which reject reads before closing.
 */
#include "Translation/TranslationDialog.h"

#include "Components/Dialogs/HelpRequest.h"
#include "Components/Windows/Splitter.h"
#include "Shared/Base/UiServices.h"
#include "Translation/TransLocalizedStrPaneCtrl.h"
#include "Translation/TransOriginalStrPaneCtrl.h"
#include "Translation/TranslationGridPaneCtrl.h"

CTranslationDialog::CTranslationDialog(TRANSLATION_DATA& siteData, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Translation"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kMinimumWidth, 520);

    m_outerSplitter = new CSplitter(0.5);
    m_outerSplitter->Create(this, rect(), 198);
    m_innerSplitter = new CSplitter(0.5);
    m_innerSplitter->Create(m_outerSplitter, QRect(), 199);
    m_gridPane = new CTranslationGridPaneCtrl(siteData, &m_modified, m_outerSplitter);
    m_originalPane = new CTransOriginalStrPaneCtrl(m_innerSplitter);
    m_localizedPane = new CTransLocalizedStrPaneCtrl(m_innerSplitter);
    // Both bars are horizontal: the grid takes the upper half, the original text the third
    // quarter and the translation the last.
    m_innerSplitter->SetPanes(m_originalPane, m_localizedPane);
    m_outerSplitter->SetPanes(m_gridPane, m_innerSplitter);
    m_innerSplitter->SetRatio(0.5);
    m_outerSplitter->SetRatio(0.5);

    m_localizedPane->Attach(this);
    m_gridPane->Attach(m_localizedPane);
    m_gridPane->Attach(m_originalPane);
    m_localizedPane->Attach(m_gridPane);
    m_originalPane->Attach(m_localizedPane);
    Attach(m_gridPane);
    m_outerSplitter->setGeometry(rect());
    ConnectDialogHelp(this, kTemplateId);
}

CTranslationDialog::~CTranslationDialog()
{
    // The panes are destroyed with the dialog's widgets; their links to each other go first.
    DetachAll();
    DetachFromAllSubjects();
}

void CTranslationDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The outer splitter is in no layout, so it has to follow the dialog's size by hand; the panes
    // are resized through it.
    m_outerSplitter->setGeometry(rect());
}

void CTranslationDialog::Update(NotificationRecord* record)
{
    // A code has its meaning only together with its sender, so records from anyone else are
    // dropped.
    if (record == nullptr || record->sender != m_localizedPane) {
        return;
    }
    switch (record->code) {
    case CTransLocalizedStrPaneCtrl::kOk: {
        // The grid pane is attached to this dialog and has to receive the confirmation before
        // accept ends the dialog and the caller carries on.
        NotificationRecord confirm(1);
        Notify(&confirm);
        accept();
        break;
    }
    case CTransLocalizedStrPaneCtrl::kCancel:
        reject();
        break;
    case CTransLocalizedStrPaneCtrl::kHelp:
        RequestHelp(kDialogHelpIdBase + kTemplateId);
        break;
    // Committed edits (code 0) and kNextRow arrive here as well, but they concern the grid pane.
    default:
        break;
    }
}

void CTranslationDialog::reject()
{
    // Qt also routes Escape and the window's close button through reject, so they ask the same
    // question as Cancel. Without changes the dialog closes at once.
    if (m_modified && ShowMessageBox("Changes will be lost.", MB_OKCANCEL) != IDOK) {
        return;
    }
    QDialog::reject();
}
