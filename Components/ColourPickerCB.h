// An editable drop-down list of colours: "Default", the sixteen HTML colour names and
// "Custom...", which opens the system colour dialog. Each item carries its colour value and
// is drawn with a swatch in the first quarter of its row.
//
// After a custom colour is chosen the edit field shows its "#RRGGBB" text, all selected;
// cancelling the colour dialog selects the entry that was selected before.
#pragma once

#include <QComboBox>

#include "Components/HtmlColor.h"

class CColourPickerCB : public QComboBox {
    Q_OBJECT
public:
    explicit CColourPickerCB(QWidget* parent = nullptr);

    int GetCustomIndex() const { return m_customIndex; }
    // The colour value an item carries.
    COLORREF GetItemColour(int index) const;

private:
    void OnActivated(int index);

    int m_customIndex = -1;
    int m_previousSelection = 0;
};
