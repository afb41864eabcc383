// Scenes of the replacer dialogs and the resource dialog, with fixture values.
#include <QWidget>

#include "App/Settings/ReplacerDialog.h"
#include "App/Settings/ReplacerPropertiesDialog.h"
#include "App/Upload/ResourcePropertiesDialog.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Screenshots/ScreenshotScene.h"

namespace {

// The dialogs edit these in place; they outlive every scene.
ReplaceRules& FixtureRules()
{
    // The second rule, index 1, is the one the properties scene opens, so a rule put in front of
    // it changes that picture.
    static ReplaceRules rules = {{"(c)", "&copy;", true, ""},
                                 {"%year%", "", false, "copyright-year"},
                                 {"--", "&ndash;", true, ""}};
    return rules;
}

SiteResourceList& FixtureResources()
{
    // Built on the first call by the lambda run in place. Every scene gets a reference to this one
    // list, so a change made in one dialog would be seen by the next.
    static SiteResourceList list = [] {
        SiteResourceList made;
        made.Add({"logo", "images/logo.png", "images/logo.png", 1, 0});
        made.Add({"banner", "/home/user/site/images/banner.jpg", "images/banner.jpg", 1, 0});
        made.Add({"robots", "robots.txt", "robots.txt", 0, 0});
        return made;
    }();
    return list;
}

// The bools only give the calls a place at namespace scope: each initialiser adds its scene to the
// shared list during static initialisation, in the order written here.
const bool registered[] = {
    RegisterScreenshotScene({"replacer-dialog", {540, 300},
                             [] {
                                 return std::make_unique<CReplacerDialog>(&FixtureRules(),
                                                                          CVeskElementPtr());
                             }}),
    RegisterScreenshotScene({"replacer-properties-dialog", {420, 230},
                             [] {
                                 return std::make_unique<CReplacerPropertiesDialog>(
                                     &FixtureRules()[1], CVeskElementPtr());
                             }}),
    RegisterScreenshotScene({"resource-properties-dialog", {440, 300},
                             [] {
                                 // A copy of the first entry. It is static because the dialog gets
                                 // its address and is still in use after the lambda has returned.
                                 // The 0 passed below is the entry's position in the list.
                                 static SiteResource record = FixtureResources().GetAt(0);
                                 return std::make_unique<CResourcePropertiesDialog>(
                                     &record, FixtureResources(), 0);
                             }}),
    // A new resource whose target is left empty: the field shows the name it will take.
    RegisterScreenshotScene({"resource-properties-dialog-new", {440, 300},
                             [] {
                                 static SiteResource record{"photo",
                                                            "/home/user/site/summer-fair.jpg",
                                                            "", 1, 0};
                                 // This record was never added to the list, so -1 stands where the
                                 // scene above passes a position.
                                 return std::make_unique<CResourcePropertiesDialog>(
                                     &record, FixtureResources(), -1);
                             }}),
};

}  // namespace
