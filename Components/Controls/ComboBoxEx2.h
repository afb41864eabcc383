// An editable combo box whose edit field carries its own clipboard keys, like CEditEx: Ctrl+C
// and Ctrl+Insert copy, Ctrl+V and Shift+Insert paste, Ctrl+X and Shift+Delete cut. Undo
// (Ctrl+Z) and redo (Ctrl+Y, Ctrl+Shift+Z) are swallowed and change nothing. The keys never
// reach shortcuts of the surrounding window.
#pragma once

#include <QComboBox>

class CComboBoxEx2 : public QComboBox {
    Q_OBJECT
public:
    explicit CComboBoxEx2(QWidget* parent = nullptr);

    // The enable states of the edit commands; the combo box has no undo state of its own.
    bool CanCut() const;
    bool CanCopy() const;
    bool CanPaste() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
