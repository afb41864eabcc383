// The cells of the translation grid, read from the translation table each time the view asks:
// a status column, the original texts and one column per language. Nothing is stored per
// cell; the model only keeps the order of the rows, which sorting changes.
//
// The table is not owned; it must outlive the model. Model row r shows rows()[r].
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include "Publishing/Translation/TranslationTable.h"

class CTranslationGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The background of the original-text column.
    static constexpr RgbColor kOriginalTextColour{0xEE, 0xEE, 0xEB};

    explicit CTranslationGridModel(QObject* parent = nullptr);

    void SetTable(TRANSLATION_TABLE* table);
    TRANSLATION_TABLE* GetTable() const { return m_table; }
    // Every row of the table, in the table's order.
    void RebuildRows();
    const TRANSLATION_TABLE::RowList& GetRows() const { return m_rows; }
    // Reorders the rows stably by a column (0 status by its name, 1 original text, 2 + k the
    // translation into language k), ignoring case.
    void SortRows(int column, bool ascending);
    // The status names by state code.
    static const QStringList& StatusNames();
    // A text as the grid shows it: each "\r\n", then each "\n", becomes one blank.
    static QString SingleLine(const std::string& text);
    // The text a cell shows (row and column of the model).
    QString CellText(int row, int column) const;

    // Brackets a change of the table's languages, so that views keep their current cell.
    void BeginInsertColumn(int column) { beginInsertColumns({}, column, column); }
    void EndInsertColumn() { endInsertColumns(); }
    void BeginRemoveColumn(int column) { beginRemoveColumns({}, column, column); }
    void EndRemoveColumn() { endRemoveColumns(); }
    // Tells views that the columns or all cells changed.
    void ResetColumns();
    void RefreshAll();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString SortKey(const TRANSLATION_TABLE::Row* row, int column) const;

    TRANSLATION_TABLE* m_table = nullptr;
    TRANSLATION_TABLE::RowList m_rows;
};
