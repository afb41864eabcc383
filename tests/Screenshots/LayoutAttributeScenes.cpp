// The layout page with a text element of a small page selected and its attributes on the
// "All" tab; its text in the "Element Text" pane below the element tree.
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QTabBar>
#include <QWidget>

#include "Layout/Panes/LayoutPropertyCtrl.h"
#include "Layout/Panes/LayoutTagPropertiesCtrl.h"
#include "Layout/Panes/LayoutTagsTreeCtrl2.h"
#include "Layout/Page/LayoutView.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"

namespace {

const char* const kProject =
    "<kx:content id=\"content\"/><kx:layout>"
    "<kx:page id=\"index\" output=\"index.htm\"><kx:body>"
    "<img id=\"logo\" src=\"images/logo.png\" alt=\"Village logo\"/>"
    "<kx:text id=\"welcome\" class=\"intro\" text-type=\"html\" show-when=\"\" "
    "style-color=\"#336699\" style-font-family=\"Georgia, serif\" style-font-size=\"14px\" "
    "onclick=\"\" disable-escaping=\"\"><![CDATA[Welcome to our village website. Find the "
    "opening hours of the town hall, the market days and the walks around the lake "
    "below.]]></kx:text>"
    "<a id=\"more\" href=\"about.htm\"><kx:text><![CDATA[About us]]></kx:text></a>"
    "</kx:body></kx:page><kx:page id=\"about\" output=\"about.htm\"><kx:body/></kx:page>"
    "</kx:layout>";

class LayoutAttributesScene : public QWidget {
public:
    LayoutAttributesScene()
    {
        m_page->Create(CLayoutView::kTemplateId, this);
        m_page->setGeometry(0, 0, 900, 520);
        m_page->show();
        XmlCreateDocument(m_document);
        m_document.LoadXml("<kx:website " + std::string(kProgramNamespaceDeclarations) + ">" +
                           kProject + "</kx:website>");
        m_page->SetDocument(m_document);
        CVeskElement* layout = m_page->GetDocument().Get();
        m_page->GetPagesSelection()->Select(layout->FindElementByProperty("id", "index"), true,
                                            true);
        // The tree has the focus, as after the user's click on the element.
        // (it keeps it when the window is shown).
        m_page->GetElementTree()->setFocus(Qt::MouseFocusReason);
        QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(m_page->GetElementTree(), &focus);
        m_page->GetElementsSelection()->Select(layout->FindElementByProperty("id", "welcome"),
                                               true, true);
        CLayoutTagPropertiesCtrl* attributes = m_page->GetAttributesPane();
        attributes->GetTabs()->setCurrentIndex(3);
        // The user widened the name column to read the longer names.
        attributes->GetPropertyList()->header()->resizeSection(0, 130);
    }

private:
    CXmlNode m_document;
    CLayoutView* m_page = new CLayoutView(this);
};

const bool registered = RegisterScreenshotScene(
    {"layout-page-attributes-all", {900, 520}, [] { return std::make_unique<LayoutAttributesScene>(); }});

}  // namespace
