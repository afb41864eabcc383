/*
 * Puts the folder tree into a captioned pane; a refresh goes to the page, which sets its
 * remembered folder in the tree again, so the files and the browser follow.
 */
#include "App/Preview/PreviewFoldersPaneCtrl.h"

#include "App/Preview/PreviewFoldersCtrl.h"
#include "App/Preview/PreviewPage.h"
#include "Shared/Base/VeskException.h"

CPreviewFoldersPaneCtrl::CPreviewFoldersPaneCtrl(CPreviewPage* page, QWidget* parent)
    : CPreviewPaneCtrl(page, QStringLiteral("Folders"), new CPreviewFoldersCtrl, parent)
{
}

CPreviewFoldersCtrl* CPreviewFoldersPaneCtrl::GetFoldersCtrl() const
{
    return static_cast<CPreviewFoldersCtrl*>(GetControl());
}

void CPreviewFoldersPaneCtrl::Refresh()
{
    if (!GetPage())
        VESK_THROW_INTERNAL_ERROR();
    GetPage()->ShowFolder();
}
