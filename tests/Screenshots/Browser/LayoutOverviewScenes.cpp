// The layout page's "Overview" tab over a page of two tables of cells, one cell selected by a
// click: the overview has the focus, so the highlight is blue and the attributes are the cell's.
#include <QApplication>
#include <QTabBar>
#include <QWebEngineView>

#include "Layout/Page/LayoutEditorCtrl.h"
#include "Layout/Page/LayoutPageEditorCtrl.h"
#include "Layout/Page/LayoutView.h"
#include "Screenshots/Browser/BrowserPainted.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

namespace {

const char* const kShopLayout = R"layout(
<kx:layout><kx:page id="home"><kx:body>
<table id="frame"><tr><td id="banner" colspan="2" height="60">Banner</td></tr>
<tr><td id="menu" width="25%"><kx:text id="links"/></td>
<td id="main"><table id="news"><tr><td id="first">News</td><td id="second">More</td></tr>
<tr><td id="third" colspan="2"><kx:text id="story"/></td></tr></table></td></tr>
<tr><td id="footer" colspan="2" height="30">Footer</td></tr></table>
</kx:body></kx:page></kx:layout>)layout";

std::unique_ptr<QWidget> OverviewOfShop()
{
    static ScopedTempDir folder;
    const std::string path = folder / "shop.ksp";
    WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<kx:website " +
                             std::string(kProgramNamespaceDeclarations) +
                             "><kx:content id=\"content\"/>" + kShopLayout + "</kx:website>\n");
    auto window = std::make_unique<QWidget>();
    auto* page = new CLayoutView(window.get());
    if (!page->Create(CLayoutView::kTemplateId, window.get()))
        return window;
    page->setGeometry(0, 0, 1000, 560);
    page->show();
    page->SetDocument(LoadProject(path));
    const CVeskElementPtr layout = page->GetDocument();
    page->GetPagesSelection()->Select(layout->FindElementByProperty("id", "home"), true, true);
    page->GetElementsSelection()->Select(layout->FindElementByProperty("id", "menu"), true, true);
    page->GetPageEditorPane()->GetTabBar()->setCurrentIndex(CLayoutPageEditorCtrl::kOverviewTab);
    return window;
}

// The highlight comes once the page has reported its load and the overview has the focus:
// wait for its blue.
bool OverviewHighlighted(QWidget& widget)
{
    if (!BrowserPainted(widget))
        return false;
    // The user's click gives the window and the overview the focus.
    if (!widget.isActiveWindow()) {
        widget.activateWindow();
        return false;
    }
    auto* overview = widget.findChild<CLayoutEditorCtrl*>();
    if (!overview->isAncestorOf(QApplication::focusWidget())) {
        overview->setFocus(Qt::MouseFocusReason);
        return false;
    }
    // The view's part of the window's own picture, as it is taken.
    auto* view = widget.findChild<QWebEngineView*>();
    const QRect area(view->mapTo(&widget, QPoint(0, 0)), view->size());
    const QImage image = widget.grab(area).toImage();
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixel(x, y) == qRgb(0, 0, 255))
                return true;
    return false;
}

const bool registered =
    RegisterScreenshotScene({"layout-page-overview", {1000, 560}, OverviewOfShop, OverviewHighlighted});

} // namespace
