/*
 * Builds the three-column page and wires it so that a folder chosen in the tree reaches the file
 * list and the browser, and a file chosen in the list reaches the browser. BuildPage creates the
 * controls, attaches the observers and shows the output folder; later folders and refreshes come
 * in through ShowFolder. The splitter ratios are read in BuildPage, applied again at the first
 * resize that gives the page a width, and saved by the destructor.
 */
#include "App/Preview/PreviewPage.h"

#include <tuple>

#include <QLabel>

#include "App/Preview/PreviewBrowserCtrl.h"
#include "App/Preview/PreviewFilesCtrl.h"
#include "App/Preview/PreviewFilesPaneCtrl.h"
#include "App/Preview/PreviewFoldersCtrl.h"
#include "App/Preview/PreviewFoldersPaneCtrl.h"
#include "Components/Windows/Splitter.h"
#include "Publishing/Pages/SiteGenerator.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"

namespace {

// Ratios are stored as integers, in hundred-thousandths.
constexpr double kRatioScale = 100000.0;

const QString kIncompletePreviewText = QStringLiteral(
    "The build was stopped: this preview is incomplete. Pages the build had not written yet show "
    "their earlier version or are missing.");

} // namespace

CPreviewPage::CPreviewPage(QWidget* parent) : CVeskViewPage(parent) {}

CPreviewPage::~CPreviewPage()
{
    // A page that was never built has no splitters and leaves the stored ratios alone. A ratio of
    // 0.25 is stored as 25000.
    if (m_inner && m_outer) {
        SetConfigInt(static_cast<int>(m_inner->GetRatio() * kRatioScale),
                     kConfigLayoutPreviewPageSplitter1Ratio);
        SetConfigInt(static_cast<int>(m_outer->GetRatio() * kRatioScale),
                     kConfigLayoutPreviewPageSplitter2Ratio);
    }
}

bool CPreviewPage::BuildPage()
{
    if (!LoadAccelerators())
        return false;
    // Each splitter keeps its left pane's width when the page is resized.
    constexpr int kStyle = CSplitter::kVertical | CSplitter::kKeepFirstIfVertical;
    m_outer = new CSplitter(0.5);
    m_outer->SetSplitStyle(kStyle);
    if (!m_outer->Create(this, rect(), 102))
        return false;
    m_browser = new CPreviewBrowserCtrl(m_outer);
    m_inner = new CSplitter(0.5);
    m_inner->SetSplitStyle(kStyle);
    if (!m_inner->Create(m_outer, QRect(), 101))
        return false;
    m_outer->SetPanes(m_inner, m_browser);
    m_foldersPane = new CPreviewFoldersPaneCtrl(this, m_inner);
    m_filesPane = new CPreviewFilesPaneCtrl(this, m_inner);
    m_inner->SetPanes(m_foldersPane, m_filesPane);
    m_outerRatio = GetConfigInt(kConfigLayoutPreviewPageSplitter2Ratio) / kRatioScale;
    m_innerRatio = GetConfigInt(kConfigLayoutPreviewPageSplitter1Ratio) / kRatioScale;
    m_outer->SetRatio(m_outerRatio);
    m_inner->SetRatio(m_innerRatio);

    CPreviewFoldersCtrl* folders = m_foldersPane->GetFoldersCtrl();
    CPreviewFilesCtrl* files = m_filesPane->GetFilesCtrl();
    // The list hears of a new folder before the browser does.
    folders->Attach(files);
    files->Attach(m_browser);
    folders->Attach(m_browser);
    m_browser->ShowFile();
    m_incompleteNotice = new QLabel(kIncompletePreviewText, this);
    m_incompleteNotice->setWordWrap(true);
    m_incompleteNotice->setMargin(6);
    m_incompleteNotice->setStyleSheet(QStringLiteral("background: #fff3c4; color: #222;"));
    m_incompleteNotice->hide();
    // Comes after the observers are attached, because the tree reports the folder during this call
    // and a later observer would miss it.
    ShowFolder(QString::fromStdString(GetPreviewOutputFolder()));
    return true;
}

void CPreviewPage::SetIncomplete(bool incomplete)
{
    // isVisibleTo tells whether the notice would show along with the page, so the comparison also
    // holds while the page itself is hidden.
    if (!m_incompleteNotice || m_incompleteNotice->isVisibleTo(this) == incomplete)
        return;
    m_incompleteNotice->setVisible(incomplete);
    PlacePanes();
}

void CPreviewPage::PlacePanes()
{
    if (!m_outer)
        return;
    QRect panes = rect();
    if (m_incompleteNotice->isVisibleTo(this)) {
        // The text wraps, so its height depends on the page's width and is worked out at each
        // placing. A notice 40 high on a page 600 high leaves the panes the lower 560.
        const int height = m_incompleteNotice->heightForWidth(width());
        m_incompleteNotice->setGeometry(0, 0, width(), height);
        panes.setTop(height);
    }
    m_outer->setGeometry(panes);
}

void CPreviewPage::ShowFolder(const QString& folder)
{
    // An empty path keeps the remembered folder, which is how a refresh shows it again.
    if (!folder.isEmpty())
        m_currentFolder = folder;
    // The pages shown load their own site's files, and no other file of the disk.
    if (m_browser != nullptr)
        m_browser->SetSiteFolder(m_currentFolder);
    // The browser has its site folder by now: the tree's report reaches it within this call.
    // Before BuildPage has made the panes, the folder is only remembered.
    if (m_foldersPane && !m_currentFolder.isEmpty())
        m_foldersPane->GetFoldersCtrl()->SetFolder(m_currentFolder);
}

void CPreviewPage::resizeEvent(QResizeEvent* event)
{
    CVeskViewPage::resizeEvent(event);
    if (!m_outer)
        return;
    PlacePanes();
    // A splitter that keeps its left pane's width learns that width from the pane, so the
    // stored ratios become widths once the page has a size of its own.
    if (!m_ratiosPlaced && width() > 0) {
        // Done once; at later resizes the splitters place their panes themselves, and the user's
        // own widths are not overwritten by the stored ratios.
        m_ratiosPlaced = true;
        // The outer splitter goes first, because the inner one's width follows from it. On a page
        // 1000 wide with an outer ratio of 0.6, the inner splitter is resized to 600, and the
        // folders pane then takes its share of the inner width.
        for (auto [splitter, first, ratio] :
             {std::tuple{m_outer, static_cast<QWidget*>(m_inner), m_outerRatio},
              std::tuple{m_inner, static_cast<QWidget*>(m_foldersPane), m_innerRatio}}) {
            first->resize(static_cast<int>(splitter->width() * ratio), first->height());
            splitter->SetRatio(ratio);
        }
    }
}
