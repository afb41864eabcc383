// Scenes of the content page's attribute, text and children panes over a small content, and
// of the "New Attribute" dialog.
#include <QLineEdit>
#include <QWidget>

#include "Content/Page/AddPropertyDialog.h"
#include "Content/Commands/ContentCommandTestSupport.h"
#include "Content/Page/ContentPage.h"
#include "Content/Page/ContentPropertyCtrl.h"
#include "Content/Page/ContentTagChildrenCtrl.h"
#include "Content/Page/ContentTagEditorCtrl.h"
#include "Content/Page/ContentTagPropertiesCtrl.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/Selection/ContentActiveProperties.h"
#include "Shared/Selection/VeskActiveChildren.h"

namespace {

// The three panes as the page arranges them on its right and lower left, with the "news"
// element selected: its attributes, its text and its three items.
class ContentPanesScene : public QWidget {
public:
    ContentPanesScene()
    {
        m_properties.SetSelectionInfo(&m_content.info);
        m_children.Attach(&m_content.info, m_content.content);
        m_page->hide();
        m_attributes->Create(this, QRect(0, 0, 320, 180), 1025);
        m_text->Create(this, QRect(0, 180, 320, 180), 144);
        m_childPane->Create(this, QRect(320, 0, 320, 360), 113);
        m_attributes->GetPropertyList()->SetActiveProperties(&m_properties);
        m_text->Bind(&m_properties, &m_pageStandIn);
        m_childPane->Bind(&m_children, m_content.tree);
        m_content.Select("news");
    }

    // The panes go before the sets they observe.
    ~ContentPanesScene() override
    {
        delete m_attributes;
        delete m_text;
        delete m_childPane;
    }

private:
    ContentFixture m_content{
        "<news id=\"news\" title=\"Latest news\" Layout=\"wide\" lang=\"en\">Our news, newest "
        "first. Each item holds a date and a short text.<item id=\"item1\" date=\"2024-05-01\">"
        "Spring opening hours</item><item id=\"item2\" date=\"2024-06-12\">Summer market on the "
        "square</item><item id=\"item3\" date=\"2024-09-30\">New guided walks</item></news>"};
    CContentActiveProperties m_properties;
    CVeskActiveChildren m_children{kContentFocusGroup};
    CSubject m_pageStandIn;
    CContentPage* m_page = new CContentPage(this);
    CContentTagPropertiesCtrl* m_attributes = new CContentTagPropertiesCtrl(m_page);
    CContentTagEditorCtrl* m_text = new CContentTagEditorCtrl;
    CContentTagChildrenCtrl* m_childPane = new CContentTagChildrenCtrl;
};

const bool registeredPanes = RegisterScreenshotScene(
    {"content-panes", {640, 360}, [] { return std::make_unique<ContentPanesScene>(); }});

const bool registeredAdd = RegisterScreenshotScene({"content-new-attribute-dialog", {360, 130}, [] {
    auto dialog = std::make_unique<CAddPropertyDialog>();
    dialog->GetNameField()->setText(QStringLiteral("lang"));
    dialog->GetValueField()->setText(QStringLiteral("en"));
    return dialog;
}});

}  // namespace
