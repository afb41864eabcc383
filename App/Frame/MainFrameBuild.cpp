/*
 * Ties a build worker to the main window. Build notes the mode in a queue shared by both threads
 * and starts the engine; the worker then reports through the overrides, which pass lines and
 * progress straight to the frame and post results as records. A mode stays at the front of the
 * queue while its build reports and leaves it at completion, so a preview's records must be made
 * before OnBuildComplete runs.
 */
#include "App/Frame/MainFrameBuild.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "App/Frame/MainFrame.h"
#include "App/Records/MainFrameMessage.h"
#include "Publishing/Pages/SiteGenerator.h"
#include "Shared/Base/VeskException.h"

CMainFrameBuild::CMainFrameBuild(CMainFrame* frame) : m_frame(frame) {}

CMainFrameBuild::~CMainFrameBuild() = default;

CMainFrame& CMainFrameBuild::GetFrame() const
{
    VESK_CHECK_INTERNAL(m_frame != nullptr);
    return *m_frame;
}

void CMainFrameBuild::Build(const CXmlNode& document, const std::string& projectFolder,
                            const std::string& previewFolder,
                            const UPLOAD_SETTINGS_SET& uploadSettings,
                            const SiteResourceList& resources,
                            const std::vector<std::string>& selectedPageIds, bool modifiedOnly,
                            const CrcInfo& crcInfo, const TRANSLATION_DATA& translationData,
                            int buildMode, const ReplaceRules& replaceRules,
                            const LayoutObjectTemplateList& layoutObjectTemplates)
{
    m_lastBuildMode = buildMode;
    {
        // Queued before Start, because the new worker may reach a slot that reads the front mode
        // before Start returns.
        std::lock_guard lock(m_modesLock);
        m_pendingModes.push_back(buildMode);
    }
    // Modes 1 to 3 get Unwritten while the preview folder is unset and Recorded otherwise; mode 0
    // gets None. An exception while choosing also withdraws the queued mode.
    try {
        // A preview lists the site as it is now: the files of pages deleted or renamed since
        // go. From a folder the user chose, only what earlier builds recorded writing.
        const PreviewCleanup cleanup = buildMode == kBuildModePublish ? PreviewCleanup::None
                                       : IsPreviewOutputFolderUnset() ? PreviewCleanup::Unwritten
                                                                      : PreviewCleanup::Recorded;
        Start(document, projectFolder, previewFolder, uploadSettings, resources, selectedPageIds,
              modifiedOnly, crcInfo, translationData, replaceRules, layoutObjectTemplates, cleanup);
    } catch (...) {
        // No worker was started for it, so no completion will take its mode.
        std::lock_guard lock(m_modesLock);
        // The back entry is still this build's: only Build appends, on one thread, and completions
        // take from the front.
        m_pendingModes.pop_back();
        throw;
    }
}

int CMainFrameBuild::GetBuildMode() const
{
    return m_lastBuildMode;
}

// With a publish running and a preview waiting, the queue is {0, 1} and this gives 0, while
// GetBuildMode already gives 1.
int CMainFrameBuild::GetRunningBuildMode() const
{
    std::lock_guard lock(m_modesLock);
    VESK_CHECK_INTERNAL(!m_pendingModes.empty());
    return m_pendingModes.front();
}

void CMainFrameBuild::AddBuildMessage(const std::string& text)
{
    GetFrame().AddBuildMessage(text);
}

// Record must take the two text pointers, the cancel flag and the done flag. Call it only on a
// worker: the user-interface thread has to handle the record, so waiting there would never end.
template <class Record>
bool CMainFrameBuild::Authorize(std::string* user, std::string* password)
{
    CMainFrame& frame = GetFrame();
    bool cancelled = false;
    std::atomic<bool> done{false};
    // The record points at this function's locals and the caller's strings, so the function must
    // not return before `done` is set.
    frame.PostMainFrameMessage(std::make_unique<Record>(user, password, &cancelled, &done));
    // The frame writes the answer and then `done` (release); it is read only after that.
    while (!done.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return !cancelled;
}

bool CMainFrameBuild::AuthorizeFtp(std::string* user, std::string* password)
{
    return Authorize<MFM_AUTHORIZE_FTP>(user, password);
}

bool CMainFrameBuild::AuthorizeProxy(std::string* user, std::string* password)
{
    return Authorize<MFM_AUTHORIZE_PROXY>(user, password);
}

void CMainFrameBuild::ClearBuildMessages()
{
    GetFrame().ClearBuildMessages();
}

void CMainFrameBuild::ClearUploadMessages()
{
    GetFrame().ClearUploadMessages();
}

void CMainFrameBuild::AddUploadMessage(const std::string& text)
{
    GetFrame().AddUploadMessage(text);
}

// Reads the mode while it is still queued. A null selection becomes an empty list in the record.
void CMainFrameBuild::OnPreviewReady(const std::string& previewFolder, GeneratedPages pages,
                                     const std::vector<std::string>* selectedPageIds)
{
    CMainFrame& frame = GetFrame();
    // The record takes the list over; the base operation gets nothing left to free.
    auto record = std::make_unique<MFM_PREVIEW_READY>(
        previewFolder, GetRunningBuildMode(), std::move(pages),
        selectedPageIds != nullptr ? *selectedPageIds : std::vector<std::string>());
    CBuild::OnPreviewReady(previewFolder, GeneratedPages(), selectedPageIds);
    frame.PostMainFrameMessage(std::move(record));
}

// The final true marks the record incomplete; its page and selection lists are empty.
void CMainFrameBuild::OnPreviewStopped(const std::string& previewFolder)
{
    GetFrame().PostMainFrameMessage(std::make_unique<MFM_PREVIEW_READY>(
        previewFolder, GetRunningBuildMode(), GeneratedPages(), std::vector<std::string>(), true));
}

void CMainFrameBuild::OnBuildComplete()
{
    CMainFrame& frame = GetFrame();
    CBuild::OnBuildComplete();
    int mode = 0;
    {
        // Held only to take the mode, since Build may append at the same time. From {0, 1} this
        // build takes 0 and leaves 1 for the next.
        std::lock_guard lock(m_modesLock);
        VESK_CHECK_INTERNAL(!m_pendingModes.empty());
        mode = m_pendingModes.front();
        m_pendingModes.pop_front();
    }
    UPLOAD_SETTINGS_SET settings;
    GetUploadSettings(settings);
    frame.PostMainFrameMessage(std::make_unique<MFM_BUILD_COMPLETE>(mode, settings, GetCrcInfo()));
}

void CMainFrameBuild::OnBuildProgress(const BuildProgress& progress)
{
    GetFrame().SetBuildProgress(progress);
}
