// Speed of the database import: a query returning 100,000 rows of four columns from a SQLite
// data source, read through ODBC into a one-element row template with four placeholders; and
// the refresh command that puts such a result into a content tree, then its undo and redo,
// alone and with the content page's element tree showing the content (offscreen).
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QWidget>
#include <benchmark/benchmark.h>

#include "Content/Commands/RefreshContentDatabaseCmd.h"
#include "Content/Page/ContentPage.h"
#include "DbImport/DatabaseImport.h"
#include "Shared/Model/ContentDocument.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"

namespace {

constexpr int kRows = 100000;

const char* const kRowTemplate =
    "<kx:query source=\"KestruneBench\" sql-query=\"select id, name, price, note from rows\" "
    "table-type=\"ODBC\"><row id=\"r$[id]\" price=\"$[price]\">$[name]: $[note]</row></kx:query>";

// A SQLite database of kRows rows behind the data source "KestruneBench", made once before
// the first ODBC call.
void PrepareDataSource()
{
    static const bool prepared = [] {
        char pattern[] = "/tmp/kestrune-bench-XXXXXX";
        const std::string folder = mkdtemp(pattern);
        const std::string database = folder + "/rows.sqlite";
        sqlite3* db = nullptr;
        sqlite3_open(database.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE rows (id INTEGER, name TEXT, price REAL, note TEXT);"
                         "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO rows VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < kRows; ++i) {
            const std::string name = "Item number " + std::to_string(i);
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 3, i * 0.25);
            sqlite3_bind_text(insert, 4, "a note of some length, as a description", -1, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        std::ofstream(folder + "/odbc.ini")
            << "[KestruneBench]\nDriver=SQLite3\nDatabase=" << database << "\nNoCreat=1\n";
        setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
        return true;
    }();
    (void)prepared;
}

void BM_ImportDatabaseQuery(benchmark::State& state)
{
    PrepareDataSource();
    for (auto _ : state) {
        const CXmlNode templateCopy = XmlParseElement(
            kProgramNamespaceDeclarations,
            std::string("<kx:result-template>") + kRowTemplate + "</kx:result-template>");
        const CXmlNode result = XmlParseElement(kProgramNamespaceDeclarations, "<kx:result/>");
        if (!ImportDatabaseQuery(templateCopy, "", result)) {
            state.SkipWithError(GetErrorText().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ImportDatabaseQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

// The refresh of one kx:database (the import, the id table of the whole result, wrapping it
// in the element model inside one update bracket), then its undo and redo.
void BM_RefreshContentDatabase(benchmark::State& state)
{
    PrepareDataSource();
    for (auto _ : state) {
        state.PauseTiming();
        CVeskElementPtr content(new CContentDocument());
        static_cast<CContentDocument*>(content.Get())
            ->AttachRootNode(XmlParseElement(
                kProgramNamespaceDeclarations,
                std::string("<kx:content><kx:database id=\"db\"><kx:result-template id=\"t\">") +
                    kRowTemplate + "</kx:result-template><kx:result id=\"r\"/></kx:database>"
                                   "</kx:content>"));
        CRefreshContentDatabaseCmd command("", content->FindElementByProperty("id", "db"), content);
        state.ResumeTiming();
        command.Execute();
        command.Undo();
        command.Redo();
    }
}
BENCHMARK(BM_RefreshContentDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same refresh with the page's tree following every element that comes and goes, the
// page shown and drawn after each step.
void BM_RefreshContentDatabaseInPage(benchmark::State& state)
{
    PrepareDataSource();
    QWidget window;
    auto* page = new CContentPage(&window);
    page->Create(CContentPage::kTemplateId, &window);
    window.resize(900, 600);
    page->setGeometry(0, 0, 900, 600);
    window.show();
    for (auto _ : state) {
        state.PauseTiming();
        CXmlNode project;
        XmlCreateDocument(project);
        project.LoadXml(std::string("<kx:website ") + kProgramNamespaceDeclarations +
                        "><kx:content id=\"content\"><kx:database id=\"db\">"
                        "<kx:result-template id=\"t\">" + kRowTemplate +
                        "</kx:result-template><kx:result id=\"r\"/></kx:database>"
                        "</kx:content><kx:layout/></kx:website>");
        page->SetDocument(project);
        const CVeskElementPtr content = page->GetDocument();
        CRefreshContentDatabaseCmd command("", content->FindElementByProperty("id", "db"),
                                           content);
        state.ResumeTiming();
        command.Execute();
        benchmark::DoNotOptimize(window.grab());
        command.Undo();
        benchmark::DoNotOptimize(window.grab());
        command.Redo();
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_RefreshContentDatabaseInPage)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
