// The base of the main view's pages. It tells the page's panes (its observers) when the page
// is shown or left and when they must commit a pending in-place edit, it carries the Edit and
// database operations the main window sends to the current page, and it gives every page the
// same keys: the main window's shortcuts work inside the page, the editing keys stay with the
// focused control, Tab walks the page's controls and F6 its panes.
//
// Tab and Shift+Tab walk the controls the page lists, when it lists any; otherwise every
// visible, enabled control of the page that takes the focus by Tab, pane by pane in reading
// order (the panes are the leaves of the page's splitters, first pane first; within a pane top
// to bottom, then left to right), wrapping at the ends. A text editor that can be edited keeps
// Tab and Shift+Tab for indenting; a read-only one passes them on. F6 and Shift+F6 (through
// the main window's commands) move to the main control of the next and previous pane, out of
// an editor too. The pane that holds the focus is framed in the selection colour, so that the
// focus can always be seen, also where a control draws none of its own.
#pragma once

#include <QPointer>
#include <vector>

#include "Components/Windows/ChildDialog.h"
#include "Components/Windows/TabFocusCycle.h"
#include "Shared/Base/Observer.h"

class CVeskViewPage : public CChildDialog, public CSubject {
    Q_OBJECT
public:
    // The codes of the notifications a page sends its observers (no payload).
    enum Notification : int {
        kPageActivated = 0,
        kPageDeactivated = 1,
        kCommitPaneEdits = 2,
    };

    explicit CVeskViewPage(QWidget* parent = nullptr);
    ~CVeskViewPage() override;

    void OnPageActivate() override;
    void OnPageDeactivate() override;

    virtual void Undo() {}
    virtual bool CanUndo() const { return false; }
    virtual void Redo() {}
    virtual bool CanRedo() const { return false; }
    virtual void Copy() {}
    virtual bool CanCopy() const { return false; }
    virtual void Cut() {}
    virtual bool CanCut() const { return false; }
    virtual void Paste() {}
    virtual bool CanPaste() const { return false; }
    virtual void Find() {}
    virtual bool CanFind() const { return false; }
    virtual void FindNext() {}
    virtual bool CanFindNext() const { return false; }
    virtual bool CanRequeryAllDatabases() const { return false; }
    virtual bool CanRequerySelectedDatabases() const { return false; }

    // Asks the panes to finish any in-place edit now.
    void CommitPaneEdits();

    // Installs the page's key handling (see the header's comment); each page calls it while
    // it builds its controls. Always succeeds: the keys are the program's own table.
    bool LoadAccelerators();
    bool AcceleratorsLoaded() const { return m_acceleratorsLoaded; }

    // The controls Tab and Shift+Tab walk, in the order they are added.
    CTabFocusCycle& GetTabFocusCycle() { return m_tabCycle; }

    // The panes in reading order; the default is the leaves of the page's splitters, or the
    // page itself when it has none.
    virtual std::vector<QWidget*> GetPanes() const;
    // The controls Tab walks when the page lists none, in order (see the header's comment).
    std::vector<QWidget*> GetTabOrder() const;
    // Tab and Shift+Tab over GetTabOrder; false when no control is usable.
    bool FocusNextControl(bool forward);
    // F6 and Shift+F6: the main control (the largest usable one) of the next or previous pane
    // that has one; from outside the panes, the first or last. False when none has one.
    bool FocusNextPane(bool forward);
    // The pane holding the widget, or null.
    QWidget* FindPaneOf(const QWidget* widget) const;
    // The frame drawn around the pane that holds the focus; hidden while the focus is
    // elsewhere.
    QWidget* GetPaneFocusFrame() const { return m_paneFrame; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NotifyCode(int code);
    bool IsInPage(const QWidget* widget) const;
    void FramePaneOf(QWidget* focus);

    bool m_acceleratorsLoaded = false;
    CTabFocusCycle m_tabCycle;
    QPointer<QWidget> m_paneFrame;
    QMetaObject::Connection m_focusWatch;
};
