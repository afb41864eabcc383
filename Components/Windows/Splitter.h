// Two panes separated by a 6-pixel bar that the user drags; the split is kept as a ratio of
// the splitter's width (vertical bar) or height (horizontal bar), which pages save and give
// back. A double click on the bar restores the default ratio.
//
// The panes are not owned: they are children of the splitter that the caller makes and keeps.
// Without both panes the splitter neither lays out, paints its bar nor lets it be dragged.
#pragma once

#include <QPointer>
#include <QWidget>

class CSplitter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarSize = 6;
    enum SplitStyle {
        kVertical = 1,              // the bar is vertical, the panes side by side
        kKeepFirstIfVertical = 2,   // a resize keeps the first pane's width
        kKeepFirstIfHorizontal = 4, // a resize keeps the first pane's height
    };

    // A default ratio of exactly -1.0 makes the ratio itself the default.
    explicit CSplitter(double ratio, double defaultRatio = -1.0);

    // Called before Create; see SplitStyle.
    void SetSplitStyle(int flags);
    bool Create(QWidget* parent, const QRect& rect, int id = 0);

    virtual void SetPanes(QWidget* first, QWidget* second);
    virtual void SetRatio(double ratio);
    // The first pane is never laid out shorter than this while the splitter has room for it
    // and the bar; the ratio is kept, so a larger splitter gives the first pane its share.
    void SetMinimumFirstLength(int length);
    virtual void RecalcLayout();
    double GetRatio() const { return m_ratio; }

    bool IsVertical() const { return m_vertical; }
    // The first (0) or second (1) pane; null before SetPanes or for another index.
    QWidget* GetPane(int index) const
    {
        return index == 0 ? m_first.data() : index == 1 ? m_second.data() : nullptr;
    }
    // The bar's rectangle for the current bar position.
    QRect GetBarRect() const;
    // True while the mouse rests on the bar or drags it: the bar's face is highlighted.
    bool IsHighlighted() const { return m_hover || m_dragging; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HasPanes() const { return m_first && m_second; }
    int Length() const { return m_vertical ? width() : height(); }
    int Coordinate(const QPoint& point) const { return m_vertical ? point.x() : point.y(); }
    void UpdateBarPosition();
    void SetHover(bool hover);
    void UpdateCursor(const QPoint& point);
    void MoveTracker(int position);

    QPointer<QWidget> m_first;
    QPointer<QWidget> m_second;
    QWidget* m_tracker = nullptr;
    double m_ratio;
    double m_defaultRatio;
    int m_barPosition = 0;
    int m_minimumFirst = 0;
    int m_dragCoordinate = 0;
    int m_dragOffset = 0;
    bool m_vertical = false;
    bool m_keepFirst = false;
    bool m_hover = false;
    bool m_dragging = false;
};
