/*
 * Puts text on the system clipboard and pastes it into the content, checking where the elements
 * land, which ids they get and which clipboards or targets are refused. The command reads the
 * clipboard, keeps the elements it made and places those same wrappers again on Redo, so later
 * clipboard changes do not matter. Ids are made unique at each insertion, against the content as
 * it is then. The tests need a running QGuiApplication, since they use its clipboard.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ContentOutline.h"
#include "Content/Commands/PasteClipboardContentCmd.h"
#include "ContentCommandTestSupport.h"
#include "Shared/Desktop/Clipboard.h"
#include "Shared/Model/VeskElement.h"

namespace {

// Puts the text on the clipboard under the content format, as any program could.
void PutContentText(const std::string& text)
{
    // Not deleted here: setMimeData hands the object over to the clipboard.
    auto* data = new QMimeData();
    data->setData(QStringLiteral("application/x-kestrune-content-element"),
                  QByteArray::fromStdString(text));
    QGuiApplication::clipboard()->setMimeData(data);
}

void PutElements(const std::string& outline)
{
    // The elements need this one root around them; the paste takes its children and refuses text
    // with another root.
    PutContentText("<vesk-clipboard>" + FromOutline(outline) + "</vesk-clipboard>");
}

// The mode comes as an int so that a test can pass a value outside the enumeration, such as 7.
std::unique_ptr<CPasteClipboardContentCmd> Paste(ContentFixture& content, int mode)
{
    return std::make_unique<CPasteClipboardContentCmd>(
        content.content, &content.info, static_cast<PasteMode>(mode),
        kContentElementClipboardFormat);
}

// Exposes the clipboard read, to show that the children after a failing one are still read.
class ReadProbe : public CPasteClipboardContentCmd {
public:
    using CPasteClipboardContentCmd::CPasteClipboardContentCmd;
    using CPasteClipboardCmd::GetPastedElements;
    using CPasteClipboardCmd::ReadClipboardElements;
};

TEST(PasteClipboardContentCmdTest, PlacesInClipboardOrderAndSelectsExactlyThePasted)
{
    struct Case {
        const char* name;
        const char* selected;
        PasteMode mode;
        const char* after;
    };
    // The mode counts only when exactly one element is selected. With none or two selected the
    // elements go to the end of the content, whatever the mode. "After x" puts them inside s,
    // because x is a child of s.
    const Case cases[] = {
        {"into S", "s", kPasteInto, "a s(x p1 p2 p3) z"},
        {"before S", "s", kPasteBefore, "a p1 p2 p3 s(x) z"},
        {"after the last child", "x", kPasteAfter, "a s(x p1 p2 p3) z"},
        {"after a middle one", "a", kPasteAfter, "a p1 p2 p3 s(x) z"},
        {"none selected", "", kPasteBefore, "a s(x) z p1 p2 p3"},
        {"two selected", "a z", kPasteInto, "a s(x) z p1 p2 p3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentFixture content(FromOutline("a s(x) z"));
        content.Select(c.selected);
        PutElements("p1 p2 p3");
        ASSERT_TRUE(content.Run(Paste(content, c.mode)));
        EXPECT_EQ(Outline(content.content), c.after);
        EXPECT_EQ(content.SelectedIds(), "p1 p2 p3");

        ASSERT_TRUE(content.stack.Undo());
        EXPECT_EQ(Outline(content.content), "a s(x) z");
        EXPECT_EQ(content.SelectedIds(), c.selected);

        // Redo places what the command kept, whatever the clipboard holds now.
        QGuiApplication::clipboard()->clear();
        // The clipboard is empty by now, so a Redo that read it again would have nothing to place.
        ASSERT_TRUE(content.stack.Redo());
        EXPECT_EQ(Outline(content.content), c.after);
        EXPECT_EQ(content.SelectedIds(), "p1 p2 p3");
    }
}

TEST(PasteClipboardContentCmdTest, ClashingIdsGetFreshOnesOnEveryInsertion)
{
    ContentFixture content(FromOutline("item3 item1"));
    // Both pasted ids are taken. item3 gets the lowest free number and becomes item2; for its
    // child item1 the numbers 1 to 3 are then in use, which gives item4. The second paste
    // continues with item5 and item6.
    PutElements("item3(item1)");
    ASSERT_TRUE(content.Run(Paste(content, kPasteInto)));
    // The first paste left item2 selected, and pasting into it would nest the second copy there
    // instead of adding it at the end.
    content.Select("");
    ASSERT_TRUE(content.Run(Paste(content, kPasteInto)));
    EXPECT_EQ(Outline(content.content), "item3 item1 item2(item4) item5(item6)");
    EXPECT_EQ(content.SelectedIds(), "item5");

    // Redo puts the same wrapper back with a fresh numeric id, its user ids made unique
    // against the content as it is then.
    const CVeskElementPtr pasted = *content.tree->Begin();
    const int numericId = pasted->GetId();
    ASSERT_TRUE(content.stack.Undo());
    EXPECT_EQ(pasted->GetParent().Get(), nullptr);
    // This takes the id the undone paste had and frees item1. On Redo the wrapper clashes as item5
    // and becomes item1, the lowest free number, while its child keeps item6, which nobody else
    // uses.
    content["item1"]->SetProperty("id", "item5");
    ASSERT_TRUE(content.stack.Redo());
    EXPECT_EQ(Outline(content.content), "item3 item5 item2(item4) item1(item6)");
    EXPECT_NE(pasted->GetId(), numericId);
    EXPECT_EQ(content.content->FindElementById(pasted->GetId()).Get(), pasted.Get());
}

TEST(PasteClipboardContentCmdTest, RefusedClipboardsInsertNothing)
{
    struct Case {
        const char* name;
        const char* text;  // null: nothing in the format
    };
    // One unusable part refuses the whole clipboard: p1 is fine in itself beside the comment or
    // the loose text, yet it is not inserted alone.
    const Case cases[] = {
        {"format missing", nullptr},
        {"a comment beside the elements",
         "<vesk-clipboard><e id=\"p1\"/><!-- note --><e id=\"p2\"/></vesk-clipboard>"},
        {"text beside the elements", "<vesk-clipboard><e id=\"p1\"/>loose</vesk-clipboard>"},
        {"does not parse", "<vesk-clipboard><e id=\"p1\"></vesk-clipboard>"},
        {"no vesk-clipboard element", "<other><e id=\"p1\"/></other>"},
        {"nothing inside", "<vesk-clipboard/>"},
        {"an external entity",
         "<!DOCTYPE v [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>"
         "<vesk-clipboard><e id=\"p1\">&e;</e></vesk-clipboard>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentFixture content(FromOutline("a"));
        content.Select("a");
        if (c.text == nullptr)
            QGuiApplication::clipboard()->clear();
        else
            PutContentText(c.text);
        auto paste = Paste(content, kPasteInto);
        EXPECT_FALSE(paste->CanExecute());
        // Executed all the same, it inserts nothing, now or on Undo and Redo.
        ASSERT_TRUE(paste->TryExecute());
        EXPECT_EQ(Outline(content.content), "a");
        paste->Undo();
        paste->Redo();
        EXPECT_EQ(Outline(content.content), "a");
    }
}

TEST(PasteClipboardContentCmdTest, RefusedTargets)
{
    struct Case {
        const char* name;
        const char* selected;
        int mode;
        bool focused;
        bool canExecute;
    };
    // The content element can take children, but its siblings would fall outside the content, so
    // before and after are refused while into is allowed.
    const Case cases[] = {
        {"an unknown mode", "a", 7, true, false},
        {"no focused selection", "a", kPasteInto, false, false},
        {"before the content", "content", kPasteBefore, true, false},
        {"after the content", "content", kPasteAfter, true, false},
        {"into the content", "content", kPasteInto, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentFixture content(FromOutline("a"));
        content.Select(c.selected);
        if (!c.focused)
            content.info.GetFocus().Assign(CVeskFocus());
        // The clipboard holds one good element, so a refusal can only come from the mode, the
        // focus or the target.
        PutElements("p1");
        EXPECT_EQ(Paste(content, c.mode)->CanExecute(), c.canExecute);
    }
}

TEST(PasteClipboardContentCmdTest, ReadGoesOnPastAFailingChild)
{
    ContentFixture content(FromOutline("a"));
    PutContentText("<vesk-clipboard><e id=\"p1\"/><?pi x?><e id=\"p2\"/></vesk-clipboard>");
    ReadProbe probe(content.content, &content.info, kPasteInto, kContentElementClipboardFormat);
    // The processing instruction between the two elements makes the read report failure, but p2
    // behind it is still collected. The failing child leaves no empty entry, hence two elements
    // and not three.
    EXPECT_FALSE(probe.ReadClipboardElements());
    ASSERT_EQ(probe.GetPastedElements().size(), 2u);
    EXPECT_EQ(probe.GetPastedElements()[1]->GetProperty("id"), "p2");
}

}  // namespace
