// The main window's tabbed view: the four pages the user works on (Content, Layout, Preview,
// Upload) and the one place through which the main window reaches them. It hands an opened
// project to the pages, has each write its part into a freshly assembled project, collects
// and sets their modified flags, and forwards the requests of single pages.
//
// The pages live as long as the view. Each tab's user value is its page's template id
// (Content 107, Layout 131, Preview 130, Upload 154), by which the window finds tabs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Components/Windows/TabView.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Model/VeskElementPtr.h"

class CContentPage;
class CLayoutView;
class CPreviewPage;
class CUploadPage;
class CXmlNode;
class SiteResourceList;
struct TRANSLATION_DATA;
struct UPLOAD_SETTINGS_SET;

class CVeskView : public CTabView {
    Q_OBJECT
public:
    static constexpr int kContentPageId = 107;
    static constexpr int kLayoutPageId = 131;
    static constexpr int kPreviewPageId = 130;
    static constexpr int kUploadPageId = 154;

    explicit CVeskView(QWidget* parent = nullptr);
    ~CVeskView() override;

    // Sets the tab font and adds the four tabs with their pages; false when one cannot be made.
    bool Create();

    // Every page takes its part of the project; a null document is the invalid-arguments
    // error.
    void SetDocument(const CXmlNode& document);
    // A new project made from the built-in template into which every page writes its part
    // (the layout without the program's own attributes when `strip` is set). False as soon as
    // one page fails.
    bool AssembleDocument(CXmlNode& document, bool strip);
    bool IsModified() const;
    void SetModified(bool modified);

    CVeskElementPtr GetContentDocument() const;
    CVeskElementPtr GetLayoutDocument() const;
    // Internal error when the layout page has no template list.
    LayoutObjectTemplateList GetLayoutObjectTemplates() const;
    // The layout page makes a layout page of an imported web page; takes the document over.
    void ImportWebPage(CXmlNode document, const std::string& fileName);
    // Shows the folder on the preview page, with the notice that it is incomplete when a
    // stopped build left it.
    void ShowPreviewFolder(const std::string& folder, bool incomplete = false);
    void GetUploadSettings(UPLOAD_SETTINGS_SET& settings) const;
    void SetUploadSettings(const UPLOAD_SETTINGS_SET& settings);
    SiteResourceList GetResources() const;
    // The project now lives in newFolder: every path relative to its folder is rewritten to
    // name the same file from there (Publishing/Common/ProjectPaths.h).
    void MoveProjectFolder(const std::string& oldFolder, const std::string& newFolder);
    void EnableUploadControls(bool enable);
    // The publish page follows the translation data (its upload entries per language).
    void SetTranslationData(TRANSLATION_DATA& data);

    // Requery All and Requery Selected, whichever page is active: the content page refreshes
    // its database elements.
    void RequeryAllDatabases();
    void RequerySelectedDatabases();

    CContentPage& GetContentPage() const { return *m_contentPage; }
    CPreviewPage& GetPreviewPage() const { return *m_previewPage; }
    CLayoutView& GetLayoutView() const { return *m_layoutPage; }
    CUploadPage& GetUploadPage() const { return *m_uploadPage; }

protected:
    void OnPageActivated(int index, int userValue) override;
    void OnPageDeactivated(int index, int userValue) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class CVeskViewPage& RequirePage(int index) const;

    // Held in this order: content, preview, layout, publish; the tabs read otherwise.
    std::unique_ptr<CContentPage> m_contentPage;
    std::unique_ptr<CPreviewPage> m_previewPage;
    std::unique_ptr<CLayoutView> m_layoutPage;
    std::unique_ptr<CUploadPage> m_uploadPage;
};
