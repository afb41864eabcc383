// The base of the main view's pages. It tells the page's panes (its observers) when the page
// is shown or left and when they must commit a pending in-place edit, it carries the Edit and
// database operations the main window sends to the current page, and it gives every page the
// same keys: the main window's shortcuts work inside the page, the editing keys stay with the
// focused control, and Tab walks the page's own control order.
#pragma once

#include <QPointer>

#include "Components/ChildDialog.h"
#include "Components/TabFocusCycle.h"
#include "Shared/Observer.h"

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NotifyCode(int code);
    bool IsInPage(const QWidget* widget) const;

    bool m_acceleratorsLoaded = false;
    CTabFocusCycle m_tabCycle;
};
