// The launchers of the layout value dialogs under the launchers' contract: the dialog that fits
// the selected element opens on its value, OK hands the edited property back, Cancel and
// failures say which they were.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Pages/LayoutValueSourcesSeam.h"
#include "App/Pages/VeskUiUtils.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Layout/Dialogs/LayoutValueSite.h"
#include "Layout/Dialogs/ImageSourceDialog.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/LayoutModel/LayoutActiveProperties.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Selection/VeskSelectionInfo.h"
#include "Shared/Selection/VeskSelectionTestSupport.h"

namespace {

// Launcher failures carry the source file and an opening bracket as well as the kind of error.
// Checking for both tells a failure raised by the launchers from some other text that happens to
// hold the same words.
bool IsLauncherFailure(const std::string& text, const char* kind)
{
    return text.find("VeskUiUtils.cpp(") != std::string::npos &&
           text.find(kind) != std::string::npos;
}

// The layout page's selection in focus, which the property set follows, and the project as the
// main window hands it to the launchers.
class LayoutValueLaunchersTest : public ::testing::Test {
protected:
    // Wires the parts in the order they depend on each other: the selection gets its root, the
    // selection info gets the selection and the focus source, and only then does the pane report
    // focus and the property set start to follow.
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test works with an
        // empty template list.
        ASSERT_TRUE(LoadLayoutObjectTemplates(templates));
        selection->SetSource(site.root, &pane);
        info.AddSelection(&pane, selection, CSharedPointer<CVeskSelection>());
        info.GetFocus().AddSource(&pane, 2);
        SendFromSource(pane, kSourceFocusGained);
        properties.SetSelectionInfo(&info);
        // The provider hands out the sources as they are at the time of the call, so a test can
        // change a member later and the next launch sees it.
        SetLayoutValueSourcesProvider([this] { return sources; });
        sources.contentRoot = site.content;
        sources.layoutRoot = site.layout;
    }

    // The provider holds a pointer to this fixture and has to go before the fixture does.
    void TearDown() override { SetLayoutValueSourcesProvider({}); }

    void Select(const std::string& id) { selection->Select(site.Find(id), true, true); }

    LayoutValueSite site;
    LayoutValueSources sources;
    // Declared before the property set, which keeps its address: members are built in this order
    // and destroyed in reverse, so the list outlives its user.
    LayoutObjectTemplateList templates;
    CSubject pane;
    CSharedPointer<CVeskSelection> selection{new CVeskSelection()};
    CVeskSelectionInfo info;
    // The 2 is the same number under which SetUp registers the pane as a focus source.
    CLayoutActiveProperties properties{2, &templates};
};

TEST_F(LayoutValueLaunchersTest, TheDialogThatFitsTheElementEditsItsValue)
{
    // The element decides what is edited, not the property asked for: asking for alt on an image
    // still returns src. Text is asked for as kxtext but comes back as kxcdata. The double "=" in
    // the first result is the separator followed by the expression's own marker.
    const struct {
        const char* name;
        const char* element;
        const char* property;
        const char* title;    // "" when no dialog opens
        const char* shown;
        const char* typed;    // nullptr: Cancel
        bool answer;
        std::vector<std::string> values;  // name=value
    } cases[] = {
        {"an image, asked for another property", "plain", "alt", "Image Source", "a.png",
         "=kx:element ('i1')/@date", true, {"src==kx:element ('i1')/@date"}},
        {"an image, cancelled", "plain", "src", "Image Source", "a.png", nullptr, false, {}},
        {"a link", "in-list", "href", "Link", "", "res://logo", true, {"href=res://logo"}},
        {"a text element", "in-iterator", "kxtext", "Element Text Wizard", "", "Hello", true,
         {"kxcdata=Hello"}},
        {"an element without a dialog", "g", "src", "", "", nullptr, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.element);
        std::string title;
        std::string shown;
        // For g no dialog may open, so nothing is armed, and title and shown must stay empty.
        if (*c.title != '\0') {
            WhenModalDialogShown<CImageSourceDialog>([&](CImageSourceDialog* dialog) {
                title = dialog->windowTitle().toStdString();
                shown = dialog->GetEditText();
                if (c.typed == nullptr) {
                    QTest::keyClick(dialog, Qt::Key_Escape);
                    return;
                }
                // The image and link forms have a line edit; the text form has none and is typed
                // into through its multi-line edit.
                if (dialog->GetLineEdit() != nullptr) {
                    dialog->GetLineEdit()->selectAll();
                    QTest::keyClicks(dialog->GetLineEdit(), c.typed);
                } else {
                    dialog->GetTextEdit()->selectAll();
                    QTest::keyClicks(dialog->GetTextEdit(), c.typed);
                }
                dialog->GetOkButton()->click();
            });
        }
        // Left over on purpose, so that a launcher which returns false without clearing the text
        // is caught below.
        SetErrorText("stale");
        std::vector<NameValuePair> values;
        EXPECT_EQ(EditLayoutPropertyValue(nullptr, c.property, &properties, &values), c.answer);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(shown, c.shown);
        std::vector<std::string> pairs;
        for (const NameValuePair& pair : values)
            pairs.push_back(pair.name + "=" + pair.value);
        EXPECT_EQ(pairs, c.values);
        // False alone does not mean an error. A cancelled dialog and an element without one both
        // return false with an empty error text, and that is how callers tell them from a failure.
        if (!c.answer) {
            EXPECT_FALSE(HasErrorText()) << GetErrorText();
        }
    }
}

TEST_F(LayoutValueLaunchersTest, MissingPartsAreFailures)
{
    Select("plain");
    std::vector<NameValuePair> values;
    EXPECT_FALSE(EditLayoutPropertyValue(nullptr, "src", nullptr, &values));
    EXPECT_TRUE(IsLauncherFailure(GetErrorText(), "Invalid arguments passed")) << GetErrorText();
    // Takes effect through the provider that SetUp installed, which reads this member on each
    // call.
    sources.contentRoot = CVeskElementPtr();
    EXPECT_FALSE(EditLayoutPropertyValue(nullptr, "src", &properties, &values));
    EXPECT_TRUE(IsLauncherFailure(GetErrorText(), "Invalid arguments passed")) << GetErrorText();
    // Having no provider at all is reported as an internal error, unlike a provider that delivers
    // an empty content root.
    SetLayoutValueSourcesProvider({});
    EXPECT_FALSE(EditLayoutPropertyValue(nullptr, "src", &properties, &values));
    EXPECT_TRUE(IsLauncherFailure(GetErrorText(), "An internal error has occurred"))
        << GetErrorText();
    EXPECT_TRUE(values.empty());

    // The image dialog needs the layout for its pages too; the link and text dialogs only the
    // content.
    std::string value = "a.png";
    EXPECT_FALSE(EditImageSource(nullptr, site.content, CVeskElementPtr(), CVeskElementPtr(),
                                 nullptr, &value));
    EXPECT_TRUE(IsLauncherFailure(GetErrorText(), "Invalid arguments passed")) << GetErrorText();
    // Both launchers share one signature, so each runs through the same pair of calls: without
    // content it fails, without layout it opens.
    for (auto launcher : {EditLinkTarget, EditElementText}) {
        EXPECT_FALSE(launcher(nullptr, CVeskElementPtr(), site.layout, CVeskElementPtr(),
                              nullptr, &value));
        EXPECT_TRUE(IsLauncherFailure(GetErrorText(), "Invalid arguments passed"))
            << GetErrorText();
        // Armed after the failing call, which must return without a dialog, so the answer meets
        // the dialog of the call below.
        WhenModalDialogShown<CImageSourceDialog>(
            [](CImageSourceDialog* dialog) { dialog->GetOkButton()->click(); });
        EXPECT_TRUE(launcher(nullptr, site.content, CVeskElementPtr(), CVeskElementPtr(),
                             nullptr, &value));
        // The failure just before left its text behind, so this shows that success clears it.
        EXPECT_FALSE(HasErrorText());
    }
    EXPECT_EQ(value, "a.png");
}

} // namespace
