// A single-line edit that carries its own clipboard keys, for edits inside windows that have
// no dialog or frame accelerators of their own: Ctrl+C and Ctrl+Insert copy, Ctrl+V and
// Shift+Insert paste, Ctrl+X and Shift+Delete cut, Ctrl+Z undoes; redo (Ctrl+Y,
// Ctrl+Shift+Z) is swallowed. The keys never reach shortcuts of the surrounding window.
#pragma once

#include <QLineEdit>

class CEditEx : public QLineEdit {
    Q_OBJECT
public:
    explicit CEditEx(QWidget* parent = nullptr);

    // The enable states of the edit commands.
    bool CanCut() const;
    bool CanCopy() const;
    bool CanPaste() const;
    bool CanUndo() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
