/*
 * Sets up a tree widget as a flat list without expanders and adds a data search over its top-level
 * rows and a guarded way to take the focus.
 */
#include "Components/Controls/ListCtrlEx.h"

#include <QApplication>

CListCtrlEx::CListCtrlEx(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
}

int CListCtrlEx::FindItemData(quintptr value) const
{
    for (int index = 0; index < topLevelItemCount(); ++index) {
        const QVariant data = topLevelItem(index)->data(0, Qt::UserRole);
        // An item without data is skipped, since its empty variant would convert to 0 and match a
        // search for 0.
        if (data.isValid() && data.value<quintptr>() == value) {
            return index;
        }
    }
    return -1;
}

void CListCtrlEx::TakeFocus()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus != this) {
        setFocus(Qt::OtherFocusReason);
    }
}
