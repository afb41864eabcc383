// The fixture of the translation tool's tests: a project's translation data with three
// languages and rows in every status, upload settings that follow it as in the program, the
// message boxes answered by the test, and the grid driven with the mouse and keys.
#pragma once

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QPushButton>
#include <QTreeWidget>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Components/Dialogs/StringListDialog.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Publishing/Translation/TranslationTable.h"
#include "Publishing/Upload/UploadSettings.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/UiServices.h"
#include "Translation/TranslationGridCtrl.h"
#include "Translation/TranslationGridModel.h"

// Every notification a subject sends, one line each ("add", "remove 1", "current").
class NotificationLog : public CObserver {
public:
    void Update(NotificationRecord* record) override
    {
        if (dynamic_cast<TRANSLATION_TABLE*>(record->sender) != nullptr) {
            if (auto* removed = dynamic_cast<TranslationLanguageRemovedRecord*>(record)) {
                lines.push_back("remove " + std::to_string(removed->languageIndex));
            } else {
                lines.push_back("add");
            }
            return;
        }
        lines.push_back("data " + std::to_string(record->code));
    }
    std::vector<std::string> lines;
};

class TranslationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        site.table.languages = {"de", "fr", "es"};
        site.table.items["Hello"] = {{"Hallo", "Bonjour", "Hola"}, 1, 0};
        site.table.items["Old"] = {{"Alt", "", ""}, 0, 0};
        site.table.items["Skip"] = {{}, 1, 1};
        site.table.items["Two\r\nlines\nhere"] = {{"Zwei"}, 1, 0};
        site.table.items["apple"] = {{"Apfel", "Pomme", "Manzana"}, 1, 0};
        SetDefaultTranslationFilters(site.filters);
        for (int i = 0; i < 4; ++i) {
            AddDefaultUploadSettings(uploads);
        }
        ASSERT_EQ(AttachTranslationTableObserver(site.table, &uploads), 1);
        ASSERT_EQ(AttachTranslationDataObserver(site, &uploads), 1);
        ASSERT_EQ(AttachTranslationTableObserver(site.table, &log), 1);
        SetMessageBoxHook([this](const std::string& text, unsigned, unsigned) {
            messages.push_back(text);
            if (answers.empty()) {
                return IDOK;
            }
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }

    void TearDown() override { SetMessageBoxHook({}); }

    TRANSLATION_DATA site;
    UPLOAD_SETTINGS_SET uploads;
    NotificationLog log;
    std::vector<std::string> messages;
    std::deque<int> answers;
};

// The grid row (1-based) that shows an original text; 0 when none does.
inline int RowOf(const CTranslationGridCtrl& grid, const std::string& original)
{
    const auto& rows = grid.GetModel()->GetRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->first == original) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// The originals in the order the grid shows them, separated by "|".
inline std::string ShownOrder(const CTranslationGridCtrl& grid)
{
    std::string order;
    for (const auto* row : grid.GetModel()->GetRows()) {
        order += (order.empty() ? "" : "|") + row->first;
    }
    return order;
}

inline void ClickCell(CTranslationGridCtrl& grid, int row, int column)
{
    const QModelIndex index = grid.GetModel()->index(row - 1, column);
    grid.scrollTo(index);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
}

inline void ClickHeader(CTranslationGridCtrl& grid, int column)
{
    QHeaderView* header = grid.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
}

// Answers the next string picker with the string at `index`.
inline void WhenStringPickerShown(int index)
{
    WhenModalDialogShown<CStringListDialog>([index](CStringListDialog* picker) {
        picker->GetList()->setCurrentItem(picker->GetList()->topLevelItem(index));
        picker->GetOkButton()->click();
    });
}
