/*
 * Runs a page's changes as commands and keeps the undo stack and the modified flag in step with
 * them. Each change first has the panes commit their open edits, then works inside an update scope
 * on the page's document, and is recorded only when it succeeded. Undo derives the flag from the
 * stack's saved position, so going back to the saved state clears it. Source dialogs run with a
 * short-lived observer that passes their records on to the page.
 */
#include "App/Pages/EditingPage.h"

#include "Components/Editor/XmlSourceDialog.h"
#include "Components/Editor/XmlEditorCtrl.h"
#include "Shared/Model/DocumentUpdateScope.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Base/VeskException.h"

CEditingPage::CEditingPage(CVeskElementPtr document, QWidget* parent)
    : CVeskViewPage(parent), m_document(std::move(document))
{
}

CEditingPage::~CEditingPage() = default;

CVeskDocumentElement* CEditingPage::GetUpdatedDocument() const
{
    // An empty pointer and an element of another type both give null here, so one check covers
    // both.
    auto* document = dynamic_cast<CVeskDocumentElement*>(m_document.Get());
    VESK_CHECK_INTERNAL(document != nullptr);
    return document;
}

void CEditingPage::SetModified(bool modified)
{
    m_modified = modified;
    if (!modified)
        m_undoStack.MarkSaved();
}

bool CEditingPage::ExecuteCommand(std::unique_ptr<CVeskCommand> command)
{
    if (command == nullptr)
        return false;
    // A pending edit can come back into this method as a command of its own. It has to finish
    // first, so that CanExecute judges the state the new command will really meet and the undo
    // order matches the order of the user's actions.
    CommitPaneEdits();
    if (!command->CanExecute())
        return false;
    CDocumentUpdateScope update(GetUpdatedDocument());
    // The flag is set before the attempt because a command that fails halfway may already have
    // changed the document.
    m_modified = true;
    if (!command->TryExecute()) {
        // What it changed before failing stays, and no undo takes it back.
        m_undoStack.ForgetSavedPosition();
        const std::string text = GetErrorText();
        command.reset();
        ShowMessageBox(text, MB_OK);
        return false;
    }
    // The stack takes ownership, and only of commands that ran, so Undo never meets one that
    // failed.
    m_undoStack.Add(std::move(command));
    return true;
}

bool CEditingPage::ExecuteReportedCommand(CObserver* reporter,
                                          std::unique_ptr<CVeskCommand> command)
{
    // A reporter that was not attached before is not attached afterwards either.
    const bool wasAttached = reporter != nullptr && IsAttached(reporter);
    if (wasAttached)
        Detach(reporter);
    // The destructor attaches the reporter again on every way out, including an exception from the
    // command; a null reporter means there is nothing to restore.
    struct Reattach {
        CEditingPage* page;
        CObserver* reporter;
        ~Reattach()
        {
            if (reporter != nullptr)
                page->Attach(reporter);
        }
    } reattach{this, wasAttached ? reporter : nullptr};
    return ExecuteCommand(std::move(command));
}

void CEditingPage::OnPageDeactivate()
{
    CommitPaneEdits();
    CVeskViewPage::OnPageDeactivate();
}

void CEditingPage::Undo()
{
    if (!m_undoStack.CanUndo())
        return;
    CDocumentUpdateScope update(GetUpdatedDocument());
    // A value still being typed can become the newest command here, and is then what this Undo
    // takes back, not the command before it.
    CommitPaneEdits();
    m_undoStack.Undo();
    // Only the saved state is unmodified; an empty undo side may be short of it (a save after
    // some commands, or commands dropped by the stack's limit).
    m_modified = !m_undoStack.IsAtSavedPosition();
}

bool CEditingPage::CanUndo() const { return m_undoStack.CanUndo(); }

void CEditingPage::Redo()
{
    if (!m_undoStack.CanRedo())
        return;
    CDocumentUpdateScope update(GetUpdatedDocument());
    CommitPaneEdits();
    m_modified = true;
    m_undoStack.Redo();
}

bool CEditingPage::CanRedo() const { return m_undoStack.CanRedo(); }

namespace {

// Hands the source dialog's OK to the page for as long as the dialog runs.
class CSourceEditorRelay : public CObserver {
public:
    explicit CSourceEditorRelay(std::function<void(XmlSourceRecord*)> onSource)
        : m_onSource(std::move(onSource))
    {
    }
    void Update(NotificationRecord* record) override
    {
        // Records of other types fail the cast and are dropped.
        if (auto* source = dynamic_cast<XmlSourceRecord*>(record))
            m_onSource(source);
    }

private:
    std::function<void(XmlSourceRecord*)> m_onSource;
};

} // namespace

void CEditingPage::RunSourceDialog(CXmlSourceDialog& dialog, const CVeskElementPtr& element)
{
    // The relay lives on the stack, which suffices because exec blocks until the dialog closes.
    CSourceEditorRelay relay([this](XmlSourceRecord* record) { OnSourceEdited(record); });
    CXmlEditorCtrl* editor = dialog.GetEditor();
    // The relay is attached before the editor gets its element, so it is in place before the user
    // can press OK.
    editor->Attach(&relay);
    editor->SetElement(element);
    dialog.exec();
}
