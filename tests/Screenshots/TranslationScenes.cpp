// Scenes of the translation tool, on a small table with rows in all four states.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include "Publishing/Translation/TranslationTable.h"
#include "Screenshots/ScreenshotScene.h"
#include "Translation/EditTranslationFilterDialog.h"
#include "Translation/FindTranslationStringDialog.h"
#include "Translation/ImportStringConflictDialog.h"
#include "Translation/NewFilterPairDialog.h"
#include "Translation/NewTranslationLanguageDialog.h"
#include "Translation/RenameTranslationLanguageDialog.h"
#include "Translation/TranslationDialog.h"
#include "Translation/TranslationGridCtrl.h"
#include "Translation/TranslationGridPaneCtrl.h"

namespace {

// Lives as long as the program, as the dialogs keep pointers into it.
TRANSLATION_DATA& FixtureData()
{
    // Built once on first use. The scenes share this object, so what one dialog changes in it is
    // there for the dialogs made later.
    static TRANSLATION_DATA data = [] {
        TRANSLATION_DATA made;
        made.table.languages = {"Deutsch", "Français", "Español"};
        made.table.items["Welcome to our shop"] = {{"Willkommen in unserem Laden",
                                                    "Bienvenue dans notre boutique",
                                                    "Bienvenido a nuestra tienda"}, 2, 0};
        made.table.items["Opening hours"] = {{"Öffnungszeiten", "", ""}, 1, 0};
        made.table.items["Old offer"] = {{"Altes Angebot"}, 0, 0};
        made.table.items["Copyright 2026"] = {{}, 3, 1};
        made.table.items["Contact"] = {{"Kontakt", "Contact", "Contacto"}, 1, 0};
        made.table.items["Two lines\nof text"] = {{"Zwei Zeilen\nText"}, 1, 0};
        // The two pairs are appended after the defaults are set, so the filters dialog also has
        // entries particular to this fixture.
        SetDefaultTranslationFilters(made.filters);
        made.filters.contentExclude.push_back({"kx:note", "*"});
        made.filters.layoutInclude.push_back({"img", "alt"});
        return made;
    }();
    return data;
}

const std::vector<std::string>& FixtureLanguages()
{
    // A copy taken on the first call, so later changes to the table's languages do not reach it.
    // It is static because the rename dialog is given its address.
    static const std::vector<std::string> languages = FixtureData().table.languages;
    return languages;
}

std::unique_ptr<QWidget> MakeTranslationDialog()
{
    auto dialog = std::make_unique<CTranslationDialog>(FixtureData());
    // The cell is chosen by position, so a fixture item that ends up above "Opening hours" would
    // move the typing to another row.
    CTranslationGridCtrl* grid = dialog->GetGridPane()->GetGrid();
    // "Opening hours" in French, started by typing.
    grid->SelectCell(4, 3);
    // The event carries both the key and its text "H". sendEvent() delivers it before returning
    // and does not take ownership, so it can live on the stack, and the grid has handled it before
    // the dialog is handed over.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_H, Qt::ShiftModifier, QStringLiteral("H"));
    QApplication::sendEvent(grid, &press);
    return dialog;
}

std::unique_ptr<QWidget> MakeRenameDialog()
{
    // The dialog gets the addresses of both variables and outlives this function, so they cannot
    // be ordinary locals.
    static int index = -1;
    static std::string name;
    auto dialog = std::make_unique<CRenameTranslationLanguageDialog>(&FixtureLanguages(), &index,
                                                                     &name);
    // The old name is one of the fixture languages, while the new one is not among them.
    dialog->GetOldNameEdit()->setText(QStringLiteral("Español"));
    dialog->GetNewNameEdit()->setText(QStringLiteral("Castellano"));
    return dialog;
}

std::unique_ptr<QWidget> MakeFindDialog()
{
    // The grid the dialog searches, kept (hidden) for the program's life.
    static CTranslationGridCtrl* grid = [] {
        // Never deleted: the dialog is handed a plain pointer, and the grid has no parent widget.
        // The table is set before Initialize() is called.
        auto* made = new CTranslationGridCtrl;
        made->SetTranslationTable(&FixtureData().table);
        made->Initialize();
        return made;
    }();
    auto dialog = std::make_unique<CFindTranslationStringDialog>(grid);
    dialog->SetText("shop");
    // click() acts as a user's click does and also emits clicked(), which setChecked() would not.
    dialog->GetModeButton(CFindTranslationStringDialog::kLanguageTexts)->click();
    return dialog;
}

// One lambda registers all the scenes, and its result only serves to run it during static
// initialisation. The scenes are listed in the order of these calls.
const bool registered = [] {
    RegisterScreenshotScene({"translation-dialog", {800, 520}, MakeTranslationDialog});
    RegisterScreenshotScene({"translation-new-language-dialog", {320, 110}, [] {
                                 // Static for the same reason as in the rename scene: the dialog
                                 // holds its address after the lambda has returned.
                                 static std::string name;
                                 auto dialog = std::make_unique<CNewTranslationLanguageDialog>(&name);
                                 dialog->GetNameEdit()->setText(QStringLiteral("Italiano"));
                                 return dialog;
                             }});
    RegisterScreenshotScene({"translation-rename-language-dialog", {360, 170}, MakeRenameDialog});
    RegisterScreenshotScene({"translation-find-dialog", {460, 220}, MakeFindDialog});
    RegisterScreenshotScene({"translation-filters-dialog", {520, 460}, [] {
                                 // The dialog works on the shared fixture's filters, not on a
                                 // copy.
                                 return std::make_unique<CEditTranslationFilterDialog>(
                                     &FixtureData().filters);
                             }});
    RegisterScreenshotScene({"translation-filter-pair-dialog", {420, 110}, [] {
                                 auto dialog = std::make_unique<CNewFilterPairDialog>();
                                 dialog->GetElementEdit()->setText(QStringLiteral("title"));
                                 dialog->GetAttributeEdit()->setText(QStringLiteral("KXTEXT"));
                                 return dialog;
                             }});
    RegisterScreenshotScene({"translation-import-conflict-dialog", {500, 300}, [] {
                                 return std::make_unique<CImportStringConflictDialog>(
                                     "Öffnungszeiten", "Geöffnet");
                             }});
    return true;
}();

}  // namespace
