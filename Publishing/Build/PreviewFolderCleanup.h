// After a build for preview: the files of earlier builds that this build no longer writes (a
// page deleted or renamed since) go from the preview folder, so that the preview lists only
// the site as it is now.
#pragma once

#include <string>

#include "Publishing/Pages/CrcInfo.h"
#include "Publishing/Common/GeneratedPage.h"
#include "Publishing/Common/SiteResourceList.h"

enum class PreviewCleanup {
    None,
    // The program's own temporary folder: every file the build does not write goes.
    Unwritten,
    // A folder the user chose: only files that the checksum records name go.
    Recorded,
};

// Deletes from the folder the files the build neither wrote (the pages) nor copies there (the
// resources' targets): under Unwritten every such file, and then the folders left empty;
// under Recorded only those a page record's output path names. Nothing outside the folder is
// touched; failures are ignored (a file that stays is only shown once more).
void RemoveStalePreviewFiles(const std::string& folder, PreviewCleanup rule,
                             const GeneratedPages& pages, const SiteResourceList& resources,
                             const CrcInfo& records);
