// The preview page's files pane: the caption "Files" over the files control.
#pragma once

#include "App/Preview/PreviewPaneCtrl.h"

class CPreviewFilesCtrl;

class CPreviewFilesPaneCtrl : public CPreviewPaneCtrl {
    Q_OBJECT
public:
    explicit CPreviewFilesPaneCtrl(CPreviewPage* page, QWidget* parent = nullptr);

    CPreviewFilesCtrl* GetFilesCtrl() const;
    void Refresh() override;
};
