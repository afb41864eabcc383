// The help window: a top-level window without owner that shows the program's help pages in a
// browser view under three buttons (Back, Forward, Contents). It is made on the first help
// request and reused for every later one, so Back returns to the topic shown before. Closing
// (or Escape) only hides it; the browser keeps its history.
#pragma once

#include <QDialog>

class CWebBrowserEx;
class QPushButton;

class CHelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    // A help page's path or an address.
    void Navigate(const QString& pathOrUrl);
    // Places the window as it was left in the last run and shows it.
    void ShowWindowAtSavedPlace();

    CWebBrowserEx* GetBrowser() const { return m_browser; }
    QPushButton* GetBackButton() const { return m_back; }
    QPushButton* GetForwardButton() const { return m_forward; }
    QPushButton* GetContentsButton() const { return m_contents; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnBack();
    void OnForward();
    void OnContents();

    QPushButton* m_back;
    QPushButton* m_forward;
    QPushButton* m_contents;
    CWebBrowserEx* m_browser;
};
