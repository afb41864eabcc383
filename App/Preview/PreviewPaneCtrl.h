// What the preview page's folder pane and file pane share: a caption strip, the pane's control
// below it, and a small refresh button at the strip's right end that shows the page's folder
// again. The pane fills what its children leave with the button-face colour.
#pragma once

#include <QWidget>

class CButtonSSL;
class CPreviewPage;
class CTitleCtrl;

class CPreviewPaneCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshId = 172;

    QWidget* GetControl() const { return m_control; }
    CButtonSSL* GetRefreshButton() const { return m_refresh; }
    CTitleCtrl* GetTitle() const { return m_title; }

    // Shows the page's current folder again.
    virtual void Refresh() = 0;

protected:
    // The page is not owned and may be null, which Refresh reports as an internal error.
    CPreviewPaneCtrl(CPreviewPage* page, const QString& caption, QWidget* control,
                     QWidget* parent);

    CPreviewPage* GetPage() const { return m_page; }
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CPreviewPage* m_page;
    CTitleCtrl* m_title;
    QWidget* m_control;
    CButtonSSL* m_refresh;
};
