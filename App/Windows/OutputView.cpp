/*
 * Stacks two log editors in the same place under a tab row and shows one at a time. New lines go
 * to the log the caller names, whichever is shown, while a press on a word in the build log is
 * searched for an element id to hand to the owner's handler. LayoutChildren places everything by
 * hand, and painting derives the frame from the tab row's place, so layout has to come first.
 */
#include "App/Windows/OutputView.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <algorithm>
#include <charconv>

#include "Components/Controls/ButtonSSL.h"
#include "Components/EditorCore/CodeTextColourers.h"
#include "Components/EditorCore/CodeTextUtf8.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr int kTabTop = 5;      // the tab row starts this far below the view's top
constexpr int kLogInset = 8;    // the logs keep this margin inside the tab frame
constexpr int kButtonSize = 16; // the collapse button, this far plus 2 from the right edge

CTextEditorCtrl* MakeLog(QWidget* parent)
{
    auto* log = new CTextEditorCtrl(parent);
    log->SetParseMode(kParseModeLog);
    log->ShowSelectionMargin(false);
    log->setFrameShape(QFrame::StyledPanel);
    log->setFrameShadow(QFrame::Sunken);
    log->SetViewReadOnly(true);
    log->SetText("");
    return log;
}

} // namespace

COutputView::COutputView(QWidget* parent) : QWidget(parent)
{
    m_tabs = new QTabBar(this);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setFont(font());
    m_buildLog = MakeLog(this);
    m_ftpLog = MakeLog(this);
    m_ftpLog->hide();
    // The callback is a static function, so the view passes itself along as the context.
    m_buildLog->SetMouseCallback(&COutputView::OnLogMouse, this);

    // Made last so that it lies above the tab row at the right.
    m_collapseButton = new CButtonSSL(QString(), this);
    m_collapseButton->SetBitmapImage(kCollapseImageId, QColor(0, 255, 255));
    m_collapseButton->SetToolTipText(QStringLiteral("Contracts the output window"));
    m_collapseButton->setFocusPolicy(Qt::NoFocus);
    m_collapseButton->resize(kButtonSize, kButtonSize);

    m_tabs->addTab(QStringLiteral("Build"));
    m_tabs->addTab(QStringLiteral("Ftp"));
    // Connected after the tabs are added, because adding the first one already emits
    // currentChanged; the starting state is set by hand above, with the upload log hidden.
    connect(m_tabs, &QTabBar::currentChanged, this, &COutputView::OnTabChanged);
    connect(m_collapseButton, &QAbstractButton::clicked, this, [this] {
        if (m_collapse)
            m_collapse();
    });
    LayoutChildren();
}

COutputView::~COutputView() = default;

CTextEditorCtrl* COutputView::GetLog(int tab) const
{
    VESK_CHECK_ARGS(tab == kBuildTab || tab == kFtpTab);
    return tab == kBuildTab ? m_buildLog : m_ftpLog;
}

void COutputView::AddLine(int tab, std::string_view text)
{
    CTextEditorCtrl* log = GetLog(tab);
    std::u32string line = DecodeUtf8(text);
    line += U"\r\n";
    log->AppendText(line);
    // The row count is read after the append, so the target is the new last row.
    log->MakePointVisible(STextPos{0, log->GetRowCount() - 1});
}

void COutputView::Clear(int tab)
{
    GetLog(tab)->SetText("");
}

void COutputView::SetShowLayoutElementHandler(std::function<void(int)> handler)
{
    m_showLayoutElement = std::move(handler);
}

void COutputView::SetCollapseHandler(std::function<void()> handler)
{
    m_collapse = std::move(handler);
}

// For "{element_id42}" the text after the marker is cut at the brace, which leaves "42" and gives
// 42. "ELEMENT_ID 42" gives 0, since a digit must follow the marker at once.
int COutputView::GetLinkedElementId(std::string_view word)
{
    static constexpr std::string_view kMarker = "ELEMENT_ID";
    const auto found = std::search(word.begin(), word.end(), kMarker.begin(), kMarker.end(),
                                   [](char a, char b) {
                                       // Folds only a to z of the searched word, so the marker
                                       // itself must stay in capitals.
                                       return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b;
                                   });
    if (found == word.end())
        return 0;
    std::string_view rest = word.substr(static_cast<size_t>(found - word.begin()) + kMarker.size());
    rest = rest.substr(0, rest.find('}'));
    // This also turns away a minus sign, which from_chars would accept, so no negative id is
    // returned.
    if (rest.empty() || rest.front() < '0' || rest.front() > '9')
        return 0;
    // Leading digits only; a number too large for an int names no element.
    int id = 0;
    if (std::from_chars(rest.data(), rest.data() + rest.size(), id).ec != std::errc())
        return 0;
    return id;
}

void COutputView::OnLogMouse(int kind, const char* word, int, void* context)
{
    if (kind != CTextEditorCtrl::kMouseLeftDown || context == nullptr || word == nullptr)
        return;
    auto* view = static_cast<COutputView*>(context);
    const int id = GetLinkedElementId(word);
    if (id != 0 && view->m_showLayoutElement)
        view->m_showLayoutElement(id);
}

// Any index other than the build tab's shows the upload log.
void COutputView::OnTabChanged(int index)
{
    const bool build = index == kBuildTab;
    m_buildLog->setVisible(build);
    m_ftpLog->setVisible(!build);
}

void COutputView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutChildren();
}

void COutputView::LayoutChildren()
{
    const QRect client = rect();
    const int tabHeight = m_tabs->sizeHint().height();
    m_tabs->setGeometry(client.left(), client.top() + kTabTop, client.width(), tabHeight);
    // One row of tabs: the logs start below it, inset on every side.
    QRect logs(client.left(), client.top() + kTabTop + tabHeight, client.width(),
               client.height() - kTabTop - tabHeight);
    // In a view of 400 by 200 with tabs 24 high, the area shrinks here from 400 by 171 at (0, 29)
    // to 384 by 155 at (8, 37).
    logs.adjust(kLogInset, kLogInset, -kLogInset, -kLogInset);
    m_buildLog->setGeometry(logs);
    m_ftpLog->setGeometry(logs);
    // QRect::right() is one less than left plus width, hence the + 1: in a view 400 wide the
    // button starts at 382 and ends 2 pixels short of the edge.
    m_collapseButton->setGeometry(client.right() + 1 - (kButtonSize + 2), client.top(),
                                  kButtonSize, kButtonSize);
    update();
}

void COutputView::paintEvent(QPaintEvent*)
{
    // The tab frame around the logs, below the tab row.
    QPainter painter(this);
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    const int top = m_tabs->geometry().bottom() + 1;
    // The frame starts one pixel higher, over the last line of the tab row, so that the two join;
    // the extra pixel of height keeps its lower edge at the view's bottom.
    option.rect = QRect(0, top - 1, width(), height() - top + 1);
    option.shape = QTabBar::RoundedNorth;
    option.tabBarSize = m_tabs->sizeHint();
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
}
