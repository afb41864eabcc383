// The "Layout Templates" window with the program folder's layout object templates, on the
// first tab.
#include "Layout/Page/LayoutAddTagDlg.h"
#include "Layout/Page/LayoutView.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"

namespace {

// Read once; the list outlives every scene's window.
const LayoutObjectTemplateList& Templates()
{
    static LayoutObjectTemplateList templates;
    if (templates.empty())
        (void)LoadLayoutObjectTemplates(templates);
    return templates;
}

const bool registered = RegisterScreenshotScene({"layout-templates-palette", {620, 400}, [] {
    // The window's page, hidden inside it, goes with it.
    auto* page = new CLayoutView();
    auto dialog = std::make_unique<CLayoutAddTagDlg>(page, &Templates(), nullptr);
    page->setParent(dialog.get());
    page->hide();
    dialog->Create();
    return dialog;
}});

} // namespace
