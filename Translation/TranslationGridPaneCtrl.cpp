/*
 * Connects the grid, the command buttons and the text panes around a working copy of the
 * translation data. Commands and edits change the copy through the grid and set *m_modified;
 * changes to the list of languages are also queued in m_pending. A focus change is stored as the
 * current cell and sent to the observers as a record, and the edited text comes back through
 * Update, which stores it in the cell current at that time. When the dialog confirms, WriteBack
 * replays the queue on the project's data and then copies the contents over.
 */
#include "Translation/TranslationGridPaneCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>
#include <exception>

#include "Components/Dialogs/StringListDialog.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Base/VeskException.h"
#include "Translation/FindTranslationStringDialog.h"
#include "Translation/ImportStringConflictDialog.h"
#include "Translation/NewTranslationLanguageDialog.h"
#include "Translation/RenameTranslationLanguageDialog.h"
#include "Translation/TransLocalizedStrPaneCtrl.h"
#include "Translation/TranslationDialog.h"
#include "Translation/TranslationGridCtrl.h"
#include "Translation/TranslationGridModel.h"
#include "Translation/TranslationRecords.h"

namespace {

// Marks the Delete key on its way from OnGridKey to SendCellRecord, which turns it into an empty
// text, so that Delete starts an edit with nothing in it.
constexpr char kDeleteKey[] = "\x7f";

}  // namespace

CTranslationGridPaneCtrl::CTranslationGridPaneCtrl(TRANSLATION_DATA& siteData, int* modified,
                                                   QWidget* parent)
    : QWidget(parent), m_siteData(&siteData), m_modified(modified)
{
    VESK_CHECK_INTERNAL(modified != nullptr);
    // The copy has to be filled before the grid is given its table below, as Initialize builds the
    // rows from it.
    CopyTranslationDataWithoutObservers(siteData, m_data);
    *m_modified = 0;
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    const std::pair<int, const char*> buttons[] = {
        {kIgnore, "Ignore..."},
        {kFind, "Find..."},
        {kImportLanguage, "Import Language..."},
        {kAddLanguage, "Add Language..."},
        {kRemoveLanguage, "Remove Language..."},
        {kRenameLanguage, "Rename Language..."},
    };
    for (const auto& [command, text] : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(text), this);
        // Push buttons in a dialog are auto-default in Qt, so Enter could otherwise trigger one of
        // these commands.
        button->setAutoDefault(false);
        m_buttons.emplace_back(command, button);
    }
    connect(GetButton(kIgnore), &QPushButton::clicked, this, &CTranslationGridPaneCtrl::OnIgnore);
    connect(GetButton(kFind), &QPushButton::clicked, this, &CTranslationGridPaneCtrl::OnFind);
    connect(GetButton(kImportLanguage), &QPushButton::clicked, this,
            &CTranslationGridPaneCtrl::OnImportLanguage);
    connect(GetButton(kAddLanguage), &QPushButton::clicked, this,
            &CTranslationGridPaneCtrl::OnAddLanguage);
    connect(GetButton(kRemoveLanguage), &QPushButton::clicked, this,
            &CTranslationGridPaneCtrl::OnRemoveLanguage);
    connect(GetButton(kRenameLanguage), &QPushButton::clicked, this,
            &CTranslationGridPaneCtrl::OnRenameLanguage);

    m_grid = new CTranslationGridCtrl(this);
    m_grid->SetTranslationTable(&m_data.table);
    m_grid->Initialize();
    // Connected after Initialize, so focus changes while the grid is being set up do not reach the
    // pane.
    connect(m_grid, &CTranslationGridCtrl::FocusCellChanged, this,
            &CTranslationGridPaneCtrl::OnFocusCellChanged);
    // Has to stay a direct call: the grid reads the flag behind `handled` as soon as the signal
    // returns.
    connect(m_grid, &CTranslationGridCtrl::KeyPressed, this, &CTranslationGridPaneCtrl::OnGridKey);
    setTabOrder(m_grid, GetButton(kIgnore));

    m_importDialogs.chooseString = [this](const std::string& caption,
                                          const std::vector<std::string>& strings, bool sort,
                                          int initialIndex, int& chosen) {
        return ChooseFromStringList(this, caption, strings, sort, initialIndex, chosen);
    };
    m_importDialogs.resolveConflict = [this](const std::string& existing,
                                             const std::string& imported, int& choice) {
        CImportStringConflictDialog dialog(existing, imported, this);
        const int result = dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
        // The choice is handed over even after a cancel; the returned IDOK or IDCANCEL tells the
        // two apart.
        choice = dialog.GetChoice();
        return result;
    };
    // Layout uses the six buttons and the grid without null checks, so it comes after all of them
    // are created.
    Layout();
}

CTranslationGridPaneCtrl::~CTranslationGridPaneCtrl() = default;

// Answers null for an unknown command; callers in this class pass the k... constants and use the
// result unchecked.
QPushButton* CTranslationGridPaneCtrl::GetButton(int command) const
{
    for (const auto& [id, button] : m_buttons) {
        if (id == command) {
            return button;
        }
    }
    return nullptr;
}

void CTranslationGridPaneCtrl::GetCurrentCell(int& row, int& column) const
{
    row = m_currentRow;
    column = m_currentColumn;
}

void CTranslationGridPaneCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void CTranslationGridPaneCtrl::Layout()
{
    const int w = width();
    const int h = height();
    // The language buttons stand at the right, leftwards from "Rename Language...".
    const int languageButtons[] = {kRenameLanguage, kRemoveLanguage, kAddLanguage,
                                   kImportLanguage};
    // Buttons widen where the font's captions need more room than the standard width.
    const auto width = [this](int command, int standard) {
        return std::max(standard, GetButton(command)->sizeHint().width());
    };
    // With a width of 800 and standard button widths, "Rename Language..." spans 678 to 790, the
    // next button ends at 675 and starts at 563, and so on leftwards in steps of 115.
    int right = w - 10;
    for (int command : languageButtons) {
        const int buttonWidth = width(command, 112);
        GetButton(command)->setGeometry(right - buttonWidth, h - 25, buttonWidth, 22);
        right -= buttonWidth + 3;
    }
    const int ignoreWidth = width(kIgnore, 76);
    GetButton(kIgnore)->setGeometry(10, h - 25, ignoreWidth, 22);
    // Find follows the actual width of Ignore: at 76 it starts at 10 + 76 + 3 = 89.
    GetButton(kFind)->setGeometry(10 + ignoreWidth + 3, h - 25, width(kFind, 76), 22);
    // The grid ends 4 pixels above the buttons: at a height of 400 it covers 10 to 371 and the
    // buttons start at 375. The lower bound of 10 keeps the size positive in a tiny pane.
    m_grid->setGeometry(10, 10, std::max(10, w - 20), std::max(10, h - 39));
}

void CTranslationGridPaneCtrl::SetModified()
{
    *m_modified = 1;
}

void CTranslationGridPaneCtrl::OnFocusCellChanged(int row, int column)
{
    // Taking the focus ends an edit in the translated-text pane, which then commits it to the
    // cell that is still current.
    if (QApplication::focusWidget() != m_grid) {
        m_grid->setFocus(Qt::OtherFocusReason);
    }
    // Must follow setFocus: the edit it ends comes back through Update, which writes to
    // m_currentRow and m_currentColumn. Set earlier, they would send the old cell's text into the
    // new cell.
    m_currentRow = row;
    m_currentColumn = column;
    m_grid->SaveFocusCell();
    // Sent for (-1, -1) as well, so the text panes also learn that there is no current cell.
    if (!SendCellRecord(false, {})) {
        ShowErrorText("%s");
    }
}

// Decides which keys start an edit. Combinations with Ctrl or Alt and keys such as the arrows
// leave *handled untouched and so stay with the view; a key that starts typing counts as handled
// even if sending the record fails.
void CTranslationGridPaneCtrl::OnGridKey(QKeyEvent* event, bool* handled)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_F3) {
        *handled = true;
        OnFindNext();
        return;
    }
    // key() names the key regardless of Shift, so Key_A to Key_Z cover both cases of the letters.
    // Punctuation and letters outside A to Z do not start an edit.
    const bool startsTyping = (key >= Qt::Key_0 && key <= Qt::Key_9) ||
                              (key >= Qt::Key_A && key <= Qt::Key_Z) || key == Qt::Key_Space ||
                              key == Qt::Key_Delete;
    if (!startsTyping) {
        return;
    }
    *handled = true;
    // The event's text already carries Shift and Caps Lock.
    std::string typed = kDeleteKey;
    if (key != Qt::Key_Delete) {
        typed = event->text().left(1).toStdString();
        // An event may carry no text. The codes of these keys equal their ASCII values, so Key_A
        // then gives "A", lowered to "a".
        if (typed.empty()) {
            typed = QString(QChar(key)).toLower().toStdString();
        }
    }
    if (!SendCellRecord(true, typed)) {
        ShowErrorText("%s");
    }
}

// Builds the record of the current cell and sends it to the observers. Answers 0 with the error
// text set, and sends nothing, when the cell cannot be read. For a translation cell it also
// refreshes m_currentTranslation, against which Update later compares the edited text.
int CTranslationGridPaneCtrl::SendCellRecord(bool keyTyped, const std::string& key)
{
    TranslationCellRecord record;
    if (m_grid->IsTranslationCell(m_currentRow, m_currentColumn)) {
        std::string original;
        if (!m_grid->GetOriginalText(m_currentRow, original)) {
            return 0;
        }
        if (original.empty()) {
            SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str());
            return 0;
        }
        if (!m_grid->GetTranslation(m_currentColumn, original, m_currentTranslation)) {
            // A 0 without an error text means that there is no translation yet, which counts as an
            // empty one; only a 0 with a reason is a failure.
            if (HasErrorText()) {
                return 0;
            }
            m_currentTranslation.clear();
        }
        record.original = original;
        record.readOnly = 0;
        record.enabled = 1;
        record.isTranslationCell = 1;
        // The typed character replaces the text in the record but not m_currentTranslation. With
        // "Haus" in the cell and "x" typed, the record carries "x" while "Haus" stays the text to
        // compare with, so an edit that ends at "Haus" again changes nothing.
        if (keyTyped) {
            record.startTyping = 1;
            record.typed = 1;
            record.text = key == kDeleteKey ? std::string() : key;
        } else {
            record.text = m_currentTranslation;
        }
    } else {
        record.startTyping = keyTyped ? 1 : 0;
        // Leaves out the header row 0 and the missing cell -1. On a text row the original is still
        // sent, so the panes can show it although the cell is not a translation.
        if (m_currentRow >= 1) {
            m_grid->GetOriginalText(m_currentRow, record.original);
        }
    }
    // The original's lookup above may fail without harm to the record. Its reason must not remain,
    // since later HasErrorText tests would take it for a failure of their own.
    ClearErrorText();
    // The record lives on the stack, so an observer must copy what it wants to keep.
    Notify(&record);
    return 1;
}

// Tells messages apart by the type of the sender together with its code, as a code has its meaning
// only for its own sender. Other combinations are ignored.
void CTranslationGridPaneCtrl::Update(NotificationRecord* record)
{
    if (record == nullptr) {
        return;
    }
    if (dynamic_cast<CTransLocalizedStrPaneCtrl*>(record->sender) != nullptr &&
        record->code == CTransLocalizedStrPaneCtrl::kNextRow) {
        // The edit was stored before this; the next row's cell in the same column (the last
        // row stays), with the focus back on the grid for the next key.
        const int last = m_grid->GetModel()->rowCount();
        if (m_currentRow >= 1 && m_currentColumn >= 0) {
            // Grid rows count from 1, so the row count is also the number of the last row: with 10
            // rows, row 9 leads to 10 and row 10 to min(11, 10) = 10.
            m_grid->SelectCell(std::min(m_currentRow + 1, last), m_currentColumn);
        }
        m_grid->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (dynamic_cast<CTransLocalizedStrPaneCtrl*>(record->sender) != nullptr && record->code == 0) {
        auto* edited = dynamic_cast<TranslatedTextRecord*>(record);
        // An unchanged text ends here, so merely leaving a cell does not mark the data as
        // modified.
        if (edited == nullptr || !m_grid->IsTranslationCell(m_currentRow, m_currentColumn) ||
            edited->text == m_currentTranslation) {
            return;
        }
        if (!m_grid->SetCellTranslation(m_currentRow, m_currentColumn, edited->text)) {
            ShowErrorText("%s");
            return;
        }
        // Keeps the comparison text in step with the table, so the same text sent twice counts as
        // one change.
        m_currentTranslation = edited->text;
        SetModified();
        return;
    }
    if (dynamic_cast<CTranslationDialog*>(record->sender) != nullptr && record->code == 1) {
        WriteBack();
    }
}

// Replays the queued language changes on the project's table and then takes over the working
// copy's contents. A step that fails throws, and neither the later steps nor the final copy take
// place.
void CTranslationGridPaneCtrl::WriteBack()
{
    TRANSLATION_DATA& site = *m_siteData;
    // The project's observers (the upload settings among them) hear each change once, in the
    // order the user made them. Renames are replayed in their place too, so that each later
    // step finds the languages as the user saw them.
    for (const auto& change : m_pending) {
        // Each index counts in the list as it stood when the change was made. With de, fr, it,
        // removing 0 and then renaming 0 renames fr; in another order the same index would hit de.
        if (change.kind == PendingLanguageChange::kRemove) {
            if (!TRANSLATION_TABLE::RemoveLanguage(change.index, site.table, site)) {
                ThrowVeskException(GetErrorText());
            }
            continue;
        }
        if (change.kind == PendingLanguageChange::kRename) {
            if (!TRANSLATION_TABLE::RenameLanguage(change.index, change.name, site.table)) {
                ThrowVeskException(GetErrorText());
            }
            continue;
        }
        // The grid reports success for adding a name it already has, so the queue can hold an
        // addition that changed nothing. Such an entry is skipped here.
        int exists = 0;
        if (!LanguageExists(change.name, site.table.languages, exists)) {
            ThrowVeskException(GetErrorText());
        }
        if (!exists && !TRANSLATION_TABLE::AddLanguage(change.name, site.table)) {
            ThrowVeskException(GetErrorText());
        }
    }
    // Brings over what the queue does not hold, such as edited translations and imported texts.
    // Assigning the members one by one leaves the table object and its observers in place.
    site.table.items = m_data.table.items;
    site.table.languages = m_data.table.languages;
    site.filters = m_data.filters;
    site.currentLanguage = m_data.currentLanguage;
}

void CTranslationGridPaneCtrl::OnAddLanguage()
{
    std::string name;
    CNewTranslationLanguageDialog dialog(&name, this);
    if (dialog.exec() != QDialog::Accepted || name.empty()) {
        return;
    }
    if (!m_grid->AddLanguage(name)) {
        ShowErrorText("%s");
        return;
    }
    // Additions are replayed by name, so the index stays at -1.
    m_pending.push_back({PendingLanguageChange::kAdd, -1, name});
    SetModified();
}

void CTranslationGridPaneCtrl::OnRemoveLanguage()
{
    std::vector<std::string> names;
    m_grid->GetLanguageNames(names);
    int index = -1;
    // The chosen position is used both in `names` and as the language index, so the names must
    // stay in the table's order.
    if (!ChooseFromStringList(this, "Select Language To Be Removed", names, false, -1, index) ||
        index < 0 || index >= static_cast<int>(names.size())) {
        return;
    }
    char question[1024];
    // The buffer bounds the question; a very long name is cut off rather than written past its
    // end.
    std::snprintf(question, sizeof question,
                  "All localized texts associated with '%s' language will be lost.",
                  names[index].c_str());
    if (ShowMessageBox(question, MB_YESNO | MB_ICONWARNING) != IDYES) {
        return;
    }
    // Language k stands in column 2 + k, so removing language 1 takes column 3 away and shifts
    // those after it. A current cell in column 3 or 4 is dropped, one in column 2 stays.
    const bool clearsCurrent = m_currentColumn >= index + 2;
    if (clearsCurrent) {
        m_currentRow = -1;
        m_currentColumn = -1;
    }
    // Mode 0 searches one language by its index, which could stand for another language after the
    // removal, so F3 must not go on using it.
    if (m_searchMode == 0) {
        m_searchLanguage = -2;
    }
    if (!m_grid->RemoveLanguage(index, m_data)) {
        ShowErrorText("%s");
        return;
    }
    m_pending.push_back({PendingLanguageChange::kRemove, index, {}});
    SetModified();
    // Sent after the removal, so the text panes let go of the cell that was current before.
    if (clearsCurrent) {
        SendCellRecord(false, {});
    }
}

void CTranslationGridPaneCtrl::OnRenameLanguage()
{
    std::vector<std::string> names;
    m_grid->GetLanguageNames(names);
    int index = -1;
    std::string newName;
    CRenameTranslationLanguageDialog dialog(&names, &index, &newName, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // An accepted dialog still has to deliver a name and a valid index; anything else is reported
    // as invalid arguments before the table is touched.
    if (newName.empty() || index < 0 || index >= static_cast<int>(names.size())) {
        SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str());
        ShowErrorText("%s");
        return;
    }
    // Two columns of one name would both reach the project, as Add Language refuses too.
    int exists = 0;
    // `names` includes the language being renamed, so confirming its present name unchanged is
    // also answered with the message.
    if (!LanguageExists(newName, names, exists)) {
        ShowErrorText("%s");
        return;
    }
    if (exists) {
        ShowMessageBox(kLanguageExistsMessage);
        return;
    }
    if (!m_grid->RenameLanguage(index, newName)) {
        ShowErrorText("%s");
        return;
    }
    m_pending.push_back({PendingLanguageChange::kRename, index, newName});
    SetModified();
}

void CTranslationGridPaneCtrl::OnImportLanguage()
{
    // Compared with the count after the import to find out whether a language was added or an
    // existing one filled.
    const size_t before = m_data.table.languages.size();
    int imported = 0;
    int result = 0;
    try {
        result = m_grid->ImportLanguage(imported, m_importDialogs);
    } catch (const std::exception&) {
        // An exception from the import is reported in the same way as a plain failure.
        result = 0;
    }
    if (!result) {
        ShowMessageBox("Import failed");
        return;
    }
    // The import can succeed without having imported anything; that ends quietly and does not
    // count as a modification.
    if (!imported) {
        return;
    }
    // A language the import added reaches the project's table on confirmation like one the
    // user added.
    if (m_data.table.languages.size() > before) {
        m_pending.push_back({PendingLanguageChange::kAdd, -1, m_data.table.languages.back()});
    }
    SetModified();
    ShowMessageBox("Import successful.");
}

// Works on the row alone, so the current cell may be in any column. An empty original without a
// reason of its own gets the invalid-arguments text, so the user never sees an empty message.
void CTranslationGridPaneCtrl::OnIgnore()
{
    std::string original;
    if (!m_grid->GetOriginalText(m_currentRow, original) || original.empty()) {
        if (!HasErrorText()) {
            SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str());
        }
        ShowErrorText("%s");
        return;
    }
    if (!m_grid->ToggleIgnore(original)) {
        ShowErrorText("%s");
        return;
    }
    SetModified();
}

void CTranslationGridPaneCtrl::OnFind()
{
    CFindTranslationStringDialog dialog(m_grid, this);
    dialog.SetText(m_searchText);
    // The result is not looked at: the search settings are taken over however the dialog was
    // closed, so that F3 can repeat the search on the grid.
    dialog.exec();
    m_searchText = dialog.GetText();
    m_searchMode = dialog.GetMode();
    m_searchLanguage = dialog.GetLanguage();
    m_matchCase = dialog.GetMatchCase();
    m_wholeWord = dialog.GetWholeWord();
    m_searched = dialog.WasSearched();
}

// Repeats the search of the Find dialog, and does nothing until one was made with a text. Mode 0
// looks in the chosen language, mode 1 in the original texts and any other mode in all texts.
void CTranslationGridPaneCtrl::OnFindNext()
{
    if (!m_searched || m_searchText.empty()) {
        return;
    }
    const int language = m_searchMode == 0   ? m_searchLanguage
                         : m_searchMode == 1 ? kTranslationSearchOriginals
                                             : kTranslationSearchAllTexts;
    // The result can be dropped because the grid itself tells the user when there is no match.
    m_grid->FindNext(m_searchText, language, m_matchCase != 0, m_wholeWord != 0);
}
