/*
 * Runs the file name model of the preview against real temporary folders. List makes the files on
 * disk and has the folder read, the listing goes into the model through Show, and Rows reads the
 * names back in row order. The first test fixes the sort order and the lookup by name; the second
 * checks that a later Show changes rows in place, so persistent indexes survive.
 */
#include <QAbstractItemModelTester>
#include <QFile>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "App/Preview/PreviewFileNames.h"
#include "Support/TestFiles.h"

namespace {

std::vector<std::string> Rows(const CPreviewFileNames& model)
{
    std::vector<std::string> names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.push_back(model.index(row).data().toString().toStdString());
    return names;
}

// A folder holding the files, made on disk, listed.
CPreviewFileNames::Listing List(const ScopedTempDir& folder, const std::vector<std::string>& files)
{
    for (const std::string& name : files)
        WriteFileBytes(folder / name, "x");
    return CPreviewFileNames::ListFolder(QString::fromStdString(folder.Path()));
}

// The files only (no folder, no hidden file), in the order a person counts.
TEST(PreviewFileNamesTest, ListsFilesOnlyInTheOrderAPersonCounts)
{
    ScopedTempDir folder;
    // Writing into item5 makes a subfolder, whose name must not turn up among the rows.
    WriteFileBytes(folder / "item5/page.htm", "x");
    // Digit runs compare as numbers, so item2 comes before item10 and x2y10 before x10y2. On equal
    // numbers the one with more leading zeros goes first, as item007 before item7. Letters sort
    // without regard to case. The number of 24 digits is beyond 64 bits, so converting it to such
    // an integer would not do for comparing.
    const std::vector<std::string> order = {
        "a-1.htm", "a1.htm", "a_1.htm", "B.htm", "data.bin", "index.htm", "Item1.htm",
        "item2.htm", "item007.htm", "item7.htm", "item8.htm", "item10.htm", "item10a.htm",
        "item10b.htm", "item99.htm", "item123456789012345678901234.htm", "x2y3.htm",
        "x2y10.htm", "x10y2.htm"};
    std::vector<std::string> shuffled(order.rbegin(), order.rend());
    shuffled.push_back(".hidden");
    const CPreviewFileNames::Listing listing = List(folder, shuffled);
    CPreviewFileNames model;
    model.Show(listing);
    EXPECT_EQ(Rows(model), order);
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_EQ(model.RowOf(QString::fromStdString(order[row])), row) << order[row];
    // ITEM2.htm is not found because the lookup, unlike the order, respects case.
    for (const char* name : {"item5", ".hidden", "item3.htm", "", "ITEM2.htm"})
        EXPECT_EQ(model.RowOf(QString::fromUtf8(name)), -1) << name;
}

// A new listing of the folder changes only the rows whose files came or went: the current
// file keeps its row's identity, and the view is never reset.
TEST(PreviewFileNamesTest, ANewListingMovesOnlyTheRowsThatChanged)
{
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"first listing", {}, {"item1.htm", "item2.htm", "item10.htm"}},
        {"added around", {"item5.htm"}, {"item1.htm", "item5.htm", "item9.htm", "item10.htm"}},
        {"removed around", {"item1.htm", "item5.htm", "item9.htm"}, {"item5.htm"}},
        {"interleaved", {"a1", "a3", "a5", "a7", "a9"}, {"a2", "a3", "a4", "a5", "a8", "a10"}},
        {"all gone", {"a1", "a2"}, {}},
        {"unchanged", {"a1", "a2"}, {"a1", "a2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTempDir folder;
        CPreviewFileNames model;
        // Watches the model's signals and aborts on an inconsistent row change. It is declared
        // after the model, so it is destroyed first.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.Show(List(folder, c.before));
        ASSERT_EQ(Rows(model), c.before);
        // A file that stays, followed through the change.
        QPersistentModelIndex kept;
        std::string keptName;
        // Ends with the last name found in both lists. In the interleaved case that is a5, which
        // has to move from row 2 to row 3.
        for (const std::string& name : c.before) {
            if (std::find(c.after.begin(), c.after.end(), name) != c.after.end()) {
                kept = model.index(model.RowOf(QString::fromStdString(name)));
                keptName = name;
            }
        }
        // Set up after the first Show, so just the second listing is counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // List adds files and removes none, so the old ones are deleted here; otherwise names
        // missing from after would still be listed.
        for (const std::string& name : c.before)
            QFile::remove(QString::fromStdString(folder / name));
        model.Show(List(folder, c.after));
        EXPECT_EQ(Rows(model), c.after);
        EXPECT_EQ(resets.count(), 0);
        if (!keptName.empty()) {
            ASSERT_TRUE(kept.isValid());
            EXPECT_EQ(kept.data().toString().toStdString(), keptName);
        }
    }
}

} // namespace
