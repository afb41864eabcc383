// The pane under the main frame's split line: the log of a build in the tab "Build" (0) and
// the log of an upload in the tab "Ftp" (1), each a read-only text editor colouring errors,
// warnings and element references. A left click on an element reference in the build log
// asks the frame to show that layout element; the small button in the top right corner asks
// it to collapse the pane. Without a frame handler both do nothing.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

class CButtonSSL;
class CTextEditorCtrl;
class QTabBar;

class COutputView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBuildTab = 0;
    static constexpr int kFtpTab = 1;
    static constexpr int kCollapseImageId = 187;

    explicit COutputView(QWidget* parent = nullptr);
    ~COutputView() override;

    // Append the text and a line end to the tab's log and scroll to the start of its last line;
    // the tab shown does not change. A tab other than 0 or 1 is the invalid-arguments error.
    void AddLine(int tab, std::string_view text);
    void Clear(int tab);

    // The frame's services the view calls: show the layout element of an id (a link click),
    // collapse the output pane (the button).
    void SetShowLayoutElementHandler(std::function<void(int elementId)> handler);
    void SetCollapseHandler(std::function<void()> handler);

    // The element id a clicked word names: the leading digits after "ELEMENT_ID" (found
    // without regard to case) up to a "}" or the end; 0 when there is none or it is no int.
    static int GetLinkedElementId(std::string_view word);

    CTextEditorCtrl* GetLog(int tab) const;
    QTabBar* GetTabBar() const { return m_tabs; }
    CButtonSSL* GetCollapseButton() const { return m_collapseButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static void OnLogMouse(int kind, const char* word, int offset, void* context);
    void OnTabChanged(int index);
    void LayoutChildren();

    CButtonSSL* m_collapseButton = nullptr;
    CTextEditorCtrl* m_buildLog = nullptr;
    CTextEditorCtrl* m_ftpLog = nullptr;
    QTabBar* m_tabs = nullptr;
    std::function<void(int)> m_showLayoutElement;
    std::function<void()> m_collapse;
};
