#include "App/Windows/HelpWindow.h"

#include <QCloseEvent>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QWebEngineHistory>

#include "Components/Browser/WebBrowserEx.h"
#include "Components/Controls/ControlImages.h"
#include "Shared/Desktop/WindowPlacement.h"
#include "Shared/Paths/PathParts.h"
#include "Shared/Paths/ProgramFolder.h"

namespace {

// The buttons' places, as the window was drawn: a row at the top left.
constexpr int kMargin = 8;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 6;
// The browser starts this far below the Back button.
constexpr int kBrowserGap = 8;
// The window's small icon.
constexpr int kIconImage = 220;

} // namespace

CHelpWindow::CHelpWindow(QWidget* parent)
    : QDialog(parent)
    , m_back(new QPushButton(QStringLiteral("<<  Back"), this))
    , m_forward(new QPushButton(QStringLiteral("Forward  >>"), this))
    , m_contents(new QPushButton(QStringLiteral("Contents"), this))
    , m_browser(new CWebBrowserEx(this))
{
    setWindowTitle(QStringLiteral("Help"));
    setWindowIcon(QIcon(QPixmap::fromImage(LoadControlImage(kIconImage))));
    // A window of its own with the usual frame buttons, not a dialog that blocks anything.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setModal(false);
    int left = kMargin;
    for (QPushButton* button : {m_back, m_forward, m_contents}) {
        button->setGeometry(left, kMargin, kButtonWidth, kButtonHeight);
        button->setAutoDefault(false);
        left += kButtonWidth + kButtonGap;
    }
    connect(m_back, &QPushButton::clicked, this, &CHelpWindow::OnBack);
    connect(m_forward, &QPushButton::clicked, this, &CHelpWindow::OnForward);
    connect(m_contents, &QPushButton::clicked, this, &CHelpWindow::OnContents);
    // Escape closes the window wherever the focus is, in the page too (the browser view keeps
    // the keys it is given, so the dialog's own Escape handling never sees them); closing
    // keeps the placement as the close button does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void CHelpWindow::Navigate(const QString& pathOrUrl)
{
    m_browser->Navigate(pathOrUrl);
}

void CHelpWindow::ShowWindowAtSavedPlace()
{
    RestoreHelpWindowPlacement(this);
}

void CHelpWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int top = m_back->geometry().bottom() + 1 + kBrowserGap;
    m_browser->setGeometry(0, top, width(), std::max(0, height() - top));
}

void CHelpWindow::closeEvent(QCloseEvent* event)
{
    SaveHelpWindowPlacement(this);
    // Hidden, not destroyed: the next request finds the history where it was left.
    QDialog::closeEvent(event);
}

// At either end of the history the browser does nothing, which is what the user expects.
void CHelpWindow::OnBack()
{
    m_browser->back();
}

void CHelpWindow::OnForward()
{
    m_browser->forward();
}

void CHelpWindow::OnContents()
{
    const std::string index = JoinPath(JoinPath(GetProgramFolder(), "help"), "index.htm");
    Navigate(QString::fromStdString(index));
}
