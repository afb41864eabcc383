// Scenes of the colour picker and the small modal dialogs, with fixture values.
#include <QListView>
#include <QVBoxLayout>
#include <QWidget>

#include "Components/Dialogs/AskUserYesNoDialog.h"
#include "Components/Properties/ColourPickerCB.h"
#include "Components/Properties/HtmlFontDialog.h"
#include "Components/Dialogs/StringListDialog.h"
#include "Screenshots/ScreenshotScene.h"

namespace {

// The picker with its list open. The open list is a window of its own that a grab of the
// picker does not hold, so the scene shows the picker's own model and item delegate in a
// list placed where the list opens.
std::unique_ptr<QWidget> MakeOpenColourPicker()
{
    auto scene = std::make_unique<QWidget>();
    auto* picker = new CColourPickerCB(scene.get());
    picker->setCurrentIndex(9); // navy
    auto* list = new QListView(scene.get());
    list->setModel(picker->model());
    list->setItemDelegate(picker->itemDelegate());
    list->setCurrentIndex(picker->model()->index(12, 0)); // the pointer over red
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(scene.get());
    layout->setSpacing(0);
    layout->addWidget(picker);
    layout->addWidget(list, 1);
    return scene;
}

const std::vector<std::string>& PageIds()
{
    static const std::vector<std::string> ids = {"index",    "news",     "gallery", "contact",
                                                 "products", "about-us", "imprint"};
    return ids;
}

const bool registered[] = {
    RegisterScreenshotScene({"colour-picker", {220, 390}, MakeOpenColourPicker}),
    RegisterScreenshotScene({"yes-no-dialog", {440, 150},
                             [] {
                                 return std::make_unique<CAskUserYesNoDialog>(
                                     nullptr,
                                     "New program version is available. Would you like to "
                                     "update?",
                                     "Check for updates when the application starts", 1);
                             }}),
    RegisterScreenshotScene({"string-list-dialog", {320, 300},
                             [] {
                                 return std::make_unique<CStringListDialog>(nullptr, &PageIds(),
                                                                            "Pages", true, 2);
                             }}),
    RegisterScreenshotScene({"font-dialog", {560, 290},
                             [] {
                                 auto dialog = std::make_unique<CHtmlFontDialog>(nullptr, "");
                                 dialog->families = {"DejaVu Sans", "Liberation Serif",
                                                     "sans-serif"};
                                 dialog->size = "12px";
                                 dialog->colour = "navy";
                                 dialog->bold = 1;
                                 dialog->underline = 1;
                                 return dialog;
                             }}),
};

} // namespace
