// A placeholder in a dialog's layout that hosts another window in its place and keeps it
// sized to itself (the visibility-rule dialog hosts a text editor this way). The placeholder
// paints nothing of its own. The hosted window is not owned beyond Qt's parenthood.
#pragma once

#include <QPointer>
#include <QWidget>

class CPlaceHolderWnd : public QWidget {
    Q_OBJECT
public:
    explicit CPlaceHolderWnd(QWidget* parent = nullptr);

    // With `create`, the hosted window is set up here: placed over the placeholder, given `id`
    // and, for a frame, the sunken client edge. Without it the window is only re-parented.
    void SetHostedWindow(QWidget* window, bool create = true, int id = 0, bool visible = true,
                         bool clientEdge = true);
    QWidget* GetHostedWindow() const { return m_hosted; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> m_hosted;
};
