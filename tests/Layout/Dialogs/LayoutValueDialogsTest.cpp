// The value dialogs of layout attributes (image source, link, element text, iterator source),
// shown on a small site and driven as a user would; nested pickers are answered when they
// open.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include "Components/Dialogs/StringListDialog.h"
#include "Components/Trees/VeskElementsTreeCtrl.h"
#include "Content/Dialogs/BrowseContentExDialog.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "Content/Dialogs/ContentBrowserPicking.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Layout/Dialogs/ImageSourceDialog.h"
#include "Layout/Dialogs/IterTagSourceDialog.h"
#include "Layout/Dialogs/LayoutValueSite.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Shared/Base/UiServices.h"

namespace {

using Form = unsigned;
// These ids pick the form of one shared dialog class. The form decides which controls exist: the
// link form adds the page button and the text form adds the multi-line edit, and the getters
// return null where the control is absent.
constexpr Form kImage = CImageSourceDialog::kImageSourceTemplateId;
constexpr Form kLink = CImageSourceDialog::kLinkTemplateId;
constexpr Form kText = CImageSourceDialog::kElementTextTemplateId;

// Adds logo before banner, while the picker is expected to show banner first. The rows checked
// below therefore hold only if the resources are put in order on the way to the picker, not if
// they come out as inserted.
SiteResourceList Resources()
{
    SiteResourceList resources;
    for (const char* id : {"logo", "banner"}) {
        SiteResource resource;
        resource.id = id;
        resource.source = resource.target = std::string(id) + ".png";
        resources.Add(resource);
    }
    return resources;
}

// Picks the row with that text in the string picker once it opens, or cancels it for an
// empty text; records its caption and rows.
struct PickerAnswer {
    // Must run before the click that opens the picker, because that click returns only after the
    // modal picker has closed. The callback keeps this pointer, so the answer object has to live
    // until then.
    void Arm(const std::string& pick)
    {
        WhenModalDialogShown<CStringListDialog>([this, pick](CStringListDialog* dialog) {
            caption = dialog->windowTitle().toStdString();
            QTreeWidget* list = dialog->GetList();
            // The rows are taken before anything is chosen, so a cancelled picker is checked for
            // its contents as well.
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                rows.push_back(list->topLevelItem(i)->text(0).toStdString());
            const QList<QTreeWidgetItem*> found =
                list->findItems(QString::fromStdString(pick), Qt::MatchExactly);
            // A row that is missing or found twice also cancels. The test then fails on the value
            // it expected instead of hanging in a modal picker that nobody closes.
            if (pick.empty() || found.size() != 1) {
                dialog->reject();
                return;
            }
            list->setCurrentItem(found.front());
            dialog->GetOkButton()->click();
        });
    }

    // Caption and rows stay empty if no picker opens, so comparing them with the expected ones
    // also proves that it did open.
    std::string caption;
    std::vector<std::string> rows;
};

// Runs every form against every position in the layout. An element in a grid, list, iterator or
// page with a source can browse relative to it; one outside them, or no element at all, cannot,
// whatever the form is.
TEST(LayoutValueDialogsTest, RelativeBrowsingNeedsADataContainer)
{
    LayoutValueSite site;
    const SiteResourceList resources = Resources();
    const struct {
        const char* element;  // "" for none
        bool relative;
    } cases[] = {
        {"plain", false},      {"in-grid", true},  {"in-list", true},
        {"in-iterator", true}, {"in-split", true}, {"", false},
    };
    for (Form form : {kImage, kLink, kText}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(form) + " " + c.element);
            // Find reports a test failure for an id it does not know, so the case without an
            // element passes a null pointer directly instead of looking up an empty id.
            const CVeskElementPtr element =
                *c.element != '\0' ? site.Find(c.element) : CVeskElementPtr();
            CImageSourceDialog dialog(nullptr, site.content, site.layout, element, &resources,
                                      "", form);
            EXPECT_EQ(dialog.GetRelativeButton()->isEnabled(), c.relative);
            EXPECT_EQ(dialog.GetPageButton() != nullptr, form == kLink);
            EXPECT_EQ(dialog.GetTextEdit() != nullptr, form == kText);
        }
    }
}

TEST(LayoutValueDialogsTest, ResourceAndPageButtonsWriteTheirValues)
{
    LayoutValueSite site;
    const SiteResourceList resources = Resources();
    using Button = std::function<QPushButton*(CImageSourceDialog&)>;
    // The buttons are given as functions because the table is built before any dialog exists; each
    // case applies its function to its own dialog.
    const Button resource = [](CImageSourceDialog& d) { return d.GetResourceButton(); };
    const Button page = [](CImageSourceDialog& d) { return d.GetPageButton(); };
    const std::vector<std::string> resourceRows = {"banner", "logo"};
    // Pages with a source are split into many pages: not offered, and in document order.
    const std::vector<std::string> pageRows = {"index", "o'neil", "articles"};
    // The expected value is an expression. An XPath 1.0 string literal cannot escape its own
    // quote, so the id o'neil is cut at the apostrophe into 'o', "'" and 'neil' and put together
    // again with concat, while index needs only plain quotes.
    const struct {
        const char* name;
        Form form;
        Button button;
        std::string pick;
        std::string caption;
        std::vector<std::string> rows;
        std::string value;
    } cases[] = {
        {"image, a resource", kImage, resource, "logo", "Browse", resourceRows, "res://logo"},
        {"link, a resource", kLink, resource, "logo", "Browse", resourceRows, "res://logo"},
        {"text, a resource", kText, resource, "banner", "Browse", resourceRows, "res://banner"},
        {"link, a page", kLink, page, "index", "Pages", pageRows, "=kx:getUrl('index')"},
        {"link, a page id with an apostrophe", kLink, page, "o'neil", "Pages", pageRows,
         "=kx:getUrl(concat('o',\"'\",'neil'))"},
        {"link, cancelled", kLink, page, "", "Pages", pageRows, "before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening on "before" gives the cancelled case something to keep: its edit text and its
        // value must both still be "before" at the end.
        CImageSourceDialog dialog(nullptr, site.content, site.layout, site.Find("plain"),
                                  &resources, "before", c.form);
        dialog.show();
        PickerAnswer answer;
        answer.Arm(c.pick);
        QTest::mouseClick(c.button(dialog), Qt::LeftButton);
        EXPECT_EQ(answer.caption, c.caption);
        EXPECT_EQ(answer.rows, c.rows);
        EXPECT_EQ(dialog.GetEditText(), c.value);
        EXPECT_EQ(dialog.GetValue(), "before");  // taken on OK only
        // OK is what moves the edit text into the value, so the value is read once before and once
        // after this click.
        dialog.GetOkButton()->click();
        EXPECT_EQ(dialog.GetValue(), c.value);
    }
}

// On a site without resources "Resource..." says where resources are added instead of
// offering an empty list, and leaves the value alone.
TEST(LayoutValueDialogsTest, ResourceWithoutResourcesPointsToTheUploadTab)
{
    LayoutValueSite site;
    const SiteResourceList none;
    std::vector<std::string> messages;
    // The hook takes the place of the message box and answers OK at once, so no box waits for a
    // user. It refers to the local messages, which is why it is removed before the test ends.
    SetMessageBoxHook([&](const std::string& text, unsigned, unsigned) {
        messages.push_back(text);
        return IDOK;
    });
    for (const Form form : {kImage, kLink, kText}) {
        SCOPED_TRACE(form);
        // Emptied for each form, so that the count of one below speaks for this form alone.
        messages.clear();
        CImageSourceDialog dialog(nullptr, site.content, site.layout, site.Find("plain"), &none,
                                  "before", form);
        dialog.show();
        bool pickerShown = false;
        // Should a picker open after all, this timer fires inside the picker's own event loop and
        // closes it, so the click below can return and the test fails instead of hanging.
        QTimer::singleShot(0, [&] {
            if (auto* picker = qobject_cast<CStringListDialog*>(QApplication::activeModalWidget())) {
                pickerShown = true;
                picker->reject();
            }
        });
        QTest::mouseClick(dialog.GetResourceButton(), Qt::LeftButton);
        // With no picker there was no nested event loop, so the timer may still be pending. It has
        // to run here, while the pickerShown it refers to still exists.
        QCoreApplication::processEvents();
        EXPECT_FALSE(pickerShown) << "no empty list is offered";
        // Stops here on a wrong count, because the next line reads the first message.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("Upload tab"), std::string::npos) << messages[0];
        EXPECT_EQ(dialog.GetEditText(), "before");
    }
    SetMessageBoxHook({});
}

// A value is an expression ("=" in front); an iterator's source is a selection, stored
// without it.
TEST(LayoutValueDialogsTest, ContentBrowsersGiveValuesWithTheMarkerAndSourcesWithout)
{
    LayoutValueSite site;
    enum class Browse { Absolute, Relative };
    // A value taken from an element ends in text(), as in =kx:element ('news')/text(), while an
    // attribute is used as it is, as in =@date. A source selects the nodes to repeat over, so item
    // and title get neither text() nor the marker.
    const struct {
        const char* name;
        bool iterator;  // else the image dialog
        Browse browse;
        const char* label;  // "" cancels
        const char* row;
        const char* shown;
    } cases[] = {
        {"image, absolute", false, Browse::Absolute, "<news> ", "", "=kx:element ('news')/text()"},
        {"image, relative", false, Browse::Relative, "<item> ", "date", "=@date"},
        {"image, cancelled", false, Browse::Absolute, "", "", "a.png"},
        {"source, absolute", true, Browse::Absolute, "<news> ", "item",
         "kx:element ('news')/item"},
        {"source, relative", true, Browse::Relative, "<item> ", "title", "title"},
        {"source, cancelled", true, Browse::Relative, "", "", "a.png"},
    };
    std::vector<std::string> messages;
    SetMessageBoxHook([&](const std::string& text, unsigned, unsigned) {
        messages.push_back(text);
        return IDOK;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Prepares the answer for the content browser and so comes before the click that opens it.
        PickInContentBrowser(QString::fromStdString(c.label), QString::fromStdString(c.row));
        // Set anew for each case because the iterator dialog is given a pointer to it. The
        // cancelled cases expect exactly this text in the edit.
        std::string source = "a.png";
        if (c.iterator) {
            CIterTagSourceDialog dialog(site.content, site.Find("in-grid"), true, &source, nullptr);
            dialog.show();
            QTest::mouseClick(c.browse == Browse::Absolute ? dialog.GetAbsoluteButton()
                                                           : dialog.GetRelativeButton(),
                              Qt::LeftButton);
            EXPECT_EQ(dialog.GetSourceEdit()->text().toStdString(), c.shown);
            continue;
        }
        CImageSourceDialog dialog(nullptr, site.content, site.layout, site.Find("in-grid"),
                                  nullptr, source, kImage);
        dialog.show();
        QTest::mouseClick(c.browse == Browse::Absolute ? dialog.GetAbsoluteButton()
                                                       : dialog.GetRelativeButton(),
                          Qt::LeftButton);
        EXPECT_EQ(dialog.GetEditText(), c.shown);
    }
    SetMessageBoxHook({});
    // A browse that failed would have left a message here. The first message is read only when the
    // check fails, and then there is one.
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST(LayoutValueDialogsTest, TypedValuesAreTakenOnOkOnly)
{
    LayoutValueSite site;
    CImageSourceDialog text(nullptr, site.content, site.layout, site.Find("in-iterator"), nullptr,
                            "first line", kText);
    text.show();
    EXPECT_EQ(text.GetTextEdit()->toPlainText(), "first line");
    // Puts the cursor behind the existing text, so that the new line follows it wherever the
    // cursor stood on opening.
    text.GetTextEdit()->moveCursor(QTextCursor::End);
    // In the multi-line edit Return must break the line and not press the default button; the
    // value below holds the break as a single \n.
    QTest::keyClick(text.GetTextEdit(), Qt::Key_Return);
    QTest::keyClicks(text.GetTextEdit(), "second");
    text.GetOkButton()->click();
    EXPECT_EQ(text.GetValue(), "first line\nsecond");

    CImageSourceDialog image(nullptr, site.content, site.layout, site.Find("plain"), nullptr,
                             "a.png", kImage);
    image.show();
    // With everything selected the typed text replaces a.png instead of being added to it.
    image.GetLineEdit()->selectAll();
    QTest::keyClicks(image.GetLineEdit(), "b.png");
    image.reject();
    EXPECT_EQ(image.GetValue(), "a.png");

    std::string source = "=//item";
    // This dialog is told by its caller whether relative browsing is possible, so the same element
    // g gives both states. The text shown keeps the leading "=" it was stored with.
    for (bool relative : {false, true}) {
        CIterTagSourceDialog dialog(site.content, site.Find("g"), relative, &source, nullptr);
        EXPECT_EQ(dialog.GetRelativeButton()->isEnabled(), relative);
        EXPECT_EQ(dialog.GetSourceEdit()->text(), "=//item");
    }
    CIterTagSourceDialog dialog(site.content, site.Find("g"), false, &source, nullptr);
    dialog.show();
    dialog.GetSourceEdit()->selectAll();
    QTest::keyClicks(dialog.GetSourceEdit(), "//news/item");
    // Rejecting only hides the dialog; the object and its typed text remain. The source is
    // therefore still the old one here, and pressing OK on the same dialog afterwards writes
    // //news/item through the pointer.
    dialog.reject();
    EXPECT_EQ(source, "=//item");
    dialog.GetOkButton()->click();
    EXPECT_EQ(source, "//news/item");
}

TEST(LayoutValueDialogsTest, ARelativeBrowseThatFailsPointsAtTheContainerSource)
{
    LayoutValueSite site;
    std::vector<std::string> messages;
    SetMessageBoxHook([&](const std::string& text, unsigned, unsigned) {
        messages.push_back(text);
        return IDOK;
    });
    // Both dialogs begin their message with this text, but the iterator dialog puts one more space
    // after the line break, hence the different checks below.
    const std::string prefix =
        "Possibly an error in the parent list/grid/page/iterator element 'src' attribute:\n";
    // The grid's source does not parse, so its content cannot be offered.
    CImageSourceDialog image(nullptr, site.content, site.layout, site.Find("in-broken"), nullptr,
                             "a.png", kImage);
    image.show();
    QTest::mouseClick(image.GetRelativeButton(), Qt::LeftButton);
    std::string source = "//item";
    CIterTagSourceDialog iterator(site.content, site.Find("in-broken"), true, &source, nullptr);
    iterator.show();
    QTest::mouseClick(iterator.GetRelativeButton(), Qt::LeftButton);
    // Removed before the assertion that follows, since a failed ASSERT leaves the test at once and
    // the hook would keep referring to a local that is gone.
    SetMessageBoxHook({});

    ASSERT_EQ(messages.size(), 2U);
    EXPECT_TRUE(messages[0].starts_with(prefix)) << messages[0];
    EXPECT_TRUE(messages[1].starts_with(prefix + " ")) << messages[1];
    // Something has to follow the introduction, so the user also sees a reason and not just the
    // hint about the container.
    EXPECT_GT(messages[0].size(), prefix.size() + 1);
    EXPECT_EQ(image.GetEditText(), "a.png");
    EXPECT_EQ(iterator.GetSourceEdit()->text(), "//item");
}

} // namespace
