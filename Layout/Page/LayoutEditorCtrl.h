// CLayoutEditorCtrl: the "Overview" pane of the layout page: the caption, the add and delete
// buttons and a browser view showing the page the presenter (CHtmlPresenter) drew. The page's
// script reports a click on a box and the end of loading by navigating to two addresses under
// kBaseUrl, which the pane cancels and reads: a click selects that element alone, or toggles
// it with Ctrl or Shift (bits 2 and 4 of "keys"). The pane is therefore a source of the
// elements selection (codes of Shared/Selection/VeskSelectionRecords.h).
//
// The browser engine starts when the pane first shows a page (a page asked for while the pane
// is hidden is loaded when it shows), so the layout page costs no browser process until the
// overview is looked at. User-interface thread only.
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "Shared/Selection/FocusTarget.h"
#include "Shared/Base/Observer.h"

class CButtonSSL;
class CLayoutView;
class CTitleCtrl;
class CVeskSelection;
class CWebBrowserEx;

class CLayoutEditorCtrl : public QWidget, public CSubject, public CFocusTarget {
    Q_OBJECT
public:
    enum Command : int { kAddCommand = 1032, kDeleteCommand = 1031 };
    static constexpr int kBrowserId = 111;
    // Never loaded: the two report addresses are cancelled before any request.
    static constexpr const char* kBaseUrl = "http://overview.kestrune.invalid";

    explicit CLayoutEditorCtrl(CLayoutView* view);
    ~CLayoutEditorCtrl() override;

    // Places the pane in the parent with its caption and buttons.
    bool Create(const QRect& rect, QWidget* parent, int controlId);
    // The layout page; none: internal failure.
    CLayoutView* GetView() const;

    // Loads a path or an address; 1.
    int Navigate(const QString& pathOrUrl);
    // Shows the empty page; 1.
    int NavigateBlank();
    // The page function to call with one text once the next page reports it has loaded.
    void SetPendingScriptCall(const QString& function, const QString& argument);
    // Calls the function of the loaded page's script if it has one; the call is asynchronous.
    // 1 when a page is loaded, else 0.
    int CallPageScript(const QString& function, const QString& argument);

    // The ids of the selection's layout elements, in selection order.
    void SyncSelectedIds(const CVeskSelection* selection);
    const std::vector<int>& GetSelectedIds() const { return m_selectedIds; }
    bool IsSelected(int id) const;
    // Selects the element (none for 0) and unselects every other selected one.
    void SelectOnly(int id);
    // Unselects a selected element, selects another.
    void ToggleSelected(int id);

    // Reads a navigation: the two report addresses are handled and true is returned (the
    // navigation is cancelled); any other navigation goes on (false).
    bool OnBeforeNavigate(const QString& urlText);

    // Runs the button's or menu entry's action on the layout page.
    void OnCommand(int commandId);

    // Gives the browser the keyboard focus; while the pane is hidden, the element tree of the
    // same selection takes it.
    void TakeKeyboardFocus() override;

    // Null until the pane first showed a page.
    CWebBrowserEx* GetBrowser() const { return m_browser; }
    CTitleCtrl* GetTitle() const { return m_title; }
    // The button of the command id; null for any other.
    CButtonSSL* GetButton(int commandId) const;
    // The address last asked for.
    QUrl GetRequestedUrl() const { return m_requestedUrl; }

signals:
    // A page was asked for (Navigate, NavigateBlank).
    void navigationRequested(const QUrl& url);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void CreateBrowser();
    void LayoutChildren();
    void OnFocusChanged(QWidget* old, QWidget* now);
    bool ContainsWidget(const QWidget* widget) const;
    void NotifyId(int code, int id);

    CLayoutView* m_view;
    CWebBrowserEx* m_browser = nullptr;
    CTitleCtrl* m_title = nullptr;
    CButtonSSL* m_addButton = nullptr;
    CButtonSSL* m_deleteButton = nullptr;
    std::vector<int> m_selectedIds;
    QString m_pendingFunction;
    QString m_pendingArgument;
    QString m_focusColour = QStringLiteral("blue");
    QUrl m_requestedUrl;
};

// The pairs of a select-item query: at most 1024 characters; blanks, tabs, carriage returns,
// line feeds and form feeds dropped; "%XX" an escaped character and "+" a blank; "=" ends a key
// and "&" a value ("&" belongs to a key, "=" to a value); pairs with an empty key and a key
// without "=" at the end are dropped.
std::vector<std::pair<std::string, std::string>> ParseSelectItemQuery(const std::string& query);
