// The content page as the user sees it: a small project open, one element selected with its
// attributes, text and children shown.
#include <QApplication>
#include <QFocusEvent>
#include <QWidget>
#include <string>

#include "Content/Page/ContentPage.h"
#include "Content/Page/ContentTagsCtrl.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"

namespace {

// Shows the content page with a project loaded and one element selected. The scene's constructor
// does all the work in a fixed order: create and show the page, load this text as its document,
// expand the tree, give it the focus, then select "news" by its id. That element has attributes,
// text and three child items, so each pane has something to show.
const std::string kProject =
    std::string("<kx:website ") + kProgramNamespaceDeclarations + "><kx:content id=\"content\">"
    "<home id=\"home\" title=\"Welcome\">A small bakery in the old town.</home>"
    "<news id=\"news\" title=\"Latest news\" lang=\"en\">Our news, newest first."
    "<item id=\"item1\" date=\"2024-05-01\">Spring opening hours</item>"
    "<item id=\"item2\" date=\"2024-06-12\">Summer market on the square</item>"
    "<item id=\"item3\" date=\"2024-09-30\">New guided walks</item></news>"
    "<about id=\"about\">Who we are<staff id=\"staff\">Anna and Tom</staff></about>"
    "</kx:content><kx:layout/></kx:website>";

class ContentPageScene : public QWidget {
public:
    ContentPageScene()
    {
        m_page->Create(CContentPage::kTemplateId, this);
        m_page->setGeometry(0, 0, 900, 520);
        m_page->show();
        CXmlNode document;
        XmlCreateDocument(document);
        document.LoadXml(kProject);
        m_document = document;
        m_page->SetDocument(m_document);
        CContentTagsTreeCtrl* tree = m_page->GetTagsPane()->GetTree();
        tree->ExpandAllItems(nullptr, CTreeCtrlEx::kExpand);
        // The tree has the focus, as after the user's click on the element.
        QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
        // sendEvent delivers the event before it returns, so the tree has handled the focus by the
        // time the selection below is made.
        QApplication::sendEvent(tree, &focus);
        m_page->GetTreeSelection()->Select(
            m_page->GetDocument()->FindElementByProperty("id", "news"), true, true);
    }

private:
    CXmlNode m_document;
    // Created before the constructor's body runs, with the scene as its parent, so Qt deletes the
    // page along with the scene.
    CContentPage* m_page = new CContentPage(this);
};

const bool registeredPage = RegisterScreenshotScene(
    {"content-page", {900, 520}, [] { return std::make_unique<ContentPageScene>(); }});

}  // namespace
