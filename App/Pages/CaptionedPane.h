// CCaptionedPane: the frame of the editing pages' panes that show one list or tree under a
// caption with tool buttons at its right end. The buttons sit at fixed distances from the
// pane's right edge, the caption fills the width left of them, and the list or tree (the
// body) fills the rest less a 5-pixel edge. Every button and menu entry is a command id the
// pane runs in OnCommand; the body's keys go to OnBodyKey first, and its context menu is the
// pane's MakeContextMenu.
#pragma once

#include <QWidget>
#include <memory>
#include <span>
#include <vector>

class CButtonSSL;
class CTitleCtrl;
class QMenu;

class CCaptionedPane : public QWidget {
    Q_OBJECT
public:
    // One tool button, in the order the buttons are made.
    struct ButtonSpec {
        int command;
        const char* tip;  // null: no tool tip
        int image;
        int offset;  // left edge, counted from the pane's right edge
        int width;
    };
    static constexpr int kButtonSize = 16;

    ~CCaptionedPane() override;

    CTitleCtrl* GetTitle() const { return m_title; }
    // Runs the button's or menu entry's action.
    virtual void OnCommand(int commandId) = 0;
    // The body's context menu, its entries enabled as the page answers now; the caller owns
    // it.
    virtual std::unique_ptr<QMenu> MakeContextMenu() = 0;

protected:
    // `buttons` (not copied) in the order they are made; the caption ends `titleGap` pixels
    // short of the pane's right edge.
    CCaptionedPane(std::span<const ButtonSpec> buttons, int titleGap);

    // Makes the caption; false when it cannot be made.
    bool CreateCaption(const QString& title);
    // Makes the buttons, with their images when `withImages`; false when an image is missing
    // (the buttons are made all the same).
    bool CreateButtons(bool withImages);
    // Gives the buttons their images; false when one is missing.
    bool SetButtonImages();
    // The list or tree under the caption: its keys and context menu come to the pane.
    void SetBody(QWidget* body);
    // The pane takes the focus by Tab and hands it to the body.
    void HandFocusToBody();
    // The narrowest width at which the caption shows whole beside every button.
    int GetCaptionMinimumWidth() const;

    // The button of the command id, or the index-th one; null for any other.
    CButtonSSL* GetButtonFor(int commandId) const;
    CButtonSSL* GetButtonAt(int index) const;

    // A key pressed in the body; true when the pane used it.
    virtual bool OnBodyKey(int key, Qt::KeyboardModifiers modifiers) = 0;

    // Places the buttons, the caption and the body.
    void LayOutChildren();

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::span<const ButtonSpec> m_specs;
    int m_titleGap;
    CTitleCtrl* m_title = nullptr;
    QWidget* m_body = nullptr;
    std::vector<CButtonSSL*> m_buttons;
    bool m_focusToBody = false;
};
