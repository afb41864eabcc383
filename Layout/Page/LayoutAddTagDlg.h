// CLayoutAddTagDlg: the "Layout Templates" window, a resizable tool window holding the objects
// palette. It is made once per layout page and reused: closing it hides it (and unpins it).
// Unless its push pin is pinned it hides when the user presses the left mouse button outside
// it; it hides while the layout page is not the visible tab and comes back with the page only
// when it was visible when the page was left. Its placement is remembered.
#pragma once

#include <QDialog>
#include <QPoint>

#include "Components/Dialogs/DialogAnchor.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Base/Observer.h"

class CLayoutObjectsCtrl;
class CLayoutView;

class CLayoutAddTagDlg : public QDialog, public CObserver {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 212;
    static constexpr int kPaletteId = 109;

    // The templates (not owned) are the layout page's; the page attaches the window as its
    // observer. The window is made by Create.
    CLayoutAddTagDlg(CLayoutView* view, const LayoutObjectTemplateList* templates,
                     QWidget* parent);
    ~CLayoutAddTagDlg() override;

    // Makes the palette (none for an empty template list) and restores the placement; the
    // window stays hidden. False when the palette cannot be made.
    bool Create();
    bool IsCreated() const { return m_created; }
    // Shows the window and watches the presses (true), or stops watching and hides it.
    void ShowPalette(bool show);
    // Whether a point of the screen lies in the window's frame.
    bool IsPointInWindow(const QPoint& point) const;
    // Null for an empty template list.
    CLayoutObjectsCtrl* GetPalette() const { return m_palette; }
    // The layout page's activation (code 0) and deactivation (code 1).
    void Update(NotificationRecord* record) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetWatching(bool watching);

    CLayoutObjectsCtrl* m_palette = nullptr;
    bool m_watching = false;
    CDialogAnchor m_anchor;
    CLayoutView* m_view;
    const LayoutObjectTemplateList* m_templates;
    bool m_shownBeforeDeactivation = true;
    bool m_created = false;
    bool m_placed = false;
};
