// The upper pane of the translation dialog: the grid over a working copy of the project's
// translation data, and the buttons of the language, ignore and search commands. It tells the
// text panes the current cell (TranslationCellRecord), stores the translations they hand
// back, and writes the working copy into the project's data when the dialog is confirmed.
//
// The working copy has no observers: the project's table and data keep theirs, and hear of
// the languages added, removed and renamed in the dialog only when the changes are replayed
// on confirmation, once each.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "Publishing/Translation/LanguageImport.h"
#include "Publishing/Translation/TranslationTable.h"
#include "Shared/Base/Observer.h"

class CTranslationGridCtrl;
class QKeyEvent;
class QPushButton;

struct PendingLanguageChange {
    enum Kind { kAdd = 0, kRemove = 1, kRename = 2 };
    // kAdd: an addition of `name`; kRemove: the removal of the language at `index`; kRename:
    // the language at `index` is given `name`.
    int kind = kAdd;
    int index = -1;
    std::string name;

    friend bool operator==(const PendingLanguageChange&, const PendingLanguageChange&) = default;
};

class CTranslationGridPaneCtrl : public QWidget, public CSubject, public CObserver {
    Q_OBJECT
public:
    // Copies `siteData`, which must outlive the pane, and clears *modified.
    CTranslationGridPaneCtrl(TRANSLATION_DATA& siteData, int* modified, QWidget* parent = nullptr);
    ~CTranslationGridPaneCtrl() override;

    // The file chooser, string picker and conflict dialog of "Import Language...".
    void SetImportDialogs(LanguageImportDialogs dialogs) { m_importDialogs = std::move(dialogs); }
    const LanguageImportDialogs& GetImportDialogs() const { return m_importDialogs; }

    void Update(NotificationRecord* record) override;

    // The commands of the six buttons and of F3.
    void OnAddLanguage();
    void OnRemoveLanguage();
    void OnRenameLanguage();
    void OnImportLanguage();
    void OnIgnore();
    void OnFind();
    void OnFindNext();

    CTranslationGridCtrl* GetGrid() const { return m_grid; }
    const TRANSLATION_DATA& GetWorkingCopy() const { return m_data; }
    const std::vector<PendingLanguageChange>& GetPendingLanguages() const { return m_pending; }
    void GetCurrentCell(int& row, int& column) const;
    QPushButton* GetButton(int command) const;

    static constexpr int kRenameLanguage = 185;
    static constexpr int kRemoveLanguage = 186;
    static constexpr int kAddLanguage = 187;
    static constexpr int kImportLanguage = 188;
    static constexpr int kFind = 189;
    static constexpr int kIgnore = 190;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnFocusCellChanged(int row, int column);
    void OnGridKey(QKeyEvent* event, bool* handled);
    // `key`: null for none, "\x7f" for Delete, else the typed character.
    int SendCellRecord(bool keyTyped, const std::string& key);
    void SetModified();
    void WriteBack();
    void Layout();

    TRANSLATION_DATA m_data;
    TRANSLATION_DATA* m_siteData;
    int* m_modified;
    CTranslationGridCtrl* m_grid = nullptr;
    std::vector<std::pair<int, QPushButton*>> m_buttons;
    int m_currentRow = -1;
    int m_currentColumn = -1;
    std::string m_currentTranslation;
    int m_searched = 0;
    std::string m_searchText;
    int m_searchMode = -2;
    int m_searchLanguage = -1;
    int m_matchCase = 0;
    int m_wholeWord = 0;
    std::vector<PendingLanguageChange> m_pending;
    LanguageImportDialogs m_importDialogs;
};
