// The grid of the translation dialog: one row per original text of the translation table (row
// 0 is the header), the columns "Status", "Original text" and one per language. Every cell is
// read from the table when it is painted. A click on a header sorts the rows stably by that
// column; a second click on the same header reverses the order.
//
// Cells are addressed as the user sees them: row 1 is the first text, column 2 + k the
// translation into language k. The focus cell is the view's current cell; the grid reports
// its changes with FocusCellChanged and hands every key press to KeyPressed first.
//
// Operations answer 1 on success and 0 on failure with the reason in the thread's error text.
// The table is not owned.
#pragma once

#include <QTableView>
#include <string>
#include <vector>

#include "Publishing/Translation/TranslationTable.h"

class CTranslationGridModel;
struct LanguageImportDialogs;

// Shown when a language would get the name of one the table already has.
inline constexpr const char* kLanguageExistsMessage = "Language name already exists.";

class CTranslationGridCtrl : public QTableView {
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 120;

    explicit CTranslationGridCtrl(QWidget* parent = nullptr);
    ~CTranslationGridCtrl() override;

    void SetTranslationTable(TRANSLATION_TABLE* table);
    // Builds the rows in the table's order and sets the columns.
    int Initialize();

    int IsTranslationCell(int row, int column) const;
    int GetOriginalText(int row, std::string& text) const;
    int GetTranslation(int column, const std::string& original, std::string& text) const;
    int SetCellTranslation(int row, int column, const std::string& text);
    // An existing name only tells the user so, and succeeds without a change.
    int AddLanguage(const std::string& name);
    // `data` is the data the table belongs to, whose current language follows the removal.
    int RemoveLanguage(int index, TRANSLATION_DATA& data);
    int RenameLanguage(int index, const std::string& name);
    int GetLanguageNames(std::vector<std::string>& names) const;
    int GetLanguageCount(int& count) const;
    int ToggleIgnore(const std::string& original);
    // `language`: a language index, kTranslationSearchOriginals or kTranslationSearchAllTexts.
    // Starts after the focus cell; without a match it says "No matches", removes the focus
    // and answers 0, so that the next search starts at the top.
    int FindNext(const std::string& text, int language, bool matchCase, bool wholeWord);
    void ResetFindStart();
    int ImportLanguage(int& imported, const LanguageImportDialogs& dialogs);
    // Makes the cell the focus cell and reports it; (-1, -1) removes the focus.
    void SelectCell(int row, int column);
    void SaveFocusCell();
    void GetFocusCell(int& row, int& column) const;
    void GetSavedFocusCell(int& row, int& column) const;
    // Does nothing: typed keys either start an edit or are ignored, never search the rows.
    void keyboardSearch(const QString& search) override;
    // Sorts as a click on the header of `column` does.
    void SortByColumn(int column);
    // -1 while the rows are in the table's order.
    int GetSortColumn() const { return m_sortColumn; }
    bool IsSortAscending() const { return m_ascending; }
    int GetFindRow() const { return m_findRow; }
    int GetFindColumn() const { return m_findColumn; }
    CTranslationGridModel* GetModel() const { return m_model; }

signals:
    // The focus cell changed; (-1, -1) when there is none.
    void FocusCellChanged(int row, int column);
    // Set *handled to keep the view from acting on the key.
    void KeyPressed(QKeyEvent* event, bool* handled);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TRANSLATION_TABLE& Table() const;
    int RowCount() const;
    void SetColumnWidths();
    // The grid row (1-based) that shows the entry; -1 when none does.
    int RowOfEntry(const TRANSLATION_TABLE::Row* entry) const;
    void Sort(int column, bool ascending);

    CTranslationGridModel* m_model = nullptr;
    int m_findRow = -1;
    int m_findColumn = -1;
    int m_savedFocusRow = -1;
    int m_savedFocusColumn = -1;
    int m_sortColumn = -1;
    bool m_ascending = true;
    bool m_quiet = false;
};
