// The build engine as the main window uses it: the engine's reports become lines of the output
// view and records for the frame's queue, and a log-in question makes the worker wait until
// the user has answered it in the frame's dialog.
//
// Threads: Build runs on the user-interface thread, every slot on a build worker. A build's
// records carry the mode that build was started with: builds run one after the other in the
// order they were started, so their modes wait in that order until each build completes (a
// preview started during a publish must not turn the publish's completion into a preview's).
// The frame must outlive the builds it started; it refuses to close while one runs.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "Publishing/Build/Build.h"

class CMainFrame;

class CMainFrameBuild : public CBuild {
public:
    // Every slot reaches the frame; a null frame is the internal error there.
    explicit CMainFrameBuild(CMainFrame* frame);
    ~CMainFrameBuild() override;

    // Keeps the mode for this build's records, then starts it (CBuild::Start with the other
    // inputs in the same order).
    void Build(const CXmlNode& document, const std::string& projectFolder,
               const std::string& previewFolder, const UPLOAD_SETTINGS_SET& uploadSettings,
               const SiteResourceList& resources, const std::vector<std::string>& selectedPageIds,
               bool modifiedOnly, const CrcInfo& crcInfo, const TRANSLATION_DATA& translationData,
               int buildMode, const ReplaceRules& replaceRules,
               const LayoutObjectTemplateList& layoutObjectTemplates);
    // The mode of the build started last.
    int GetBuildMode() const;

    void AddBuildMessage(const std::string& text) override;
    // Post the log-in record and wait, polling every 100 ms without a time limit, until the
    // frame has answered: true with the typed texts on OK, false with them unchanged.
    bool AuthorizeFtp(std::string* user, std::string* password) override;
    bool AuthorizeProxy(std::string* user, std::string* password) override;
    void ClearBuildMessages() override;
    void ClearUploadMessages() override;
    void AddUploadMessage(const std::string& text) override;
    void OnPreviewReady(const std::string& previewFolder, GeneratedPages pages,
                        const std::vector<std::string>* selectedPageIds) override;
    // Posts a preview-ready record marked incomplete.
    void OnPreviewStopped(const std::string& previewFolder) override;
    // Posts the completion record with this build's mode, upload settings and checksum
    // records, copied here: the engine's copies are this build's only until the next one ends.
    void OnBuildComplete() override;
    // Hands the progress to the frame's status bar.
    void OnBuildProgress(const BuildProgress& progress) override;

private:
    CMainFrame& GetFrame() const;
    // The mode of the build whose worker runs the slot (the oldest one not yet complete).
    int GetRunningBuildMode() const;
    template <class Record>
    bool Authorize(std::string* user, std::string* password);

    CMainFrame* const m_frame;
    int m_lastBuildMode = 0;
    mutable std::mutex m_modesLock;
    std::deque<int> m_pendingModes; // under m_modesLock, oldest build first
};
