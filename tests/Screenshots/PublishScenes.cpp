// Scenes of the replacer dialogs, the resource dialog and the publish page's panes, with
// fixture values.
#include <QWidget>

#include "App/ReplacerDialog.h"
#include "App/ReplacerPropertiesDialog.h"
#include "App/ResourcePropertiesDialog.h"
#include "App/ResourcesCtrl.h"
#include "App/UploadSettingsCtrl.h"
#include "Screenshots/ScreenshotScene.h"

namespace {

// The dialogs edit these in place; they outlive every scene.
ReplaceRules& FixtureRules()
{
    static ReplaceRules rules = {{"(c)", "&copy;", true, ""},
                                 {"%year%", "", false, "copyright-year"},
                                 {"--", "&ndash;", true, ""}};
    return rules;
}

SiteResourceList& FixtureResources()
{
    static SiteResourceList list = [] {
        SiteResourceList made;
        made.Add({"logo", "images/logo.png", "images/logo.png", 1, 0});
        made.Add({"banner", "/home/user/site/images/banner.jpg", "images/banner.jpg", 1, 0});
        made.Add({"robots", "robots.txt", "robots.txt", 0, 0});
        return made;
    }();
    return list;
}

std::unique_ptr<QWidget> MakeUploadPanes()
{
    auto scene = std::make_unique<QWidget>();
    auto* settings = new CUploadSettingsCtrl;
    settings->Create(scene.get(), QRect(0, 0, 420, 380), 1);
    UPLOAD_SETTINGS_SET set;
    UploadSettings entry;
    entry.type = kUploadTypeFtp;
    entry.path = "public_html";
    entry.host = "ftp.example.com";
    entry.user = "site";
    entry.password = "secret";
    entry.proxyEnabled = true;
    entry.proxyHost = "proxy.example.com";
    entry.proxyPort = 2121;
    set.versions = {entry};
    settings->SetSettings(set);
    auto* resources = new CResourcesCtrl;
    resources->Create(scene.get(), QRect(420, 0, 220, 380), 2, scene->font());
    resources->SetResources(FixtureResources());
    return scene;
}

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
                                 static SiteResource record = FixtureResources().GetAt(0);
                                 return std::make_unique<CResourcePropertiesDialog>(
                                     &record, FixtureResources(), 0);
                             }}),
    RegisterScreenshotScene({"upload-panes", {640, 380}, MakeUploadPanes}),
};

}  // namespace
