// A page that lives inside another window (a tab of a CTabView, a pane of a dialog): Enter and
// Esc do nothing to it, so they neither close nor hide the page or the dialog around it.
#pragma once

#include <QWidget>

class CChildDialog : public QWidget {
    Q_OBJECT
public:
    explicit CChildDialog(QWidget* parent = nullptr);

    // Makes the page a hidden child of `parent` and builds its controls (BuildPage). The
    // template id names the page; false when the page could not be built.
    bool Create(unsigned templateId, QWidget* parent);
    unsigned GetTemplateId() const { return m_templateId; }

    // The page has become the visible one, or stops being it.
    virtual void OnPageActivate() {}
    virtual void OnPageDeactivate() {}

protected:
    // Builds the page's controls; false fails Create. The base builds nothing.
    virtual bool BuildPage() { return true; }
    void keyPressEvent(QKeyEvent* event) override;

private:
    unsigned m_templateId = 0;
};
