// Scenes of the layout value dialogs (image source, link, element text, iterator source) and
// the layout find dialog, on a small site whose image stands in a grid.
#include <QCheckBox>
#include <QLineEdit>

#include "Layout/Dialogs/FindLayoutElementDialog.h"
#include "Layout/Dialogs/ImageSourceDialog.h"
#include "Layout/Dialogs/IterTagSourceDialog.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/LayoutModel/VeskLayoutElementFinder.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Xml/Xml.h"

namespace {

// Lives as long as the program, as the dialogs keep pointers into it.
struct Site {
    // Parses the site and then fills the members from it in dependency order: the root first, then
    // the two main branches, then the pages, whose ids are collected last.
    Site()
    {
        CXmlNode document;
        XmlCreateDocument(document);
        document.LoadXml(std::string("<kx:website xmlns:kx=\"") + kProgramNamespaceUri +
                         "\"><kx:content><news><item id='first'><title>Opening</title>"
                         "<photo>shop.jpg</photo></item></news></kx:content><kx:layout>"
                         "<kx:page id='index'><kx:body><kx:grid src='=//item'>"
                         "<img id='photo'/></kx:grid></kx:body></kx:page>"
                         "<kx:page id='contact'/></kx:layout></kx:website>");
        root = CVeskElementPtr(new CVeskElement(document.GetDocumentElement()));
        // Both searches add to the same vector, so the order of the calls decides the indexes:
        // content at 0, layout at 1. This holds because the sample has exactly one element of each
        // name. at() throws if one is not found.
        std::vector<CVeskElementPtr> found;
        root->FindElementsByName("kx:content", &found);
        root->FindElementsByName("kx:layout", &found);
        content = found.at(0);
        layout = found.at(1);
        // The image stands in a grid that runs over "//item", so relative expressions such as
        // "photo/text()" are meant for an item; in the sample that one leads to "shop.jpg".
        image = root->FindElementByProperty("id", "photo");
        pages.push_back(layout->FindElementByProperty("id", "index"));
        pages.push_back(layout->FindElementByProperty("id", "contact"));
        // These are the model's integer ids, not the "id" attributes, which hold text such as
        // "index". They follow the order of the pages vector.
        for (const CVeskElementPtr& page : pages)
            pageIds.push_back(page->GetId());
        SiteResource logo;
        logo.id = "logo";
        // Source and target get the same file name.
        logo.source = logo.target = "logo.png";
        resources.Add(logo);
    }

    CVeskElementPtr root;
    CVeskElementPtr content;
    CVeskElementPtr layout;
    CVeskElementPtr image;
    std::vector<CVeskElementPtr> pages;
    std::vector<int> pageIds;
    SiteResourceList resources;
    CVeskLayoutElementFinder finder;
    CSharedPointer<CVeskSelection> pageSelection{new CVeskSelection()};
    CSharedPointer<CVeskSelection> elementSelection{new CVeskSelection()};
    // The iterator dialog receives the address of this string, so it has to live as long as the
    // fixture and not just as long as the maker's call.
    std::string iteratorSource = "kx:element ('news')/item";
};

// Built on the first call and shared by all five scenes. Whatever a scene changes in it, such as
// the page selection, is still there for the scenes made after it.
Site& FixtureSite()
{
    static Site site;
    return site;
}

// One dialog class serves three scenes. The template id picks the variant, while the elements and
// the resource list stay the same for each.
std::unique_ptr<QWidget> MakeValueDialog(unsigned templateId, const std::string& value)
{
    Site& site = FixtureSite();
    return std::make_unique<CImageSourceDialog>(nullptr, site.content, site.layout, site.image,
                                                &site.resources, value, templateId);
}

// The lambda exists to run five registrations from one initialiser. Only the result of the last is
// kept.
const bool registered = [] {
    RegisterScreenshotScene({"image-source-dialog", {520, 200}, [] {
                                 return MakeValueDialog(CImageSourceDialog::kImageSourceTemplateId,
                                                        "=photo/text()");
                             }});
    // 'contact' is the id of the sample's second page, so the link names a page that exists.
    RegisterScreenshotScene({"link-dialog", {520, 230}, [] {
                                 return MakeValueDialog(CImageSourceDialog::kLinkTemplateId,
                                                        "=kx:getUrl('contact')");
                             }});
    // Relative to an item as well: the sample's only item has the title "Opening".
    RegisterScreenshotScene({"element-text-wizard", {520, 320}, [] {
                                 return MakeValueDialog(CImageSourceDialog::kElementTextTemplateId,
                                                        "=title/text()");
                             }});
    RegisterScreenshotScene({"iterator-source-dialog", {520, 180}, [] {
                                 Site& site = FixtureSite();
                                 return std::make_unique<CIterTagSourceDialog>(
                                     site.content, site.image, true, &site.iteratorSource,
                                     nullptr);
                             }});
    return RegisterScreenshotScene({"layout-find-dialog", {440, 160}, [] {
                                        Site& site = FixtureSite();
                                        // The index page is selected before the dialog is built,
                                        // so the selection is already filled when the constructor
                                        // receives it.
                                        site.pageSelection->Select(site.pages[0], true, true);
                                        auto dialog = std::make_unique<CFindLayoutElementDialog>(
                                            nullptr, site.layout, &site.pageIds, false,
                                            &site.finder, site.pageSelection,
                                            site.elementSelection);
                                        // "photo" is written exactly as the image's id, so it
                                        // agrees with the match case box ticked below.
                                        dialog->GetTextEdit()->setText(QStringLiteral("photo"));
                                        dialog->GetMatchCaseBox()->setChecked(true);
                                        return dialog;
                                    }});
}();

} // namespace
