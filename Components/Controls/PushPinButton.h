// A bitmap button that shows one cell of an image strip per state. As a push pin (six cells)
// a click pins it and the next click unpins it; as a plain button (three cells) it only shows
// normal, hot and pressed. A click is a press and a release inside the button.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

class CPushPinButton : public QAbstractButton {
    Q_OBJECT
public:
    // The cells of the strip, in order.
    enum State { kNormal, kHot, kPressed, kPinned, kPinnedHot, kPinnedPressed };

    explicit CPushPinButton(QWidget* parent = nullptr);

    // The strip's image id; a push pin has six cells, a plain button three.
    void SetImage(int imageId, bool pushPin);
    // Makes the button a child of `parent` at the rectangle's corner, one cell in size (at least
    // the rectangle's size), with `id` as its command id.
    bool Create(const QRect& rect, QWidget* parent, int id);

    bool IsPinned() const;
    // Only a push pin can be pinned; a plain button ignores it.
    void SetPinned(bool pinned);
    int GetState() const { return m_state; }
    int GetCommandId() const { return m_commandId; }
    QSize sizeHint() const override;

signals:
    // One per click, with the command id.
    void command(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool IsPushPin() const { return m_cellCount == 6; }
    int RestingState() const { return IsPinned() ? kPinned : kNormal; }
    void SetState(int state);
    void LoadImage();
    QSize CellSize() const;

    QPixmap m_strip;
    int m_imageId = 0;
    int m_cellCount = 3;
    int m_commandId = 0;
    int m_state = kNormal;
    bool m_mouseDown = false;
};
