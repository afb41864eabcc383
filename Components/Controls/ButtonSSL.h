// A flat owner-drawn button with a tool tip: a raised edge while the mouse is over it, a sunken
// edge while it is pressed, an image per state and a centred caption. Image buttons (for
// example the property list's browse and wizard buttons) draw no edge at all. A button that
// the keyboard gave the focus is framed in the selection colour.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <vector>

class CButtonSSL : public QAbstractButton {
    Q_OBJECT
public:
    enum DrawState { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };
    // The six colours, in the order SetColor takes them.
    enum ColourIndex {
        kNormalBackground, kNormalText, kHoverBackground, kHoverText, kPressedBackground,
        kPressedText, kColourCount
    };

    explicit CButtonSSL(const QString& caption = {}, QWidget* parent = nullptr);

    // One image for the normal, hover and pressed states (greyed when disabled). The mask
    // colour is drawn see-through in an image without alpha. False when there is no image.
    bool SetBitmapImage(int imageId, const QColor& mask);
    // Images per state; an id of 0 falls back as the states do (hover to normal, pressed to
    // hover or normal, disabled to a greyed normal). Does nothing once an image is loaded.
    bool SetBitmapImages(int normalId, const QColor& normalMask, int hoverId, const QColor& hoverMask,
                         int pressedId, const QColor& pressedMask, int disabledId,
                         const QColor& disabledMask);
    // An image button without edge, on the given background.
    bool SetImageButton(int normalId, int hotId, int disabledId, const QColor& background,
                        const QColor& mask);

    // False, changing nothing, for an index outside ColourIndex.
    bool SetColor(int index, const QColor& colour, bool repaint = true);
    void ResetColors(bool repaint = true);
    void SetNoFrame(bool noFrame);
    // A null text does nothing; tips wider than 300 pixels wrap.
    void SetToolTipText(const QString& text, bool activate = true);
    QString GetToolTipText() const { return m_toolTipText; }

    // The state the button is drawn in now.
    int GetDrawState() const;
    QSize sizeHint() const override;

protected:
    virtual void DrawBackground(QPainter& painter, const QRect& rect);
    virtual void DrawFrame(QPainter& painter, const QRect& rect);

    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void checkStateSet() override;
    void changeEvent(QEvent* event) override;

private:
    bool IsPressed() const { return m_pressed || (isCheckable() && isChecked()); }
    // Reached with the keyboard: the button then shows that it has the focus.
    bool m_keyboardFocus = false;
    void DrawImage(QPainter& painter, const QRect& rect, int state);

    QColor m_colours[kColourCount];
    std::vector<QPixmap> m_images; // normal, hover, pressed and (optional) disabled
    QString m_toolTipText;
    bool m_pressed = false;
    bool m_hover = false;
    bool m_noFrame = false;
};
