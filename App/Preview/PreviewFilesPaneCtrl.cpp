/*
 * Puts a file list into a captioned pane; a refresh goes through the page, which sets the folder
 * tree again, and the tree's notice makes the list read its folder anew.
 */
#include "App/Preview/PreviewFilesPaneCtrl.h"

#include "App/Preview/PreviewFilesCtrl.h"
#include "App/Preview/PreviewPage.h"
#include "Shared/Base/VeskException.h"

CPreviewFilesPaneCtrl::CPreviewFilesPaneCtrl(CPreviewPage* page, QWidget* parent)
    : CPreviewPaneCtrl(page, QStringLiteral("Files"), new CPreviewFilesCtrl, parent)
{
}

CPreviewFilesCtrl* CPreviewFilesPaneCtrl::GetFilesCtrl() const
{
    return static_cast<CPreviewFilesCtrl*>(GetControl());
}

void CPreviewFilesPaneCtrl::Refresh()
{
    if (!GetPage())
        VESK_THROW_INTERNAL_ERROR();
    GetPage()->ShowFolder();
}
