// The component checker's window: a browser view showing the check pages of the program
// folder, which drive the program by navigating to three pseudo-URLs.
#pragma once

#include <QDialog>
#include <QIcon>
#include <functional>
#include <string>

class QUrl;
class QWebEngineProfile;
class QWebEngineView;

class CComponentCheckerDialog : public QDialog {
public:
    // `reportQuery` is the check report every page is opened with (the query of its URL).
    explicit CComponentCheckerDialog(std::string reportQuery, QWidget* parent = nullptr);
    ~CComponentCheckerDialog() override;

    // Hides the window and opens the first check page, so that it loads while nothing is
    // shown; sets the window's icon. Without the check pages (or their script) in the program
    // folder, shows a page of its own that lists the missing components instead.
    void OnInitDialog();
    // Opens a page of the program folder in the browser view.
    void NavigateToPage(const QString& pageName);
    // Answers whether a navigation goes ahead; the pseudo-URLs of the pages are taken here.
    bool OnBeforeNavigate2(const QUrl& url);

    QWebEngineView* Browser() const { return m_browser; }
    // The immediate end of the process on "internal://close/"; tests put an observer in its
    // place.
    void SetProcessExit(std::function<void(int)> exitProcess);

private:
    QWebEngineProfile* m_profile;
    QWebEngineView* m_browser;
    QIcon m_icon;
    std::string m_reportQuery;
    std::function<void(int)> m_exitProcess;
};
