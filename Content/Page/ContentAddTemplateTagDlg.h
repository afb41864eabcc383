// CContentAddTemplateTagDlg: the "Content Templates" window, a resizable tool window that
// holds the templates panel. It is hidden, not destroyed, when closed. Unless its push pin is
// pinned it hides when the user presses the left mouse button on another window of the
// program; it hides while the page it follows is not the visible tab, and comes back with the
// page only when it was visible when the page was left. Its placement is remembered.
#pragma once

#include <QDialog>

#include "Content/Page/ContentObjectsCtrl.h"
#include "Shared/Base/Observer.h"

class CVeskViewPage;

class CContentAddTemplateTagDlg : public QDialog, public CObserver {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 215;
    static constexpr int kPanelId = 146;

    // `page` is the page whose visibility the window follows (null: none); `parent` owns the
    // window. The panel is made at once; the placement is restored at the first Show(true).
    CContentAddTemplateTagDlg(QWidget* parent, CVeskViewPage* page);
    // Saves the placement.
    ~CContentAddTemplateTagDlg() override;

    // Shows the window with the buttons of the shown list, or hides it.
    void Show(bool visible);
    CContentObjectsCtrl* GetPanel() const { return m_panel; }

    // The followed page's activation (code 0) and deactivation (code 1).
    void Update(NotificationRecord* record) override;

protected:
    // The left-button presses of the whole program, while the window is shown.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // True for a window of its own: this one, and the dialogs it opened.
    bool IsOwnWindow(const QWidget* widget) const;
    void SetWatching(bool watching);

    CContentObjectsCtrl* m_panel = nullptr;
    CVeskViewPage* m_page;
    bool m_watching = false;
    bool m_placed = false;
    bool m_wasVisible = true;
};
