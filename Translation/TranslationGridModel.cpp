/*
 * Presents the translation table to the view through a list of pointers to the table's own
 * entries. RebuildRows fills that list in table order, SortRows only permutes it, and data,
 * CellText and SortKey look the contents up at the moment of the call. An entry must therefore
 * stay at its address while the list points to it, and RebuildRows has to run again once entries
 * come or go. Failing lookups leave a cell blank when painting but throw when sorting.
 */
#include "Translation/TranslationGridModel.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/VeskException.h"

namespace {

QColor ToQColor(const RgbColor& colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

}  // namespace

CTranslationGridModel::CTranslationGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// Empties the rows together with the change of table, so that no pointer into the former table
// survives. The model shows no rows until RebuildRows is called.
void CTranslationGridModel::SetTable(TRANSLATION_TABLE* table)
{
    beginResetModel();
    m_table = table;
    m_rows.clear();
    endResetModel();
}

// Drops any sort, since the order is taken from the table again. The reset also makes views forget
// their current cell and selection.
void CTranslationGridModel::RebuildRows()
{
    beginResetModel();
    m_rows.clear();
    if (m_table != nullptr) {
        m_rows.reserve(m_table->items.size());
        for (const auto& row : m_table->items) {
            // Stores the address of the entry itself; a loop variable by value would leave
            // dangling pointers here.
            m_rows.push_back(&row);
        }
    }
    endResetModel();
}

const QStringList& CTranslationGridModel::StatusNames()
{
    static const QStringList names{QStringLiteral("Ok"), QStringLiteral("Unused"),
                                   QStringLiteral("Not completed"), QStringLiteral("Ignored")};
    return names;
}

QString CTranslationGridModel::SingleLine(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    // "\r\n" has to go first: replacing '\n' alone would leave the '\r' of each pair in the shown
    // text.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return shown;
}

// Takes the whole text with its line breaks, unlike CellText, and throws instead of answering a
// blank key.
QString CTranslationGridModel::SortKey(const TRANSLATION_TABLE::Row* row, int column) const
{
    if (column == 0) {
        int state = 0;
        if (!TRANSLATION_TABLE::GetStringState(row->first, *m_table, state) || state < 0 ||
            state >= StatusNames().size()) {
            ThrowVeskException(GetErrorText());
        }
        return StatusNames()[state];
    }
    if (column == 1) {
        return QString::fromStdString(row->first);
    }
    std::string text;
    if (!GetStringListItemOrEmpty(column - 2, row->second.localizedStrings, text)) {
        ThrowVeskException(GetErrorText());
    }
    return QString::fromStdString(text);
}

void CTranslationGridModel::SortRows(int column, bool ascending)
{
    VESK_CHECK_INTERNAL(m_table != nullptr);
    // Each key is read once, so a sort of many rows does not read the table per comparison.
    std::vector<std::pair<QString, const TRANSLATION_TABLE::Row*>> keyed;
    // All keys are gathered before m_rows is touched, so a SortKey that throws leaves the old
    // order intact.
    keyed.reserve(m_rows.size());
    for (const auto* row : m_rows) {
        keyed.emplace_back(SortKey(row, column), row);
    }
    // Descending turns the comparison round instead of reversing the result, so equal keys keep
    // their order both ways: "b", "A", "a" becomes "A", "a", "b" ascending and "b", "A", "a"
    // descending.
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
        const int order = QString::compare(a.first, b.first, Qt::CaseInsensitive);
        return ascending ? order < 0 : order > 0;
    });
    for (size_t i = 0; i < keyed.size(); ++i) {
        m_rows[i] = keyed[i].second;
    }
    // Announced as changed data, not as moved rows: the view's current cell keeps its row number
    // and may now show another text. Without rows there is no valid index to report.
    if (!m_rows.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

QString CTranslationGridModel::CellText(int row, int column) const
{
    if (m_table == nullptr || row < 0 || row >= rowCount() || column < 0 ||
        column >= columnCount()) {
        return {};
    }
    const auto* entry = m_rows[row];
    if (column == 0) {
        int state = 0;
        // The state serves as an index into StatusNames, hence the range check.
        if (!TRANSLATION_TABLE::GetStringState(entry->first, *m_table, state) || state < 0 ||
            state >= StatusNames().size()) {
            return {};
        }
        return StatusNames()[state];
    }
    if (column == 1) {
        return SingleLine(entry->first);
    }
    std::string text;
    if (!GetStringListItemOrEmpty(column - 2, entry->second.localizedStrings, text)) {
        return {};
    }
    return SingleLine(text);
}

// The empty reset makes views ask for the column count and headers again, while m_rows and its
// order stay.
void CTranslationGridModel::ResetColumns()
{
    beginResetModel();
    endResetModel();
}

void CTranslationGridModel::RefreshAll()
{
    if (rowCount() > 0 && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int CTranslationGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CTranslationGridModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || m_table == nullptr) {
        return 0;
    }
    // Three languages give five columns, with language 2 in the last one, column 4.
    return static_cast<int>(m_table->languages.size()) + 2;
}

QVariant CTranslationGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || m_table == nullptr) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index.row(), index.column());
    case Qt::BackgroundRole: {
        if (index.column() == 1) {
            return QBrush(ToQColor(kOriginalTextColour));
        }
        if (index.column() == 0) {
            int state = 0;
            RgbColor colour;
            // A state that cannot be read or has no colour falls through to white.
            if (TRANSLATION_TABLE::GetStringState(m_rows[index.row()]->first, *m_table, state) &&
                GetTranslationStateColor(state, colour)) {
                return QBrush(ToQColor(colour));
            }
        }
        return QBrush(Qt::white);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant CTranslationGridModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const
{
    // Row headers come from the base class, which numbers them from 1, in line with the grid's row
    // numbers.
    if (orientation != Qt::Horizontal || m_table == nullptr) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) {
        if (section == 0) {
            return QStringLiteral("Status");
        }
        if (section == 1) {
            return QStringLiteral("Original text");
        }
        std::string name;
        if (section - 2 < static_cast<int>(m_table->languages.size())) {
            name = m_table->languages[section - 2];
        }
        return QString::fromStdString(name);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignCenter);
    }
    return {};
}
