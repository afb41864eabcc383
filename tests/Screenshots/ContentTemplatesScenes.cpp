// Scenes of the content templates window on either tab, and of the new-template dialog. The
// public templates are the program folder's own.
#include <QTabWidget>

#include "Content/Page/ContentAddTemplateTagDlg.h"
#include "Content/Page/ContentObjectsCtrl.h"
#include "Content/Templates/NewContentTemplateDialog.h"
#include "Screenshots/ScreenshotScene.h"

namespace {

// A project's templates; they outlive every scene's window.
CContentTemplates& ProjectTemplates()
{
    static CContentTemplates templates;
    // Filled only while empty, so the second window to ask for the templates finds the same four
    // and not eight.
    if (templates.GetCount() == 0) {
        templates.Add({"Product", "<product><name/><price/></product>"});
        templates.Add({"Team member", "<member><name/><role/><photo/></member>"});
        templates.Add({"Opening hours", "<hours><day/><from/><to/></hours>"});
        templates.Add({"Press release with a long title", "<release/>"});
    }
    return templates;
}

// Both tabs' scenes come through here: 0 is used for the private templates and 1 for the public
// ones.
std::unique_ptr<QWidget> TemplatesWindow(int tab)
{
    auto window = std::make_unique<CContentAddTemplateTagDlg>(nullptr, nullptr);
    CContentObjectsCtrl* panel = window->GetPanel();
    // The panel is given the address of the shared static list, which stays valid after this
    // function returns the window.
    panel->SetProjectTemplates(&ProjectTemplates());
    panel->GetTabs()->setCurrentIndex(tab);
    // Refreshed last, when the project templates and the chosen tab are both in place.
    panel->Refresh();
    return window;
}

const bool registeredPrivate = RegisterScreenshotScene(
    {"content-templates-private", {460, 300}, [] { return TemplatesWindow(0); }});
const bool registeredPublic = RegisterScreenshotScene(
    {"content-templates-public", {460, 300}, [] { return TemplatesWindow(1); }});
const bool registeredDialog =
    RegisterScreenshotScene({"content-new-template-dialog", {340, 130}, [] {
                                 // This dialog stands alone: it does not use ProjectTemplates(),
                                 // only the name set here.
                                 auto dialog = std::make_unique<CNewContentTemplateDialog>();
                                 dialog->SetName("Untitled Template");
                                 return dialog;
                             }});

} // namespace
