// Speed of the content page's attribute, text and children panes following the selection:
// selecting another element refills all three (an element with 5 attributes and 20 children,
// and one with 200 attributes). Offscreen, so it runs without a display.
#include <QApplication>
#include <QWidget>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Content/Commands/ContentCommon.h"
#include "Content/Page/ContentPropertyCtrl.h"
#include "Content/Page/ContentTagChildrenCtrl.h"
#include "Content/Page/ContentTagEditorCtrl.h"
#include "Shared/Selection/ContentActiveProperties.h"
#include "Shared/Model/ContentDocument.h"
#include "Shared/Selection/FocusTarget.h"
#include "Shared/Selection/VeskActiveChildren.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionInfo.h"
#include "Shared/Selection/VeskSelectionRecords.h"
#include "Shared/Xml/Xml.h"

namespace {

// Stands in for the element tree as the selection's source.
class TreeSource : public CSubject, public CFocusTarget {
public:
    // Does nothing, because no widget stands behind this source; the fixture reports the focus
    // itself with a notice.
    void TakeKeyboardFocus() override {}
};

// Builds two siblings for the benchmarks to select. "list" carries id and a1 to a4, which makes 5
// attributes, and holds item0 to item19. "wide" holds only text.
std::string Content()
{
    std::string body = "<list id=\"list\" a1=\"1\" a2=\"2\" a3=\"3\" a4=\"4\">The list";
    for (int i = 0; i < 20; ++i)
        body += "<item id=\"item" + std::to_string(i) + "\">Item text " + std::to_string(i) +
                "</item>";
    body += "</list><wide id=\"wide\"";
    // Together with id, attribute0 to attribute198 make 200 attributes.
    for (int i = 0; i < 199; ++i)
        body += " attribute" + std::to_string(i) + "=\"value " + std::to_string(i) + "\"";
    return body + ">Many attributes</wide>";
}

struct Panes {
    Panes()
    {
        static_cast<CContentDocument*>(content.Get())
            ->AttachRootNode(XmlParseElement(kProgramNamespaceDeclarations,
                                             "<kx:content>" + Content() + "</kx:content>"));
        tree->SetSource(content, &source);
        info.AddSelection(&source, tree, CSharedPointer<CVeskSelection>());
        // The source joins the focus before it sends its notice below; a notice sent earlier would
        // go out before the focus knew this source.
        info.GetFocus().AddSource(&source, kContentFocusGroup);
        ElementIdRecord focused(kSourceFocusGained, -1);
        source.Notify(&focused);
        properties.SetSelectionInfo(&info);
        children.Attach(&info, content);
        // The three rectangles tile the 600 by 500 window: 300 by 300 at the top left, 300 by 200
        // below it and 300 by 500 on the right. None hides another, so a grab of the window paints
        // them all.
        list->Create(&window, QRect(0, 0, 300, 300), 1025);
        text->Create(&window, QRect(0, 300, 300, 200), 144);
        childPane->Create(&window, QRect(300, 0, 300, 500), 113);
        list->SetActiveProperties(&properties);
        text->Bind(&properties, &page);
        childPane->Bind(&children, tree);
        window.resize(600, 500);
        window.show();
    }
    // The body runs before any member is destroyed, so the panes go while the window and the
    // objects they were bound to still exist.
    ~Panes()
    {
        delete list;
        delete text;
        delete childPane;
    }

    // Replaces the whole selection with the one element whose id matches, so id must be one that
    // Content() writes.
    void Select(const char* id) { tree->SetElements({content->FindElementByProperty("id", id)}); }

    CVeskElementPtr content{new CContentDocument()};
    CSharedPointer<CVeskSelection> tree{new CVeskSelection()};
    TreeSource source;
    CVeskSelectionInfo info;
    CContentActiveProperties properties;
    CVeskActiveChildren children{kContentFocusGroup};
    CSubject page;
    QWidget window;
    CContentPropertyCtrl* list = new CContentPropertyCtrl;
    CContentTagEditorCtrl* text = new CContentTagEditorCtrl;
    CContentTagChildrenCtrl* childPane = new CContentTagChildrenCtrl;
};

// Grabbing renders the window and its child widgets at once, without waiting for the event loop,
// so the painting falls inside the timed call.
void SelectAndPaint(Panes& panes, const char* id)
{
    panes.Select(id);
    // The rows are read when the panes paint.
    benchmark::DoNotOptimize(panes.window.grab());
}

void BM_SelectElementWithChildren(benchmark::State& state)
{
    Panes panes;
    for (auto _ : state) {
        state.PauseTiming();
        // Moving to item0 untimed makes each timed selection a real change; otherwise, from the
        // second pass on, "list" would already be selected.
        panes.Select("item0");
        state.ResumeTiming();
        SelectAndPaint(panes, "list");
    }
}
BENCHMARK(BM_SelectElementWithChildren)->Unit(benchmark::kMillisecond);

// "wide" has no child elements, so what sets this run apart from the one above is its long
// attribute list.
void BM_SelectElementWith200Attributes(benchmark::State& state)
{
    Panes panes;
    for (auto _ : state) {
        state.PauseTiming();
        panes.Select("item0");
        state.ResumeTiming();
        SelectAndPaint(panes, "wide");
    }
}
BENCHMARK(BM_SelectElementWith200Attributes)->Unit(benchmark::kMillisecond);

}  // namespace
