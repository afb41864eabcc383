// Scenes of the layout page's source dialogs over a small club site's layout: one element,
// a whole page, the site style sheet and a page's head.
#include <string>

#include "Components/Editor/XmlEditorCtrl.h"
#include "Layout/Panes/LayoutEditHeadDialog.h"
#include "Layout/Panes/LayoutViewSourcePage.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"

namespace {

// Registers four scenes that each open a source dialog on one element of the same parsed site. A
// maker looks its element up in the tree shared through Site(), by id or by node name, and
// SourceScene builds the dialog and gives the element to its editor. The tree is parsed from this
// text on the first lookup and kept until the program ends.
const std::string kClubWebsite =
    "<kx:website " + std::string(kProgramNamespaceDeclarations) +
    ">"
    "<kx:layout>"
    "<kx:page id='index' output='index.htm' title='Harbour Sailing Club'>"
    "<kx:head><title>Harbour Sailing Club</title>"
    "<meta name='description' content='Sailing on the harbour since 1952'/>"
    "<link rel='stylesheet' href='site.css'/></kx:head>"
    "<kx:body bgcolor='#FFFFFF'>"
    "<div id='banner' style-background-color='#1F4E79'>"
    "<kx:text id='welcome' style-color='#FFFFFF' style-font-size='24px'>"
    "<![CDATA[Welcome aboard]]></kx:text></div>"
    "<kx:list id='latest' src='=//news/item'><kx:text id='headline'>"
    "<![CDATA[Latest news]]></kx:text></kx:list>"
    "<kx:image id='logo' src='graphics/logo.png' alt='Club burgee'/>"
    "</kx:body></kx:page>"
    "</kx:layout>"
    "<kx:stylesheet><![CDATA[body { margin: 0; font-family: Georgia, serif }\n"
    "h1 { color: #1F4E79 }\n.news { border-top: 1px solid #CCCCCC }\n]]></kx:stylesheet>"
    "</kx:website>";

CVeskElementPtr Website()
{
    CXmlNode xml;
    (void)XmlCreateDocument(xml);
    (void)xml.LoadXml(kClubWebsite);
    return CVeskElementPtr(new CVeskElement(xml.GetDocumentElement()));
}

// Searches depth first and returns the first match in document order, or an empty pointer. The
// root itself is not compared. For "kx:stylesheet" the whole kx:layout branch is walked without a
// match before its sibling is reached.
CVeskElementPtr FindNamed(const CVeskElementPtr& root, const char* name)
{
    std::vector<CVeskElementPtr> children;
    root->GetChildren(&children);
    for (const CVeskElementPtr& child : children) {
        // The name is compared with its prefix, so callers pass "kx:head" and not "head".
        if (child->GetXmlElement().GetNodeName() == name)
            return child;
        // An empty result only means that this branch has no match, so the loop goes on with the
        // next child.
        if (CVeskElementPtr found = FindNamed(child, name); found.Get() != nullptr)
            return found;
    }
    return CVeskElementPtr();
}

// Dialog needs a default constructor, QWidget as a base and a GetEditor() whose result accepts an
// element.
template <typename Dialog>
std::unique_ptr<QWidget> SourceScene(const CVeskElementPtr& element)
{
    auto dialog = std::make_unique<Dialog>();
    dialog->GetEditor()->SetElement(element);
    return dialog;
}

const CVeskElementPtr& Site()
{
    static const CVeskElementPtr site = Website();
    return site;
}

// The banner holds a nested text element, so the source has more than one level.
const bool elementSource = RegisterScreenshotScene(
    {"layout-element-source-dialog", {620, 400}, [] {
         return SourceScene<CLayoutViewSourcePage>(
             Site()->FindElementByProperty("id", "banner"));
     }});
const bool pageSource = RegisterScreenshotScene(
    {"layout-page-source-dialog", {620, 400}, [] {
         return SourceScene<CLayoutViewSourcePage>(Site()->FindElementByProperty("id", "index"));
     }});
// The style sheet and the head have no id in the sample, so these two scenes find them by node
// name.
const bool stylesheetSource = RegisterScreenshotScene(
    {"layout-stylesheet-dialog", {620, 400}, [] {
         return SourceScene<CLayoutViewSourcePage>(FindNamed(Site(), "kx:stylesheet"));
     }});
const bool headSource = RegisterScreenshotScene(
    {"layout-head-dialog", {620, 400}, [] {
         return SourceScene<CLayoutEditHeadDialog>(FindNamed(Site(), "kx:head"));
     }});

} // namespace
