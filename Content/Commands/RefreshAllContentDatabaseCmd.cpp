/*
 * Refreshes in one undo step all databases of the content that ask for it, with one child command
 * per database. Execute builds the children from a fresh search and runs them as a group; Undo and
 * Redo only pass through the stored children, so they query nothing again.
 */
#include "Content/Commands/RefreshAllContentDatabaseCmd.h"

#include "Shared/Base/VeskException.h"

CRefreshAllContentDatabaseCmd::CRefreshAllContentDatabaseCmd(CVeskSelectionInfo* selectionInfo,
                                                             const CVeskElementPtr& contentRoot,
                                                             const std::string& projectFolder)
    : m_selectionInfo(selectionInfo), m_contentRoot(contentRoot), m_projectFolder(projectFolder)
{
}

bool CRefreshAllContentDatabaseCmd::CanExecute()
{
    if (m_contentRoot.Get() == nullptr)
        return false;
    std::vector<CVeskElementPtr> databases;
    return FindRefreshableDatabases(m_contentRoot, &databases);
}

void CRefreshAllContentDatabaseCmd::Execute()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr && m_contentRoot.Get() != nullptr);
    SaveSelection(*m_selectionInfo, &m_selectionSnapshot);
    std::vector<CVeskElementPtr> databases;
    // The search is made again because CanExecute keeps no list, and the content may have changed
    // since.
    VESK_CHECK_INTERNAL(FindRefreshableDatabases(m_contentRoot, &databases));
    m_children.clear();
    for (const CVeskElementPtr& database : databases)
        m_children.push_back(
            std::make_unique<CRefreshContentDatabaseCmd>(m_projectFolder, database, m_contentRoot));
    ExecuteChildCommands(m_children);
    m_selectionInfo->ClearAllSelections();
}

void CRefreshAllContentDatabaseCmd::Undo()
{
    for (const auto& child : m_children)
        child->Undo();
    // The selection comes back last, when the elements it refers to are in the content again.
    RestoreSelection(m_selectionSnapshot, m_selectionInfo);
}

void CRefreshAllContentDatabaseCmd::Redo()
{
    for (const auto& child : m_children)
        child->Redo();
}
