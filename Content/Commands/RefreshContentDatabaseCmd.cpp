/*
 * Replaces the result of a database element with a freshly imported one and keeps what is needed
 * to go back. Execute imports into detached nodes first, and touches the document only when that
 * has succeeded. Afterwards there are two ways back: Revert restores the old result element
 * itself, while Undo and Redo leave the new element in place and swap its children between two
 * stored lists. The free functions at the end find the databases, run a group of refreshes as all
 * or nothing, and save and restore selections for the commands that refresh several databases.
 */
#include "Content/Commands/RefreshContentDatabaseCmd.h"

#include "DbImport/DatabaseImport.h"
#include "DbImport/DatabaseImportPriv.h"
#include "Shared/Model/DocumentUpdateScope.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Model/UniqueIds.h"
#include "Shared/Model/VeskDocumentElement.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelectionInfo.h"
#include "Shared/Xml/Xml.h"

namespace {

void AppendChildren(const CVeskElementPtr& element, const std::vector<CVeskElementPtr>& children)
{
    for (const CVeskElementPtr& child : children)
        element->AppendChild(child);
}

// One update level of the content for the changes of a refresh, so the tree is drawn once.
class ContentUpdate {
public:
    // A root that is not a CVeskDocumentElement gets no update scope; the changes are made all the
    // same.
    explicit ContentUpdate(const CVeskElementPtr& contentRoot)
        : m_document(dynamic_cast<CVeskDocumentElement*>(contentRoot.Get()))
    {
        if (m_document != nullptr)
            m_scope = std::make_unique<CDocumentUpdateScope>(m_document);
    }

private:
    CVeskDocumentElement* m_document;
    std::unique_ptr<CDocumentUpdateScope> m_scope;
};

} // namespace

CRefreshContentDatabaseCmd::CRefreshContentDatabaseCmd(const std::string& projectFolder,
                                                       const CVeskElementPtr& database,
                                                       const CVeskElementPtr& contentRoot)
    : m_database(database), m_projectFolder(projectFolder), m_contentRoot(contentRoot)
{
}

// Either pointer may be null when the caller doesn't need that part. One that is passed must point
// to an empty element pointer, as a filled one is taken for already found. The first child with a
// matching name wins, and a requested part that is not there is an internal failure.
void CRefreshContentDatabaseCmd::FindParts(CVeskElementPtr* resultTemplate,
                                           CVeskElementPtr* result) const
{
    // The syntax check has made sure these are the database's two children.
    std::vector<CVeskElementPtr> children;
    m_database->GetChildren(&children);
    for (const CVeskElementPtr& child : children) {
        if (resultTemplate != nullptr && resultTemplate->Get() == nullptr &&
            DatabaseImport::HasReservedName(child, "kx:result-template"))
            *resultTemplate = child;
        else if (result != nullptr && result->Get() == nullptr &&
                 DatabaseImport::HasReservedName(child, "kx:result"))
            *result = child;
    }
    VESK_CHECK_INTERNAL(resultTemplate == nullptr || resultTemplate->Get() != nullptr);
    VESK_CHECK_INTERNAL(result == nullptr || result->Get() != nullptr);
}

void CRefreshContentDatabaseCmd::Execute()
{
    VESK_CHECK_INTERNAL(m_database.Get() != nullptr && m_contentRoot.Get() != nullptr);
    if (!DatabaseImport::IsDatabaseElement(m_database))
        ThrowVeskException("Database element syntax error.");
    CVeskElementPtr resultTemplate;
    CVeskElementPtr result;
    FindParts(&resultTemplate, &result);

    // A missing id and an empty one are told apart, so that a result without the attribute doesn't
    // gain an empty one.
    const bool hadId = !result->GetAttributeNode("id").IsNull();
    const std::string id = hadId ? result->GetProperty("id") : std::string();
    // Child id and next sibling are taken while the result is still in the tree; after the removal
    // its place could no longer be found.
    const int resultChildId = m_database->FindChildId(result);
    CVeskElementPtr resultNext = m_database->GetNextChild(result);
    std::vector<CVeskElementPtr> oldChildren;
    result->GetChildren(&oldChildren);

    // The import works on a copy of the template and on a result that belongs to no document, so a
    // failed query leaves nothing to take back.
    const CXmlNode templateCopy = resultTemplate->CloneXmlElement(true);
    const CXmlNode newResult =
        XmlParseElement(kProgramNamespaceDeclarations, "<kx:result></kx:result>");
    VESK_CHECK_INTERNAL(!templateCopy.IsNull() && !newResult.IsNull());
    if (!ImportDatabaseQuery(templateCopy, m_projectFolder, newResult))
        ThrowVeskException(GetErrorText());

    // Nothing of the document has changed so far.
    ContentUpdate update(m_contentRoot);
    // The old children leave the result first, so they are free to join the new one on undo.
    result->RemoveAllChildren();
    m_database->RemoveChild(resultChildId);

    // The ids are made unique with the result in its place, then it is wrapped.
    const CXmlNode databaseXml = m_database->GetXmlElement();
    // The new result is hung into the plain XML for a moment, because the id check compares it
    // with the rest of the content.
    XmlAppendChild(databaseXml, newResult);
    try {
        MakeInsertedIdsUnique(m_contentRoot->GetXmlElement(), newResult);
    } catch (const CVeskException&) {
        // The refresh goes on with the ids as the import made them.
    }
    // It is taken out again so that it enters the tree through its wrapper, with AppendChild, like
    // any other child.
    XmlRemoveNode(newResult);
    CVeskElementPtr newElement(new CVeskElement(newResult));
    // The old id is set after the ids were made unique, so that step cannot rename it. It is free
    // by now, since the old result has left the database.
    if (hadId)
        newElement->SetProperty("id", id);
    m_database->AppendChild(newElement);

    // The state for going back is stored last, once the new result is in place.
    m_replacedResult = result;
    m_replacedResultNext = resultNext;
    m_oldChildren = std::move(oldChildren);
    m_newChildren.clear();
    newElement->GetChildren(&m_newChildren);
}

// Works only once after an Execute: it lets go of the replaced result at the end, and a second
// call would fail the check.
void CRefreshContentDatabaseCmd::Revert()
{
    VESK_CHECK_INTERNAL(m_database.Get() != nullptr && m_replacedResult.Get() != nullptr);
    CVeskElementPtr result;
    FindParts(nullptr, &result);
    ContentUpdate update(m_contentRoot);
    m_database->RemoveChild(m_database->FindChildId(result));
    // The old children return to their element while it is still detached; then it goes back in
    // front of the sibling it had before.
    AppendChildren(m_replacedResult, m_oldChildren);
    m_database->InsertChild(m_replacedResult, m_replacedResultNext, false);
    m_replacedResult.Reset();
    m_replacedResultNext.Reset();
    m_newChildren.clear();
}

// The two lists must be different vectors, as outgoing is emptied before incoming is used.
// Example: the old result had 2 children and the refreshed one has 5. Undo stores the 5 in
// m_newChildren and puts the 2 back; Redo stores those 2 in m_oldChildren and puts the 5 back.
void CRefreshContentDatabaseCmd::ExchangeChildren(std::vector<CVeskElementPtr>& incoming,
                                                  std::vector<CVeskElementPtr>& outgoing)
{
    VESK_CHECK_INTERNAL(m_database.Get() != nullptr);
    CVeskElementPtr result;
    FindParts(nullptr, &result);
    ContentUpdate update(m_contentRoot);
    outgoing.clear();
    result->GetChildren(&outgoing);
    // The current children are held by outgoing at this point, so they outlive their removal from
    // the result.
    result->RemoveAllChildren();
    AppendChildren(result, incoming);
}

void CRefreshContentDatabaseCmd::Undo()
{
    ExchangeChildren(m_oldChildren, m_newChildren);
}

void CRefreshContentDatabaseCmd::Redo()
{
    ExchangeChildren(m_newChildren, m_oldChildren);
}

// Found elements are added to what the list already holds, and the answer speaks only of this
// search.
bool FindRefreshableDatabases(const CVeskElementPtr& contentRoot,
                              std::vector<CVeskElementPtr>* databases)
{
    VESK_CHECK_ARGS(contentRoot.Get() != nullptr && databases != nullptr);
    std::vector<CVeskElementPtr> named;
    contentRoot->FindElementsByName("kx:database", &named);
    bool found = false;
    for (const CVeskElementPtr& element : named) {
        if (DatabaseImport::IsRefreshedAlways(element)) {
            databases->push_back(element);
            found = true;
        }
    }
    return found;
}

void ExecuteChildCommands(RefreshCommandList& commands)
{
    // The pointers are borrowed from the command list. A command is entered only after its Execute
    // returned: if the third of three fails, the second is reverted and then the first, but not
    // the third, which has no stored result to go back to.
    std::vector<CRefreshContentDatabaseCmd*> done;
    try {
        for (const auto& command : commands) {
            if (!command->CanExecute())
                continue;
            command->Execute();
            done.push_back(command.get());
        }
    } catch (...) {
        // The refreshes that ran would otherwise stay without a way back.
        for (auto it = done.rbegin(); it != done.rend(); ++it)
            (*it)->Revert();
        throw;
    }
}

void SaveSelection(const CVeskSelectionInfo& live, CVeskSelectionInfo* snapshot)
{
    VESK_CHECK_ARGS(snapshot != nullptr);
    live.SaveTo(snapshot);
}

void RestoreSelection(const CVeskSelectionInfo& snapshot, CVeskSelectionInfo* live)
{
    VESK_CHECK_ARGS(live != nullptr);
    live->RestoreFrom(snapshot);
}
