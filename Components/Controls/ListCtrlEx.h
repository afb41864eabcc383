// A report list (rows of columns) with two helpers that the page list and the resources pane
// use. An item's data is the value of its first column's user role.
#pragma once

#include <QTreeWidget>

class CListCtrlEx : public QTreeWidget {
    Q_OBJECT
public:
    explicit CListCtrlEx(QWidget* parent = nullptr);

    // The index of the first item whose data equals the value; -1 when none.
    int FindItemData(quintptr value) const;
    // Takes the keyboard focus when another widget has it; nothing when none has it.
    void TakeFocus();
};
