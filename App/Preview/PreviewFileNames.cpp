/*
 * Sorts a folder's file names and merges a new listing into the rows already shown. ListFolder
 * computes one key for each name and sorts by key, then by name; Show walks the old rows and the
 * new listing side by side and reports only the differences. The sort, the merge and the binary
 * search in RowOf share the order defined by Before, so a change to it or to SortKey affects all
 * three. m_names and m_keys run in parallel, and must be changed together.
 */
#include "App/Preview/PreviewFileNames.h"

#include <QDir>
#include <QDirIterator>
#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Keys alone can tie: "a1" and "a01" have the same key. Comparing the names then puts any two
// different names in a definite order, without which the walk in Show could find neither one first
// and stop advancing.
bool Before(const QString& keyA, const QString& nameA, const QString& keyB, const QString& nameB)
{
    if (const int order = keyA.compare(keyB); order != 0)
        return order < 0;
    return nameA < nameB;
}

} // namespace

QString CPreviewFileNames::SortKey(const QString& name)
{
    QString key;
    key.reserve(name.size() + 4);
    for (qsizetype i = 0; i < name.size();) {
        if (!name[i].isDigit()) {
            key.append(name[i].toCaseFolded());
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < name.size() && name[end].isDigit())
            ++end;
        // Leading zeros do not make a number larger.
        qsizetype first = i;
        // Stops one digit before the end of the run, so "000" still leaves a single 0 to compare.
        while (first + 1 < end && name[first].digitValue() == 0)
            ++first;
        // A number is '0', its length, then its digits: a shorter number comes first, and
        // against any other character it sorts as a digit does.
        key.append(QLatin1Char('0'));
        // "item2" becomes item, 0, length 1, 2 and "item10" becomes item, 0, length 2, 10, so the
        // length decides before the digits do. The length is capped to what one character can
        // hold.
        key.append(QChar(static_cast<char16_t>(std::min<qsizetype>(end - first, 0xFFFF))));
        for (qsizetype d = first; d < end; ++d)
            key.append(QChar(static_cast<char16_t>(u'0' + std::max(name[d].digitValue(), 0))));
        i = end;
    }
    return key;
}

CPreviewFileNames::Listing CPreviewFileNames::ListFolder(const QString& folder)
{
    QStringList names;
    QStringList keys;
    // The kind of each entry comes with the folder's listing; no file is opened or examined.
    for (QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot); it.hasNext();) {
        it.next();
        names.append(it.fileName());
        keys.append(SortKey(names.back()));
    }
    // Row numbers are sorted instead of the names, so that one order can be applied to both lists.
    std::vector<qsizetype> order(static_cast<size_t>(names.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return Before(keys[a], names[a], keys[b], names[b]);
    });
    Listing sorted;
    sorted.names.reserve(names.size());
    sorted.keys.reserve(names.size());
    for (const qsizetype row : order) {
        sorted.names.append(names[row]);
        sorted.keys.append(keys[row]);
    }
    return sorted;
}

bool CPreviewFileNames::RowBefore(int row, const QString& key, const QString& name) const
{
    return Before(m_keys[row], m_names[row], key, name);
}

void CPreviewFileNames::Show(Listing listing)
{
    const QStringList& names = listing.names;
    const QStringList& keys = listing.keys;
    // Both lists are in the same order: one walk finds the runs to remove and to insert.
    int row = 0;
    qsizetype next = 0;
    // With rows a, b, d and the listing a, c, d: a matches, b comes before c and is removed, c
    // comes before d and is inserted, d matches. After a removal row stays put, because the
    // following rows move up to it.
    while (row < m_names.size() || next < names.size()) {
        if (next < names.size() && row < m_names.size() && m_names[row] == names[next]) {
            ++row;
            ++next;
            continue;
        }
        if (row < m_names.size()
            && (next == names.size() || RowBefore(row, keys[next], names[next]))) {
            int end = row;
            while (end < m_names.size()
                   && (next == names.size() || RowBefore(end, keys[next], names[next])))
                ++end;
            beginRemoveRows(QModelIndex(), row, end - 1);
            m_names.remove(row, end - row);
            m_keys.remove(row, end - row);
            endRemoveRows();
            continue;
        }
        qsizetype end = next;
        while (end < names.size()
               && (row == m_names.size()
                   || Before(keys[end], names[end], m_keys[row], m_names[row])))
            ++end;
        const int count = static_cast<int>(end - next);
        beginInsertRows(QModelIndex(), row, row + count - 1);
        // Room for the whole run is made in one step and filled before endInsertRows, when views
        // may start to read the new rows.
        m_names.insert(row, count, QString());
        m_keys.insert(row, count, QString());
        for (int i = 0; i < count; ++i) {
            m_names[row + i] = names[next + i];
            m_keys[row + i] = keys[next + i];
        }
        endInsertRows();
        row += count;
        next = end;
    }
}

void CPreviewFileNames::Clear()
{
    if (m_names.isEmpty())
        return;
    beginResetModel();
    m_names.clear();
    m_keys.clear();
    endResetModel();
}

// Binary search for the first row that does not come before the name. The final comparison is
// exact, so "Index.htm" does not find a row "index.htm" although their keys are equal.
int CPreviewFileNames::RowOf(const QString& name) const
{
    const QString key = SortKey(name);
    int low = 0;
    int high = static_cast<int>(m_names.size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (RowBefore(middle, key, name))
            low = middle + 1;
        else
            high = middle;
    }
    return low < m_names.size() && m_names[low] == name ? low : -1;
}

int CPreviewFileNames::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_names.size());
}

QVariant CPreviewFileNames::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_names[index.row()];
    case Qt::DecorationRole:
        return m_icons.FileIcon(m_names[index.row()]);
    default:
        return {};
    }
}
