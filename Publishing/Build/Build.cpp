/*
 * Queues site builds and runs them one at a time, each on its own thread with its own copy of the
 * inputs. Order comes from tickets: a start hands out the next number, a worker sleeps until its
 * number is served, and on ending it serves the following one. A stop is a threshold on the same
 * numbers, so it reaches the builds requested before it and none after. The ticket counters, the
 * worker lists and the last results share one mutex, which is not held while a slot is called,
 * because slots may call back into the engine.
 */
#include "Publishing/Build/Build.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "Platform/ScriptWatch.h"
#include "Publishing/Build/BuildPriv.h"
#include "Publishing/Common/BuildStopped.h"
#include "Publishing/Pages/SiteGenerator.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Publishing/Pages/SiteStrings.h"
#include "Publishing/Translation/TranslationTable.h"
#include "Publishing/Upload/UploadResources.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/XmlDomError.h"

CBuild::CBuild() = default;

CBuild::~CBuild()
{
    // The threads are moved out under the lock but joined without it: a worker needs the mutex to
    // take its turn and to finish, so joining with it held would deadlock.
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        workers.swap(m_workers);
        m_endedWorkers.clear();
    }
    for (std::thread& worker : workers)
        worker.join();
}

void CBuild::AddBuildMessage(const std::string&) {}

bool CBuild::AuthorizeFtp(std::string*, std::string*)
{
    return false;
}

bool CBuild::AuthorizeProxy(std::string*, std::string*)
{
    return false;
}

void CBuild::ClearBuildMessages() {}

void CBuild::ClearUploadMessages() {}

void CBuild::AddUploadMessage(const std::string&) {}

void CBuild::OnPreviewReady(const std::string&, GeneratedPages pages, const std::vector<std::string>*)
{
    ClearGeneratedPages(pages);
}

void CBuild::OnPreviewStopped(const std::string&) {}

// Takes m_mutex itself, so the worker must call it with the lock released. It works on the
// engine's copy of the settings, which the worker has stored just before.
void CBuild::OnBuildComplete()
{
    std::lock_guard lock(m_mutex);
    // A build that failed because its active index lay outside the versions has no version
    // to clear.
    if (m_uploadSettings.activeIndex < 0 ||
        m_uploadSettings.activeIndex >= static_cast<int>(m_uploadSettings.versions.size()))
        return;
    UploadSettings& version = *UPLOAD_SETTINGS_SET::GetEntry(m_uploadSettings);
    if (!version.passwordRemember)
        version.password.clear();
    if (!version.proxyPasswordRemember)
        version.proxyPassword.clear();
}

void CBuild::OnBuildProgress(const BuildProgress&) {}

void CBuild::Start(const CXmlNode& document, const std::string& projectFolder,
                   const std::string& previewFolder, const UPLOAD_SETTINGS_SET& uploadSettings,
                   const SiteResourceList& resources, const std::vector<std::string>& selectedPageIds,
                   bool modifiedOnly, const CrcInfo& crcInfo, const TRANSLATION_DATA& translationData,
                   const ReplaceRules& replaceRules, const LayoutObjectTemplateList& layoutObjectTemplates,
                   PreviewCleanup previewCleanup)
{
    VESK_CHECK_ARGS(!document.IsNull());
    // Everything is copied here, on the caller's thread, so the worker never reads what the
    // caller goes on changing.
    auto job = std::make_unique<BuildJob>();
    // A deep clone, so that the worker has a tree of its own while the caller goes on editing the
    // original.
    job->document = document.CloneNode(true);
    job->uploadSettings = uploadSettings;
    job->resources = resources;
    job->projectFolder = projectFolder;
    job->selectedPageIds = selectedPageIds;
    job->modifiedOnly = modifiedOnly;
    job->crcInfo = crcInfo;
    job->previewFolder = previewFolder;
    CopyTranslationDataWithoutObservers(translationData, job->translationData);
    job->replaceRules = replaceRules;
    job->layoutObjectTemplates = layoutObjectTemplates;
    job->previewCleanup = previewCleanup;

    // Held to the end of the method, so that taking the ticket, storing the thread and advancing
    // the counter form one step for the new worker and for Stop.
    std::lock_guard lock(m_mutex);
    // Joining with the mutex held cannot deadlock here: a worker lists itself as ended in its last
    // locked section and afterwards only notifies and returns.
    JoinEndedWorkers();
    job->ticket = m_nextTicket;
    // The new worker waits for the lock before it looks at the tickets, and a worker that
    // cannot be started leaves the ticket unused.
    m_workers.emplace_back(&CBuild::BuildThreadProc, this, std::move(job));
    // Advanced only once the thread exists. A number given to no worker would never be served, and
    // every later build would wait for it without end.
    ++m_nextTicket;
    // Resets only what IsStopRequested tells. The threshold in m_stopBelowTicket stays, so builds
    // that were already told to stop still stop.
    m_stopRequested = false;
}

void CBuild::Stop()
{
    std::lock_guard lock(m_mutex);
    // With builds 3 and 4 requested, the next ticket is 5 and the threshold becomes 5: 3 and 4 lie
    // below it and stop, while a build started afterwards gets 5 and runs. A waiting build is not
    // taken out of the queue; it still gets its turn and finds the request once it runs.
    m_stopBelowTicket = m_nextTicket;
    m_stopRequested = true;
}

bool CBuild::IsDone() const
{
    return m_done;
}

bool CBuild::IsStopping() const
{
    // The ticket of the last build stays in m_runningTicket after that build has ended, so the
    // comparison alone would go on reporting a stop; m_done rules that out.
    return !m_done && m_runningTicket < m_stopBelowTicket;
}

bool CBuild::IsStopRequested() const
{
    return m_stopRequested;
}

void CBuild::SetDone(bool done)
{
    m_done = done;
}

void CBuild::GetUploadSettings(UPLOAD_SETTINGS_SET& settings) const
{
    std::lock_guard lock(m_mutex);
    settings = m_uploadSettings;
}

CrcInfo CBuild::GetCrcInfo() const
{
    std::lock_guard lock(m_mutex);
    return m_crcInfo;
}

void CBuild::ClearGeneratedPages(GeneratedPages& pages)
{
    pages.clear();
}

// Matches by thread id, which stays unique as long as the thread has not been joined. An id
// without a matching thread is passed over.
void CBuild::JoinEndedWorkers()
{
    for (const std::thread::id id : m_endedWorkers) {
        const auto found = std::find_if(m_workers.begin(), m_workers.end(),
                                        [id](const std::thread& worker) { return worker.get_id() == id; });
        if (found != m_workers.end()) {
            // The join must come before the erase, since destroying a std::thread that is still
            // joinable ends the program.
            found->join();
            m_workers.erase(found);
        }
    }
    m_endedWorkers.clear();
}

int CBuild::BuildThreadProc(CBuild* engine, std::unique_ptr<BuildJob> job)
{
    if (engine == nullptr || job == nullptr)
        return 0;
    CBuild& build = *engine;
    const std::uint64_t ticket = job->ticket;

    bool mustWait = false;
    {
        std::lock_guard lock(build.m_mutex);
        mustWait = build.m_servingTicket != ticket;
    }
    if (mustWait) {
        try {
            // Called without the lock, because an override may use a getter that locks the same
            // mutex. The turn may come in the meantime; the wait below checks the ticket again
            // before it sleeps, so no wake-up is lost.
            build.AddBuildMessage(kBuildWaitingMessage);
        } catch (...) {
            // The build still waits for its turn and runs.
        }
    }
    {
        std::unique_lock lock(build.m_mutex);
        build.m_turnChanged.wait(lock, [&] { return build.m_servingTicket == ticket; });
        // Set before SetDone(false), so that IsStopping does not see a running build together with
        // the ticket of the one before.
        build.m_runningTicket = ticket;
    }

    build.SetDone(false);
    bool succeeded = false;
    try {
        // BuildSite reports failures of its main part itself. What still arrives here comes from
        // its steps outside that part, such as a slot that throws while the messages are cleared,
        // and counts as a failed build.
        succeeded = build.BuildSite(*job);
    } catch (...) {
        succeeded = false;
    }
    {
        std::lock_guard lock(build.m_mutex);
        // A failed or stopped build hands back its copies as well, with whatever records it had
        // changed by then. This happens before SetDone(true), so a caller that sees the build as
        // done finds its results.
        build.m_uploadSettings = job->uploadSettings;
        build.m_crcInfo = job->crcInfo;
    }
    build.SetDone(true);
    try {
        build.OnBuildComplete();
    } catch (...) {
        // Nothing may leave the worker, and the next build must get its turn.
    }
    // Frees this build's copies before the next one gets its turn.
    job.reset();
    {
        std::lock_guard lock(build.m_mutex);
        // Runs after a failure too; without it the builds behind this one would wait forever.
        ++build.m_servingTicket;
        build.m_endedWorkers.push_back(std::this_thread::get_id());
    }
    // Wakes all waiting workers, since each waits for a different ticket and waking just one could
    // pick a worker whose turn has not come.
    build.m_turnChanged.notify_all();
    // std::thread discards this value; the outcome reaches the caller through the build messages
    // and the checksum records.
    return succeeded ? 1 : 0;
}

bool CBuild::BuildSite(BuildJob& job)
{
    const auto started = std::chrono::steady_clock::now();
    ClearUploadMessages();
    ClearBuildMessages();
    AddBuildMessage(kBuildGeneratingMessage);
    OnBuildProgress(BuildProgress());

    bool succeeded = false;
    bool local = false;
    std::string outputFolder;
    std::string previewPath;
    // What the summary line tells; the pages list is filled as pages are written, so a build
    // that fails half way counts those it wrote.
    BuildSummary summary;
    GeneratedPages pages;
    ResourceCopyTally copied;
    UploadSummary sent;
    // Scripts and transforms of this build run on this thread.
    ScriptWatch watch;
    watch.stopRequested = IsBuildStopRequested;
    watch.user = this;
    // A negative setting counts as 0.
    watch.timeLimit = std::chrono::seconds(std::max(0, GetConfigInt(kConfigBuildScriptTimeLimit)));
    const CScriptWatchScope scriptWatch(watch);
    try {
        // Looked up inside the try, so that an unusable active index ends as a reported build
        // failure.
        const UploadSettings& version = *UPLOAD_SETTINGS_SET::GetEntry(job.uploadSettings);
        local = version.type == kUploadTypeLocal;
        // A local build writes to the version's path, or to the preview folder when that path is
        // empty. An FTP build generates into the preview folder and uploads from there.
        outputFolder = local && !version.path.empty() ? version.path : job.previewFolder;
        // For a local build both paths are the same string, so the comparisons below hold for it;
        // for an FTP build this is the preview folder with forward slashes.
        previewPath = local ? outputFolder : ConvertToForwardSlashes(job.previewFolder);
        const bool relativeLinks = !version.absolutePaths;
        VESK_CHECK_INTERNAL(!job.document.IsNull());

        summary.ftp = !local;
        summary.folder = local ? outputFolder : version.path;
        summary.host = version.host;
        summary.port = version.port;

        // Before the targets are completed, so that each is the text the translation tool lists.
        TranslateResourceTargets(job.translationData, job.resources);
        NormalizeResourceTargets(job.resources);
        // The checksum records, the resources and the page list go in by pointer, so what
        // generation did before a stop or an error is still there for the clean-up and the
        // summary.
        GenerateSite(job.document, version.httpRoot, outputFolder, job.projectFolder, previewPath,
                     job.selectedPageIds, &job.crcInfo, job.modifiedOnly, relativeLinks, OnGenerationMessage,
                     this, &job.resources, &pages, &job.translationData, &job.replaceRules, !local,
                     job.layoutObjectTemplates, IsBuildStopRequested, OnPageWritten);
        // Follows the generation, so that it covers the resource list as generation leaves it.
        MakeResourceSourcesAbsolute(job.resources, job.projectFolder);
        if (local && outputFolder == previewPath)
            RemoveStalePreviewFiles(previewPath, job.previewCleanup, pages, job.resources,
                                    job.crcInfo);

        // A local build gets its resources below, in the folder that is also the preview.
        if (!(local && outputFolder == previewPath) &&
            !CopySiteResources(job.resources, previewPath, OnResourceCopyFailed, this))
            AddBuildMessage(kBuildPreviewCopyFailedMessage);
        // The receiver gets a copy because the upload and the summary still need the list. Failed
        // preview copies have only been reported by now; they do not fail the build.
        OnPreviewReady(previewPath, CopyGeneratedPages(pages), &job.selectedPageIds);

        if (local) {
            succeeded = true;
            if (job.resources.GetCount() > 0) {
                AddBuildMessage(kBuildCopyingMessage);
                succeeded = CopySiteResources(job.resources, outputFolder, OnResourceCopyFailed, this,
                                              &copied);
            }
        } else {
            // A stop during the upload shows as a false result, not as CBuildStopped, so its
            // message is added here and not in ReportStop.
            succeeded = UploadBuiltFiles(job, pages, &sent);
            if (!succeeded && IsBuildStopRequested(this))
                AddBuildMessage(kStoppedDuringUploadMessage);
        }
    } catch (const CBuildStopped& stopped) {
        succeeded = false;
        ReportStop(stopped, local, outputFolder, previewPath);
    } catch (const CXmlDomError& error) {
        succeeded = false;
        AddBuildMessage(error.GetDescription());
    } catch (const std::exception& exception) {
        succeeded = false;
        AddBuildMessage(GetExceptionText(&exception));
    } catch (...) {
        succeeded = false;
        AddBuildMessage(InternalErrorMessage(__FILE__, __LINE__));
    }

    // Plug-ins write their files into the output folder; a temporary resource anywhere else
    // is not the build's to delete.
    DeleteTemporaryResources(job.resources, {outputFolder, previewPath});
    // Leaves with the checksum records that the worker stores, so the caller can read the outcome
    // from GetCrcInfo.
    job.crcInfo.lastBuildFailed = !succeeded;
    AddBuildMessage(succeeded ? kBuildSuccessMessage : kBuildStoppedMessage);

    // Must be read before the list is cleared below.
    summary.pagesWritten = static_cast<int>(pages.size());
    if (summary.ftp) {
        summary.filesCopied = sent.filesSent;
        summary.filesUnchanged = sent.filesUnchanged;
        summary.bytes = sent.bytesSent;
    } else {
        summary.filesCopied = copied.files;
        summary.bytes = copied.bytes;
        // The copy tally covers resources only, so the sizes of the pages are added: 3000 bytes of
        // resources and pages of 1000 and 500 bytes give 4500. An FTP build takes its byte count
        // from the upload alone.
        for (const GeneratedPage& page : pages)
            summary.bytes += GetFileSizeOrZero(page.outputFile);
    }
    ClearGeneratedPages(pages);
    summary.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    AddBuildMessage(FormatBuildSummary(summary));
    return succeeded;
}

void CBuild::ReportStop(const CBuildStopped& stopped, bool local, const std::string& outputFolder,
                        const std::string& previewPath)
{
    // An FTP build stopped after 5 pages reports that the server is unchanged and also gives the
    // preview notice; a local build stopped at 0 pages reports untouched files and gives no
    // notice.
    const int written = stopped.GetPagesWritten();
    if (!local)
        AddBuildMessage(kStoppedBeforeUploadMessage);
    else if (written <= 0)
        AddBuildMessage(FormatString(kStoppedBeforePagesMessage, outputFolder.c_str()));
    else
        AddBuildMessage(FormatString(kStoppedWhileWritingMessage, written, outputFolder.c_str()));
    // The pages of both kinds of build go into the preview folder (an FTP build's, or a local
    // build's own folder), whose view is now part old and part new.
    if (written > 0)
        OnPreviewStopped(previewPath);
}

bool CBuild::UploadBuiltFiles(BuildJob& job, const GeneratedPages& pages, UploadSummary* summary)
{
    AddBuildMessage(kBuildUploadingMessage);
    const std::string remoteFolder = UPLOAD_SETTINGS_SET::GetEntry(job.uploadSettings)->path;
    std::vector<UploadFileEntry> entries;
    // A refused resource is only remembered here; the pages and the accepted resources are still
    // uploaded.
    const bool resourcesAccepted =
        AddResourceUploadEntries(job.resources, remoteFolder, entries, OnResourceCopyFailed, this);
    AddPageUploadEntries(pages, remoteFolder, entries);
    const int retryCount = GetConfigInt(kConfigFtpRetryCount);
    const int timeout = GetConfigInt(kConfigFtpTimeout);
    // Gets the job's own settings, which the worker later hands back as the result. The callbacks
    // each take this engine as their context.
    const bool uploaded = UploadSite(job.uploadSettings, entries, retryCount, timeout, !job.modifiedOnly, this,
                                     OnUploadMessage, this, IsBuildStopRequested, this, OnProxyLogin, this,
                                     OnFtpLogin, OnUploadProgress, this, summary);
    // Like the local copy, a refused resource fails the build once the rest has gone.
    return uploaded && resourcesAccepted;
}

void CBuild::OnGenerationMessage(int severity, const std::string& text, void* engine)
{
    if (engine == nullptr)
        return;
    const char* prefix = severity == kGenerationError ? "Error: " : severity == kGenerationWarning ? "Warning: " : "";
    static_cast<CBuild*>(engine)->AddBuildMessage(prefix + text);
}

void CBuild::OnResourceCopyFailed(const std::string& reason, const std::string& resourceId,
                                  const std::string&, const std::string&, void* engine)
{
    if (engine == nullptr)
        return;
    static_cast<CBuild*>(engine)->AddBuildMessage(
        FormatString(kResourceCopyFailedMessage, resourceId.c_str(), reason.c_str()));
}

void CBuild::OnUploadMessage(int kind, const std::string& text, void* engine)
{
    VESK_CHECK_ARGS(engine != nullptr);
    const char* prefix = nullptr;
    switch (kind) {
    case kUploadMessageError:
        prefix = "Error: ";
        break;
    case kUploadMessageInfo:
        prefix = "Info: ";
        break;
    case kUploadMessageWarning:
        prefix = "Warning: ";
        break;
    default:
        VESK_THROW_INTERNAL_ERROR();
    }
    static_cast<CBuild*>(engine)->AddUploadMessage(prefix + text);
}

int CBuild::IsBuildStopRequested(void* engine)
{
    VESK_CHECK_ARGS(engine != nullptr);
    const CBuild& build = *static_cast<CBuild*>(engine);
    // Compares two atomics without the mutex, so generation, scripts and the upload can poll it
    // cheaply while other threads use the engine.
    return build.m_runningTicket < build.m_stopBelowTicket ? 1 : 0;
}

int CBuild::OnFtpLogin(std::string* user, std::string* password, void* engine)
{
    // A missing engine gives the same answer as a declined log-in, 0.
    return engine != nullptr && static_cast<CBuild*>(engine)->AuthorizeFtp(user, password) ? 1 : 0;
}

int CBuild::OnProxyLogin(std::string* user, std::string* password, void* engine)
{
    return engine != nullptr && static_cast<CBuild*>(engine)->AuthorizeProxy(user, password) ? 1 : 0;
}

void CBuild::OnPageWritten(int written, int total, const std::string& target, void* engine)
{
    if (engine == nullptr)
        return;
    // The byte counts and the time keep their zeros, since pages are counted by number only.
    BuildProgress progress;
    progress.step = BuildProgress::kWritingPages;
    progress.done = written;
    progress.total = total;
    progress.item = target;
    static_cast<CBuild*>(engine)->OnBuildProgress(progress);
}

void CBuild::OnUploadProgress(const UploadProgress& upload, void* engine)
{
    if (engine == nullptr)
        return;
    BuildProgress progress;
    progress.step = BuildProgress::kUploading;
    progress.done = upload.filesSent;
    progress.total = upload.fileCount;
    progress.bytesDone = upload.bytesSent;
    progress.bytesTotal = upload.byteCount;
    progress.item = upload.currentTarget;
    progress.seconds = upload.seconds;
    static_cast<CBuild*>(engine)->OnBuildProgress(progress);
}
