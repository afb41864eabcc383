// CRefreshContentDatabaseCmd: refreshes one kx:database from its external data. A new
// kx:result is built from the kx:result-template (DbImport/DatabaseImport.h) and takes the
// old result's place, last among the two children and with the old result's "id"; the ids
// inside it are made unique within the content. Undo gives the result its old children back
// and Redo the refreshed ones; the result element itself stays.
//
// Also the steps that Requery All and Requery Selected share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Shared/Model/VeskCommand.h"
#include "Shared/Model/VeskElementPtr.h"

class CVeskSelectionInfo;

class CRefreshContentDatabaseCmd : public CVeskCommand {
public:
    // `projectFolder` resolves relative database files (empty for an untitled project);
    // `contentRoot` is the content document element, within which ids stay unique.
    CRefreshContentDatabaseCmd(const std::string& projectFolder, const CVeskElementPtr& database,
                               const CVeskElementPtr& contentRoot);
    ~CRefreshContentDatabaseCmd() override = default;

    // A kx:database that fails the syntax check: "Database element syntax error.". A failed
    // import: its message; the content is then as it was.
    void Execute() override;
    void Undo() override;
    void Redo() override;
    bool CanExecute() override { return true; }
    // Takes back an Execute that has just run, the old result element in its old place, for
    // a refresh of several databases that failed further on.
    void Revert();

private:
    // The database's kx:result-template and kx:result (names in any letter case).
    void FindParts(CVeskElementPtr* resultTemplate, CVeskElementPtr* result) const;
    // Puts the stored children into the result in place of its current ones, which are stored
    // in turn.
    void ExchangeChildren(std::vector<CVeskElementPtr>& incoming,
                          std::vector<CVeskElementPtr>& outgoing);

    CVeskElementPtr m_database;
    // The result element that Execute replaced, and the element that followed it.
    CVeskElementPtr m_replacedResult;
    CVeskElementPtr m_replacedResultNext;
    std::vector<CVeskElementPtr> m_oldChildren;
    std::vector<CVeskElementPtr> m_newChildren;
    std::string m_projectFolder;
    CVeskElementPtr m_contentRoot;
};

using RefreshCommandList = std::vector<std::unique_ptr<CRefreshContentDatabaseCmd>>;

// Every element below the root named kx:database (any letter case) whose "refresh" is
// "always" (any letter case), in document order. True when any was found.
bool FindRefreshableDatabases(const CVeskElementPtr& contentRoot,
                              std::vector<CVeskElementPtr>* databases);
// Executes the commands in order, each that can execute. When one fails, those that ran are
// reverted, last first, before the failure passes on: the content is then as it was.
void ExecuteChildCommands(RefreshCommandList& commands);
void SaveSelection(const CVeskSelectionInfo& live, CVeskSelectionInfo* snapshot);
void RestoreSelection(const CVeskSelectionInfo& snapshot, CVeskSelectionInfo* live);
