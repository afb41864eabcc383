// The publish page: the site resources with a preview of the one clicked, and the upload
// settings. It loads both from the project, writes them into the document assembled for saving
// or building, hands copies to a publish build and takes the updated upload records back after
// it. Two splitters, whose ratios are kept in the settings file, divide it: the resources and
// their preview on the left, the settings on the right.
#pragma once

#include "App/Pages/VeskViewPage.h"
#include "Publishing/Common/SiteResourceList.h"

class CPreviewBrowserCtrl;
class QScrollArea;
class CResourcesCtrl;
class CSplitter;
class CUploadSettingsCtrl;
class CXmlNode;
struct TRANSLATION_DATA;
struct UPLOAD_SETTINGS_SET;

class CUploadPage : public CVeskViewPage {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 154;
    static constexpr int kResourcesId = 1024;
    static constexpr int kSettingsId = 136;
    static constexpr int kMainSplitterId = 137;
    static constexpr int kSubSplitterId = 204;
    static constexpr int kPreviewId = 203;

    explicit CUploadPage(QWidget* parent = nullptr);
    // Stores both splitters' ratios.
    ~CUploadPage() override;

    // Shows the resources and the upload settings of an opened or new project and clears the
    // modified flag. A null document is an argument failure; the readers' failures propagate.
    void LoadDocument(const CXmlNode& document);
    // Writes the upload settings, then the resources, into the document; nothing for null.
    void SaveDocument(const CXmlNode& document);
    bool IsModified() const;
    void SetModified(bool modified);
    // The editor's set with the shown controls read into its active version.
    void GetUploadSettings(UPLOAD_SETTINGS_SET& set);
    // The set a publish build gives back; the page is modified when it differs from the one
    // shown.
    void SetUploadSettings(const UPLOAD_SETTINGS_SET& set);
    SiteResourceList GetResources() const;
    void SetTranslationData(TRANSLATION_DATA& data);
    // Off while a build runs; on again re-applies the settings editor's enabling rules.
    void EnableControls(bool enable);

    CResourcesCtrl* GetResourcesPane() const { return m_resources; }
    CUploadSettingsCtrl* GetSettingsEditor() const { return m_settings; }
    // The settings editor's pane: it scrolls when it is shorter than the settings.
    QScrollArea* GetSettingsPane() const { return m_settingsScroll; }
    CPreviewBrowserCtrl* GetPreviewBrowser() const { return m_preview; }
    CSplitter* GetMainSplitter() const { return m_mainSplitter; }
    CSplitter* GetSubSplitter() const { return m_subSplitter; }

protected:
    bool BuildPage() override;
    void resizeEvent(QResizeEvent* event) override;

    // Each pane is made here, or null when it cannot be. The page does without the preview or
    // the resources pane, not without the settings editor.
    virtual CPreviewBrowserCtrl* MakePreviewBrowser(QWidget* parent);
    virtual CResourcesCtrl* MakeResourcesPane(QWidget* parent);
    virtual CUploadSettingsCtrl* MakeSettingsEditor(QWidget* parent);

private:
    CSplitter* m_mainSplitter = nullptr;
    CSplitter* m_subSplitter = nullptr;
    CPreviewBrowserCtrl* m_preview = nullptr;
    CResourcesCtrl* m_resources = nullptr;
    CUploadSettingsCtrl* m_settings = nullptr;
    QScrollArea* m_settingsScroll = nullptr;
};
