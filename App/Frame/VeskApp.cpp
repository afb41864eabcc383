#include "App/Frame/VeskApp.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "App/Windows/AboutDlg.h"
#include "App/Services/ApplicationServices.h"
#include "App/Core/HelpTopics.h"
#include "App/Windows/HelpWindow.h"
#include "App/Core/InstanceMutex.h"
#include "App/Frame/MainFrame.h"
#include "App/Services/UiHooks.h"
#include "Components/Properties/AutoCompleteLists.h"
#include "Components/Controls/ControlImages.h"
#include "Components/Dialogs/HelpRequest.h"
#include "Platform/ProcessSpawn.h"
#include "Publishing/Pages/SiteGenerator.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/VeskException.h"
#include "Updates/VeskUpdater.h"

namespace {

constexpr int kRecentFileCount = 4;
constexpr int kContentPageHelpId = 107;
constexpr int kHelpWindowIconId = 220;
constexpr int kProgramIconId = 128;

// Removing a preview of thousands of pages takes seconds, which would keep the process alive
// long after its window closed. The folder is moved aside at once and removed by a process of
// its own; in place when that cannot start.
void RemoveFolderInBackground(const std::string& folder)
{
    const std::string aside = folder + ".removing";
    if (std::rename(folder.c_str(), aside.c_str()) != 0) {
        DeleteFolderTree(folder);
        return;
    }
    int error = 0;
    if (!StartDetachedProcess({"/bin/rm", "-rf", "--", aside}, &error))
        DeleteFolderTree(aside);
}

// Restores the arrow cursor however the scope is left.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The message box an exception that left a handler gets: CVeskException's full text (the
// message, then the system code and its text), any other exception's own text.
void ReportException(const std::exception& error)
{
    if (const auto* veskError = dynamic_cast<const CVeskException*>(&error))
        veskError->ReportError(MB_OK | MB_ICONERROR);
    else
        ShowMessageBox(error.what(), MB_OK | MB_ICONERROR);
}

}  // namespace

void CVeskApp::PrepareApplication()
{
    // The browser views share graphics contexts with the widgets that show them.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

CVeskApp::CVeskApp(int& argc, char** argv, std::string projectPath)
    : QApplication(argc, argv)
    , m_recentFiles(kRecentFileCount)
    , m_projectPath(std::move(projectPath))
{
    setApplicationName(QStringLiteral("Kestrune"));
    // Desktops match the program's windows to its desktop entry by this name.
    setDesktopFileName(QStringLiteral("kestrune"));
    // The program ends when its main window goes, even while the help window stays open.
    setQuitOnLastWindowClosed(false);
    installEventFilter(this);
}

CVeskApp::~CVeskApp()
{
    SetApplicationServices({});
    SetHelpRequestHandler({});
    delete m_mainFrame;
}

bool CVeskApp::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ReportException(error);
    }
    return false;
}

bool CVeskApp::InitInstance()
{
    InstallUiHooks();
    InstallServices();
    ClaimInstanceAndCleanSharedTemp(kInstanceMutexBaseName);
    // Work folders of updates that earlier runs prepared and never handed over.
    CUpdater::DeleteStaleWorkFolders(GetTempFolder(), CVeskUpdater::kUpdateLockName);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    m_recentFiles.ReadList();
    LoadAutoCompleteLists();

    setWindowIcon(QIcon(QPixmap::fromImage(LoadControlImage(kProgramIconId))));
    auto* frame = new CMainFrame;
    // The frame deletes itself when its close is accepted, and the program then ends.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    connect(frame, &QObject::destroyed, this, [] { QCoreApplication::quit(); });
    m_mainFrame = frame;
    try {
        if (!frame->Create(m_projectPath))
            return false;
    } catch (const std::exception& error) {
        // The project named on the command line did not open: the empty one stays.
        ReportException(error);
    }
    frame->RestorePlacement();
    frame->update();
    m_currentPageHelpId = kContentPageHelpId;
    return true;
}

void CVeskApp::ExitInstance()
{
    SaveAutoCompleteLists();
    m_recentFiles.WriteList();
    if (IsPreviewOutputFolderUnset())
        RemoveFolderInBackground(GetPreviewOutputFolder());
    m_helpWindow.reset();
}

int CVeskApp::Run()
{
    if (!InitInstance()) {
        delete m_mainFrame;
        ExitInstance();
        return EXIT_FAILURE;
    }
    const int status = exec();
    delete m_mainFrame;
    ExitInstance();
    return status;
}

void CVeskApp::WinHelp(unsigned contextValue)
{
    const std::string topic = GetHelpTopicPath(contextValue, m_currentPageHelpId);
    if (!topic.empty())
        ShowHelpTopic(topic);
}

void CVeskApp::ShowHelpTopic(const std::string& relativePath)
{
    const WaitCursor wait;
    if (m_helpWindow == nullptr) {
        m_helpWindow = std::make_unique<CHelpWindow>();
        m_helpWindow->setWindowIcon(QIcon(QPixmap::fromImage(LoadControlImage(kHelpWindowIconId))));
    }
    m_helpWindow->Navigate(QString::fromStdString(JoinPath(GetProgramFolder(), relativePath)));
    m_helpWindow->ShowWindowAtSavedPlace();
    m_helpWindow->raise();
}

void CVeskApp::OpenRecentFile(int index)
{
    if (m_mainFrame == nullptr || index < 0 || index >= m_recentFiles.GetCount())
        return;
    // A copy: saving the modified project first adds its name to the list, which moves the
    // entries along.
    const std::string path = m_recentFiles.GetAt(index);
    try {
        m_mainFrame->OpenDocument(path);
    } catch (const std::exception& error) {
        for (int entry = 0; entry < m_recentFiles.GetCount(); ++entry) {
            if (m_recentFiles.GetAt(entry) == path) {
                m_recentFiles.Remove(entry);
                break;
            }
        }
        ReportException(error);
    }
}

// F1 while a menu is open asks for the help of its highlighted command, before the main
// window's F1 shortcut can take the key.
bool CVeskApp::eventFilter(QObject* watched, QEvent* event)
{
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    auto* menu = isKey ? qobject_cast<QMenu*>(watched) : nullptr;
    if (menu == nullptr || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
        return QApplication::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    const QAction* action = menu->activeAction();
    const int commandId = action != nullptr ? action->data().toInt() : 0;
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    WinHelp(kCommandHelpIdBase + static_cast<unsigned>(commandId));
    return true;
}

void CVeskApp::InstallServices()
{
    SetHelpRequestHandler([this](unsigned contextValue) { WinHelp(contextValue); });
    ApplicationServices services;
    services.getRecentFiles = [this] {
        std::vector<std::string> paths;
        for (int i = 0; i < m_recentFiles.GetCount(); ++i)
            paths.push_back(m_recentFiles.GetAt(i));
        return paths;
    };
    services.openRecentFile = [this](int index) { OpenRecentFile(index); };
    services.addRecentFile = [this](const std::string& path) { m_recentFiles.Add(path); };
    services.showHelpTopic = [this](const std::string& topic) { ShowHelpTopic(topic); };
    services.setCurrentPageHelpId = [this](int helpId) { SetCurrentPageHelpId(helpId); };
    services.showAbout = [this] { ShowAbout(); };
    SetApplicationServices(std::move(services));
}

void CVeskApp::ShowAbout()
{
    CAboutDlg dialog(m_mainFrame);
    dialog.exec();
}

CVeskApp* GetVeskApp()
{
    return qobject_cast<CVeskApp*>(QCoreApplication::instance());
}
