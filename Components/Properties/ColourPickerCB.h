// An editable drop-down list of colours: "Default", the sixteen HTML colour names and
// "Custom...", which opens the system colour dialog. Each item carries its colour value and
// is drawn with a swatch in the first quarter of its row.
//
// After a custom colour is chosen the edit field shows its "#RRGGBB" text, all selected;
// cancelling the colour dialog brings back the entry (or typed text) shown before the choice,
// also when the program had set it.
#pragma once

#include <QComboBox>

#include "Components/Dialogs/HtmlColor.h"

class CColourPickerCB : public QComboBox {
    Q_OBJECT
public:
    explicit CColourPickerCB(QWidget* parent = nullptr);

    int GetCustomIndex() const { return m_customIndex; }
    // The colour value an item carries.
    COLORREF GetItemColour(int index) const;

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // What the box shows before the user starts a choice by list, key or wheel.
    void RememberShownEntry();
    void OnActivated(int index);

    int m_customIndex = -1;
    int m_previousSelection = 0;
    QString m_previousText;
};
