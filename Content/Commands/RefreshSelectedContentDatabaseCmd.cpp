/*
 * Refreshes the databases among the selected elements as one undo step. CanExecute and Execute
 * both read the live focused selection through GetSelectedElements, while Undo and Redo rely on
 * the child commands that Execute stored. A saved copy of the selections lets Undo bring them
 * back.
 */
#include "Content/Commands/RefreshSelectedContentDatabaseCmd.h"

#include "Content/Commands/ContentCommon.h"
#include "DbImport/DatabaseImportPriv.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"

CRefreshSelectedContentDatabaseCmd::CRefreshSelectedContentDatabaseCmd(
    CVeskSelectionInfo* selectionInfo, const std::string& projectFolder,
    const CVeskElementPtr& contentRoot)
    : m_selectionInfo(selectionInfo), m_projectFolder(projectFolder), m_contentRoot(contentRoot)
{
}

// The focused selection must exist, as it is used here without a test; CanExecute makes sure of
// that before it calls. On a null element the list is emptied, so the caller never works on half a
// selection.
bool CRefreshSelectedContentDatabaseCmd::GetSelectedElements(
    std::vector<CVeskElementPtr>* elements) const
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
    const CVeskSelectionInfo::SelectionPtr selection =
        m_selectionInfo->GetFocusedSelection(kContentFocusGroup);
    for (auto it = selection->Begin(); it != selection->End(); ++it) {
        if (it->Get() == nullptr) {
            SetErrorText("%s", InternalErrorMessage(__FILE__, __LINE__).c_str());
            elements->clear();
            return false;
        }
        elements->push_back(*it);
    }
    return true;
}

bool CRefreshSelectedContentDatabaseCmd::CanExecute()
{
    if (m_selectionInfo == nullptr ||
        m_selectionInfo->GetFocusedSelection(kContentFocusGroup).Get() == nullptr)
        return false;
    std::vector<CVeskElementPtr> elements;
    if (!GetSelectedElements(&elements))
        return false;
    // One database is enough. With two other elements and one database selected the command can
    // run, and Execute then makes a single child for the database.
    for (const CVeskElementPtr& element : elements) {
        if (DatabaseImport::HasReservedName(element, "kx:database"))
            return true;
    }
    return false;
}

void CRefreshSelectedContentDatabaseCmd::Execute()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
    SaveSelection(*m_selectionInfo, &m_selectionSnapshot);
    std::vector<CVeskElementPtr> elements;
    if (!GetSelectedElements(&elements))
        return;
    m_children.clear();
    for (const CVeskElementPtr& element : elements) {
        if (DatabaseImport::HasReservedName(element, "kx:database"))
            m_children.push_back(std::make_unique<CRefreshContentDatabaseCmd>(
                m_projectFolder, element, m_contentRoot));
    }
    ExecuteChildCommands(m_children);
    // Children of a replaced result may have been selected, and they are no longer in the content.
    // If a refresh fails, the exception passes this line by and the selections stay.
    m_selectionInfo->ClearAllSelections();
}

void CRefreshSelectedContentDatabaseCmd::Undo()
{
    // The children bring back the old content first, so that the restored selection finds its
    // elements in place.
    for (const auto& child : m_children)
        child->Undo();
    RestoreSelection(m_selectionSnapshot, m_selectionInfo);
}

void CRefreshSelectedContentDatabaseCmd::Redo()
{
    for (const auto& child : m_children)
        child->Redo();
}
