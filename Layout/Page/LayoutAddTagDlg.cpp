/*
 * Floating tool window that holds the palette of layout templates and hides itself when the user
 * clicks elsewhere. ShowPalette is the one place that shows or hides it, and it switches the
 * application-wide event filter along with the visibility. That filter closes an unpinned palette
 * on an outside click, while Update hides and brings back the window as the view's page is left
 * and entered. Create fills the window and should run before it is first shown.
 */
#include "Layout/Page/LayoutAddTagDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMouseEvent>

#include "App/Pages/VeskViewPage.h"
#include "Layout/Panes/LayoutObjectsCtrl.h"
#include "Layout/Page/LayoutView.h"
#include "Shared/Desktop/WindowPlacement.h"

namespace {

constexpr int kFirstWidth = 620;
constexpr int kFirstHeight = 400;

} // namespace

CLayoutAddTagDlg::CLayoutAddTagDlg(CLayoutView* view, const LayoutObjectTemplateList* templates,
                                   QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_view(view),
      m_templates(templates)
{
    setWindowTitle(QStringLiteral("Layout Templates"));
    setSizeGripEnabled(true);
    resize(kFirstWidth, kFirstHeight);
}

CLayoutAddTagDlg::~CLayoutAddTagDlg()
{
    SetWatching(false);
    // A window that was never shown has only its starting size, which must not replace the stored
    // placement.
    if (m_placed)
        SaveLayoutTagDialogPlacement(this);
}

// Does its work once. Without templates the window stays empty and m_palette null, which is why
// other methods test that pointer.
bool CLayoutAddTagDlg::Create()
{
    if (m_created)
        return true;
    m_created = true;
    m_anchor.Initialize(this);
    if (m_templates == nullptr || m_templates->empty())
        return true;
    m_palette = new CLayoutObjectsCtrl(m_view);
    // Both corners are inclusive. A client area of 620 by 400 gives corners (2, 5) and (617, 397),
    // a palette of 616 by 393 with 2 pixels free at the left, right and bottom.
    const QRect client = rect();
    if (!m_palette->Create(*m_templates,
                           QRect(QPoint(2, 5), QPoint(client.width() - 3, client.height() - 3)),
                           this, kPaletteId, font()))
        return false;
    m_anchor.AddControl(m_palette, CDialogAnchor::kStretchRight | CDialogAnchor::kStretchDown);
    return true;
}

void CLayoutAddTagDlg::ShowPalette(bool show)
{
    SetWatching(show);
    if (!show) {
        hide();
        return;
    }
    if (!m_placed) {
        // Shows the window where it was left, centred the first time.
        RestoreLayoutTagDialogPlacement(this);
        m_placed = true;
    } else {
        QDialog::show();
    }
    raise();
}

// Takes a global position. The frame geometry includes the title bar, so pressing there does not
// count as outside.
bool CLayoutAddTagDlg::IsPointInWindow(const QPoint& point) const
{
    return frameGeometry().contains(point);
}

void CLayoutAddTagDlg::SetWatching(bool watching)
{
    // Keeps the filter installed exactly while m_watching is true, so repeated calls with the same
    // value change nothing.
    if (watching == m_watching)
        return;
    if (watching)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    m_watching = watching;
}

bool CLayoutAddTagDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The application filter also sees events of objects that are not widgets; the type test makes
    // the cast to QWidget below valid.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const auto* widget = static_cast<QWidget*>(watched);
        const bool pinned = m_palette != nullptr && m_palette->IsPinned();
        // A window's menu bar is part of its frame, as its title bar is: opening a menu leaves
        // the palette where it is.
        const bool inMenuBar = qobject_cast<const QMenuBar*>(widget) != nullptr;
        if (press->button() == Qt::LeftButton && isVisible() && !pinned && !inMenuBar &&
            widget->window() != this && !IsPointInWindow(press->globalPosition().toPoint())) {
            ShowPalette(false);
        }
    }
    // The press is not consumed for closing the palette, so the clicked widget still gets it.
    return QDialog::eventFilter(watched, event);
}

void CLayoutAddTagDlg::Update(NotificationRecord* record)
{
    if (record == nullptr || m_view == nullptr ||
        record->sender != static_cast<CSubject*>(m_view))
        return;
    if (record->code == CVeskViewPage::kPageDeactivated) {
        // Read before hiding, as ShowPalette(false) would make it false. A palette hidden by the
        // user therefore stays hidden when the page comes back.
        m_shownBeforeDeactivation = isVisible();
        ShowPalette(false);
    } else if (record->code == CVeskViewPage::kPageActivated) {
        if (m_shownBeforeDeactivation)
            ShowPalette(true);
    }
}

void CLayoutAddTagDlg::closeEvent(QCloseEvent* event)
{
    // Closing the window also releases the pin, whereas reject only hides and leaves the pin as it
    // is.
    if (m_palette != nullptr)
        m_palette->SetPinned(false);
    ShowPalette(false);
    QDialog::closeEvent(event);
}

void CLayoutAddTagDlg::reject() { ShowPalette(false); }

void CLayoutAddTagDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Lets the palette follow the new size; the anchor was told in Create to stretch it right and
    // down.
    m_anchor.Resize(width(), height(), true);
}
