// The program's main window: menus, tool bar and status bar over the tabbed main view, the
// line that divides it from the output view, and the output view below. It holds the parts of
// the open project that no page holds (path, replacer rules, checksum records, translation
// data), the frame side of the build, the updater and the queue of worker records, which
// timer 2 empties every 500 ms.
//
// Threads: everything runs on the user-interface thread except PostMainFrameMessage and the
// four output-line requests, which any thread may call. The line requests are carried out on
// the user-interface thread in the order they were made, and every request made before a
// record was posted is carried out before that record's handler runs.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "App/Records/MainFrameMessageQueue.h"
#include "Publishing/Build/Build.h"
#include "Publishing/Pages/CrcInfo.h"
#include "Publishing/Common/ReplaceRule.h"
#include "Publishing/Translation/TranslationTable.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Model/VeskElementPtr.h"

class CMainFrameBuild;
class COutputView;
class CSplitterView;
class CVeskUpdater;
class CVeskView;
class CVeskViewPage;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;
class SiteResourceList;

// What a build is for: chosen by the command that starts it and carried back by its records.
enum BuildMode : int {
    kBuildModePublish = 0,         // with the publish page's upload settings
    kBuildModePreview = 1,         // into the preview folder; the preview page shows it
    kBuildModePreviewOpenAll = 2,  // preview, then open every selected page in the browser
    kBuildModePreviewOpenOne = 3,  // preview, then open the one selected page
};

// The output view's tabs.
inline constexpr int kOutputTabBuild = 0;
inline constexpr int kOutputTabFtp = 1;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    // Deletes the records still queued first, then the members.
    ~CMainFrame() override;

    // Makes the main view, the split line, the output view, the tool bar and the status bar,
    // starts the queue's timer, creates the empty project and then opens the project that
    // `commandLine` names (the program's first argument; empty for none). False when a part
    // cannot be made. An exception of the open passes on.
    bool Create(const std::string& commandLine);
    // Places the window as the settings say, shows it and restores the split line.
    void RestorePlacement();
    // Writes the window's place and the split line's to the settings (done when it closes).
    void SavePlacement();

    // --- Worker records ---
    // Any thread. The queue owns the record from now on.
    void PostMainFrameMessage(std::unique_ptr<MAIN_FRAME_MESSAGE> message);
    // Handles the first queued record; false when none was handled (queue empty, or called
    // from inside a handler).
    bool ProcessMainFrameMessage();
    void DrainMainFrameMessages();
    CMainFrameMessageQueue& GetMessageQueue() { return m_queue; }
    // Timer 2, every 500 ms: handles every queued record (those posted meanwhile too), then
    // runs the update pass over the commands.
    static constexpr int kQueueTimerId = 2;
    void OnTimer(int timerId);

    // --- Output lines: any thread (see the header's comment) ---
    // Appends a line to the "Build" tab, opening an almost closed output pane first.
    void AddBuildMessage(const std::string& text);
    // Appends a line to the "Ftp" tab; the pane stays as it is.
    void AddUploadMessage(const std::string& text);
    void ClearBuildMessages();
    void ClearUploadMessages();
    // The running build's progress (any thread): shown in the status bar beside the status
    // text, the latest one once the user-interface thread gets to it, while a build runs.
    void SetBuildProgress(const BuildProgress& progress);
    // User-interface thread: shows the progress at once; Hide takes it away.
    void ShowBuildProgress(const BuildProgress& progress);
    void HideBuildProgress();
    QProgressBar* GetProgressBar() const { return m_progressBar; }
    QLabel* GetProgressLabel() const { return m_progressLabel; }

    // --- Builds ---
    // Gathers the build's inputs from the pages and starts it.
    void StartBuild(bool selectedOnly, bool modifiedOnly, int buildMode);
    // The layout page's page preview: one selected page opens in the browser after its
    // build, several all open; nothing without a selection.
    void PreviewSelectedPages();
    bool CanPreviewSelectedPages() const;
    CMainFrameBuild& GetBuild();
    // A build was started and its completion record has not been handled yet. The engine's
    // own done state is not enough: it turns busy only once the build's worker runs, and done
    // again before the build's completion record is posted.
    bool IsBuildRunning() const { return m_buildsRunning > 0; }
    // Builds started and not yet complete, queued ones included.
    int GetUnfinishedBuildCount() const { return m_buildsRunning; }

    // --- The project ---
    // A new empty project in place of the open one (no prompt).
    void NewDocument();
    // Opens the project file: false when the user cancelled the save prompt; a failing load
    // throws and leaves the open project as it was.
    bool OpenDocument(const std::string& path);
    // Writes the project to `path` and counts it saved; throws on failure (nothing is changed
    // then).
    void SaveDocument(const std::string& path);
    // Writes the project to `path` only, as a copy does.
    void WriteDocument(const std::string& path);
    // Asks to save a modified project: true when the caller may go on (not modified, No, or
    // Yes and the save succeeded).
    bool PromptSaveModified();
    // The pages commit their pending in-place edits.
    void CommitPageEdits();
    void SetDocumentPath(const std::string& path);
    bool IsUntitled() const { return m_documentPath.empty(); }
    const std::string& GetDocumentPath() const { return m_documentPath; }
    bool IsModified() const;
    void SetModified(bool modified);

    ReplaceRules& GetReplaceRules() { return m_replaceRules; }
    CrcInfo& GetCrcInfo() { return m_crcInfo; }
    TRANSLATION_DATA& GetTranslationData() { return m_translationData; }

    // --- Services of the main view (internal error without one) ---
    CVeskViewPage* GetActivePage() const;
    LayoutObjectTemplateList GetLayoutObjectTemplates() const;
    CVeskElementPtr GetContentDocument() const;
    CVeskElementPtr GetLayoutDocument() const;
    SiteResourceList GetResources() const;
    // Selects the layout element with that id in the layout page and shows the Layout tab.
    void ShowLayoutElement(int elementId);
    // Moves the split line to its highest place (the output pane at its smallest).
    void CollapseOutputPane();
    // Starts a background update check; a refusal's reason goes to the status bar.
    bool StartUpdateCheck();

    CVeskView* GetMainView() const { return m_view; }
    CSplitterView* GetSplitterView() const { return m_splitter; }
    COutputView* GetOutputView() const { return m_outputView; }
    QToolBar* GetToolBar() const { return m_toolBar; }

    // --- Commands: actions carry their command id ---
    QAction* FindAction(int commandId) const;
    // Runs a command as the menu would: after the update pass, and only when it is enabled.
    // False when it did not run.
    bool RunCommand(int commandId);
    // The update pass: every action's enable state from its rule.
    void UpdateCommands();

    // The client area between the tool bar and the status bar, in frame client coordinates.
    QRect GetViewArea() const;
    // Places the main view, the split line and the output view in the view area.
    void RecalcLayout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    struct Command;
    struct OutputRequest {
        enum Kind { kAddLine, kClear } kind;
        int tab;
        std::string text;
    };

    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void OnCommand(int commandId);
    bool IsCommandEnabled(int commandId) const;
    void HandleMessage(MAIN_FRAME_MESSAGE& message);
    void OpenOutputPaneForBuildLines();
    // Puts the split line where the settings say, once the window's geometry is known.
    void PlaceSplitLineFromSettings();
    void QueueOutputRequest(OutputRequest request);
    // Carries out the pending line requests; at most `limit` of them (0: all).
    void FlushOutputRequests(std::size_t limit);
    void SetStatusText(const std::string& text);
    CVeskView& RequireView() const;

    // Handlers of the worker records.
    void OnBuildComplete(MFM_BUILD_COMPLETE& message);
    void OnPreviewReady(const std::string& previewFolder, int buildMode,
                        const GeneratedPages& pages, const std::vector<std::string>& selectedIds,
                        bool incomplete);
    void OnAuthorize(std::string* user, std::string* password, bool* cancelled,
                     std::atomic<bool>* done);
    void OnUpdateAvailable();
    void OnUpdateReady();
    void OnUpdateFailed();
    void OnUpdateMessage(const std::string& text);
    void OnUpdateProgress(int total, int transferred);

    // Commands.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileSaveCopyAs();
    void OnImportContent();
    void OnExportContent();
    void OnImportWebPages();
    void OnReplacerSettings();
    void OnTranslationTool();
    void OnTranslationFilters();
    void OnCurrentLanguage();
    void OnSupportMail();
    void SelectTabByData(int value);
    void SelectNextTab(int step);
    // Empties the default preview folder unless a build may be writing into it.
    void ResetPreviewFolder();

    CVeskView* m_view = nullptr;
    CSplitterView* m_splitter = nullptr;
    COutputView* m_outputView = nullptr;
    QToolBar* m_toolBar = nullptr;
    std::vector<std::unique_ptr<Command>> m_commands;

    std::string m_documentPath;
    ReplaceRules m_replaceRules;
    // The build's frame side: a build engine whose slots report to this frame. The frame calls
    // its Build (CBuild::Start's inputs, with the BuildMode after the translation data),
    // IsDone, IsStopping and Stop.
    std::unique_ptr<CMainFrameBuild> m_build;
    std::unique_ptr<CVeskUpdater> m_updater;
    CrcInfo m_crcInfo;
    CMainFrameMessageQueue m_queue;
    TRANSLATION_DATA m_translationData;

    std::mutex m_outputLock;
    std::deque<OutputRequest> m_outputRequests;  // under m_outputLock
    bool m_outputFlushScheduled = false;         // under m_outputLock
    BuildProgress m_pendingProgress;             // under m_outputLock
    bool m_progressScheduled = false;            // under m_outputLock
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_progressLabel = nullptr;
    // The default preview folder is to be emptied once the running build has ended.
    bool m_previewFolderResetPending = false;
    int m_buildsRunning = 0;
    // Which project each started build belongs to, oldest first: a build that ends after New
    // or Open must not hand its upload settings and checksums to the project now open.
    unsigned m_projectGeneration = 0;
    // Per running build, in start order: the project it belongs to, and whether its checksum
    // records are the project's (not those of a build into the private preview folder).
    struct RunningBuild {
        unsigned project = 0;
        bool keepsRecords = true;
    };
    std::deque<RunningBuild> m_buildProjects;
    // SplitterPos waiting for the window to be shown; -1 when placed.
    int m_pendingSplitterPos = -1;

    QPointer<QWidget> m_focusWhenDeactivated;
    bool m_active = false;
    int m_timerId = 0;
};

// The application's main window; internal error when there is none.
CMainFrame* GetMainFrame();
// The page of the main view's current tab; null when no tab is current.
CVeskViewPage* GetActivePage();
