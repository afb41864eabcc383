// The "Element Text" pane of the layout page: its caption strip, the element text editor and
// the button that opens the "Element Text Wizard".
#pragma once

#include <QWidget>

class CButtonSSL;
class CLayoutTextEditorCtrl;
class CTitleCtrl;

class CLayoutTagTextCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBrowseId = 182;

    CLayoutTagTextCtrl();
    ~CLayoutTagTextCtrl() override;

    // Places the pane in `parent` with its children; false when one cannot be made.
    bool Create(QWidget* parent, const QRect& rect, int id);

    CLayoutTextEditorCtrl* GetEditor() const { return m_editor; }
    CTitleCtrl* GetTitle() const { return m_title; }
    CButtonSSL* GetBrowseButton() const { return m_browseButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CTitleCtrl* m_title = nullptr;
    CLayoutTextEditorCtrl* m_editor = nullptr;
    CButtonSSL* m_browseButton = nullptr;
};
