// The records that worker threads hand to the main frame's queue (MainFrameMessageQueue.h).
//
// The sender allocates a record, fills it completely and posts it; from then on the queue
// owns it; the user-interface thread deletes it through the virtual destructor right after
// its handler has run, and whatever is still queued is deleted with the queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Publishing/Pages/CrcInfo.h"
#include "Publishing/Common/GeneratedPage.h"
#include "Publishing/Upload/UploadSettings.h"

// The kinds, the value of MAIN_FRAME_MESSAGE::type.
inline constexpr std::int32_t kMfmBuildComplete = 0;    // MFM_BUILD_COMPLETE
inline constexpr std::int32_t kMfmPreviewReady = 1;     // MFM_PREVIEW_READY
inline constexpr std::int32_t kMfmAuthorizeFtp = 2;     // MFM_AUTHORIZE_FTP
inline constexpr std::int32_t kMfmAuthorizeProxy = 3;   // MFM_AUTHORIZE_PROXY
// Kinds 4 to 6 carry nothing but their kind: a plain MAIN_FRAME_MESSAGE.
inline constexpr std::int32_t kMfmUpdateAvailable = 4;  // a newer program version exists
inline constexpr std::int32_t kMfmUpdateReady = 5;      // the update is ready to apply
inline constexpr std::int32_t kMfmUpdateFailed = 6;     // the update cannot be done
inline constexpr std::int32_t kMfmUpdateMessage = 7;    // MFM_UPDATE_MESSAGE
inline constexpr std::int32_t kMfmUpdateProgress = 8;   // MFM_UPDATE_PROGRESS

struct MAIN_FRAME_MESSAGE {
    explicit MAIN_FRAME_MESSAGE(std::int32_t kind) : type(kind) {}
    virtual ~MAIN_FRAME_MESSAGE() = default;
    MAIN_FRAME_MESSAGE(const MAIN_FRAME_MESSAGE&) = delete;
    MAIN_FRAME_MESSAGE& operator=(const MAIN_FRAME_MESSAGE&) = delete;

    std::int32_t type;
};

// A build run ended. It carries that build's upload settings (with the new uploaded-file
// records) and checksum records, copied on the worker as the build ends: read from the engine
// later, they could already be those of a build queued behind it.
struct MFM_BUILD_COMPLETE : MAIN_FRAME_MESSAGE {
    explicit MFM_BUILD_COMPLETE(int mode) : MAIN_FRAME_MESSAGE(kMfmBuildComplete), buildMode(mode) {}
    MFM_BUILD_COMPLETE(int mode, const UPLOAD_SETTINGS_SET& settings, CrcInfo checksums)
        : MAIN_FRAME_MESSAGE(kMfmBuildComplete), buildMode(mode), crcInfo(std::move(checksums))
    {
        uploadSettings = settings;
    }

    int buildMode;
    UPLOAD_SETTINGS_SET uploadSettings;
    CrcInfo crcInfo;
};

// The pages and resources of a build are in the preview folder. The record holds copies.
// `incomplete`: the build was stopped after it had written some of them.
struct MFM_PREVIEW_READY : MAIN_FRAME_MESSAGE {
    MFM_PREVIEW_READY(std::string folder, int mode, GeneratedPages pageList,
                      std::vector<std::string> selectedIds, bool isIncomplete = false)
        : MAIN_FRAME_MESSAGE(kMfmPreviewReady), previewFolder(std::move(folder)), buildMode(mode),
          pages(std::move(pageList)), selectedPageIds(std::move(selectedIds)),
          incomplete(isIncomplete)
    {
    }

    std::string previewFolder;
    int buildMode;
    GeneratedPages pages;
    std::vector<std::string> selectedPageIds;
    bool incomplete;
};

// A log-in request of a waiting worker. The pointers lead into the worker's stack and are not
// owned; the handler writes the answer, then sets `done` last (release), and the worker reads
// the answer only after it sees `done` set (acquire).
struct MFM_AUTHORIZE_FTP : MAIN_FRAME_MESSAGE {
    MFM_AUTHORIZE_FTP(std::string* userName, std::string* userPassword, bool* wasCancelled,
                      std::atomic<bool>* isDone)
        : MAIN_FRAME_MESSAGE(kMfmAuthorizeFtp), user(userName), password(userPassword),
          cancelled(wasCancelled), done(isDone)
    {
    }

    std::string* user;
    std::string* password;
    bool* cancelled;
    std::atomic<bool>* done;
};

// The same for the proxy's log-in.
struct MFM_AUTHORIZE_PROXY : MAIN_FRAME_MESSAGE {
    MFM_AUTHORIZE_PROXY(std::string* userName, std::string* userPassword, bool* wasCancelled,
                        std::atomic<bool>* isDone)
        : MAIN_FRAME_MESSAGE(kMfmAuthorizeProxy), user(userName), password(userPassword),
          cancelled(wasCancelled), done(isDone)
    {
    }

    std::string* user;
    std::string* password;
    bool* cancelled;
    std::atomic<bool>* done;
};

// A status text of the updater.
struct MFM_UPDATE_MESSAGE : MAIN_FRAME_MESSAGE {
    explicit MFM_UPDATE_MESSAGE(std::string message)
        : MAIN_FRAME_MESSAGE(kMfmUpdateMessage), text(std::move(message))
    {
    }

    std::string text;
};

// How far the updater's downloads are, in bytes.
struct MFM_UPDATE_PROGRESS : MAIN_FRAME_MESSAGE {
    MFM_UPDATE_PROGRESS(int bytesTotal, int bytesTransferred)
        : MAIN_FRAME_MESSAGE(kMfmUpdateProgress), total(bytesTotal), transferred(bytesTransferred)
    {
    }

    int total;
    int transferred;
};
