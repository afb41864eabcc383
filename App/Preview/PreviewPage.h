// The preview page: the folders of the preview output folder, the files of the folder chosen
// there and a browser view showing the file chosen in the list, in three columns separated by
// two splitters whose ratios are kept in the settings file.
#pragma once

#include <QString>

#include "App/Pages/VeskViewPage.h"

class QLabel;
class CPreviewBrowserCtrl;
class CPreviewFilesPaneCtrl;
class CPreviewFoldersPaneCtrl;
class CSplitter;

class CPreviewPage : public CVeskViewPage {
    Q_OBJECT
public:
    explicit CPreviewPage(QWidget* parent = nullptr);
    ~CPreviewPage() override;

    // With a path, shows that folder and remembers it; without one, shows the remembered folder
    // again (Refresh).
    void ShowFolder(const QString& folder = QString());
    QString GetCurrentFolder() const { return m_currentFolder; }
    // Shows or hides the notice above the panes that the folder is what a stopped build left:
    // an incomplete site.
    void SetIncomplete(bool incomplete);
    QLabel* GetIncompleteNotice() const { return m_incompleteNotice; }

    CPreviewFoldersPaneCtrl* GetFoldersPane() const { return m_foldersPane; }
    CPreviewFilesPaneCtrl* GetFilesPane() const { return m_filesPane; }
    CPreviewBrowserCtrl* GetBrowser() const { return m_browser; }
    CSplitter* GetInnerSplitter() const { return m_inner; }
    CSplitter* GetOuterSplitter() const { return m_outer; }

protected:
    bool BuildPage() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlacePanes();

    CPreviewFoldersPaneCtrl* m_foldersPane = nullptr;
    CSplitter* m_inner = nullptr;
    CPreviewFilesPaneCtrl* m_filesPane = nullptr;
    CSplitter* m_outer = nullptr;
    CPreviewBrowserCtrl* m_browser = nullptr;
    QLabel* m_incompleteNotice = nullptr;
    QString m_currentFolder;
    double m_innerRatio = 0.5;
    double m_outerRatio = 0.5;
    bool m_ratiosPlaced = false;
};
