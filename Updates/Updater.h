// The online update engine: checks the maker's update server for a newer build, and on
// request downloads the changed files, unpacks and verifies them in a work folder and starts
// the update applier with a file that lists them.
//
// It knows nothing of the rest of the program: the check and the update run on a worker
// thread of the engine's own, and it reports through the virtual notifications below, which
// are called on that thread. A subclass must call CancelAndWait in its own destructor, so
// that no notification reaches a half-destroyed object.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NamedMutex.h"

class CUpdater {
public:
    // One file of an update.
    struct UpdateFileEntry {
        int index = 0;       // the N of Source%d in the update information
        std::string source;  // URL of the compressed file
        std::string target;  // the file to replace, relative to the target base folder
        std::string temp;    // the unpacked file in the work folder
    };

    enum State { kIdle = 0, kChecking = 1, kUpdating = 2, kReady = 3 };

    // The instance id is handed to the applier; the lock name names the lock that marks an
    // update in progress, shared by every instance of the program.
    CUpdater(std::string instanceId, std::string lockName);
    virtual ~CUpdater();
    CUpdater(const CUpdater&) = delete;
    CUpdater& operator=(const CUpdater&) = delete;

    virtual void OnUpdateAvailable() = 0;
    virtual void OnReadyToUpdate() = 0;
    virtual void OnUpdateFailed() = 0;
    virtual void OnNoUpdate() {}
    virtual void OnCheckFailed() {}
    virtual void OnProgress(int /*transferred*/, int /*total*/) {}
    virtual bool ShouldContinue();

    // Starts the check thread. False, with the calling thread's error text set, when the
    // engine is not idle, another process prepares an update, or the work folder cannot be
    // made. The work folder is made in a folder of this user's own inside `tempFolder`.
    bool StartCheck(const std::string& edition, int currentVersion, const std::string& scriptUrl,
                    const std::string& tempFolder, const std::string& targetBaseFolder,
                    const std::string& expandProgramPath, const std::string& applierPath,
                    const std::string& successMessage, const std::string& failureMessage);
    // Starts the update thread with the values of the last StartCheck.
    bool StartUpdate();
    bool IsUpdating() const { return m_state == kUpdating; }
    // Clears the continue flag and waits until the worker thread has ended.
    void CancelAndWait();

    // The Ed25519 public key (32 bytes) that every unpacked file's signature is checked
    // against; an update fails verification while none is set. An update verifies with the
    // key set when it started.
    void SetUpdatePublicKey(std::string publicKey);

    int GetState() const { return m_state; }
    const std::string& GetWorkFolder() const { return m_workFolder; }
    // The lock file that marks an update in progress.
    const std::string& GetLockPath() const { return m_lockPath; }

    // Deletes the work folders that earlier runs left in this user's folder inside
    // `tempFolder`, unless a running instance still holds one or an update is in progress.
    // Called at start-up.
    static void DeleteStaleWorkFolders(const std::string& tempFolder, const std::string& lockName);

private:
    void RunCheck();
    void RunUpdate(const std::string& publicKey);
    bool Start(State state);
    void JoinWorker();
    bool FetchUpdateInformation();
    bool ReadFileList(std::vector<UpdateFileEntry>* entries);
    bool DownloadAndUnpack(std::vector<UpdateFileEntry>& entries);
    bool VerifyFiles(const std::vector<UpdateFileEntry>& entries, const std::string& publicKey);
    bool WriteApplierInformation(const std::vector<UpdateFileEntry>& entries);
    std::string InformationPath() const;

    const std::string m_instanceId;
    const std::string m_lockName;
    const std::string m_lockPath;
    std::string m_edition;
    int m_currentVersion = 0;
    std::string m_scriptUrl;
    std::string m_workFolder;
    std::string m_targetBaseFolder;
    std::string m_expandProgramPath;
    std::string m_applierPath;
    std::string m_successMessage;
    std::string m_failureMessage;
    std::string m_publicKey;
    std::atomic<int> m_state{kIdle};
    std::atomic<bool> m_continue{false};
    std::thread m_worker;
    // Holds the work folder against the start-up clean-up of another instance.
    std::unique_ptr<CNamedMutex> m_workFolderHold;
};
