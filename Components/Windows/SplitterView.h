// The 4-pixel horizontal line between two parts of a frame: the user drags it up and down
// between a minimum and a maximum top position, and when the drag ends the frame is asked to
// lay out again around the line's new place.
#pragma once

#include <QRect>
#include <QWidget>

class CSplitterView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLineHeight = 4;

    explicit CSplitterView(QWidget* parent = nullptr);

    // Limits of the line's top edge in the parent's coordinates; -1 (the start value) sets none.
    int GetMinPos() const { return m_minPos; }
    void SetMinPos(int position) { m_minPos = position; }
    int GetMaxPos() const { return m_maxPos; }
    void SetMaxPos(int position) { m_maxPos = position; }

    bool IsTracking() const { return m_tracking; }
    bool IsHover() const { return m_hover; }

signals:
    // A drag ended (or was broken off): the frame lays itself out again.
    void layoutRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void EndDrag();

    int m_minPos = -1;
    int m_maxPos = -1;
    bool m_tracking = false;
    bool m_hover = false;
    QRect m_startRect;
};
