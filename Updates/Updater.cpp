/*
 * Runs an online check or update on one worker thread and reports the result through virtual
 * notifications. A check makes a work folder, asks the server script and keeps only its answer; an
 * update asks again, then lists, downloads, unpacks and verifies the files, rewrites the
 * information file and starts the applier with it. m_state admits one operation at a time,
 * m_continue carries a cancel into the worker, and the named lock keeps instances from updating
 * together. StartCheck must come first, since it stores the values and the folder that StartUpdate
 * relies on.
 */
#include "Updates/Updater.h"

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <sodium.h>
#include <strings.h>
#include <unistd.h>

#include "Platform/HttpDownload.h"
#include "Platform/IniFile.h"
#include "Platform/PrivateFolder.h"
#include "Platform/ProcessSpawn.h"
#include "Platform/SzddExpand.h"
#include "Platform/SystemInfo.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr const char* kInformationFileName = "updater.ini";
// Downloads and unpacked files go into a folder of their own, so that no file of an update
// can land on the update information file.
constexpr const char* kFilesFolderName = "files";
// Held by the instance whose work folder it is, inside that folder.
constexpr const char* kHoldFileName = "instance.lock";
constexpr std::size_t kIniBufferSize = 1024;
constexpr long long kProgressStep = 30720;
constexpr auto kLockPollPause = std::chrono::milliseconds(50);
constexpr const char* kAnotherInstanceText = "Cannot update. Another instance is already updating.";
constexpr const char* kNotVerifiedText =
    "The downloaded update files could not be verified. Nothing was installed.";

std::string ReadValue(const std::string& path, const char* section, const std::string& key)
{
    return ReadIniString(path, section, key, "", kIniBufferSize);
}

std::string Numbered(const char* key, int index)
{
    return FormatString("%s%d", key, index);
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// A relative path whose ".." parts never climb above its starting folder.
bool StaysInside(const std::string& relative)
{
    if (!IsRelativePath(relative))
        return false;
    std::vector<std::string> parts;
    SplitPath(relative, &parts);
    // The depth is tested at each step, not only at the end: "a/../b" runs 1, 0, 1 and passes,
    // while "../a" would end at 0 but reaches -1 on its first part and is refused. The test works
    // on the text alone and looks up nothing on disk.
    int depth = 0;
    for (const std::string& part : parts) {
        if (part == "..") {
            if (--depth < 0)
                return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
    }
    return true;
}

// This user's folder of work folders inside the temporary folder, and the lock that guards
// making a work folder against the clean-up of another instance.
std::string WorkFoldersParent(const std::string& tempFolder)
{
    return JoinPath(tempFolder, FormatString("kestrune-updates-%u", GetCurrentUserId()));
}

void EnsureWorkFoldersParent(const std::string& parent)
{
    const PrivateFolderResult result = EnsurePrivateFolder(parent);
    if (result.status != PrivateFolderStatus::Ready)
        ThrowVeskException(FormatString("Error creating directory \"%s\"", parent.c_str()),
                           static_cast<unsigned>(result.error));
}

std::string ParentLockPath(const std::string& parent)
{
    return JoinPath(parent, ".lock");
}

}  // namespace

// m_lockPath is built from the member, since the parameter has been moved from by then. This
// relies on m_lockName being declared before m_lockPath in the class.
CUpdater::CUpdater(std::string instanceId, std::string lockName)
    : m_instanceId(std::move(instanceId)), m_lockName(std::move(lockName)),
      m_lockPath(GetNamedLockPath(m_lockName))
{
}

// The order matters: the worker must end before its folder goes and before m_state can be trusted
// as final, and the hold, whose lock file lies in the folder, is let go before the deletion. In
// kReady the folder stays, because the applier has been pointed at the files in it.
CUpdater::~CUpdater()
{
    CancelAndWait();
    m_workFolderHold.reset();
    if (m_state != kReady && !m_workFolder.empty())
        DeleteFolderTree(m_workFolder);
}

bool CUpdater::ShouldContinue()
{
    return m_continue;
}

void CUpdater::SetUpdatePublicKey(std::string publicKey)
{
    m_publicKey = std::move(publicKey);
}

void CUpdater::JoinWorker()
{
    // A notification runs on the worker itself, and a thread cannot join itself, so a call from
    // there returns without waiting.
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
}

void CUpdater::CancelAndWait()
{
    m_continue = false;
    JoinWorker();
}

bool CUpdater::StartCheck(const std::string& edition, int currentVersion, const std::string& scriptUrl,
                          const std::string& tempFolder, const std::string& targetBaseFolder,
                          const std::string& expandProgramPath, const std::string& applierPath,
                          const std::string& successMessage, const std::string& failureMessage)
{
    // kReady is refused as well: once the applier has been started, this object accepts no further
    // check or update.
    if (m_state != kIdle) {
        SetErrorText("%s", InternalErrorMessage(__FILE__, __LINE__).c_str());
        return false;
    }
    // The worker sets kIdle before its last notification and may still be inside it. It has to be
    // joined before Start assigns m_worker, as assigning to a joinable std::thread ends the
    // program.
    JoinWorker();
    try {
        // Only a probe: the lock object is a temporary that is gone after the condition, so a
        // check does not hold the lock while it runs. RunUpdate takes it for itself.
        if (!CNamedMutex(m_lockPath, CNamedMutex::kTryOnly).IsHeld()) {
            SetErrorText("%s", kAnotherInstanceText);
            return false;
        }
        // Only a check raises this flag again. After CancelAndWait, a StartUpdate without a new
        // check ends in OnUpdateFailed, since the worker finds the flag cleared at once.
        m_continue = true;
        m_edition = edition;
        m_currentVersion = currentVersion;
        m_scriptUrl = scriptUrl;
        m_targetBaseFolder = targetBaseFolder;
        m_expandProgramPath = expandProgramPath;
        m_applierPath = applierPath;
        m_successMessage = successMessage;
        m_failureMessage = failureMessage;

        // The work folder of the check this one replaces is of no more use.
        m_workFolderHold.reset();
        if (!m_workFolder.empty()) {
            DeleteFolderTree(m_workFolder);
            m_workFolder.clear();
        }
        const std::string parent = WorkFoldersParent(tempFolder);
        EnsureWorkFoldersParent(parent);
        // Kept until the work folder's own hold exists. Between the two lines below the new folder
        // has no holder, and a clean-up in another instance would take it for a leftover.
        const CNamedMutex parentLock(ParentLockPath(parent));
        m_workFolder = CreateUniqueTempFolder(parent);
        m_workFolderHold = std::make_unique<CNamedMutex>(JoinPath(m_workFolder, kHoldFileName));
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
        return false;
    }
    return Start(kChecking);
}

bool CUpdater::StartUpdate()
{
    if (m_state != kIdle) {
        SetErrorText("%s", InternalErrorMessage(__FILE__, __LINE__).c_str());
        return false;
    }
    JoinWorker();
    try {
        if (!CNamedMutex(m_lockPath, CNamedMutex::kTryOnly).IsHeld()) {
            SetErrorText("%s", kAnotherInstanceText);
            return false;
        }
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
        return false;
    }
    return Start(kUpdating);
}

bool CUpdater::Start(State state)
{
    // Set before the thread exists: a quick worker may already have stored kIdle or kReady, and a
    // later store here would overwrite that and block the engine for good.
    m_state = state;
    try {
        // The worker's own copy: the key may be set again while it runs.
        m_worker = std::thread([this, state, publicKey = m_publicKey] {
            if (state == kChecking)
                RunCheck();
            else
                RunUpdate(publicKey);
        });
    } catch (const std::exception& e) {
        m_state = kIdle;
        SetErrorTextFromException(&e);
        return false;
    }
    return true;
}

std::string CUpdater::InformationPath() const
{
    return JoinPath(m_workFolder, kInformationFileName);
}

// The request: the reply of the update script saved unchanged as the update information.
bool CUpdater::FetchUpdateInformation()
{
    // No expand program runs on this system: every file is unpacked in process, so the
    // server is always told "weak".
    if (m_expandProgramPath.empty() || m_scriptUrl.empty() || m_edition.empty()) {
        SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str());
        return false;
    }
    const std::string url = FormatString("%s?edition=%s&currentver=%d&compression=%s",
                                         m_scriptUrl.c_str(), m_edition.c_str(), m_currentVersion,
                                         "weak");
    std::string reply;
    std::string error;
    const bool fetched = HttpFetch(
        url, "Updater",
        [&reply](std::string_view piece) {
            reply.append(piece);
            return true;
        },
        [this] { return ShouldContinue(); }, &error);
    if (!fetched) {
        SetErrorText("Error while checking for updates: %s", error.c_str());
        return false;
    }
    if (!ShouldContinue())
        return false;
    // A failed update deletes the work folder, so an update started again without a new check
    // needs it made anew.
    CreateFolderTree(m_workFolder, false);
    WriteTextFileBinary(reply, InformationPath());
    return true;
}

void CUpdater::RunCheck()
{
    ClearErrorText();
    enum { kFailed, kAvailable, kNone } outcome = kFailed;
    try {
        if (FetchUpdateInformation()) {
            const std::string newVersion = ReadValue(InformationPath(), "UpdateAvailable", "newver");
            // An empty value means the reply has no usable newver key, and the check counts as
            // failed. "YES" or "yes" means an update, and anything else, such as "NO", means none.
            if (!newVersion.empty())
                outcome = EqualIgnoringCase(newVersion, "YES") ? kAvailable : kNone;
            TryDeleteFile(InformationPath());
        }
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
        outcome = kFailed;
    } catch (...) {
        outcome = kFailed;
    }
    if (!ShouldContinue())
        outcome = kFailed;
    // Idle before the one notification, so that its receiver may start the update at once.
    m_state = kIdle;
    // An exception that left the thread function would end the program, so one thrown by a
    // receiver stops here.
    try {
        if (outcome == kAvailable)
            OnUpdateAvailable();
        else if (outcome == kNone)
            OnNoUpdate();
        else
            OnCheckFailed();
    } catch (...) {
    }
}

void CUpdater::RunUpdate(const std::string& publicKey)
{
    ClearErrorText();
    bool done = false;
    try {
        // 1. The lock, waited for in short steps so that a cancel is not held up by another
        // program's update.
        std::unique_ptr<CNamedMutex> lock;
        // A cancel leaves the loop with lock empty, and the chain of steps below then does
        // nothing. An object that failed to get the lock is dropped before the pause, so a
        // non-empty lock is a held one.
        while (ShouldContinue()) {
            lock = std::make_unique<CNamedMutex>(m_lockPath, CNamedMutex::kTryOnly);
            if (lock->IsHeld())
                break;
            lock.reset();
            std::this_thread::sleep_for(kLockPollPause);
        }
        std::vector<UpdateFileEntry> entries;
        // Each step needs the result of the one before, and the first false ends the chain:
        // ReadFileList fills the entries, DownloadAndUnpack gives them their temp paths, and they
        // reach the applier's file only after VerifyFiles has passed them all.
        if (lock && FetchUpdateInformation() && ReadFileList(&entries) &&
            DownloadAndUnpack(entries) && VerifyFiles(entries, publicKey) &&
            WriteApplierInformation(entries)) {
            // Released before the applier starts, because the applier is handed the path of this
            // same lock in the information file.
            lock.reset();
            int error = 0;
            if (StartDetachedProcess({m_applierPath, InformationPath()}, &error))
                done = true;
            else
                SetErrorText("Cannot start the update program \"%s\": %s", m_applierPath.c_str(),
                             GetLastErrorText(static_cast<unsigned>(error)).c_str());
        }
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
    } catch (...) {
    }
    if (done) {
        m_state = kReady;
        try {
            OnReadyToUpdate();
        } catch (...) {
        }
        return;
    }
    // Deleted while the state is still kUpdating, so that no new start can be accepted whose
    // folder this call would then remove.
    DeleteFolderTree(m_workFolder);
    m_state = kIdle;
    try {
        OnUpdateFailed();
    } catch (...) {
    }
}

bool CUpdater::ReadFileList(std::vector<UpdateFileEntry>* entries)
{
    const std::string path = InformationPath();
    const int count = ReadIniInt(path, "Files", "FilesCount", 0);
    if (count < 1) {
        SetErrorText("The update lists no files.");
        return false;
    }
    for (int index = 0; index < count; ++index) {
        UpdateFileEntry entry;
        entry.index = index;
        // Numbers start at 0: a FilesCount of 2 asks for Source0, Target0, Source1 and Target1. A
        // gap refuses the whole update rather than skipping a file.
        entry.source = ReadValue(path, "Files", Numbered("Source", index));
        entry.target = ReadValue(path, "Files", Numbered("Target", index));
        if (entry.source.empty() || entry.target.empty()) {
            SetErrorText("The update names no source or target for file %d.", index);
            return false;
        }
        // The target is later joined both to the files folder and to the program folder, so a path
        // climbing out would escape both.
        if (!StaysInside(entry.target)) {
            SetErrorText("The update's target \"%s\" lies outside the program folder.",
                         entry.target.c_str());
            return false;
        }
        entries->push_back(std::move(entry));
        if (!ShouldContinue())
            return false;
    }
    return true;
}

bool CUpdater::DownloadAndUnpack(std::vector<UpdateFileEntry>& entries)
{
    const int total = ReadIniInt(InformationPath(), "UpdateAvailable", "size", 0);
    const std::string filesFolder = JoinPath(m_workFolder, kFilesFolderName);
    long long transferred = 0;
    long long reported = 0;
    for (UpdateFileEntry& entry : entries) {
        const std::string sourceName = GetFileNamePart(entry.source);
        const std::string targetName = GetFileNamePart(entry.target);
        // Both files go into the same folder, so equal names would make the unpacker read and
        // write one file. A source ending in app.ex_ with the target bin/app.exe gives bin/app.ex_
        // and bin/app.exe under the files folder.
        if (EqualIgnoringCase(sourceName, targetName)) {
            SetErrorText("The update's source and target of file %d have the same name.", entry.index);
            return false;
        }
        const std::string targetFolder = GetFolderPart(entry.target);
        const std::string downloadPath = JoinPath(filesFolder, JoinPath(targetFolder, sourceName));
        entry.temp = JoinPath(filesFolder, JoinPath(targetFolder, targetName));

        CreateFolderTree(GetFolderPart(downloadPath), false);
        const int fd = open(downloadPath.c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            SetErrorText("Cannot create \"%s\".", downloadPath.c_str());
            return false;
        }
        bool written = true;
        std::string error;
        const bool fetched = HttpFetch(
            entry.source, "UpdaterDownload",
            [&](std::string_view piece) {
                for (std::size_t done = 0; done < piece.size();) {
                    const ssize_t count = write(fd, piece.data() + done, piece.size() - done);
                    if (count < 0 && errno == EINTR)
                        continue;
                    if (count <= 0) {
                        written = false;
                        return false;
                    }
                    done += static_cast<std::size_t>(count);
                }
                transferred += static_cast<long long>(piece.size());
                // With pieces of 16384 bytes the first report comes at 32768 and the next at
                // 65536: the step counts from the last report, not in fixed multiples of 30720.
                if (transferred - reported >= kProgressStep) {
                    reported = transferred;
                    OnProgress(static_cast<int>(transferred), total);
                }
                return true;
            },
            [this] { return ShouldContinue(); }, &error);
        const bool closed = close(fd) == 0;
        if (!fetched || !written || !closed) {
            SetErrorText("Cannot download \"%s\": %s", entry.source.c_str(),
                         written && closed ? error.c_str() : "the file cannot be written");
            return false;
        }
        if (!ExpandSzddFile(downloadPath, entry.temp, &error)) {
            SetErrorText("Cannot unpack \"%s\": %s", entry.source.c_str(), error.c_str());
            return false;
        }
        TryDeleteFile(downloadPath);
        if (!ShouldContinue())
            return false;
        reported = transferred;
        OnProgress(static_cast<int>(transferred), total);
    }
    return true;
}

// Every unpacked file must carry the maker's Ed25519 signature over its target as sent, one
// zero byte and its bytes, so that no file reaches the applier altered or under another name.
bool CUpdater::VerifyFiles(const std::vector<UpdateFileEntry>& entries, const std::string& publicKey)
{
    // sodium_init returns 1 when already initialised, so only a negative value is a failure. An
    // unset key has length 0 and fails here, before any file is read.
    if (sodium_init() < 0 || publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
        SetErrorText("%s", kNotVerifiedText);
        return false;
    }
    const std::string path = InformationPath();
    for (const UpdateFileEntry& entry : entries) {
        const std::string encoded = ReadValue(path, "Files", Numbered("Signature", entry.index));
        unsigned char signature[crypto_sign_BYTES];
        std::size_t length = 0;
        // The length must match exactly: a shorter text would decode without error but leave the
        // end of the buffer unset.
        const bool decoded =
            sodium_base642bin(signature, sizeof(signature), encoded.data(), encoded.size(), nullptr,
                              &length, nullptr, sodium_base64_VARIANT_ORIGINAL) == 0 &&
            length == sizeof(signature);
        std::string message = entry.target;
        // The zero byte marks where the name ends. Without it, target "ab" with content "c" and
        // target "a" with content "bc" would form the same message "abc" and share a signature.
        message.push_back('\0');
        message += ReadWholeFile(entry.temp);
        if (!decoded ||
            crypto_sign_verify_detached(signature,
                                        reinterpret_cast<const unsigned char*>(message.data()),
                                        message.size(),
                                        reinterpret_cast<const unsigned char*>(publicKey.data())) != 0) {
            SetErrorText("%s", kNotVerifiedText);
            return false;
        }
        if (!ShouldContinue())
            return false;
    }
    return true;
}

bool CUpdater::WriteApplierInformation(const std::vector<UpdateFileEntry>& entries)
{
    const std::string path = InformationPath();
    if (m_instanceId.empty() || m_successMessage.empty() || m_failureMessage.empty()) {
        SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str());
        return false;
    }
    bool ok = true;
    for (const UpdateFileEntry& entry : entries) {
        // Replaces the relative target sent by the server with a full path, so bin/app under
        // /opt/k becomes /opt/k/bin/app. The signature covers the relative form, which
        // entry.target still holds.
        ok = ok && WriteIniString(path, "Files", Numbered("Target", entry.index),
                                  JoinPath(m_targetBaseFolder, entry.target));
        ok = ok && WriteIniString(path, "Files", Numbered("Temp", entry.index), entry.temp);
    }
    ok = ok && WriteIniString(path, "AppData", "Guid", m_instanceId) &&
         WriteIniString(path, "AppData", "SuccessMsg", m_successMessage) &&
         WriteIniString(path, "AppData", "FailureMsg", m_failureMessage) &&
         WriteIniString(path, "AppData", "TempDir", m_workFolder) &&
         WriteIniString(path, "AppData", "UpdatesInProgressMutexName", m_lockPath);
    if (!ok)
        SetErrorText("Cannot write the update information \"%s\".", path.c_str());
    return ok && ShouldContinue();
}

void CUpdater::DeleteStaleWorkFolders(const std::string& tempFolder, const std::string& lockName)
{
    try {
        // While an update is prepared or applied, its folder must stay.
        const CNamedMutex updateLock(GetNamedLockPath(lockName), CNamedMutex::kTryOnly);
        if (!updateLock.IsHeld())
            return;
        const std::string parent = WorkFoldersParent(tempFolder);
        if (EnsurePrivateFolder(parent).status != PrivateFolderStatus::Ready)
            return;
        const CNamedMutex parentLock(ParentLockPath(parent));
        DIR* folder = opendir(parent.c_str());
        if (folder == nullptr)
            return;
        // Collected first and deleted after closedir, because removing entries during the scan
        // leaves it open what later readdir calls return.
        std::vector<std::string> stale;
        while (const dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || entry->d_type != DT_DIR)
                continue;
            const std::string path = JoinPath(parent, name);
            // A live instance holds this lock for as long as it uses the folder, so getting it
            // shows the folder is abandoned. parentLock covers the moment when a new folder exists
            // but is not yet held.
            const CNamedMutex hold(JoinPath(path, kHoldFileName), CNamedMutex::kTryOnly);
            if (hold.IsHeld())
                stale.push_back(path);
        }
        closedir(folder);
        for (const std::string& path : stale)
            DeleteFolderTree(path);
    } catch (const std::exception&) {
        // A clean-up that cannot run now runs at the next start.
    }
}
