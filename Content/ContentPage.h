// CContentPage: the "Content" tab of the main view. It holds the content part (kx:content) of
// the open project in its own document element, the page's undo stack and selection
// bookkeeping, and the project's content templates. On New and Open the view hands it the new
// site document; every save and build asks it to write its part into the document being
// assembled.
//
// User-interface thread only. Broken invariants and bad arguments raise CVeskExceptions naming
// this class's source.
#pragma once

#include "App/VeskViewPage.h"
#include "Content/ContentTemplates.h"
#include "Shared/SharedPointer.h"
#include "Shared/Undo.h"
#include "Shared/VeskElementPtr.h"
#include "Shared/VeskSelection.h"
#include "Shared/VeskSelectionInfo.h"

class CContentDocument;
class CXmlNode;

class CContentPage : public CVeskViewPage {
    Q_OBJECT
public:
    // The dialog template the main view creates the page from.
    static constexpr unsigned kTemplateId = 107;

    explicit CContentPage(QWidget* parent = nullptr);
    ~CContentPage() override;

    // Takes kx:content of a new or opened project (created when missing): the undo stack and
    // the selections are emptied, the page's document wraps that element anew and the
    // project's templates are read; the page is then unmodified. A null document: argument
    // failure.
    void SetDocument(const CXmlNode& siteDocument);
    // Replaces kx:content of the document being assembled by a copy of the page's content
    // without the program's own attributes, then writes the templates. False when the
    // document is null or the content cannot be copied.
    bool StoreToDocument(const CXmlNode& siteDocument);
    CVeskElementPtr GetDocument() const { return m_document; }
    // The page's document as a content document; anything else is an internal failure.
    CContentDocument* GetContentDocument() const;

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    CContentTemplates& GetContentTemplates() { return m_templates; }
    CUndoStack& GetUndoStack() { return m_undoStack; }
    CVeskSelectionInfo& GetSelectionInfo() { return m_selectionInfo; }
    // Null until the element tree is built.
    CSharedPointer<CVeskSelection> GetTreeSelection() const { return m_treeSelection; }

    // Pending in-place edits of the panes become commands before the page is left.
    void OnPageDeactivate() override;

protected:
    bool BuildPage() override;

private:
    CVeskElementPtr m_document;
    CUndoStack m_undoStack;
    CVeskSelectionInfo m_selectionInfo;
    CSharedPointer<CVeskSelection> m_treeSelection;
    CContentTemplates m_templates;
    bool m_modified = false;
};
