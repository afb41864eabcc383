// The editor's find and replace dialogs as the find and replace commands open them.
#include <QWidget>

#include "Components/Editor/EditReplaceDlg.h"
#include "Components/Editor/FindReplaceTarget.h"
#include "Components/Editor/FindTextDlg.h"
#include "Screenshots/ScreenshotScene.h"

namespace {

// The dialogs are only drawn here; nothing is searched.
class CNoText : public CFindReplaceTarget {
public:
    // Reports no match and leaves the int reference as the caller set it.
    bool SearchText(std::u32string_view, int, int, bool, int&) override { return false; }
    bool SearchTextInBlock(std::u32string_view, int, int, int, int, bool, int&) override
    {
        return false;
    }
    void SelectFoundText(int, int) override {}
    bool ReplaceSelection(std::u32string_view) override { return false; }
};

// One target lives until the program ends, so a dialog that keeps a reference to it never outlasts
// it. Sharing it between both dialogs is harmless because it has no state.
CNoText& NoText()
{
    static CNoText target;
    return target;
}

// The text and the check box are set through the dialog's own setters before it is handed over, so
// no typing has to be simulated.
const bool kFindRegistered = RegisterScreenshotScene({"find-dialog", {420, 150}, [] {
    auto dialog = std::make_unique<CFindTextDlg>(NoText());
    dialog->SetFindText("kx:page");
    dialog->SetMatchCase(true);
    return std::unique_ptr<QWidget>(std::move(dialog));
}});

const bool kReplaceRegistered = RegisterScreenshotScene({"replace-dialog", {440, 200}, [] {
    auto dialog = std::make_unique<CEditReplaceDlg>(NoText());
    dialog->SetFindText("colour");
    dialog->SetReplaceText("color");
    dialog->SetWholeWord(true);
    // Picks the selection scope explicitly, although the target behind the dialog has no selection
    // to offer.
    dialog->SetScope(CEditReplaceDlg::kScopeSelection);
    return std::unique_ptr<QWidget>(std::move(dialog));
}});

}  // namespace
