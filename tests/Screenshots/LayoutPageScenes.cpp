// The layout page as the user sees it: a small project open, a page and one of its elements
// selected, the element's attributes on the "Basic" tab and its text below the tree.
#include <QApplication>
#include <QFocusEvent>
#include <QWidget>
#include <string>

#include "Layout/Panes/LayoutTagsTreeCtrl2.h"
#include "Layout/Page/LayoutView.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"

namespace {

const std::string kProject =
    std::string("<kx:website ") + kProgramNamespaceDeclarations +
    "><kx:content id=\"content\"/><kx:layout>"
    "<kx:page id=\"index\" output=\"index.htm\" title=\"Home\"><kx:head><title>Home</title>"
    "</kx:head><kx:body><img id=\"logo\" src=\"images/logo.png\" alt=\"Bakery\"/>"
    "<kx:text id=\"welcome\" class=\"intro\"><![CDATA[Welcome to the bakery in the old town. "
    "Fresh bread every morning from seven.]]></kx:text>"
    "<kx:list id=\"news\" src=\"/kx:website/kx:content/news/item\">"
    "<kx:text><![CDATA[=title]]></kx:text></kx:list>"
    "<a id=\"contact-link\" href=\"contact.htm\"><kx:text><![CDATA[Contact us]]></kx:text></a>"
    "</kx:body></kx:page>"
    "<kx:page id=\"about\" output=\"about.htm\"><kx:body/></kx:page>"
    "<kx:page id=\"contact\" output=\"contact.htm\"><kx:body/></kx:page>"
    "<kx:page id=\"news\" output=\"news.htm\"><kx:body/></kx:page>"
    "</kx:layout><kx:stylesheet><![CDATA[body { margin: 0 }]]></kx:stylesheet></kx:website>";

class LayoutPageScene : public QWidget {
public:
    LayoutPageScene()
    {
        m_page->Create(CLayoutView::kTemplateId, this);
        m_page->setGeometry(0, 0, 1200, 560);
        m_page->show();
        XmlCreateDocument(m_document);
        m_document.LoadXml(kProject);
        m_page->SetDocument(m_document);
        CVeskElementPtr layout = m_page->GetDocument();
        m_page->GetPagesSelection()->Select(layout->FindElementByProperty("id", "index"), true,
                                            true);
        CLayoutTagsTreeCtrl2* tree = m_page->GetElementTree();
        tree->ExpandAllItems(nullptr, CTreeCtrlEx::kExpand);
        m_page->GetElementsSelection()->Select(layout->FindElementByProperty("id", "welcome"),
                                               true, true);
        // The tree has the focus, as after the user's click on the element.
        QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(tree, &focus);
        // It keeps it when the window is shown.
        tree->setFocus(Qt::MouseFocusReason);
    }

private:
    CXmlNode m_document;
    CLayoutView* m_page = new CLayoutView(this);
};

const bool registeredPage = RegisterScreenshotScene(
    {"layout-page", {1200, 560}, [] { return std::make_unique<LayoutPageScene>(); }});

}  // namespace
