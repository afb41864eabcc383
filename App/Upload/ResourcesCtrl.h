// The resources pane of the publish page: the site resources sorted by id, with Add, Delete
// and Edit buttons; a click on one resource previews its file. The pane owns its copy of the
// resource list between loading and saving the project; each row keeps its record's index in
// the list as item data, renumbered when records are removed.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "Publishing/Common/SiteResourceList.h"

class CButtonSSL;
class CListCtrlEx;
class CPreviewBrowserCtrl;
class CTitleCtrl;

// The tip of a resource whose source file does not exist (the row also shows a warning).
inline constexpr const char* kMissingSourceTip = "The file \"%s\" of this resource does not exist.";

class CResourcesCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kListId = 135;
    static constexpr int kAddId = 1003;
    static constexpr int kDeleteId = 1041;
    static constexpr int kEditId = 1063;

    // Shows a file in the page's preview, or the no-preview page for the empty path.
    using PreviewHandler = std::function<void(const std::string& path)>;

    CResourcesCtrl();

    // Places the pane in `parent` and creates its children; false when one cannot be made.
    bool Create(QWidget* parent, const QRect& rect, int id, const QFont& font);
    // Replaces the rows by one per resource of a copy of `resources`, each whose source file
    // is missing marked; the preview is cleared.
    void SetResources(const SiteResourceList& resources);
    const SiteResourceList& GetResources() const { return m_resources; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    // The page's preview pane, in which a click shows the resource's file.
    void SetPreviewBrowser(CPreviewBrowserCtrl* browser);
    // Takes the clicked resource's file in place of a preview pane.
    void SetPreviewHandler(PreviewHandler handler) { m_preview = std::move(handler); }

    CListCtrlEx* GetList() const { return m_list; }
    CButtonSSL* GetAddButton() const { return m_addButton; }
    CButtonSSL* GetDeleteButton() const { return m_deleteButton; }
    CButtonSSL* GetEditButton() const { return m_editButton; }
    CTitleCtrl* GetTitle() const { return m_title; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddRow(const SiteResource& resource, int index);
    int GetSelectedIndex() const;
    void ApplyEnabling();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnClicked();

    SiteResourceList m_resources;
    bool m_modified = false;
    PreviewHandler m_preview;
    CTitleCtrl* m_title = nullptr;
    CListCtrlEx* m_list = nullptr;
    CButtonSSL* m_addButton = nullptr;
    CButtonSSL* m_deleteButton = nullptr;
    CButtonSSL* m_editButton = nullptr;
};
