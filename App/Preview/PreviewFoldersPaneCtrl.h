// The preview page's folders pane: the caption "Folders" over the folders control.
#pragma once

#include "App/Preview/PreviewPaneCtrl.h"

class CPreviewFoldersCtrl;

class CPreviewFoldersPaneCtrl : public CPreviewPaneCtrl {
    Q_OBJECT
public:
    explicit CPreviewFoldersPaneCtrl(CPreviewPage* page, QWidget* parent = nullptr);

    CPreviewFoldersCtrl* GetFoldersCtrl() const;
    void Refresh() override;
};
