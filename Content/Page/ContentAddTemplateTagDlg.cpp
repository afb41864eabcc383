/*
 * Decides when the templates window is on screen and keeps it in step with the page it follows.
 * The page's notifications, a click elsewhere in the program, closing and rejecting all go through
 * Show, which switches the application-wide event filter together with the visibility. Update
 * stores the visibility when the page is left and replays it when the page returns.
 */
#include "Content/Page/ContentAddTemplateTagDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "App/Pages/VeskViewPage.h"
#include "Shared/Desktop/WindowPlacement.h"

CContentAddTemplateTagDlg::CContentAddTemplateTagDlg(QWidget* parent, CVeskViewPage* page)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_page(page)
{
    setWindowTitle(QStringLiteral("Content Templates"));
    setSizeGripEnabled(true);
    resize(620, 400);
    // The panel's constructor refuses a null owner, so without a parent the dialog itself stands
    // in.
    m_panel = new CContentObjectsCtrl(parent != nullptr ? parent : this);
    m_panel->Create(this, rect().adjusted(2, 2, -2, -2), kPanelId);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_panel);
    if (m_page != nullptr)
        m_page->Attach(this);
}

CContentAddTemplateTagDlg::~CContentAddTemplateTagDlg()
{
    SetWatching(false);
    // A window that was never shown has no placement of its own, so the stored one is left alone.
    if (m_placed)
        SaveTemplateDialogPlacement(this);
}

void CContentAddTemplateTagDlg::Show(bool visible)
{
    SetWatching(visible);
    if (!visible) {
        hide();
        return;
    }
    if (!m_placed) {
        // Shows the window where it was left.
        RestoreTemplateDialogPlacement(this);
        m_placed = true;
    } else {
        QDialog::show();
    }
    raise();
    m_panel->Refresh();
}

void CContentAddTemplateTagDlg::SetWatching(bool watching)
{
    // Without this test a second Show(true) would install the filter again.
    if (watching == m_watching)
        return;
    if (watching)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    m_watching = watching;
}

bool CContentAddTemplateTagDlg::IsOwnWindow(const QWidget* widget) const
{
    // Climbs from window to parent window: a dialog opened by the panel has the panel as parent,
    // whose window is this one, so a click in it does not count as outside.
    for (const QWidget* window = widget != nullptr ? widget->window() : nullptr;
         window != nullptr; window = window->parentWidget() != nullptr
                                         ? window->parentWidget()->window()
                                         : nullptr) {
        if (window == this)
            return true;
    }
    return false;
}

bool CContentAddTemplateTagDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const auto* widget = static_cast<QWidget*>(watched);
        if (press->button() == Qt::LeftButton && isVisible() && !m_panel->IsPinned() &&
            !IsOwnWindow(widget) &&
            !frameGeometry().contains(press->globalPosition().toPoint())) {
            Show(false);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CContentAddTemplateTagDlg::Update(NotificationRecord* record)
{
    if (record == nullptr || m_page == nullptr || record->sender != m_page)
        return;
    if (record->code == CVeskViewPage::kPageActivated) {
        Show(m_wasVisible);
    } else if (record->code == CVeskViewPage::kPageDeactivated) {
        // Must be read before Show(false), which would make it false each time.
        m_wasVisible = isVisible();
        Show(false);
    }
}

void CContentAddTemplateTagDlg::closeEvent(QCloseEvent* event)
{
    m_panel->SetPinned(false);
    Show(false);
    QDialog::closeEvent(event);
}

void CContentAddTemplateTagDlg::reject()
{
    // Escape arrives here. QDialog::reject would hide the window but leave the event filter
    // installed.
    Show(false);
}
