// Picks in the content browser once it opens, as a user does: the tree item with that label
// (its parents expanded), then the list row when given, then the full-path choice when asked;
// OK. An empty label cancels; a label that is not exactly one item fails the test and cancels.
#pragma once

#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "Components/Dialogs/ModalDialogDriver.h"
#include "Content/Dialogs/BrowseContentExDialog.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"

inline void PickInContentBrowser(const QString& label, const QString& row, bool fullPath = false)
{
    WhenModalDialogShown<CBrowseContentExDialog>([=](CBrowseContentExDialog* dialog) {
        CVeskElementsTreeCtrl* tree = dialog->GetTree();
        const QList<QTreeWidgetItem*> items =
            tree->findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
        if (label.isEmpty() || items.size() != 1) {
            EXPECT_TRUE(label.isEmpty()) << "no single item " << label.toStdString();
            QTest::mouseClick(dialog->GetCancelButton(), Qt::LeftButton);
            return;
        }
        for (QTreeWidgetItem* up = items.front()->parent(); up != nullptr; up = up->parent())
            tree->Expand(up, CTreeCtrlEx::kExpand);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->GetLabelRect(items.front()).center());
        if (!row.isEmpty()) {
            QListWidget* list = dialog->GetList();
            const QList<QListWidgetItem*> rows = list->findItems(row, Qt::MatchExactly);
            EXPECT_EQ(rows.size(), 1) << row.toStdString();
            if (!rows.isEmpty())
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(rows.front()).center());
        }
        if (fullPath)
            QTest::mouseClick(dialog->GetPathRadio(), Qt::LeftButton);
        QTest::mouseClick(dialog->GetOkButton(), Qt::LeftButton);
    });
}
