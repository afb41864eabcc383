// The content page after Requery All: a kx:database whose result was refreshed from the
// SQLite test data source, the result selected in the element tree.
#include <QTest>
#include <QTreeWidgetItem>
#include <QWidget>

#include "App/Pages/ProjectPathSeam.h"
#include "Content/Page/ContentPage.h"
#include "Content/Page/ContentTagsCtrl.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "DbImport/DbTestSupport.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"

namespace {

class DatabasePageScene : public QWidget {
public:
    DatabasePageScene()
    {
        TestDataSources::Get();
        m_page->Create(CContentPage::kTemplateId, this);
        m_page->setGeometry(0, 0, 900, 560);
        m_page->show();
        const std::string path = m_dir / "site.ksp";
        WriteFileBytes(
            path,
            WebsiteText("<kx:database id=\"islands\" refresh=\"always\"><kx:result-template "
                        "id=\"islands-t\"><kx:query id=\"islands-q\" source=\"KestruneTest\" "
                        "sql-query=\"select id, name, note from items order by id\" "
                        "table-type=\"ODBC\"><place id=\"place\" number=\"$[id]\" note=\"$[note]\">"
                        "$[name]</place></kx:query></kx:result-template><kx:result "
                        "id=\"islands-r\"/></kx:database>",
                        ""));
        SetProjectPathProvider([path] { return path; });
        m_page->SetDocument(LoadProject(path));
        m_page->RequeryAllDatabases();
        SetProjectPathProvider({});
        m_page->GetTagsPane()->GetTree()->expandAll();
    }

    // Once shown: the first refreshed row is clicked in the tree, as a user selects it, and
    // the panes show it from the next check on.
    bool SelectFirstRow()
    {
        if (m_clicked)
            return true;
        m_clicked = true;
        CContentTagsTreeCtrl* tree = m_page->GetTagsPane()->GetTree();
        const CVeskElementPtr place = m_page->GetDocument()->FindElementByProperty("id", "place1");
        QTreeWidgetItem* item =
            place.Get() != nullptr ? tree->FindItemByData(static_cast<quint32>(place->GetId())) : nullptr;
        if (item != nullptr)
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->GetLabelRect(item).center());
        return false;
    }

private:
    ScopedTempDir m_dir;
    CContentPage* m_page = new CContentPage(this);
    bool m_clicked = false;
};

const bool registered = RegisterScreenshotScene(
    {"content-page-database", {900, 560}, [] { return std::make_unique<DatabasePageScene>(); },
     [](QWidget& scene) { return static_cast<DatabasePageScene&>(scene).SelectFirstRow(); }});

}  // namespace
