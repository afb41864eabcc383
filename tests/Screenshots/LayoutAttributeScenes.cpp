// The layout page's "Element Attributes" pane on its "All" tab beside the "Element Text" pane,
// with a text element of a small page selected.
#include <QHeaderView>
#include <QTabBar>
#include <QWidget>

#include "Layout/LayoutPropertyCtrl.h"
#include "Layout/LayoutTagPropertiesCtrl.h"
#include "Layout/LayoutTagTextCtrl.h"
#include "Layout/LayoutTextEditorCtrl.h"
#include "Layout/LayoutView.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/FocusTarget.h"
#include "Shared/LayoutActiveProperties.h"
#include "Shared/VeskDoc.h"
#include "Shared/VeskElement.h"
#include "Shared/VeskSelectionRecords.h"
#include "Shared/Xml.h"

namespace {

class TreeStandIn : public CSubject, public CFocusTarget {
public:
    void TakeKeyboardFocus() override {}
};

class LayoutAttributesScene : public QWidget {
public:
    LayoutAttributesScene()
    {
        m_page->Create(CLayoutView::kTemplateId, this);
        m_page->hide();
        XmlCreateDocument(m_document);
        m_document.LoadXml(
            "<kx:website " + std::string(kProgramNamespaceDeclarations) +
            "><kx:content id=\"content\"/><kx:layout><kx:page id=\"index\" output=\"index.htm\">"
            "<kx:body><kx:text id=\"welcome\" class=\"intro\" text-type=\"html\" show-when=\"\" "
            "style-color=\"#336699\" style-font-family=\"Georgia, serif\" style-font-size=\"14px\" "
            "onclick=\"\" disable-escaping=\"\"><![CDATA[Welcome to our village website. Find the "
            "opening hours of the town hall, the market days and the walks around the lake "
            "below.]]></kx:text></kx:body></kx:page></kx:layout></kx:website>");
        m_page->SetDocument(m_document);
        CVeskSelectionInfo& info = m_page->GetSelectionInfo();
        info.AddSelection(&m_tree, m_page->GetElementsSelection(), m_page->GetPagesSelection());
        info.GetFocus().AddSource(&m_tree, CLayoutView::kFocusGroup);
        m_attributes->Create(this, QRect(320, 0, 320, 300), 1025);
        m_text->Create(this, QRect(0, 0, 320, 300), 108);
        m_attributes->GetPropertyList()->SetActiveProperties(&m_page->GetActiveProperties());
        m_text->GetEditor()->ObserveProperties(&m_page->GetActiveProperties());
        m_attributes->GetTabs()->setCurrentIndex(3);
        // The user widened the name column to read the longer names.
        m_attributes->GetPropertyList()->header()->resizeSection(0, 140);
        CVeskElementPtr page = m_page->GetDocument()->FindElementByProperty("id", "index");
        m_page->GetPagesSelection()->SetElements({page});
        m_page->GetElementsSelection()->SetElements(
            {m_page->GetDocument()->FindElementByProperty("id", "welcome")});
        ElementIdRecord focused(kSourceFocusGained, -1);
        m_tree.Notify(&focused);
    }

    // The panes go before the page's sets they observe.
    ~LayoutAttributesScene() override
    {
        delete m_attributes;
        delete m_text;
    }

private:
    CXmlNode m_document;
    TreeStandIn m_tree;
    CLayoutView* m_page = new CLayoutView(this);
    CLayoutTagPropertiesCtrl* m_attributes = new CLayoutTagPropertiesCtrl;
    CLayoutTagTextCtrl* m_text = new CLayoutTagTextCtrl;
};

const bool registered = RegisterScreenshotScene(
    {"layout-page-attributes-all", {640, 300}, [] { return std::make_unique<LayoutAttributesScene>(); }});

}  // namespace
