// The build engine: runs one build of a site on a worker thread (generate the pages, prepare
// the preview, then copy the resources into a local folder or upload the built files by FTP)
// and reports everything through its virtual slots, which the frame side overrides.
//
// Inputs: Start copies every input of a build (the document is cloned) into a build request
// of its own. A build requested while another runs waits for it ("Waiting for the previous
// build process to exit.") and runs after it, with its own copies, so it can neither change
// nor un-stop the running one. Builds run one after the other in the order requested.
//
// Stop: stops the running build and every build already requested; a build requested after
// Stop is not stopped. A stop takes effect while the pages are generated (between the skin's
// steps, inside a running transform at its next script or kx: function call, inside a running
// script within moments), while they are written and during an FTP upload; copying the
// resources and preparing the preview run to their end. Pure XSLT work that calls no script
// and no kx: function (a long xsl:for-each or xsl:sort of its own) runs on until it reaches one
// or ends. The log then says what the stop left: in a folder, the pages written (whole, each
// one old or new), on the server the site as it was unless the upload had begun to put files
// in place. The worker installs a script watch (Platform/ScriptWatch.h) with the stop request
// and the setting Build/ScriptTimeLimit on the thread that runs the transforms and scripts;
// a script call past that limit ends the build with an error naming the script.
//
// Results: after a build, GetUploadSettings and GetCrcInfo give the copies of the last
// finished build (with its new uploaded-file records and checksum records), for the caller
// to take back.
//
// Threads: Start, Stop, IsDone, IsStopping and the getters are called on the user-interface
// thread; every slot is called on a worker thread. Two workers may call slots at once: a
// build that has to wait says so from its own worker while another build runs. The engine
// must outlive its workers: its destructor waits for every requested build to end, and a
// derived class must keep what its slots use alive until the builds it started have called
// OnBuildComplete.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Publishing/Pages/CrcInfo.h"
#include "Publishing/Common/GeneratedPage.h"
#include "Publishing/Build/PreviewFolderCleanup.h"
#include "Publishing/Common/ReplaceRule.h"
#include "Publishing/Upload/UploadSettings.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"

struct BuildJob;
class CBuildStopped;
struct TRANSLATION_DATA;
class CXmlNode;
class SiteResourceList;

inline constexpr const char* kBuildWaitingMessage = "Waiting for the previous build process to exit.";
inline constexpr const char* kBuildGeneratingMessage = "Generating the web site...";
inline constexpr const char* kBuildPreviewCopyFailedMessage =
    "Failed to copy one or more resources while preparing the preview.";
inline constexpr const char* kBuildCopyingMessage = "Copying...";
inline constexpr const char* kBuildUploadingMessage = "Uploading...";
inline constexpr const char* kBuildSuccessMessage = "Success!";
inline constexpr const char* kBuildStoppedMessage = "Unable to continue. Build stopped.";
inline constexpr const char* kResourceCopyFailedMessage = "Failed to copy resource \"%s\". %s";
// What a stop by the user left, the line before kBuildStoppedMessage.
inline constexpr const char* kStoppedBeforePagesMessage =
    "Build stopped by the user before any page was written: the files in \"%s\" are as they "
    "were.";
inline constexpr const char* kStoppedWhileWritingMessage =
    "Build stopped by the user after %d page(s) were written to \"%s\" (the pages listed "
    "above); the other files there are as they were.";
inline constexpr const char* kStoppedBeforeUploadMessage =
    "Build stopped by the user before the upload: the site on the server is as it was.";
inline constexpr const char* kStoppedDuringUploadMessage =
    "Build stopped by the user during the upload: the Ftp tab says what the server holds.";

// How far the running build is, for a display of its progress.
struct BuildProgress {
    enum Step : int {
        kGenerating = 0,    // the pages are being made; nothing is counted yet
        kWritingPages = 1,  // done of total pages written, item the last one
        kUploading = 2,     // done of total files sent, bytes too; item the file being sent
    };
    int step = kGenerating;
    int done = 0;
    int total = 0;
    std::uint64_t bytesDone = 0;
    std::uint64_t bytesTotal = 0;
    std::string item;
    double seconds = 0;  // uploading: since the first file began
};

class CBuild {
public:
    CBuild();
    virtual ~CBuild();
    CBuild(const CBuild&) = delete;
    CBuild& operator=(const CBuild&) = delete;

    // --- Slots, in slot order; the base versions are what an engine without a user
    // interface does ---
    virtual void AddBuildMessage(const std::string& text);
    // Ask for a log-in: true with the two texts filled in, false when declined.
    virtual bool AuthorizeFtp(std::string* user, std::string* password);
    virtual bool AuthorizeProxy(std::string* user, std::string* password);
    virtual void ClearBuildMessages();
    virtual void ClearUploadMessages();
    virtual void AddUploadMessage(const std::string& text);
    // The pages are in the preview folder. The page list is the receiver's copy; the ids live
    // for the call only.
    virtual void OnPreviewReady(const std::string& previewFolder, GeneratedPages pages,
                                const std::vector<std::string>* selectedPageIds);
    // The build was stopped after it had written pages into the preview folder: what the
    // folder shows is incomplete. The base does nothing.
    virtual void OnPreviewStopped(const std::string& previewFolder);
    // Forgets, in the engine's copy of the upload settings, the active version's password and
    // proxy password unless they are to be remembered.
    virtual void OnBuildComplete();
    // The running build's progress: when it starts, after each page written and as the files
    // of an upload go. The base does nothing.
    virtual void OnBuildProgress(const BuildProgress& progress);

    // Copies the inputs and starts a worker for the build; returns at once. A null document is
    // an argument failure. A build that generates into the preview folder removes from it,
    // by `previewCleanup`, the files of earlier builds that it no longer writes, before the
    // preview is shown.
    void Start(const CXmlNode& document, const std::string& projectFolder,
               const std::string& previewFolder, const UPLOAD_SETTINGS_SET& uploadSettings,
               const SiteResourceList& resources, const std::vector<std::string>& selectedPageIds,
               bool modifiedOnly, const CrcInfo& crcInfo, const TRANSLATION_DATA& translationData,
               const ReplaceRules& replaceRules,
               const LayoutObjectTemplateList& layoutObjectTemplates,
               PreviewCleanup previewCleanup = PreviewCleanup::None);
    void Stop();

    // True when no build of this engine is running (a requested build may still wait to
    // start).
    bool IsDone() const;
    // A stop was requested for the running build, which has not ended yet.
    bool IsStopping() const;
    // Stop was called and no build was requested since.
    bool IsStopRequested() const;
    void SetDone(bool done);

    // The last finished build's upload settings (assigned, so the receiver keeps its
    // observers) and checksum records.
    void GetUploadSettings(UPLOAD_SETTINGS_SET& settings) const;
    CrcInfo GetCrcInfo() const;

    static void ClearGeneratedPages(GeneratedPages& pages);

    // --- Callbacks handed to the generator, the resource copy and the upload; the context is
    // the engine ---
    // Severity 0 and 2 become "Error: " and "Warning: " lines, others the text alone. A null
    // context does nothing.
    static void OnGenerationMessage(int severity, const std::string& text, void* engine);
    // "Failed to copy resource ..." as a build line. A null context does nothing.
    static void OnResourceCopyFailed(const std::string& reason, const std::string& resourceId,
                                     const std::string& source, const std::string& target,
                                     void* engine);
    // Kinds 0, 1, 2 become "Error: ", "Info: ", "Warning: " upload lines; another kind is an
    // internal failure, a null context an argument failure.
    static void OnUploadMessage(int kind, const std::string& text, void* engine);
    // Non-zero when the running build is to stop. A null context is an argument failure.
    static int IsBuildStopRequested(void* engine);
    static int OnFtpLogin(std::string* user, std::string* password, void* engine);
    static int OnProxyLogin(std::string* user, std::string* password, void* engine);
    // Progress reports of the page writer and the upload, as OnBuildProgress calls. A null
    // context does nothing.
    static void OnPageWritten(int written, int total, const std::string& target, void* engine);
    static void OnUploadProgress(const UploadProgress& progress, void* engine);

private:
    // The worker of one build: waits for the builds requested before it, runs the build, hands
    // back its results and calls OnBuildComplete. 1 on success, 0 on failure; 0 at once for a
    // null engine or job.
    static int BuildThreadProc(CBuild* engine, std::unique_ptr<BuildJob> job);
    bool BuildSite(BuildJob& job);
    // The lines that say what a stop left, and the notice for a preview that shows it.
    void ReportStop(const CBuildStopped& stopped, bool local, const std::string& outputFolder,
                    const std::string& previewPath);
    bool UploadBuiltFiles(BuildJob& job, const GeneratedPages& pages, UploadSummary* summary);
    // Joins the workers that have ended; called with m_mutex held.
    void JoinEndedWorkers();

    mutable std::mutex m_mutex;
    std::condition_variable m_turnChanged;
    std::vector<std::thread> m_workers;           // under m_mutex
    std::vector<std::thread::id> m_endedWorkers;  // under m_mutex
    std::uint64_t m_nextTicket = 1;               // under m_mutex
    std::uint64_t m_servingTicket = 1;            // under m_mutex: the build whose turn it is
    std::atomic<std::uint64_t> m_runningTicket{0};
    // Builds with a ticket below this one are to stop.
    std::atomic<std::uint64_t> m_stopBelowTicket{0};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_done{true};
    // The last finished build's copies, under m_mutex.
    UPLOAD_SETTINGS_SET m_uploadSettings;
    CrcInfo m_crcInfo;
};
