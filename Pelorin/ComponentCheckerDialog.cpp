#include "Pelorin/ComponentCheckerDialog.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cstdio>
#include <unistd.h>

#include "Pelorin/ComponentCheckerPage.h"
#include "Pelorin/ComponentChecks.h"
#include "Pelorin/InternalSchemeHandler.h"
#include "Shared/Paths/PathParts.h"
#include "Shared/Paths/ProgramFolder.h"

namespace {

// The window's size and the browser view's margin, in pixels of the system UI font's scale.
constexpr int kWidth = 480;
constexpr int kHeight = 325;
constexpr int kMargin = 10;

// The program's icon: a green check mark on a page with a folded corner, drawn at each size
// the window system asks for (the big and the small icon).
QIcon MakeProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 32.0, size / 32.0);
        QPainterPath page;
        page.moveTo(5, 2);
        page.lineTo(21, 2);
        page.lineTo(27, 8);
        page.lineTo(27, 30);
        page.lineTo(5, 30);
        page.closeSubpath();
        painter.setPen(QPen(QColor(0x44, 0x55, 0x66), 1.5));
        painter.setBrush(QColor(0xF4, 0xF7, 0xFA));
        painter.drawPath(page);
        painter.setBrush(QColor(0xC8, 0xD2, 0xDC));
        painter.drawPolygon(QPolygonF({QPointF(21, 2), QPointF(21, 8), QPointF(27, 8)}));
        QPen check(QColor(0x1E, 0x8C, 0x3C), 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(check);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(QPolygonF({QPointF(9, 17), QPointF(14, 23), QPointF(24, 11)}));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void EndProcessAtOnce(int code)
{
    // A normal exit would wait for the browser engine's processes to shut down, which can hang.
    std::fflush(nullptr);
    _exit(code);
}

}  // namespace

CComponentCheckerDialog::CComponentCheckerDialog(std::string reportQuery, QWidget* parent)
    : QDialog(parent)
    // Off the record: the checker keeps nothing on disk.
    , m_profile(new QWebEngineProfile(this))
    , m_browser(new QWebEngineView(this))
    , m_icon(MakeProgramIcon())
    , m_reportQuery(std::move(reportQuery))
    , m_exitProcess(EndProcessAtOnce)
{
    // A window of its own, shown in the task bar, with a caption, a window menu and a fixed
    // frame.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Dolvane Kestrune Component Checker"));
    setFixedSize(kWidth, kHeight);

    m_profile->installUrlSchemeHandler(CInternalSchemeHandler::SchemeName(),
                                       new CInternalSchemeHandler(m_profile));
    m_browser->setPage(new CComponentCheckerPage(
        m_profile, [this](const QUrl& url) { return OnBeforeNavigate2(url); }, m_browser));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(m_browser);
}

CComponentCheckerDialog::~CComponentCheckerDialog()
{
    // The page (a child of the view) must go before its profile.
    delete m_browser;
    delete m_profile;
}

void CComponentCheckerDialog::SetProcessExit(std::function<void(int)> exitProcess)
{
    m_exitProcess = std::move(exitProcess);
}

void CComponentCheckerDialog::OnInitDialog()
{
    hide();
    setWindowIcon(m_icon);
    const std::string folder = GetProgramFolder();
    if (CheckerPagesPresent(folder)) {
        NavigateToPage(QStringLiteral("checkxmlparser.htm"));
        return;
    }
    // The pages cannot show the report: a page of the checker's own lists what is missing.
    std::vector<std::string> missing;
    const QUrlQuery query(QString::fromStdString(m_reportQuery));
    for (const QString& name : query.allQueryItemValues(QStringLiteral("missing"), QUrl::FullyDecoded))
        missing.push_back(name.toStdString());
    m_browser->setHtml(QString::fromStdString(MissingComponentsPage(missing, folder)));
}

void CComponentCheckerDialog::NavigateToPage(const QString& pageName)
{
    QUrl url = QUrl::fromLocalFile(
        QString::fromStdString(JoinPath(GetProgramFolder(), pageName.toStdString())));
    if (!m_reportQuery.empty())
        url.setQuery(QString::fromStdString(m_reportQuery), QUrl::StrictMode);
    m_browser->setUrl(url);
}

bool CComponentCheckerDialog::OnBeforeNavigate2(const QUrl& url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    // The engine is still deciding on this navigation: the next one starts from the event loop.
    const auto navigateLater = [this](const char* pageName) {
        QMetaObject::invokeMethod(
            this, [this, pageName] { NavigateToPage(QString::fromLatin1(pageName)); },
            Qt::QueuedConnection);
    };
    if (text == QLatin1String("internal://download/")) {
        navigateLater("installxmlparser.htm");
        return false;
    }
    if (text == QLatin1String("internal://noxmlparser/")) {
        show();
        navigateLater("noxmlparser.htm");
        return false;
    }
    if (text == QLatin1String("internal://close/")) {
        m_exitProcess(0);
        return false;
    }
    return true;
}
