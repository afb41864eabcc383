// The program's updater: supplies the update server, the edition, the build number, the
// paths of the two outside programs and the texts for the applier, and turns every
// notification of the engine into a worker message record for the main frame's queue.
#pragma once

#include <string>

#include "Updates/Updater.h"

class CMainFrameMessageQueue;

class CVeskUpdater : public CUpdater {
public:
    // The queue is the main frame's, which outlives the updater; it is given here because
    // the frame starts its first check before it is the application's main window.
    explicit CVeskUpdater(CMainFrameMessageQueue& queue);
    ~CVeskUpdater() override;

    // Starts a check with the program folder as the folder updates replace files in, the
    // tools folder holding build.number and the applier, and the temporary folder. Refused,
    // with nothing changed, while a check or an update runs.
    bool StartUpdateCheck(const std::string& programFolder, const std::string& toolsFolder,
                          const std::string& tempFolder);

    // The number that "build.number" in the folder starts with; 1 when the file is missing
    // or does not start with a number.
    static int GetBuildNumber(const std::string& folder);
    static std::string GetEdition();
    static std::string GetEditionName();
    static std::string GetUpdateUrl();
    // The maker's web-site address, named where an update fails.
    static std::string GetMakerWebSite();

    void OnUpdateAvailable() override;
    void OnReadyToUpdate() override;
    void OnUpdateFailed() override;
    void OnNoUpdate() override;
    void OnCheckFailed() override;
    void OnProgress(int transferred, int total) override;

    static constexpr const char* kInstanceId = "F66ADD3CAC3349ef9A6D-FA3E7D9FFC12";
    static constexpr const char* kUpdateLockName = "{634AC9DA-2C54-45c8-9DCF-DFEE044EC948}";

private:
    void PostKind(int kind);
    void PostText(const char* text);

    CMainFrameMessageQueue& m_queue;
};
