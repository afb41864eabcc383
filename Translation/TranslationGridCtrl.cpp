/*
 * Shows a translation table as a grid and turns commands on its cells and languages into calls on
 * the table, followed by the model signals that refresh the view. Callers count rows from 1 and
 * the model from 0, while language i stands in column i + 2 for both. Focus moves are announced
 * through FocusCellChanged unless m_quiet is set. A table has to be set before the rest is used,
 * and Initialize then builds the rows and column widths.
 */
#include "Translation/TranslationGridCtrl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "Publishing/Translation/LanguageImport.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Base/VeskException.h"
#include "Translation/TranslationGridModel.h"

namespace {

// Paints a cell as one line of text on its background, cut with an ellipsis, and frames the
// focus cell, which the grid shows in place of a selection. Plain drawing keeps a screenful of
// a large table quick to paint.
class TranslationCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QVariant background = index.data(Qt::BackgroundRole);
        painter->fillRect(option.rect, background.isValid() ? background.value<QBrush>()
                                                            : QBrush(Qt::white));
        // Three pixels stay free on each side, so a cell 100 pixels wide cuts its text at 94.
        const QRect textRect = option.rect.adjusted(3, 0, -3, 0);
        const QString text = option.fontMetrics.elidedText(index.data().toString(),
                                                           Qt::ElideRight, textRect.width());
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        if (view != nullptr && view->currentIndex() == index) {
            // The painter is shared with the cells drawn next, so the frame's pen must not remain
            // set. A pen two pixels wide is centred on the outline, and moving the outline in by
            // one pixel keeps the frame inside the cell.
            painter->save();
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
            painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
            painter->restore();
        }
    }
};

}  // namespace

// The failure texts name this source file and line.
#define SET_INVALID_ARGS() SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str())
// Both have to stay macros: inside a function __LINE__ would give the function's own line for
// every failure. The "%s" keeps a percent sign in the message from being read as a format.
#define SET_INTERNAL_ERROR() SetErrorText("%s", InternalErrorMessage(__FILE__, __LINE__).c_str())

CTranslationGridCtrl::CTranslationGridCtrl(QWidget* parent)
    : QTableView(parent), m_model(new CTranslationGridModel(this))
{
    setModel(m_model);
    setItemDelegate(new TranslationCellDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One fixed height of a text line plus six pixels spares the view from measuring the contents
    // of a large table.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setTextElideMode(Qt::ElideRight);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);
    // A header click sorts; it does not move the focus cell into the clicked column as the
    // view's column selection would.
    disconnect(horizontalHeader(), SIGNAL(sectionPressed(int)), this, SLOT(selectColumn(int)));
    // This is a private slot of QTableView, which only the string form can name. If no such
    // connection exists, disconnect returns false and changes nothing.
    disconnect(horizontalHeader(), SIGNAL(sectionEntered(int)), this, SLOT(_q_selectColumn(int)));
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            &CTranslationGridCtrl::SortByColumn);
}

CTranslationGridCtrl::~CTranslationGridCtrl() = default;

TRANSLATION_TABLE& CTranslationGridCtrl::Table() const
{
    // Callers use the returned reference without a test, because a missing table ends in an
    // exception here.
    TRANSLATION_TABLE* table = m_model->GetTable();
    if (table == nullptr) {
        SET_INTERNAL_ERROR();
        ThrowVeskException(GetErrorText());
    }
    return *table;
}

int CTranslationGridCtrl::RowCount() const
{
    return static_cast<int>(m_model->GetRows().size());
}

void CTranslationGridCtrl::SetTranslationTable(TRANSLATION_TABLE* table)
{
    m_model->SetTable(table);
}

void CTranslationGridCtrl::SetColumnWidths()
{
    for (int column = 0; column < m_model->columnCount(); ++column) {
        setColumnWidth(column, kColumnWidth);
    }
}

int CTranslationGridCtrl::Initialize()
{
    // Called only for its check: without a table it throws before anything is reset.
    Table();
    // The rebuild drops the sorted order, so no column counts as sorted any more and the next
    // header click sorts ascending.
    m_sortColumn = -1;
    horizontalHeader()->setSortIndicatorShown(false);
    m_model->RebuildRows();
    SetColumnWidths();
    return 1;
}

int CTranslationGridCtrl::IsTranslationCell(int row, int column) const
{
    const int languages = static_cast<int>(Table().languages.size());
    // With three languages the columns run from 0 to 4, so column 5 is an invalid argument.
    // Columns 0 and 1 are valid but hold no translation.
    if (row > RowCount() || column > languages + 1) {
        SET_INVALID_ARGS();
        return 0;
    }
    // This 0 is an answer and not a failure; the cleared error text lets a caller tell it from the
    // case above.
    if (row < 1 || column < 2) {
        ClearErrorText();
        return 0;
    }
    return 1;
}

int CTranslationGridCtrl::GetOriginalText(int row, std::string& text) const
{
    Table();
    if (row < 1 || row > RowCount()) {
        SET_INVALID_ARGS();
        return 0;
    }
    text = m_model->GetRows()[row - 1]->first;
    return 1;
}

int CTranslationGridCtrl::GetTranslation(int column, const std::string& original,
                                         std::string& text) const
{
    // With two languages columns 2 and 3 pass, as languages 0 and 1; column 4 gives 4 - 2 = 2 and
    // is refused.
    if (column < 2 || column - 2 >= static_cast<int>(Table().languages.size())) {
        SET_INVALID_ARGS();
        return 0;
    }
    return TRANSLATION_TABLE::GetTranslation(column - 2, original, Table(), text);
}

int CTranslationGridCtrl::SetCellTranslation(int row, int column, const std::string& text)
{
    std::string original;
    if (!IsTranslationCell(row, column) || !GetOriginalText(row, original)) {
        // A row below 1 or a column below 2 comes back with the error text cleared. For writing,
        // such a cell is an error, so a reason is supplied here.
        if (!HasErrorText()) {
            SET_INVALID_ARGS();
        }
        return 0;
    }
    if (original.empty()) {
        SET_INVALID_ARGS();
        return 0;
    }
    if (!TRANSLATION_TABLE::SetTranslation(column - 2, original, text, Table())) {
        return 0;
    }
    // The refresh starts at column 0 because the row's status can change along with the
    // translation.
    emit m_model->dataChanged(m_model->index(row - 1, 0), m_model->index(row - 1, column));
    return 1;
}

int CTranslationGridCtrl::AddLanguage(const std::string& name)
{
    if (name.empty()) {
        SET_INVALID_ARGS();
        return 0;
    }
    int exists = 0;
    // The return value tells whether the check worked, and exists carries its answer.
    if (!LanguageExists(name, Table().languages, exists)) {
        return 0;
    }
    if (exists) {
        // The user is told about the duplicate here, so the caller gets 1 although no language was
        // added.
        ShowMessageBox(kLanguageExistsMessage);
        return 1;
    }
    // Two languages occupy columns 2 and 3, so a third goes to column 4.
    const int column = static_cast<int>(Table().languages.size()) + 2;
    // Qt requires the data to change between the begin and end calls. While m_quiet is set, a
    // focus move caused by them is not announced from this half-changed state.
    m_quiet = true;
    m_model->BeginInsertColumn(column);
    const int added = TRANSLATION_TABLE::AddLanguage(name, Table());
    m_model->EndInsertColumn();
    m_quiet = false;
    if (!added) {
        return 0;
    }
    // The header has no section for the new column until the insertion has ended, so the width is
    // set afterwards.
    setColumnWidth(column, kColumnWidth);
    // A new language leaves every row untranslated in it, so the statuses change.
    m_model->RefreshAll();
    return 1;
}

int CTranslationGridCtrl::RemoveLanguage(int index, TRANSLATION_DATA& data)
{
    if (index < 0 || index >= static_cast<int>(Table().languages.size())) {
        SET_INVALID_ARGS();
        return 0;
    }
    const int column = index + 2;
    int focusRow = -1;
    int focusColumn = -1;
    GetFocusCell(focusRow, focusColumn);
    m_quiet = true;
    // From the removed column on, a column number will stand for a different language, so a focus
    // there is dropped. Removing language 1 (column 3) clears a focus in column 4 and leaves one
    // in column 2.
    if (focusColumn >= column) {
        setCurrentIndex(QModelIndex());
    }
    m_model->BeginRemoveColumn(column);
    const int removed = TRANSLATION_TABLE::RemoveLanguage(index, Table(), data);
    m_model->EndRemoveColumn();
    m_quiet = false;
    if (!removed) {
        return 0;
    }
    m_model->RefreshAll();
    return 1;
}

int CTranslationGridCtrl::RenameLanguage(int index, const std::string& name)
{
    if (!TRANSLATION_TABLE::RenameLanguage(index, name, Table())) {
        return 0;
    }
    emit m_model->headerDataChanged(Qt::Horizontal, index + 2, index + 2);
    return 1;
}

int CTranslationGridCtrl::GetLanguageNames(std::vector<std::string>& names) const
{
    names = Table().languages;
    return 1;
}

int CTranslationGridCtrl::GetLanguageCount(int& count) const
{
    return TRANSLATION_TABLE::GetLanguageCount(Table(), count);
}

int CTranslationGridCtrl::ToggleIgnore(const std::string& original)
{
    if (original.empty()) {
        SET_INVALID_ARGS();
        return 0;
    }
    if (!TRANSLATION_TABLE::ToggleIgnore(original, Table())) {
        return 0;
    }
    // An empty grid would give a last row of -1. Otherwise column 0 is refreshed in all rows,
    // because the entry is known here only by its text and not by its row.
    if (RowCount() > 0) {
        emit m_model->dataChanged(m_model->index(0, 0), m_model->index(RowCount() - 1, 0));
    }
    return 1;
}

int CTranslationGridCtrl::FindNext(const std::string& text, int language, bool matchCase,
                                   bool wholeWord)
{
    if (text.empty()) {
        return 0;
    }
    int focusRow = -1;
    int focusColumn = -1;
    GetFocusCell(focusRow, focusColumn);
    if (focusRow < 0) {
        m_findRow = -2;
        m_findColumn = -2;
    } else {
        // The search counts from 0 and leaves out the grid's column 0, so a focus at row 5, column
        // 3 becomes 4 and 2. A hit is shifted back by one in both directions before it is
        // selected.
        m_findRow = focusRow - 1;
        m_findColumn = focusColumn - 1;
    }
    int found = 0;
    int row = -1;
    int column = -1;
    // The search walks the model's rows, so it follows the current sort order and not the order of
    // the table.
    if (!TRANSLATION_TABLE::FindNextString(m_model->GetRows(), text, m_findRow, m_findColumn,
                                           language, static_cast<int>(Table().languages.size()),
                                           matchCase, wholeWord, found, row, column)) {
        return 0;
    }
    if (found) {
        SelectCell(row + 1, column + 1);
        return 1;
    }
    // A search without a match returns 0 like a failure; the empty error text marks the
    // difference.
    ClearErrorText();
    ShowMessageBox("No matches");
    SelectCell(-1, -1);
    return 0;
}

void CTranslationGridCtrl::ResetFindStart()
{
    m_findRow = -1;
    m_findColumn = -1;
}

int CTranslationGridCtrl::ImportLanguage(int& imported, const LanguageImportDialogs& dialogs)
{
    const int before = static_cast<int>(Table().languages.size());
    imported = 0;
    if (!ImportTranslationLanguage(Table(), imported, dialogs)) {
        return 0;
    }
    // The import can succeed without importing anything, and then the grid, its sort order and its
    // focus stay untouched.
    if (!imported) {
        return 1;
    }
    const int after = static_cast<int>(Table().languages.size());
    // An import fills an existing language or adds one, so the count may stay the same or grow by
    // one.
    if (after != before && after != before + 1) {
        SET_INTERNAL_ERROR();
        return 0;
    }
    int focusRow = -1;
    int focusColumn = -1;
    GetFocusCell(focusRow, focusColumn);
    // Row numbers can change in the rebuild, so the focus is remembered by the entry's address.
    // RowOfEntry only compares that address and never reads through it.
    const TRANSLATION_TABLE::Row* focusEntry =
        focusRow >= 1 && focusRow <= RowCount() ? m_model->GetRows()[focusRow - 1] : nullptr;
    // The view has not heard of an added language yet.
    std::vector<int> widths;
    for (int column = 0; column < before + 2; ++column) {
        widths.push_back(columnWidth(column));
    }
    // This puts all columns back to the standard width, which is why the widths were saved first.
    Initialize();
    // The columns keep the widths the user gave them; only a new language's column starts
    // at the standard width.
    for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
        setColumnWidth(column, widths[column]);
    }
    // The rows stand in the table's order again. The focus stays on its entry, and is
    // reported, so that the text panes show the entry's texts as the import left them.
    const int newRow = RowOfEntry(focusEntry);
    if (newRow >= 1) {
        SelectCell(newRow, focusColumn);
    }
    return 1;
}

void CTranslationGridCtrl::SelectCell(int row, int column)
{
    const QModelIndex target = row >= 1 && column >= 0 ? m_model->index(row - 1, column)
                                                       : QModelIndex();
    // Setting the same index again does not trigger currentChanged, so the signal is sent by hand.
    // ImportLanguage relies on this to reload the text panes when the focus cell keeps its place.
    if (target == currentIndex()) {
        emit FocusCellChanged(target.isValid() ? row : -1, target.isValid() ? column : -1);
        return;
    }
    setCurrentIndex(target);
    if (target.isValid()) {
        scrollTo(target);
    }
}

void CTranslationGridCtrl::SaveFocusCell()
{
    // Sort restores the focus from this saved cell and not from the current one. The saved row is
    // a plain number, so it fits only the row order in force when it was saved.
    GetFocusCell(m_savedFocusRow, m_savedFocusColumn);
}

void CTranslationGridCtrl::GetFocusCell(int& row, int& column) const
{
    // Without a focus both results are -1. Otherwise the model's row 0 becomes row 1, while the
    // column stays as it is.
    const QModelIndex current = currentIndex();
    row = current.isValid() ? current.row() + 1 : -1;
    column = current.isValid() ? current.column() : -1;
}

void CTranslationGridCtrl::GetSavedFocusCell(int& row, int& column) const
{
    row = m_savedFocusRow;
    column = m_savedFocusColumn;
}

int CTranslationGridCtrl::RowOfEntry(const TRANSLATION_TABLE::Row* entry) const
{
    const auto& rows = m_model->GetRows();
    // Entries are matched by address, one after another from the top. A null entry skips the loop
    // and gives -1, the same as an entry that is not found.
    for (size_t i = 0; entry != nullptr && i < rows.size(); ++i) {
        if (rows[i] == entry) {
            return static_cast<int>(i) + 1;
        }
    }
    return -1;
}

void CTranslationGridCtrl::SortByColumn(int column)
{
    if (column < 0 || column >= m_model->columnCount()) {
        return;
    }
    // Another click on the sorted column reverses its order; a different column starts ascending.
    const bool ascending = column == m_sortColumn ? !m_ascending : true;
    Sort(column, ascending);
}

void CTranslationGridCtrl::Sort(int column, bool ascending)
{
    const TRANSLATION_TABLE::Row* focusEntry = nullptr;
    // The entry has to be looked up before the sort, because the saved row number may stand for
    // another entry afterwards. A saved row outside the grid, such as -1, leaves no entry to
    // return to.
    if (m_savedFocusRow >= 1 && m_savedFocusRow <= RowCount()) {
        focusEntry = m_model->GetRows()[m_savedFocusRow - 1];
    }
    const int focusColumn = m_savedFocusColumn;
    // The pane commits a pending edit on the old cell before the rows move.
    emit FocusCellChanged(-1, -1);
    m_model->SortRows(column, ascending);
    m_ascending = ascending;
    m_sortColumn = column;
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column,
                                         ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    const int newRow = RowOfEntry(focusEntry);
    if (newRow < 0) {
        SelectCell(-1, -1);
        return;
    }
    // SelectCell announces the cell even if its index did not change, so observers get a cell
    // again after the -1, -1 sent before the sort.
    SelectCell(newRow, focusColumn);
}

void CTranslationGridCtrl::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The base class does the view's own work for the move, so it runs in quiet mode too; only the
    // announcement is held back.
    QTableView::currentChanged(current, previous);
    if (m_quiet) {
        return;
    }
    emit FocusCellChanged(current.isValid() ? current.row() + 1 : -1,
                          current.isValid() ? current.column() : -1);
}

void CTranslationGridCtrl::keyboardSearch(const QString&)
{
    // A key that does not start typing must not move the focus to a row that starts with it.
}

void CTranslationGridCtrl::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    // Receivers answer through the pointer, so they must be connected directly: a queued slot
    // would run after this local variable is gone.
    emit KeyPressed(event, &handled);
    if (handled) {
        event->accept();
        return;
    }
    // Keys that nobody took keep the table's usual effect, such as moving the focus with the
    // arrows.
    QTableView::keyPressEvent(event);
}
