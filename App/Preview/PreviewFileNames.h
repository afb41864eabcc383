// The names of the files of one folder, in the order a person counts (item2 before item10),
// as a list model for the preview's file list. Listing a folder (ListFolder) reads names
// only, no file's details, and may run on any thread; the model itself lives on the
// program's thread. Show replaces the rows by a new listing row by row (removals and
// insertions, never a reset), so the current item and the scroll position stay where they
// were for every name that stays.
#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include "App/Preview/PreviewIconProvider.h"

class CPreviewFileNames : public QAbstractListModel {
public:
    // The files of a folder (no folders, no hidden files), sorted, each with its sort key.
    struct Listing {
        QStringList names;
        QStringList keys;
    };

    using QAbstractListModel::QAbstractListModel;

    static Listing ListFolder(const QString& folder);
    // A text whose plain order is the order a person counts: runs of digits compare as
    // numbers (leading zeros aside), the rest without regard to case. Names with equal keys
    // fall back to their plain order.
    static QString SortKey(const QString& name);

    void Show(Listing listing);
    void Clear();
    QString NameAt(int row) const { return m_names.value(row); }
    // The row of a name, -1 when it is not listed.
    int RowOf(const QString& name) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    // Whether the row's name comes before the other name (given with its key).
    bool RowBefore(int row, const QString& key, const QString& name) const;

    QStringList m_names;
    QStringList m_keys;
    CPreviewIconProvider m_icons;
};
