/*
 * Runs the main window: it builds the menus, tool bar and panes, carries out commands, and holds
 * the parts of the open project that are kept outside the pages. Commands pass through OnCommand,
 * which asks IsCommandEnabled and then calls a handler. Worker threads queue output lines,
 * progress and records, and the window's own thread takes them up through queued calls or the
 * timer. Create must follow the constructor, since RequireView throws until the view is made. A
 * project generation number ties a finished build to the project it was started for.
 */
#include "App/Frame/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QIcon>
#include <QPixmap>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QStatusBar>
#include <QThread>
#include <QTimerEvent>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <array>
#include <chrono>
#include <dlfcn.h>
#include <functional>
#include <thread>

#include "App/Pages/Accelerators.h"
#include "App/Services/ApplicationServices.h"
#include "App/Windows/AuthorizationDialog.h"
#include "App/Services/FileDialogFilter.h"
#include "App/Services/ImportPlugIns.h"
#include "App/Pages/LayoutValueSourcesSeam.h"
#include "App/Frame/MainFrameBuild.h"
#include "App/Windows/OutputView.h"
#include "App/Pages/ProjectPathSeam.h"
#include "App/Settings/ReplacerDialog.h"
#include "App/Settings/SettingsDialog.h"
#include "App/Services/UiHooks.h"
#include "App/Upload/UploadPage.h"
#include "App/Pages/VeskUiUtils.h"
#include "App/Frame/VeskView.h"
#include "App/Pages/VeskViewPage.h"
#include "Components/Dialogs/AskUserYesNoDialog.h"
#include "Components/Controls/ControlImages.h"
#include "Components/Dialogs/HelpRequest.h"
#include "Components/Windows/SplitterView.h"
#include "Components/Dialogs/StringListDialog.h"
#include "Components/Dialogs/SystemDialogs.h"
#include "Layout/Page/LayoutView.h"
#include "Platform/ProcessMemory.h"
#include "Publishing/Common/ProjectPaths.h"
#include "Publishing/Pages/SiteGenerator.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Publishing/Pages/SiteStrings.h"
#include "Publishing/Translation/TranslationFilters.h"
#include "Publishing/Translation/TranslationSerialization.h"
#include "Publishing/Upload/UploadSettings.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Model/ContentImport.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Base/Utils.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlPlugInDocument.h"
#include "Shared/Desktop/WindowPlacement.h"
#include "Updates/VeskUpdater.h"

namespace {

// Worker records and the enabled states of the commands are looked at twice a second, so a record
// can wait about half a second before it is handled.
constexpr int kQueueTimerPeriodMs = 500;
// Compared with the distance from the line's top to the bottom of the central widget, so the
// line's own height counts as part of the pane.
constexpr int kMinOutputPaneHeight = 70;
constexpr int kOpenedOutputPaneHeight = 200;
// Line requests carried out per turn of the event loop, so that a build writing many lines
// leaves the window responsive.
constexpr std::size_t kOutputLinesPerTurn = 200;
// The same number as kMainFrameTemplateId. Added to kDialogHelpIdBase, it makes the help table
// answer with the topic of the current page instead of one of its own.
constexpr int kMainWindowHelpId = 128;
// An image id for LoadControlImage; it has no connection with the equal help id above.
constexpr int kProgramIconId = 128;

constexpr const char* kTitleSuffix = " - Kestrune";
constexpr const char* kUntitled = "Untitled";
// Texts and patterns alternate, separated by bars, and two bars end the list.
// ConvertFileDialogFilter turns this form into the one the file dialogs take.
constexpr const char* kProjectFilter = "Kestrune Project Files (*.ksp)|*.ksp|All Files (*.*)|*.*||";
constexpr const char* kContentFilter = "XML Source Files (*.xml)|*.xml|All Files (*.*)|*.*||";
constexpr const char* kSavePrompt = "The document has been modified. Do you want to save changes?";
constexpr const char* kBuildRunningMessage =
    "You cannot exit the application while a build is in progress.\nPlease stop the build "
    "before exiting the application.";
constexpr const char* kUpdateRunningQuestion =
    "Program update in progress. Do you want to close anyway?";
constexpr const char* kImportContentFailed = "Error importing content: cannot load \"%s\"";
constexpr const char* kExportContentFailed = "Error exporting content";
constexpr const char* kImportLayoutFailed = "Error importing layout: cannot load \"%s\"";
constexpr const char* kInvalidLanguage = "Invalid language.";
constexpr const char* kUpdateQuestion = "New program version is available. Would you like to update?";
constexpr const char* kUpdateCheckOption = "Check for updates when the application starts";
constexpr const char* kUpdateReadyText =
    "Program is ready to update. Save your document changes and close all Kestrune "
    "applications to continue.";
constexpr const char* kUpdateFailedText = "Unable to update the application. Please go to %s to "
                                          "download the latest version.";
// Takes the transferred count first and the total second, the reverse of the order in which
// OnUpdateProgress receives them.
constexpr const char* kUpdateProgressText = "Downloading updates (%d of %d bytes transferred).";
// The first choice of the language list, ahead of the table's languages; it stands for language
// index -1.
constexpr const char* kOriginalLanguage = "Original language";
constexpr const char* kSelectLanguageCaption = "Select Build Language";
constexpr const char* kEditFilterFailed = "Edit filter failed.";
// The first %s takes the system's version text and the second the program's edition.
constexpr const char* kSupportSubject = "Kestrune Technical Support Question [OS: %s APP: %s]";
constexpr const char* kSupportBody =
    "[Type your opinion, problem, bug report, or other technical support question here]";

// Command ids of the commands without a key (the keyed ones are in Accelerators.h).
enum : int {
    // These numbers are shared with the help table, which finds a command's page by them, and with
    // the tool bar, which loads a button's image by the same id. A changed id has to be changed
    // there as well.
    kCommandSaveAs = 57604,
    kCommandSaveCopyAs = 57611,
    kCommandImportContent = 32773,
    kCommandExportContent = 32774,
    kCommandImportWebPages = 32776,
    kCommandExit = 57665,
    kCommandBuildModifiedPreview = 32797,
    kCommandRebuildAllPreview = 32798,
    kCommandRebuildSelectedPreview = 32799,
    kCommandStopBuild = 32781,
    kCommandTranslationTool = 32793,
    kCommandTranslationFilters = 32792,
    kCommandCurrentLanguage = 32795,
    kCommandReplacerSettings = 32777,
    kCommandRequeryAll = 32780,
    kCommandRequerySelected = 32783,
    kCommandPreferences = 32808,
    kCommandHelpContents = 32831,
    kCommandContextHelp = 57670,
    kCommandSupportMail = 32832,
    kCommandCheckForUpdate = 32846,
    kCommandAbout = 57664,
};

// The menus; a separator is a row with id 0.
enum class MenuId { File, Edit, Build, Translation, Tools, Database, Help, None };

// A row with an id makes one action, and one menu entry unless its menu is None. A row with id 0
// makes no action, only a separator in the menu it names.
struct CommandRow {
    MenuId menu;
    int id;
    // The letter after "&" is the entry's mnemonic.
    const char* text;
    // The status prompt, then after "\n" the tool tip.
    const char* prompt;
};

// Rows are added in this order, so it is also the order within each menu. The first Database row
// creates the submenu inside Tools, so its place among the Tools rows decides where the submenu
// appears: after Replacer Settings and before the separator.
const std::array kCommandRows{
    CommandRow{MenuId::File, kCommandNew, "&New", "Creates a new project\nNew"},
    CommandRow{MenuId::File, kCommandOpen, "&Open...", "Opens an existing project\nOpen"},
    CommandRow{MenuId::File, kCommandSave, "&Save", "Saves the project\nSave"},
    CommandRow{MenuId::File, kCommandSaveAs, "Save &As...",
               "Saves the project under a new name\nSave As"},
    CommandRow{MenuId::File, kCommandSaveCopyAs, "Save &Copy As...",
               "Saves a copy of the project under a new name\nSave Copy As"},
    CommandRow{MenuId::File, 0, nullptr, nullptr},
    CommandRow{MenuId::File, kCommandImportContent, "&Import Content...",
               "Imports content from an XML file\nImports content from an XML file"},
    CommandRow{MenuId::File, kCommandExportContent, "&Export Content...",
               "Export content to an XML file\nExport content to an XML file"},
    CommandRow{MenuId::File, kCommandImportWebPages, "I&mport Web Pages...",
               "Imports one or more HTML web pages.\nImports one or more HTML web pages."},
    CommandRow{MenuId::File, kCommandExit, "E&xit", "Quits the program\nExit"},
    CommandRow{MenuId::Edit, kCommandUndo, "&Undo", "Undoes the last action\nUndo"},
    CommandRow{MenuId::Edit, kCommandRedo, "&Redo", "Redoes the action undone last\nRedo"},
    CommandRow{MenuId::Edit, 0, nullptr, nullptr},
    CommandRow{MenuId::Edit, kCommandCut, "Cu&t",
               "Cuts the selection and puts it on the clipboard\nCut"},
    CommandRow{MenuId::Edit, kCommandCopy, "&Copy",
               "Copies the selection and puts it on the clipboard\nCopy"},
    CommandRow{MenuId::Edit, kCommandPaste, "&Paste", "Inserts the clipboard's contents\nPaste"},
    CommandRow{MenuId::Edit, 0, nullptr, nullptr},
    CommandRow{MenuId::Edit, kCommandFind, "&Find...", "Finds the specified text\nFind"},
    CommandRow{MenuId::Edit, kCommandFindNext, "F&ind Next",
               "Find next occurrence the specified text\nFind Next"},
    CommandRow{MenuId::Build, kCommandBuildModified, "&Build Modified",
               "Builds the modified pages\nBuilds the modified pages"},
    CommandRow{MenuId::Build, kCommandRebuildAll, "&Rebuild All",
               "Rebuilds all pages\nRebuilds all pages"},
    CommandRow{MenuId::Build, kCommandRebuildSelected, "Rebuild &Selected Pages",
               "Rebuilds the selected pages\nRebuilds the selected pages"},
    CommandRow{MenuId::Build, 0, nullptr, nullptr},
    CommandRow{MenuId::Build, kCommandBuildModifiedPreview, "Build Modified For &Preview",
               "Builds the modified pages for preview without uploading\nBuilds the modified "
               "file for preview without uploading "},
    CommandRow{MenuId::Build, kCommandRebuildAllPreview, "Rebuild &All For Preview ",
               "Rebuilds all pages for preview without uploading\nRebuilds all pages for preview "
               "without uploading"},
    CommandRow{MenuId::Build, kCommandRebuildSelectedPreview,
               "Rebuild Selected Pages For Pr&eview ",
               "Rebuilds the selected pages for preview without uploading\nRebuilds the selected "
               "pages for preview without uploading"},
    CommandRow{MenuId::Build, 0, nullptr, nullptr},
    CommandRow{MenuId::Build, kCommandStopBuild, "S&top Build", "Stops the build\nStops the build"},
    CommandRow{MenuId::Translation, kCommandTranslationTool, "Translation &Tool...",
               "Edits the translation table\nEdits the translation table"},
    CommandRow{MenuId::Translation, kCommandTranslationFilters, "&Filters...",
               "Edits the translation filter\nEdits the translation filter"},
    CommandRow{MenuId::Translation, kCommandCurrentLanguage, "Current &Language...",
               "Changes the current language used to build the entire website\nChanges the "
               "current language used to build the entire website"},
    CommandRow{MenuId::Tools, kCommandReplacerSettings, "&Replacer Settings...",
               "Edits replacer settings\nEdits replacer settings"},
    CommandRow{MenuId::Database, kCommandRequeryAll, "Re&query All",
               "Requeries the databases for each <kx:database refresh=\"always\"> "
               "element\nRequeries the databases for each <kx:database refresh=\"always\"> "
               "element"},
    CommandRow{MenuId::Database, kCommandRequerySelected, "Requery &Selected",
               "Requeries the databases for each selected kx:database element\nRequeries the "
               "databases for each selected kx:database element"},
    CommandRow{MenuId::Tools, 0, nullptr, nullptr},
    CommandRow{MenuId::Tools, kCommandPreferences, "&Preferences...",
               "Edits application settings\nEdits application settings"},
    CommandRow{MenuId::Help, kCommandHelpContents, "&Contents...",
               "Shows the help contents\nHelp Contents"},
    CommandRow{MenuId::Help, kCommandContextHelp, "Conte&xt Help",
               "Shows the help of the current page\nContext Help"},
    CommandRow{MenuId::Help, 0, nullptr, nullptr},
    CommandRow{MenuId::Help, kCommandSupportMail, "Technical &Support email...",
               "Writes a mail to technical support\nTechnical Support"},
    CommandRow{MenuId::Help, kCommandCheckForUpdate, "&Check for Online Update",
               "Looks for a newer program version\nCheck for Online Update"},
    CommandRow{MenuId::Help, 0, nullptr, nullptr},
    CommandRow{MenuId::Help, kCommandAbout, "&About Dolvane Kestrune...",
               "Shows the program's version\nAbout"},
    // Keys only.
    CommandRow{MenuId::None, kCommandNextTab, "Next Tab", nullptr},
    CommandRow{MenuId::None, kCommandPreviousTab, "Previous Tab", nullptr},
    CommandRow{MenuId::None, kCommandContentTab, "Content Tab", nullptr},
    CommandRow{MenuId::None, kCommandLayoutTab, "Layout Tab", nullptr},
    CommandRow{MenuId::None, kCommandPreviewTab, "Preview Tab", nullptr},
    CommandRow{MenuId::None, kCommandUploadTab, "Upload Tab", nullptr},
    CommandRow{MenuId::None, kCommandNextPane, "Next Pane", nullptr},
    CommandRow{MenuId::None, kCommandPreviousPane, "Previous Pane", nullptr},
};

// The tool bar, left to right; 0 is a separator.
constexpr std::array<int, 22> kToolBarRow{
    kCommandNew, kCommandOpen, kCommandSave, 0, kCommandCut, kCommandCopy, kCommandPaste, 0,
    kCommandUndo, kCommandRedo, 0, kCommandBuildModified, kCommandBuildModifiedPreview, 0,
    kCommandTranslationTool, kCommandTranslationFilters, kCommandCurrentLanguage, 0,
    kCommandReplacerSettings, 0, kCommandRequeryAll, kCommandRequerySelected};

// A byte count as a person reads it: bytes, then KB, MB and GB (of 1024).
std::string FormatBytes(std::uint64_t bytes)
{
    // Small counts are shown whole: 1023 gives "1023 bytes", while 1536 goes on to the division
    // and gives "1.5 KB".
    if (bytes < 1024)
        return std::to_string(bytes) + " bytes";
    const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    // The bound on unit keeps the index inside the four names, so sizes beyond 1024 TB stay in TB.
    // For 5242880 bytes the value starts at 5120.0, passes the loop once and ends as "5.0 MB".
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    return FormatString("%.1f %s", value, units[unit]);
}

// The status bar's words for a build's progress. A long file name is cut in its middle, so
// that the counts stay in view.
QString DescribeProgress(const BuildProgress& progress, const QFontMetrics& metrics)
{
    const QString item =
        metrics.elidedText(QString::fromStdString(progress.item), Qt::ElideMiddle, 260);
    switch (progress.step) {
    case BuildProgress::kWritingPages:
        // The file name goes in last. QString::arg fills the lowest numbered marker it finds, so a
        // name containing "%1" put in earlier would itself be filled by the next value.
        return QStringLiteral("Writing pages: %1 of %2, %3")
            .arg(progress.done)
            .arg(progress.total)
            .arg(item);
    case BuildProgress::kUploading: {
        QString text = QStringLiteral("Uploading: %1 of %2 files, %3 of %4")
                           .arg(progress.done)
                           .arg(progress.total)
                           .arg(QString::fromStdString(FormatBytes(progress.bytesDone)))
                           .arg(QString::fromStdString(FormatBytes(progress.bytesTotal)));
        // Joined on rather than filled into a marker, so per cent signs in the name stay as they
        // are; an empty item leaves no stray comma.
        if (!item.isEmpty())
            text += QStringLiteral(", ") + item;
        // The rate only once it means something.
        if (progress.seconds >= 0.5)
            text += QStringLiteral(", %1/s").arg(QString::fromStdString(FormatBytes(
                        static_cast<std::uint64_t>(static_cast<double>(progress.bytesDone) /
                                                   progress.seconds))));
        return text;
    }
    default:
        return QStringLiteral("Generating the web site...");
    }
}

std::string MakeTitle(const std::string& path)
{
    // Only the file name is shown: /sites/shop.ksp gives "shop.ksp - Kestrune", and an empty path
    // gives "Untitled - Kestrune".
    return (path.empty() ? std::string(kUntitled) : GetFileNamePart(path)) + kTitleSuffix;
}

// Set by the constructor and cleared by the destructor; GetMainFrame hands it to code that has no
// pointer to the frame.
QMainWindow* g_mainWindow = nullptr;

} // namespace

// Ties a command id to its action for FindAction and UpdateCommands. The action is a child of the
// frame, which deletes it, so this record only points at it.
struct CMainFrame::Command {
    int id;
    QAction* action;
};

// The updater is given m_queue, the queue the timer empties, so the records it posts reach
// HandleMessage on the window's thread. The panes, menus and timer are left to Create, which can
// report failure through its result.
CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent), m_build(std::make_unique<CMainFrameBuild>(this)),
      m_updater(std::make_unique<CVeskUpdater>(m_queue))
{
    g_mainWindow = this;
    const QImage icon = LoadControlImage(kProgramIconId);
    if (!icon.isNull()) {
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    }
    setWindowTitle(QString::fromStdString(MakeTitle({})));
    // The check may start before Create has run, because what comes of it is queued and waits
    // there until the timer is started.
    if (GetConfigInt(kConfigMiscCheckForUpdates) != 0) {
        StartUpdateCheck();
    }
}

CMainFrame::~CMainFrame()
{
    // The queue is drained while the object is still whole. The two providers hold lambdas that
    // capture this frame, so they are replaced by empty ones before it goes away.
    DrainMainFrameMessages();
    SetProjectPathProvider({});
    SetLayoutValueSourcesProvider({});
    // Tested first, so that another frame registered in the meantime keeps its entry.
    if (g_mainWindow == this) {
        g_mainWindow = nullptr;
    }
    // The build engine waits for its workers, whose slots still reach this frame.
    m_build.reset();
    // The updater works with m_queue, so it is ended here in the body, before the members are
    // destroyed.
    m_updater.reset();
}

// Builds the window's contents and opens the first project; false means that the view could not be
// made. The steps depend on each other: the view comes before anything that calls RequireView, the
// actions before the menus and tool bar that look them up, and the progress widgets before
// HideBuildProgress.
bool CMainFrame::Create(const std::string& commandLine)
{
    auto* client = new QWidget(this);
    setCentralWidget(client);
    // The pages lay out their panes when they are made: make them at about the size the
    // window opens with, not at a hidden widget's arbitrary one.
    resize(GetConfigInt(kConfigLayoutWidth), GetConfigInt(kConfigLayoutHeight));
    client->resize(width(), height());
    m_view = new CVeskView(client);
    // The view starts with the height above the saved line; max turns a negative setting into 0.
    m_view->resize(width(), std::max(0, GetConfigInt(kConfigLayoutSplitterPos)));
    if (!m_view->Create()) {
        return false;
    }
    // The pages pane's preview button builds through the frame, which the page cannot reach.
    m_view->GetLayoutView().SetPreviewRequest([this] { PreviewSelectedPages(); });
    m_splitter = new CSplitterView(client);
    connect(m_splitter, &CSplitterView::layoutRequested, this, &CMainFrame::RecalcLayout);
    m_pendingSplitterPos = GetConfigInt(kConfigLayoutSplitterPos);
    m_outputView = new COutputView(client);
    // The output view passes on the id of a layout element, and the frame selects that element and
    // brings the layout page forward.
    m_outputView->SetShowLayoutElementHandler([this](int id) { ShowLayoutElement(id); });
    m_outputView->SetCollapseHandler([this] { CollapseOutputPane(); });

    CreateActions();
    CreateMenus();
    CreateToolBar();
    statusBar()->showMessage(QStringLiteral("Ready"));
    // The progress of a build sits beside the status text, only while a build runs.
    m_progressLabel = new QLabel(this);
    m_progressBar = new QProgressBar(this);
    // The counts stand in the label beside the bar, so the bar shows no text of its own.
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedWidth(160);
    m_progressBar->setMaximumHeight(statusBar()->fontMetrics().height() + 4);
    statusBar()->addPermanentWidget(m_progressLabel);
    statusBar()->addPermanentWidget(m_progressBar);
    HideBuildProgress();
    // The lambda reads m_documentPath at each request, so the provider follows later changes of
    // the path without being set again.
    SetProjectPathProvider([this] { return m_documentPath; });
    SetLayoutValueSourcesProvider([this] {
        return LayoutValueSources{GetContentDocument(), GetLayoutDocument(), GetResources()};
    });

    // The id is kept because timerEvent compares against it; other timers of the window arrive at
    // the same method.
    m_timerId = startTimer(kQueueTimerPeriodMs);
    // An empty project is made first in any case. OpenDocument relies on one being there, since it
    // commits the page edits and asks about saving before it loads.
    NewDocument();
    if (!commandLine.empty()) {
        OpenDocument(commandLine);
    }
    return true;
}

// --- Placement and layout ---

void CMainFrame::RestorePlacement()
{
    // The setting is read again because an earlier showing leaves -1 here, and with that
    // PlaceSplitLineFromSettings does nothing.
    m_pendingSplitterPos = GetConfigInt(kConfigLayoutSplitterPos);
    RestoreMainFramePlacement(this);
    // Already shown before: no show event places the line.
    PlaceSplitLineFromSettings();
    RecalcLayout();
}

void CMainFrame::PlaceSplitLineFromSettings()
{
    // A negative value marks the line as already placed. While the window is hidden the value
    // stays pending, and showEvent tries again.
    if (m_splitter == nullptr || m_pendingSplitterPos < 0 || !isVisible()) {
        return;
    }
    // SplitterPos is in client coordinates (below the menu bar), the line in the central
    // widget's, which are known once the window is laid out for showing.
    m_splitter->move(0, m_pendingSplitterPos - GetViewArea().y());
    // Used up now: hiding and showing the window again must not undo a position the user dragged
    // the line to.
    m_pendingSplitterPos = -1;
}

// Stores the line's position with the view area's offset added, the inverse of
// PlaceSplitLineFromSettings. With the line at 370 and the area starting 30 below the menu bar,
// 400 is stored, and the next start moves the line to 400 - 30 = 370.
void CMainFrame::SavePlacement()
{
    SaveMainFramePlacement(this);
    if (m_splitter != nullptr) {
        SetConfigInt(m_splitter->y() + GetViewArea().y(), kConfigLayoutSplitterPos);
    }
}

QRect CMainFrame::GetViewArea() const
{
    // Client coordinates are the window's below its menu bar; the central widget lies between
    // the tool bar and the status bar.
    const QWidget* client = centralWidget();
    if (client == nullptr) {
        return {};
    }
    // With a menu bar 25 high and a tool bar 30 high above it, the central widget's y of 55
    // becomes 30.
    return QRect(0, client->y() - menuBar()->height(), client->width(), client->height());
}

// Places the view, the line and the output pane one under the other across the full width,
// starting from the line's current y. Code that wants another division moves the line first and
// then calls this.
void CMainFrame::RecalcLayout()
{
    QWidget* client = centralWidget();
    // A window not shown yet has no real size: laying out then would squeeze the line.
    if (!isVisible() || isMinimized() || m_view == nullptr || m_splitter == nullptr ||
        m_outputView == nullptr || m_toolBar == nullptr || client == nullptr ||
        client->height() == 0) {
        return;
    }
    // In the central widget's coordinates: the view area is all of it.
    const int width = client->width();
    const int height = client->height();
    const int minPos = 4;
    // With the line at this position the output pane is still one line height tall;
    // CollapseOutputPane moves the line exactly here.
    const int maxPos = height - 2 * CSplitterView::kLineHeight;
    m_splitter->SetMinPos(minPos);
    m_splitter->SetMaxPos(maxPos);
    // In a very low window maxPos falls below minPos. std::clamp requires a lower bound that does
    // not exceed the upper one, so the larger of the two is passed and the line stays at 4.
    const int top = std::clamp(m_splitter->y(), minPos, std::max(minPos, maxPos));
    m_splitter->setGeometry(0, top, width, CSplitterView::kLineHeight);
    m_view->setGeometry(0, 0, width, top);
    const int outputTop = top + CSplitterView::kLineHeight;
    // In the same low window the pane's top can lie below the area's end, and max then makes its
    // height 0 instead of negative.
    m_outputView->setGeometry(0, outputTop, width, std::max(0, height - outputTop));
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    RecalcLayout();
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Comes before the layout, since RecalcLayout works from the line's current y and would
    // otherwise arrange the panes around the wrong one.
    PlaceSplitLineFromSettings();
    RecalcLayout();
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            m_active = true;
            // Gives the keyboard back to the widget that had it when the window lost activation;
            // with none remembered, the focus is left alone.
            if (m_focusWhenDeactivated != nullptr) {
                m_focusWhenDeactivated->setFocus();
            }
        } else {
            // Null when no widget of the program had the focus, which the activation branch allows
            // for.
            m_focusWhenDeactivated = QApplication::focusWidget();
            m_active = false;
        }
    } else if (event->type() == QEvent::WindowStateChange) {
        // RecalcLayout does nothing while the window is minimized, so the layout is made up for
        // when the state changes back.
        RecalcLayout();
    }
}

void CMainFrame::focusInEvent(QFocusEvent* event)
{
    QMainWindow::focusInEvent(event);
    if (m_view != nullptr) {
        // Focus that lands on the frame itself is passed to the view, where the keys have an
        // effect.
        m_view->setFocus();
    }
}

void CMainFrame::CollapseOutputPane()
{
    // The line exists only after Create, so a call before that is treated as an error of the
    // program.
    if (m_splitter == nullptr) {
        VESK_THROW_INTERNAL_ERROR();
    }
    const int height = centralWidget()->height();
    m_splitter->move(0, height - 2 * CSplitterView::kLineHeight);
    RecalcLayout();
}

// Makes room for build output. It runs for each build line, so it leaves the line alone when the
// pane is already tall enough and keeps the height the user chose.
void CMainFrame::OpenOutputPaneForBuildLines()
{
    if (m_splitter == nullptr || centralWidget() == nullptr || !isVisible()) {
        return;
    }
    // Measured from the view area's top: the area's height less the line's top.
    const int height = centralWidget()->height();
    // In an area 600 high, a line at 560 leaves 40, which is under 70, so it moves to 400. In an
    // area less than 200 high the target is negative, and RecalcLayout raises it to 4.
    if (height - m_splitter->y() < kMinOutputPaneHeight) {
        m_splitter->move(0, height - kOpenedOutputPaneHeight);
        RecalcLayout();
    }
}

// --- Commands ---

void CMainFrame::CreateActions()
{
    for (const CommandRow& row : kCommandRows) {
        // Separators are made by CreateMenus and CreateToolBar and need no action from here.
        if (row.id == 0) {
            continue;
        }
        auto* action = new QAction(QString::fromUtf8(row.text), this);
        action->setData(row.id);
        if (row.prompt != nullptr) {
            const QString prompt = QString::fromUtf8(row.prompt);
            const qsizetype lineBreak = prompt.indexOf(QLatin1Char('\n'));
            // The part before the line break goes to the status bar and the rest to the tool tip,
            // so the Save row gives "Saves the project" and "Save". With no line break, left(-1)
            // returns the whole text, and both get the same.
            action->setStatusTip(prompt.left(lineBreak));
            action->setToolTip(lineBreak < 0 ? prompt : prompt.mid(lineBreak + 1));
        }
        QList<QKeySequence> keys;
        // A command can have more than one entry in the table, so its keys are collected first and
        // set together; setShortcuts replaces whatever was set before.
        for (const AcceleratorEntry& entry : GetAcceleratorTable()) {
            if (entry.commandId == row.id) {
                keys.append(QKeySequence(entry.key));
            }
        }
        // F1 is given to this command here, in addition to the keys the table holds for it.
        if (row.id == kCommandContextHelp) {
            keys.append(QKeySequence(Qt::Key_F1));
        }
        action->setShortcuts(keys);
        const int id = row.id;
        // The id is copied into the lambda, which outlives the loop's reference to the row.
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        // Registered with the window itself, so that the keys also work for commands that stand in
        // no menu, such as Next Pane.
        addAction(action);
        m_commands.push_back(std::make_unique<Command>(Command{row.id, action}));
    }
}

// Builds the menu bar from kCommandRows. The commands are looked up with FindAction, so
// CreateActions must have run. Menus and tool bar share one action for a command, and enabling or
// disabling it shows in both.
void CMainFrame::CreateMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    QMenu* build = bar->addMenu(QStringLiteral("&Build"));
    QMenu* translation = bar->addMenu(QStringLiteral("T&ranslation"));
    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    QMenu* database = nullptr;
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    QMenu* current = nullptr;
    for (const CommandRow& row : kCommandRows) {
        switch (row.menu) {
        case MenuId::File: current = file; break;
        case MenuId::Edit: current = edit; break;
        case MenuId::Build: current = build; break;
        case MenuId::Translation: current = translation; break;
        case MenuId::Tools: current = tools; break;
        case MenuId::Database:
            if (database == nullptr) {
                database = tools->addMenu(QStringLiteral("External &Database"));
            }
            current = database;
            break;
        case MenuId::Help: current = help; break;
        // This continues the loop over the rows, not the switch, so rows with keys only get no
        // menu entry.
        case MenuId::None: continue;
        }
        if (row.id == 0) {
            current->addSeparator();
            continue;
        }
        if (row.id == kCommandExit) {
            // The recent files come before Exit, filled each time the menu opens.
            QAction* recentMark = file->addSeparator();
            // The separator is captured as a fixed mark: it stays in the menu while the entries
            // before it are removed and made anew at each opening.
            connect(file, &QMenu::aboutToShow, this, [this, file, recentMark] {
                // actions() returns a copy of the list, so entries can be removed while the loop
                // runs. The property tells the recent entries from the menu's fixed ones.
                for (QAction* action : file->actions()) {
                    if (action->property("recentFile").isValid()) {
                        file->removeAction(action);
                        // The deletion waits for the event loop, so no action is destroyed in the
                        // middle of the menu's own signal.
                        action->deleteLater();
                    }
                }
                const ApplicationServices& services = GetApplicationServices();
                // Without the service the menu has no recent entries at all, since the old ones
                // are already gone.
                if (!services.getRecentFiles) {
                    return;
                }
                const std::vector<std::string> files = services.getRecentFiles();
                QAction* before = recentMark;
                // Goes from the last file to the first and inserts each before the one made
                // previously. With three files, 3 goes before the mark, 2 before 3 and 1 before 2,
                // so the menu reads 1, 2, 3.
                for (int index = static_cast<int>(files.size()) - 1; index >= 0; --index) {
                    // "&" in a path is shown as itself, not taken for a mnemonic.
                    const QString shown =
                        fontMetrics()
                            .elidedText(
                                QString::fromStdString(files[static_cast<std::size_t>(index)]),
                                Qt::ElideMiddle, 300)
                            .replace(QLatin1Char('&'), QStringLiteral("&&"));
                    // The entries are numbered from 1 for the user, while the property and the
                    // callback keep the index from 0.
                    auto* action = new QAction(
                        QStringLiteral("&%1 %2").arg(index + 1).arg(shown), file);
                    action->setProperty("recentFile", index);
                    // Lies in the range that the help table maps to the File menu's page: index 0
                    // gives 57616 and index 15 gives 57631.
                    action->setData(57616 + index);
                    connect(action, &QAction::triggered, this, [index] {
                        if (GetApplicationServices().openRecentFile) {
                            GetApplicationServices().openRecentFile(index);
                        }
                    });
                    file->insertAction(before, action);
                    before = action;
                }
            });
        }
        current->addAction(FindAction(row.id));
    }
    // The timer's last refresh may be half a second old; this brings the states up to date at the
    // moment they are seen.
    for (QMenu* menu : {file, edit, build, translation, tools, help}) {
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
    }
    if (database != nullptr) {
        connect(database, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
    }
}

void CMainFrame::CreateToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Standard"));
    // QMainWindow's saveState and restoreState tell tool bars apart by this name.
    m_toolBar->setObjectName(QStringLiteral("Standard"));
    m_toolBar->setMovable(true);
    for (int id : kToolBarRow) {
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = FindAction(id);
        const QImage image = LoadControlImage(id);
        // A button without an image shows its text instead. The icon is set on the action, which
        // the menus share.
        if (!image.isNull()) {
            action->setIcon(QIcon(QPixmap::fromImage(image)));
        }
        m_toolBar->addAction(action);
    }
}

// Searches the commands one after another; null for an id without a row, such as that of a recent
// file.
QAction* CMainFrame::FindAction(int commandId) const
{
    for (const auto& command : m_commands) {
        if (command->id == commandId) {
            return command->action;
        }
    }
    return nullptr;
}

// Asks IsCommandEnabled for every action. It runs from the timer, from opening menus and around
// commands, so the tests behind it must stay quick and free of side effects.
void CMainFrame::UpdateCommands()
{
    for (const auto& command : m_commands) {
        command->action->setEnabled(IsCommandEnabled(command->id));
    }
}

// Carries out a command as if it had been chosen by hand. The states are refreshed first because
// an action's trigger does nothing while it is disabled. False means that the id is unknown or the
// command cannot run now; otherwise OnCommand has already returned when this does.
bool CMainFrame::RunCommand(int commandId)
{
    QAction* action = FindAction(commandId);
    if (action == nullptr) {
        return false;
    }
    UpdateCommands();
    if (!action->isEnabled()) {
        return false;
    }
    action->trigger();
    return true;
}

// Decides from the present state whether a command may run, both for showing the actions and as
// the last check in OnCommand. The editing commands need an active page that agrees; ids without a
// case are enabled.
bool CMainFrame::IsCommandEnabled(int commandId) const
{
    const CVeskViewPage* page = GetActivePage();
    switch (commandId) {
    case kCommandUndo: return page != nullptr && page->CanUndo();
    case kCommandRedo: return page != nullptr && page->CanRedo();
    case kCommandCut: return page != nullptr && page->CanCut();
    case kCommandCopy: return page != nullptr && page->CanCopy();
    case kCommandPaste: return page != nullptr && page->CanPaste();
    case kCommandFind: return page != nullptr && page->CanFind();
    case kCommandFindNext: return page != nullptr && page->CanFindNext();
    // Requery All refreshes the content whichever page is active; its own test is not asked.
    case kCommandRequerySelected: return page != nullptr && page->CanRequerySelectedDatabases();
    case kCommandBuildModified:
    case kCommandRebuildAll:
    case kCommandRebuildSelected:
        // A build that has been told to stop does not hold back the next one. Two builds can
        // therefore be under way for a while, and m_buildProjects has to be a queue.
        return !IsBuildRunning() || m_build->IsStopping();
    case kCommandStopBuild: return IsBuildRunning();
    // A second check while one runs would change what the running one works with.
    case kCommandCheckForUpdate: return m_updater != nullptr && m_updater->GetState() == CUpdater::kIdle;
    default: return true;
    }
}

// Actions made by CreateActions end here with their id. The page pointer is tested in the cases as
// well, because commands such as Next Pane count as enabled even without an active page.
void CMainFrame::OnCommand(int commandId)
{
    // The actions' states are refreshed on a timer: a second press of a build key before the
    // next refresh must not start a second build.
    if (!IsCommandEnabled(commandId)) {
        UpdateCommands();
        return;
    }
    CVeskViewPage* page = GetActivePage();
    switch (commandId) {
    case kCommandNew: OnFileNew(); break;
    case kCommandOpen: OnFileOpen(); break;
    case kCommandSave: OnFileSave(); break;
    case kCommandSaveAs: OnFileSaveAs(); break;
    case kCommandSaveCopyAs: OnFileSaveCopyAs(); break;
    case kCommandImportContent: OnImportContent(); break;
    case kCommandExportContent: OnExportContent(); break;
    case kCommandImportWebPages: OnImportWebPages(); break;
    // Goes through closeEvent, so a running build, an update and unsaved changes are checked as
    // with the window's close button.
    case kCommandExit: close(); break;
    case kCommandUndo: if (page != nullptr) page->Undo(); break;
    case kCommandRedo: if (page != nullptr) page->Redo(); break;
    case kCommandCut: if (page != nullptr) page->Cut(); break;
    case kCommandCopy: if (page != nullptr) page->Copy(); break;
    case kCommandPaste: if (page != nullptr) page->Paste(); break;
    case kCommandFind: if (page != nullptr) page->Find(); break;
    case kCommandFindNext: if (page != nullptr) page->FindNext(); break;
    // The arguments say selected pages only, modified pages only, and the mode. Build Modified
    // passes false, true, Rebuild All false, false and Rebuild Selected true, false; the preview
    // commands repeat the pattern with the preview mode.
    case kCommandBuildModified: StartBuild(false, true, kBuildModePublish); break;
    case kCommandRebuildAll: StartBuild(false, false, kBuildModePublish); break;
    case kCommandRebuildSelected: StartBuild(true, false, kBuildModePublish); break;
    case kCommandBuildModifiedPreview: StartBuild(false, true, kBuildModePreview); break;
    case kCommandRebuildAllPreview: StartBuild(false, false, kBuildModePreview); break;
    case kCommandRebuildSelectedPreview: StartBuild(true, false, kBuildModePreview); break;
    case kCommandStopBuild: m_build->Stop(); break;
    case kCommandTranslationTool: OnTranslationTool(); break;
    case kCommandTranslationFilters: OnTranslationFilters(); break;
    case kCommandCurrentLanguage: OnCurrentLanguage(); break;
    case kCommandReplacerSettings: OnReplacerSettings(); break;
    case kCommandRequeryAll: RequireView().RequeryAllDatabases(); break;
    case kCommandRequerySelected: RequireView().RequerySelectedDatabases(); break;
    case kCommandPreferences: {
        CSettingsDialog dialog(this);
        dialog.exec();
        break;
    }
    case kCommandHelpContents:
        if (GetApplicationServices().showHelpTopic) {
            GetApplicationServices().showHelpTopic("help/index.htm");
        }
        break;
    case kCommandContextHelp: RequestHelp(kDialogHelpIdBase + kMainWindowHelpId); break;
    case kCommandSupportMail: OnSupportMail(); break;
    case kCommandCheckForUpdate: StartUpdateCheck(); break;
    case kCommandAbout:
        if (GetApplicationServices().showAbout) {
            GetApplicationServices().showAbout();
        }
        break;
    case kCommandNextTab: SelectNextTab(1); break;
    case kCommandPreviousTab: SelectNextTab(-1); break;
    case kCommandContentTab: SelectTabByData(CVeskView::kContentPageId); break;
    case kCommandLayoutTab: SelectTabByData(CVeskView::kLayoutPageId); break;
    case kCommandPreviewTab: SelectTabByData(CVeskView::kPreviewPageId); break;
    case kCommandUploadTab: SelectTabByData(CVeskView::kUploadPageId); break;
    case kCommandNextPane: if (page != nullptr) page->FocusNextPane(true); break;
    case kCommandPreviousPane: if (page != nullptr) page->FocusNextPane(false); break;
    default: break;
    }
}

// The value is a page id, not a position. FindPageByData turns it into an index, and a negative
// index leaves the selection as it is.
void CMainFrame::SelectTabByData(int value)
{
    if (m_view == nullptr) {
        return;
    }
    const int index = m_view->FindPageByData(value);
    if (index >= 0) {
        m_view->SelectPage(index);
    }
}

void CMainFrame::SelectNextTab(int step)
{
    if (m_view == nullptr || m_view->GetPageCount() == 0) {
        return;
    }
    const int count = m_view->GetPageCount();
    // Adding count before taking the remainder keeps it from going negative. With 4 pages,
    // stepping back from 0 gives (0 - 1 + 4) % 4 = 3, and stepping forward from 3 gives 8 % 4 = 0.
    m_view->SelectPage((m_view->GetCurrentPageIndex() + step + count) % count);
}

void CMainFrame::OnReplacerSettings()
{
    CReplacerDialog dialog(&m_replaceRules, RequireView().GetContentDocument(), this);
    dialog.exec();
    // The dialog edits the rules in place, so a cancelled dialog keeps its changes too.
    if (dialog.WasChanged()) {
        SetModified(true);
    }
}

// Brings the translation table up to date with the project's present document and resources before
// the editor opens on it. A document that cannot be assembled, or a refresh that returns 0, ends
// the command without opening the editor.
void CMainFrame::OnTranslationTool()
{
    CVeskView& view = RequireView();
    CXmlNode document;
    if (!view.AssembleDocument(document, true) || document.IsNull()) {
        return;
    }
    const SiteResourceList resources = view.GetUploadPage().GetResources();
    std::string notice;
    if (RefreshTranslationTable(document, resources, m_translationData.filters,
                                m_translationData.table, notice) == 0) {
        return;
    }
    if (!notice.empty()) {
        ShowMessageBox(notice, MB_OK | MB_ICONINFORMATION);
    }
    if (EditTranslations(this, &m_translationData)) {
        SetModified(true);
    }
}

void CMainFrame::OnTranslationFilters()
{
    if (EditTranslationFilters(this, &m_translationData.filters)) {
        SetModified(true);
    } else if (HasErrorText()) {
        ShowMessageBox(kEditFilterFailed, MB_OK | MB_ICONERROR);
    }
}

// Lets the user pick the language for builds. The list has one entry more than the table, so list
// positions are language indexes plus 1: with the languages de and fr, position 0 is the original
// language (-1) and position 2 is fr (1).
void CMainFrame::OnCurrentLanguage()
{
    std::vector<std::string> choices{kOriginalLanguage};
    const std::vector<std::string>& languages = m_translationData.table.languages;
    choices.insert(choices.end(), languages.begin(), languages.end());
    int chosen = -1;
    if (!ChooseFromStringList(this, kSelectLanguageCaption, choices, false,
                              m_translationData.currentLanguage + 1, chosen)) {
        return;
    }
    if (!SetCurrentLanguage(chosen - 1, m_translationData)) {
        ThrowVeskException(GetErrorText());
    }
}

void CMainFrame::OnSupportMail()
{
    const std::string subject =
        FormatString(kSupportSubject, GetWindowsVersionText().c_str(),
                     CVeskUpdater::GetEdition().c_str());
    // Percent encoding keeps characters such as "&" and "#" in the subject or body from ending
    // their field; the separators of the address itself are added unencoded.
    const QByteArray request =
        QByteArray("mailto:") + GetSupportEmailAddress() + "?SUBJECT=" +
        QUrl::toPercentEncoding(QString::fromStdString(subject)) + "&BODY=" +
        QUrl::toPercentEncoding(QString::fromUtf8(kSupportBody));
    ShellOpen(this, request.toStdString(), 1);
}

// Starts the updater's check. True means only that the check got going; its outcome comes later as
// a record in m_queue.
bool CMainFrame::StartUpdateCheck()
{
    const std::string programFolder = GetProgramFolder();
    // Cleared so that the text read after a failure belongs to this attempt.
    ClearErrorText();
    if (m_updater->StartUpdateCheck(programFolder, JoinPath(programFolder, "extensions"),
                                    GetTempFolder())) {
        return true;
    }
    // Queued rather than shown at once: the constructor calls this too, and Create would then
    // overwrite the text with "Ready".
    PostMainFrameMessage(std::make_unique<MFM_UPDATE_MESSAGE>(GetErrorText()));
    return false;
}

// --- Services ---

CVeskView& CMainFrame::RequireView() const
{
    // A missing view means that Create has not made it yet, which is treated as an error of the
    // program. GetActivePage returns null in that case, for callers that can do without a page.
    if (m_view == nullptr) {
        VESK_THROW_INTERNAL_ERROR();
    }
    return *m_view;
}

CVeskViewPage* CMainFrame::GetActivePage() const
{
    if (m_view == nullptr) {
        return nullptr;
    }
    // qobject_cast gives null for a page of another class, so callers have to test the result.
    return qobject_cast<CVeskViewPage*>(m_view->GetPage(m_view->GetCurrentPageIndex()));
}

LayoutObjectTemplateList CMainFrame::GetLayoutObjectTemplates() const
{
    return RequireView().GetLayoutObjectTemplates();
}

CVeskElementPtr CMainFrame::GetContentDocument() const
{
    return RequireView().GetContentDocument();
}

CVeskElementPtr CMainFrame::GetLayoutDocument() const
{
    return RequireView().GetLayoutDocument();
}

SiteResourceList CMainFrame::GetResources() const { return RequireView().GetResources(); }

// Answers a request from the output view. The element is selected while the layout page may still
// be hidden, and the page is then brought to the front.
void CMainFrame::ShowLayoutElement(int elementId)
{
    CVeskView& view = RequireView();
    view.GetLayoutView().SelectElementById(elementId);
    SelectTabByData(CVeskView::kLayoutPageId);
}

bool CMainFrame::IsModified() const { return RequireView().IsModified(); }

void CMainFrame::SetModified(bool modified) { RequireView().SetModified(modified); }

// --- Output lines ---

void CMainFrame::AddBuildMessage(const std::string& text)
{
    // Workers call this and its neighbours too; QueueOutputRequest sorts out how the line gets to
    // the pane.
    QueueOutputRequest({OutputRequest::kAddLine, kOutputTabBuild, text});
}

void CMainFrame::AddUploadMessage(const std::string& text)
{
    QueueOutputRequest({OutputRequest::kAddLine, kOutputTabFtp, text});
}

void CMainFrame::ClearBuildMessages()
{
    // Queued like a line, so the clearing takes effect in its place between the lines asked for
    // before and after it.
    QueueOutputRequest({OutputRequest::kClear, kOutputTabBuild, {}});
}

void CMainFrame::ClearUploadMessages()
{
    QueueOutputRequest({OutputRequest::kClear, kOutputTabFtp, {}});
}

// Takes reports from the build and shows the newest one. m_outputLock guards the waiting report
// and the flag, and one queued call serves any number of reports: if 50 arrive before the event
// loop gets to it, the first queues the call and the call shows the fiftieth.
void CMainFrame::SetBuildProgress(const BuildProgress& progress)
{
    {
        std::lock_guard lock(m_outputLock);
        m_pendingProgress = progress;
        if (m_progressScheduled)
            return;
        m_progressScheduled = true;
    }
    // Reports come faster than a person reads: the latest one is shown when the event loop
    // gets to it, the ones before it are not.
    QMetaObject::invokeMethod(
        this,
        [this] {
            BuildProgress latest;
            {
                std::lock_guard lock(m_outputLock);
                latest = m_pendingProgress;
                // Reset under the same lock as the copy, so a report that comes right after it
                // queues a new call and is not lost.
                m_progressScheduled = false;
            }
            // A report that arrives after its build's end shows nothing.
            if (IsBuildRunning())
                ShowBuildProgress(latest);
        },
        Qt::QueuedConnection);
}

// Chooses what the bar measures: bytes during an upload, a count of items when only that is known,
// and a busy bar otherwise. A total of 0 fails the tests, so it leads neither to a division by
// zero nor to a bar that looks finished.
void CMainFrame::ShowBuildProgress(const BuildProgress& progress)
{
    if (m_progressBar == nullptr || m_progressLabel == nullptr)
        return;
    m_progressLabel->setText(DescribeProgress(progress, m_progressLabel->fontMetrics()));
    if (progress.step == BuildProgress::kUploading && progress.bytesTotal > 0) {
        // Scaled to thousandths, because byte counts can exceed the int the bar works with: 3 MB
        // of 12 MB gives 250.
        m_progressBar->setRange(0, 1000);
        m_progressBar->setValue(static_cast<int>(progress.bytesDone * 1000 / progress.bytesTotal));
    } else if (progress.step != BuildProgress::kGenerating && progress.total > 0) {
        m_progressBar->setRange(0, progress.total);
        // QProgressBar ignores a value outside its range, so a count above the total is lowered to
        // it and shown as full.
        m_progressBar->setValue(std::min(progress.done, progress.total));
    } else {
        // Nothing counted yet: the bar only shows that the work goes on.
        m_progressBar->setRange(0, 0);
    }
    m_progressLabel->show();
    m_progressBar->show();
}

// Wipes the widgets as well as hiding them, so the next build does not open with the figures of
// the last one. Before Create has made them there is nothing to do.
void CMainFrame::HideBuildProgress()
{
    if (m_progressBar == nullptr || m_progressLabel == nullptr)
        return;
    m_progressLabel->hide();
    m_progressBar->hide();
    m_progressLabel->clear();
    m_progressBar->reset();
}

// Puts a request at the end of the shared queue. On the window's own thread the whole queue is
// then flushed at once; from a worker, a flush is scheduled unless one is already on its way. As
// both go through the queue, a line from the window's thread cannot overtake earlier ones from a
// worker.
void CMainFrame::QueueOutputRequest(OutputRequest request)
{
    // thread() is the thread the frame lives in, the only one that may touch its widgets.
    const bool onUserInterfaceThread = QThread::currentThread() == thread();
    {
        std::lock_guard lock(m_outputLock);
        m_outputRequests.push_back(std::move(request));
        if (!onUserInterfaceThread && !m_outputFlushScheduled) {
            m_outputFlushScheduled = true;
            QMetaObject::invokeMethod(
                this, [this] { FlushOutputRequests(kOutputLinesPerTurn); }, Qt::QueuedConnection);
        }
    }
    // Done after the lock is released, because FlushOutputRequests takes m_outputLock itself.
    if (onUserInterfaceThread) {
        FlushOutputRequests(0);
    }
}

// Moves requests from the queue to the output pane, so it must run on the window's thread. A limit
// of 0 takes everything and leaves the flag alone, since a call already queued will still come and
// reset it. With 450 requests waiting, the scheduled calls take 200, 200 and 50.
void CMainFrame::FlushOutputRequests(std::size_t limit)
{
    // The requests are moved out under the lock and shown after it, so workers are not held up
    // while the pane adds its lines.
    std::vector<OutputRequest> batch;
    {
        std::lock_guard lock(m_outputLock);
        const std::size_t count =
            limit == 0 ? m_outputRequests.size() : std::min(limit, m_outputRequests.size());
        batch.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            batch.push_back(std::move(m_outputRequests.front()));
            m_outputRequests.pop_front();
        }
        if (limit != 0) {
            // The flag stays set while more is waiting, and the follow-up call is queued under the
            // same lock. A worker that adds a line meanwhile sees the flag and relies on that
            // call.
            m_outputFlushScheduled = !m_outputRequests.empty();
            if (m_outputFlushScheduled) {
                QMetaObject::invokeMethod(
                    this, [this] { FlushOutputRequests(kOutputLinesPerTurn); },
                    Qt::QueuedConnection);
            }
        }
    }
    // Without a pane, as before Create has made it, the requests taken from the queue are dropped.
    if (m_outputView == nullptr) {
        return;
    }
    for (const OutputRequest& request : batch) {
        if (request.kind == OutputRequest::kClear) {
            m_outputView->Clear(request.tab);
            continue;
        }
        // Only build lines open the pane; upload lines go to their tab without changing the
        // layout.
        if (request.tab == kOutputTabBuild) {
            OpenOutputPaneForBuildLines();
        }
        m_outputView->AddLine(request.tab, request.text);
    }
}

// --- Worker records ---

void CMainFrame::PostMainFrameMessage(std::unique_ptr<MAIN_FRAME_MESSAGE> message)
{
    // The queue takes over ownership of the record, which is handled later on the window's thread.
    m_queue.PostMainFrameMessage(std::move(message));
}

// Handles at most one record. The result tells OnTimer whether to go on with its loop.
bool CMainFrame::ProcessMainFrameMessage()
{
    // The lines a worker asked for before it posted a record come first.
    FlushOutputRequests(0);
    return m_queue.ProcessFirst([this](MAIN_FRAME_MESSAGE& message) { HandleMessage(message); });
}

void CMainFrame::DrainMainFrameMessages() { m_queue.DrainMainFrameMessages(); }

void CMainFrame::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QMainWindow::timerEvent(event);
        return;
    }
    OnTimer(kQueueTimerId);
}

// Works off the waiting records one by one and refreshes the commands afterwards, because a record
// such as a finished build changes what is enabled.
void CMainFrame::OnTimer(int timerId)
{
    if (timerId != kQueueTimerId) {
        return;
    }
    while (ProcessMainFrameMessage()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    UpdateCommands();
}

// Sends a record to its handler by its type value. The casts are not checked at run time, so the
// type must match the record's class; an unknown type is treated as an error of the program.
void CMainFrame::HandleMessage(MAIN_FRAME_MESSAGE& message)
{
    switch (message.type) {
    case kMfmBuildComplete:
        OnBuildComplete(static_cast<MFM_BUILD_COMPLETE&>(message));
        break;
    case kMfmPreviewReady: {
        auto& ready = static_cast<MFM_PREVIEW_READY&>(message);
        OnPreviewReady(ready.previewFolder, ready.buildMode, ready.pages, ready.selectedPageIds,
                       ready.incomplete);
        break;
    }
    case kMfmAuthorizeFtp: {
        // The record carries pointers through which OnAuthorize writes its answer, so whoever
        // posted it must keep their targets alive until done is set.
        auto& request = static_cast<MFM_AUTHORIZE_FTP&>(message);
        OnAuthorize(request.user, request.password, request.cancelled, request.done);
        break;
    }
    case kMfmAuthorizeProxy: {
        auto& request = static_cast<MFM_AUTHORIZE_PROXY&>(message);
        OnAuthorize(request.user, request.password, request.cancelled, request.done);
        break;
    }
    case kMfmUpdateAvailable: OnUpdateAvailable(); break;
    case kMfmUpdateReady: OnUpdateReady(); break;
    case kMfmUpdateFailed: OnUpdateFailed(); break;
    case kMfmUpdateMessage:
        OnUpdateMessage(static_cast<MFM_UPDATE_MESSAGE&>(message).text);
        break;
    case kMfmUpdateProgress: {
        auto& progress = static_cast<MFM_UPDATE_PROGRESS&>(message);
        OnUpdateProgress(progress.total, progress.transferred);
        break;
    }
    default: VESK_THROW_INTERNAL_ERROR();
    }
}

// Books the end of one build: takes over its results if they still belong to the open project,
// switches the upload controls on and lowers the count. The steps after the decrement ask
// IsBuildRunning, so they have to follow it.
void CMainFrame::OnBuildComplete(MFM_BUILD_COMPLETE& message)
{
    CVeskView& view = RequireView();
    // The fallback for a completion without an entry in the queue: it counts as a build of the
    // open project whose records are kept.
    RunningBuild build{m_projectGeneration, true};
    if (!m_buildProjects.empty()) {
        // The entries stand in starting order and the oldest is taken, so builds have to report
        // their end in the order in which they were started.
        build = m_buildProjects.front();
        m_buildProjects.pop_front();
    }
    // A project that is opened or newly made raises the generation. A build started at generation
    // 3 that ends when 4 is open therefore leaves the new project's upload settings and CRC
    // records alone.
    if (build.project == m_projectGeneration) {
        if (message.buildMode == kBuildModePublish) {
            view.SetUploadSettings(message.uploadSettings);
        }
        if (build.keepsRecords) {
            m_crcInfo = message.crcInfo;
        }
    }
    view.EnableUploadControls(true);
    // Tested first, so that a completion too many cannot take the count below zero.
    if (m_buildsRunning > 0) {
        --m_buildsRunning;
    }
    // A stopped build can report its end while its successor is running, and then the progress
    // display stays.
    if (!IsBuildRunning()) {
        HideBuildProgress();
    }
    // The build's copies of a large site are freed by now; without this the allocator keeps
    // the pages of each build's thread, and the program grows with every rebuild.
    ReturnFreedMemoryToSystem();
    // Catches up on the emptying that ResetPreviewFolder put off while a build was writing into
    // the folder.
    if (m_previewFolderResetPending && !IsBuildRunning()) {
        ResetPreviewFolder();
    }
}

// Shows what a build left in the preview folder, either on the preview page or by opening the
// selected pages in the program the system uses for such files. Files are opened only after a
// complete build in one of the two open modes.
void CMainFrame::OnPreviewReady(const std::string& previewFolder, int buildMode,
                                const GeneratedPages& pages,
                                const std::vector<std::string>& selectedIds, bool incomplete)
{
    CVeskView& view = RequireView();
    // What a stopped build left is shown on the preview page with its notice, whatever the
    // build was for; no page of it opens on its own.
    if (incomplete || (buildMode != kBuildModePreviewOpenAll && buildMode != kBuildModePreviewOpenOne)) {
        view.ShowPreviewFolder(previewFolder, incomplete);
        return;
    }
    for (const GeneratedPage& page : pages) {
        // Pages outside the selection and files without an HTML extension are passed over.
        // kBuildModePreviewOpenOne stops at the first match, in the order of the generated pages
        // and not of the selection.
        if (std::find(selectedIds.begin(), selectedIds.end(), page.name) == selectedIds.end() ||
            !HasHtmlExtension(page.outputFile)) {
            continue;
        }
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page.outputFile)));
        if (buildMode == kBuildModePreviewOpenOne) {
            break;
        }
    }
}

// Asks for a user name and password on behalf of a worker that waits for the answer. The dialog
// starts with the values the worker passed; on cancel these stay unchanged and only the cancelled
// flag tells the outcome.
void CMainFrame::OnAuthorize(std::string* user, std::string* password, bool* cancelled,
                             std::atomic<bool>* done)
{
    CAuthorizationDialog dialog(this);
    dialog.SetUser(*user);
    dialog.SetPassword(*password);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) {
        *user = dialog.GetUser();
        *password = dialog.GetPassword();
    }
    *cancelled = !accepted;
    // Last, so that the waiting worker sees the answer complete.
    done->store(true, std::memory_order_release);
}

// The question comes with the option for the check at program start, so the user can change that
// setting in the same box. Any answer but yes leaves the update unstarted.
void CMainFrame::OnUpdateAvailable()
{
    if (!AskYesNoWithOption(this, kUpdateQuestion, kUpdateCheckOption,
                            kConfigMiscCheckForUpdates)) {
        return;
    }
    ClearErrorText();
    if (!m_updater->StartUpdate()) {
        SetStatusText(GetErrorText());
    }
}

void CMainFrame::OnUpdateReady()
{
    // Set before the box, which waits for the user, and still readable in the status bar once the
    // box is closed.
    SetStatusText(kUpdateReadyText);
    ShowMessageBox(kUpdateReadyText, MB_OK);
}

void CMainFrame::OnUpdateFailed()
{
    const std::string text = FormatString(kUpdateFailedText, CVeskUpdater::GetMakerWebSite().c_str());
    ShowMessageBox(text, MB_OK);
    SetStatusText(text);
}

void CMainFrame::OnUpdateMessage(const std::string& text) { SetStatusText(text); }

void CMainFrame::OnUpdateProgress(int total, int transferred)
{
    SetStatusText(FormatString(kUpdateProgressText, transferred, total));
}

void CMainFrame::SetStatusText(const std::string& text)
{
    statusBar()->showMessage(QString::fromStdString(text));
}

// --- Builds ---

CMainFrameBuild& CMainFrame::GetBuild() { return *m_build; }

// Gathers the project's present state and hands it to the build engine; the outcome comes later as
// records through the queue. A call raises m_buildsRunning by one and adds one entry to
// m_buildProjects, and OnBuildComplete takes both back, so the two must stay in step.
void CMainFrame::StartBuild(bool selectedOnly, bool modifiedOnly, int buildMode)
{
    CVeskView& view = RequireView();
    CXmlNode document;
    if (!view.AssembleDocument(document, false) || document.IsNull()) {
        VESK_THROW_INTERNAL_ERROR();
    }
    UPLOAD_SETTINGS_SET settings;
    if (buildMode == kBuildModePublish) {
        view.GetUploadSettings(settings);
    } else {
        // A preview writes into the preview folder only, never to the publish settings' places.
        UploadSettings entry;
        entry.type = kUploadTypeLocal;
        entry.port = 21;
        entry.proxyType = 2;
        // The single local entry is also made the active one, so the engine gets a complete
        // settings set for a preview too.
        settings.versions.push_back(entry);
        settings.activeIndex = 0;
    }
    const SiteResourceList resources = view.GetResources();
    // A project that was never saved has no folder, so the engine gets an empty one.
    const std::string projectFolder = IsUntitled() ? std::string() : GetFolderPart(m_documentPath);
    const std::string previewFolder = GetPreviewOutputFolder();
    std::vector<std::string> selectedIds;
    if (selectedOnly) {
        (void)view.GetLayoutView().GetSelectedPageIds(&selectedIds);
    }
    // Switched off for the length of the build; OnBuildComplete switches them on again.
    view.EnableUploadControls(false);
    m_build->Build(document, projectFolder, previewFolder, settings, resources, selectedIds,
                   modifiedOnly, m_crcInfo, m_translationData, buildMode, m_replaceRules,
                   view.GetLayoutObjectTemplates());
    // Counted only after Build has returned. A quick build cannot get ahead of this, since its
    // completion is handled on this same thread.
    ++m_buildsRunning;
    // Pages written into the program's private folder are no part of the project: a save after
    // such a build writes the project as it was.
    m_buildProjects.push_back(
        {m_projectGeneration, buildMode == kBuildModePublish || !IsPreviewOutputFolderUnset()});
    // When a build is started while another is still stopping, the display already in use is left
    // as it is.
    if (m_buildsRunning == 1) {
        ShowBuildProgress(BuildProgress());
    }
}

// Builds the selected pages and has them opened. The number of pages decides the mode, because
// OnPreviewReady opens one page in the first mode and goes through all of them in the second;
// without a selection nothing is built.
void CMainFrame::PreviewSelectedPages()
{
    std::vector<std::string> ids;
    (void)RequireView().GetLayoutView().GetSelectedPageIds(&ids);
    if (ids.size() == 1) {
        StartBuild(true, false, kBuildModePreviewOpenOne);
    } else if (ids.size() > 1) {
        StartBuild(true, false, kBuildModePreviewOpenAll);
    }
}

// True only when the selection can be read and holds at least one page, the case in which
// PreviewSelectedPages has something to do.
bool CMainFrame::CanPreviewSelectedPages() const
{
    std::vector<std::string> ids;
    return RequireView().GetLayoutView().GetSelectedPageIds(&ids) && !ids.empty();
}

// --- The project ---

void CMainFrame::SetDocumentPath(const std::string& path)
{
    // The path and the title are changed together, so the title cannot show another project. An
    // empty path belongs to a project not saved yet.
    m_documentPath = path;
    setWindowTitle(QString::fromStdString(MakeTitle(path)));
}

// The assembled document is thrown away. The call is made for its effect on the pages, and callers
// make it before they test the modified flag or save.
void CMainFrame::CommitPageEdits()
{
    CXmlNode document;
    (void)RequireView().AssembleDocument(document, false);
}

// Tells the caller whether it may go on and drop the open project. An unmodified project needs no
// question, No gives the changes up, and any answer other than Yes or No stops the caller.
bool CMainFrame::PromptSaveModified()
{
    if (!IsModified()) {
        return true;
    }
    switch (ShowMessageBox(kSavePrompt, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: {
        // Goes on only when the project was saved: a cancelled Save As or a failed save keeps
        // the project open.
        try {
            // For an untitled project this leads to Save As, whose cancelling returns without an
            // exception; only the modified flag, still set, shows it afterwards.
            OnFileSave();
        } catch (const CVeskException& error) {
            // Reported here, so that a failed save reaches closeEvent and the file commands as a
            // plain false instead of an exception.
            error.ReportError(MB_OK | MB_ICONERROR);
            return false;
        }
        return !IsModified();
    }
    case IDNO: return true;
    default: return false;
    }
}

// Empties the program's own preview folder when the project changes, so that the pages of the last
// project do not stay there. A folder chosen in the settings is left alone, and a pending reset is
// then dropped.
void CMainFrame::ResetPreviewFolder()
{
    if (!IsPreviewOutputFolderUnset()) {
        m_previewFolderResetPending = false;
        return;
    }
    // A running build writes into the folder: empty it after the build instead.
    if (IsBuildRunning()) {
        m_previewFolderResetPending = true;
        return;
    }
    m_previewFolderResetPending = false;
    const std::string folder = GetPreviewOutputFolder();
    DeleteFolderTree(folder);
    (void)GetPreviewOutputFolder();
}

// Replaces the open project by an empty one without asking; a caller with something to lose asks
// first, as OnFileNew does. The replace rules, translation data and CRC records live outside the
// view and are reset here too, or they would be saved with the new project.
void CMainFrame::NewDocument()
{
    CVeskView& view = RequireView();
    view.SetDocument(NewProject());
    SetDocumentPath({});
    m_replaceRules.clear();
    (void)ResetTranslationData(m_translationData);
    (void)SetDefaultTranslationFilters(m_translationData.filters);
    view.SetTranslationData(m_translationData);
    ClearCrcInfo(&m_crcInfo);
    // From here on, builds started for the previous project no longer match in OnBuildComplete.
    ++m_projectGeneration;
    if (m_outputView != nullptr) {
        m_outputView->Clear(kOutputTabFtp);
        m_outputView->Clear(kOutputTabBuild);
    }
    // Comes after the view has its parts, so that nothing set above leaves the new project marked
    // as changed.
    view.SetModified(false);
    ResetPreviewFolder();
}

// Opens a project file in place of the current project. False means that the user chose to stay
// with the current one; a file that fails the checks throws before anything has been replaced.
bool CMainFrame::OpenDocument(const std::string& path)
{
    CVeskView& view = RequireView();
    CommitPageEdits();
    if (!PromptSaveModified()) {
        return false;
    }
    CXmlNode document = LoadProject(path);
    if (document.IsNull()) {
        VESK_THROW_INTERNAL_ERROR();
    }
    // Everything is read and checked before anything of the open project is replaced.
    ReplaceRules rules;
    LoadReplaceRules(document, rules);
    CrcInfo crcInfo;
    (void)LoadCrcInfo(document, &crcInfo);
    TRANSLATION_DATA translation;
    int language = -1;
    (void)LoadTranslationTable(document, translation.filters, translation.table, language);
    // The index comes from the file, so it is tested against the languages read from the same file
    // before the data is used. It starts at -1, the original language.
    if (!SetCurrentLanguage(language, translation)) {
        ThrowVeskException(kInvalidLanguage);
    }

    m_replaceRules = std::move(rules);
    m_crcInfo = std::move(crcInfo);
    ++m_projectGeneration;
    // Before the pages get their parts: they take relative paths, such as a resource's file,
    // from the project's folder.
    SetDocumentPath(path);
    view.SetDocument(document);
    m_translationData = translation;
    view.SetModified(false);
    ResetPreviewFolder();
    view.SetTranslationData(m_translationData);
    // Recorded only once the project is open, so a file that failed to load does not enter the
    // list.
    if (GetApplicationServices().addRecentFile) {
        GetApplicationServices().addRecentFile(path);
    }
    return true;
}

// The flag is cleared only after WriteDocument has returned; when that throws, the project stays
// marked as changed.
void CMainFrame::SaveDocument(const std::string& path)
{
    WriteDocument(path);
    SetModified(false);
}

// Writes the project to a path without touching the modified flag or the project's own path, which
// is what Save Copy As needs. The replace rules, translation data and CRC records are kept outside
// the pages, so they are added to the assembled document before it is saved.
void CMainFrame::WriteDocument(const std::string& path)
{
    CXmlNode document;
    if (!RequireView().AssembleDocument(document, true) || document.IsNull()) {
        VESK_THROW_INTERNAL_ERROR();
    }
    // A file in another folder reads its relative paths from there.
    if (!IsUntitled()) {
        // m_documentPath must still be the old path at this point; with the new one already set,
        // both folders would be equal and there would be nothing to rebase.
        RebaseProjectPaths(document, GetFolderPart(m_documentPath), GetFolderPart(path));
    }
    SaveReplaceRules(m_replaceRules, document);
    int language = -1;
    GetCurrentLanguage(m_translationData, language);
    if (!SaveTranslationTable(m_translationData.table, m_translationData.filters, language,
                              document)) {
        ThrowVeskException(GetErrorText());
    }
    if (!SaveCrcInfo(document, &m_crcInfo)) {
        ThrowVeskException(GetErrorText());
    }
    (void)SaveProject(document, path);
}

void CMainFrame::OnFileNew()
{
    CommitPageEdits();
    if (PromptSaveModified()) {
        NewDocument();
    }
}

void CMainFrame::OnFileOpen()
{
    std::string path;
    if (ChooseFileToOpen("Open", ConvertFileDialogFilter(kProjectFilter).toStdString(), this,
                         path)) {
        // OpenDocument asks about unsaved changes itself, so the question comes only after a file
        // has been chosen.
        OpenDocument(path);
    }
}

void CMainFrame::OnFileSave()
{
    CommitPageEdits();
    if (IsUntitled()) {
        OnFileSaveAs();
    } else {
        SaveDocument(m_documentPath);
    }
}

// Saves under a new path and makes it the project's own. The path is set last, because
// SaveDocument and MoveProjectFolder both need the old folder to carry relative paths over to the
// new one. A cancelled dialog returns before anything is written.
void CMainFrame::OnFileSaveAs()
{
    CommitPageEdits();
    std::string path;
    if (!ChooseFileToSave("Save As", ConvertFileDialogFilter(kProjectFilter).toStdString(), "ksp",
                          this, path)) {
        return;
    }
    SaveDocument(path);
    // An untitled project has no old folder from which its pages' paths could be moved.
    if (!IsUntitled()) {
        RequireView().MoveProjectFolder(GetFolderPart(m_documentPath), GetFolderPart(path));
    }
    SetDocumentPath(path);
    if (GetApplicationServices().addRecentFile) {
        GetApplicationServices().addRecentFile(path);
    }
}

void CMainFrame::OnFileSaveCopyAs()
{
    CommitPageEdits();
    std::string path;
    // The project's own file still lacks the changes: a copy leaves them counted as unsaved.
    if (ChooseFileToSave("Save Copy As", ConvertFileDialogFilter(kProjectFilter).toStdString(),
                         "ksp", this, path)) {
        WriteDocument(path);
    }
}

// Imports an XML file into the assembled project document and gives the result back to the view.
// The file is read first, so one that cannot be loaded throws and leaves the project as it was.
void CMainFrame::OnImportContent()
{
    std::string path;
    if (!ChooseFileToOpen("Import Content", ConvertFileDialogFilter(kContentFilter).toStdString(),
                          this, path)) {
        return;
    }
    CXmlNode imported;
    if (!XmlLoadDocument(path, imported) || imported.IsNull()) {
        ThrowVeskException(FormatString(kImportContentFailed, path.c_str()), errno);
    }
    CVeskView& view = RequireView();
    CXmlNode document;
    if (!view.AssembleDocument(document, true) || document.IsNull()) {
        VESK_THROW_INTERNAL_ERROR();
    }
    ImportContent(imported, document);
    view.SetDocument(document);
    // The view has just received a new document, so it is given the translation data again, as
    // after opening a project.
    view.SetTranslationData(m_translationData);
    SetModified(true);
}

// Writes what ExportContent makes of the assembled document to a file of its own; the project's
// path and modified flag are not changed.
void CMainFrame::OnExportContent()
{
    std::string path;
    if (!ChooseFileToSave("Export Content", ConvertFileDialogFilter(kContentFilter).toStdString(),
                          "xml", this, path)) {
        return;
    }
    CXmlNode document;
    if (!RequireView().AssembleDocument(document, true) || document.IsNull()) {
        VESK_THROW_INTERNAL_ERROR();
    }
    // ExportContent raises "Error exporting content" with its reason itself.
    const CXmlNode exported = ExportContent(document);
    if (exported.IsNull() || !XmlSaveDocument(exported, path)) {
        ThrowVeskException(kExportContentFailed, errno);
    }
}

// Imports pages through plug-in libraries chosen by file extension. A file without a matching
// plug-in, or whose library cannot be opened or has no Import function, is passed over. A failed
// import throws and ends the loop; pages imported before it stay in the project.
void CMainFrame::OnImportWebPages()
{
    std::vector<ImportPlugInEntry> plugIns;
    LoadImportPlugIns(&plugIns);
    std::string filter;
    for (const ImportPlugInEntry& plugIn : plugIns) {
        // Each plug-in brings its own filter, and the last entry, added after the loop, closes the
        // list with the two bars.
        filter += plugIn.filter + "|";
    }
    filter += "All Files (*.*)|*.*||";
    std::vector<std::string> paths;
    if (!ChooseFilesToOpen("Import Layout Page", ConvertFileDialogFilter(filter).toStdString(),
                           this, paths)) {
        return;
    }
    CVeskView& view = RequireView();
    for (const std::string& path : paths) {
        const int index = FindImportPlugIn(plugIns, GetFileExtension(path));
        if (index < 0) {
            continue;
        }
        // RTLD_NOW resolves the library's symbols at once, so one with missing functions fails to
        // open here and not in the middle of an import. RTLD_LOCAL keeps its names out of the way
        // of libraries loaded later.
        void* library = dlopen(plugIns[static_cast<std::size_t>(index)].path.c_str(),
                               RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            continue;
        }
        using ImportFunction = int (*)(const char*, void**);
        // dlsym knows nothing of types, so a plug-in has to export Import with C linkage and
        // exactly this signature.
        auto import = reinterpret_cast<ImportFunction>(dlsym(library, "Import"));
        if (import == nullptr) {
            dlclose(library);
            continue;
        }
        void* imported = nullptr;
        const int result = import(path.c_str(), &imported);
        CXmlNode document;
        const bool taken = result != 0 && XmlTakePlugInDocument(imported, document) != 0;
        // Closed only after the document has been taken over from the plug-in, and before the
        // throw below, so the library is released on both paths.
        dlclose(library);
        if (!taken) {
            ThrowVeskException(FormatString(kImportLayoutFailed, path.c_str()), errno);
        }
        view.ImportWebPage(document, GetFileNamePart(path));
        // Imported pages are part of the project now: closing asks to save them.
        SetModified(true);
    }
}

// Decides whether the window may close; ignoring the event keeps it open. A running build refuses
// outright, a running update asks, and the question about unsaved changes comes last.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (IsBuildRunning()) {
        ShowMessageBox(kBuildRunningMessage, MB_OK);
        event->ignore();
        return;
    }
    if (m_updater->IsUpdating() &&
        ShowMessageBox(kUpdateRunningQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        event->ignore();
        return;
    }
    m_updater->CancelAndWait();
    CommitPageEdits();
    if (!PromptSaveModified()) {
        event->ignore();
        return;
    }
    // Stored only when closing is certain, and while the window still has its size and the line
    // its position.
    SavePlacement();
    event->accept();
}

// Finds the frame for code that holds no pointer to it. It throws instead of returning null, so it
// can be called only between the frame's construction and its destruction.
CMainFrame* GetMainFrame()
{
    auto* frame = qobject_cast<CMainFrame*>(g_mainWindow);
    if (frame == nullptr) {
        VESK_THROW_INTERNAL_ERROR();
    }
    return frame;
}

// Throws without a frame, but returns null when there is a frame and its current page is not a
// CVeskViewPage.
CVeskViewPage* GetActivePage() { return GetMainFrame()->GetActivePage(); }
