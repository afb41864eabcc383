/*
 * Checks what a copy puts on the clipboard, as seen from this program and from a second one, and
 * what must stay inside this program. The fixture builds a small project, wraps its layout and
 * empties the clipboard, which is shared state that would otherwise carry over between tests.
 * Tests select elements by tag, copy them and compare payload and plain text with the expected
 * XML. The comparing helpers read each format here first and then through a separate reader
 * process.
 */
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Shared/Desktop/Clipboard.h"
#include "Shared/Model/LayoutDocument.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Selection/VeskSelectionTestSupport.h"
#include "Shared/Xml/Xml.h"

namespace {

const std::string kDeclarations = kProgramNamespaceDeclarations;
// The "ü" takes two bytes in UTF-8, so a wrong conversion or a length counted in characters shows
// up in the comparisons.
const std::string kPage =
    "<kx:page name=\"home\"><kx:body><first/><second>grün</second><third a=\"3\"/></kx:body>"
    "</kx:page>";

// What the clipboard holds for the format or, for "text", the plain text, as a second program
// on the same display reads it; nothing when it holds none. This process serves the reader's
// requests while it waits.
std::optional<std::string> ReadInOtherProgram(const char* what)
{
    QProcess reader;
    reader.start(QStringLiteral(KESTRUNE_CLIPBOARD_READER), {QString::fromUtf8(what)});
    EXPECT_TRUE(reader.waitForStarted());
    // The waits are short and alternate with event handling. One long wait would block both sides:
    // the reader waits for data that only this event loop can deliver.
    while (reader.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        reader.waitForFinished(10);
    }
    EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit) << what;
    // Statuses 0 and 1 are both proper answers, held or not held; anything else is a failure of
    // the reader itself.
    EXPECT_TRUE(reader.exitCode() == 0 || reader.exitCode() == 1)
        << what << ": " << reader.readAllStandardError().toStdString();
    if (reader.exitCode() != 0)
        return std::nullopt;
    return reader.readAllStandardOutput().toStdString();
}

std::optional<std::string> ReadFormat(const char* formatName)
{
    // The start value shows that a failed read leaves the caller's string alone.
    std::string text = "unchanged";
    if (!GetClipboardFormatText(formatName, &text)) {
        EXPECT_EQ(text, "unchanged") << formatName;
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> ReadPlainText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasFormat(QStringLiteral("text/plain")))
        return std::nullopt;
    return data->data(QStringLiteral("text/plain")).toStdString();
}

// Expects the same content in this program and in another one.
void ExpectEverywhere(const char* formatName, const std::optional<std::string>& expected)
{
    EXPECT_EQ(ReadFormat(formatName), expected) << formatName;
    // The presence test has to agree with the two reads; an expected nullopt means absent in all
    // three.
    EXPECT_EQ(IsClipboardFormatPresent(formatName), expected.has_value()) << formatName;
    EXPECT_EQ(ReadInOtherProgram(formatName), expected) << formatName << ", other program";
}

void ExpectPlainTextEverywhere(const std::optional<std::string>& expected)
{
    EXPECT_EQ(ReadPlainText(), expected);
    EXPECT_EQ(ReadInOtherProgram("text"), expected) << "other program";
}

std::string Payload(const std::string& children)
{
    // An element without children is written in its short form, so the text must match that.
    if (children.empty())
        return "<vesk-clipboard " + kDeclarations + "/>";
    return "<vesk-clipboard " + kDeclarations + ">" + children + "</vesk-clipboard>";
}

// A project whose layout is wrapped, so its elements carry ids as in the running program.
class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(XmlCreateDocument(m_project), 1);
        ASSERT_TRUE(m_project.LoadXml("<kx:website " + kDeclarations + "><kx:content/><kx:layout>" +
                                      kPage + "</kx:layout></kx:website>"));
        // The cast holds because the fixture creates m_layout as a CLayoutDocument.
        static_cast<CLayoutDocument*>(m_layout.Get())
            ->AttachRootNode(GetOrCreateLayoutElement(m_project));
        // Makes sure that there are ids to strip; without them the copy tests would pass even if
        // nothing were removed.
        ASSERT_NE(XmlGetXml(m_project).find("kxid"), std::string::npos);
        QGuiApplication::clipboard()->clear();
    }

    CSharedPointer<CVeskSelection> Select(const std::vector<std::string>& tags)
    {
        CSharedPointer<CVeskSelection> selection(new CVeskSelection());
        selection->SetElements(ByTags(m_layout, tags));
        return selection;
    }

    CXmlNode m_project;
    CVeskElementPtr m_layout{new CLayoutDocument()};
};

TEST_F(ClipboardTest, CopyPlacesStrippedSubtreeRootsInDocumentOrderAndTheirText)
{
    // Standing alone, a copy in the plain text declares the prefixes it uses.
    const std::string pageAlone =
        "<kx:page xmlns:kx=\"" + std::string(kProgramNamespaceUri) + "\"" + kPage.substr(8);
    struct Case {
        const char* name;
        std::vector<std::string> selected;
        std::string copies;
        std::optional<std::string> text;
    };
    // "second" lies inside the page, so only the page is copied. "third" and "first" come back in
    // document order, whatever the order of selection. In pageAlone, substr(8) cuts off "<kx:page"
    // so that the declaration can be put in. An empty selection still places a payload without
    // children, but no plain text.
    const Case cases[] = {
        {"a page and one of its elements", {"second", "kx:page"}, kPage, pageAlone},
        {"third, then first", {"third", "first"}, "<first/><third a=\"3\"/>",
         "<first/><third a=\"3\"/>"},
        {"nothing", {}, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case something to replace: in the last one the plain text must be gone, not
        // left over.
        ASSERT_TRUE(PutTextOnClipboard("an earlier copy"));
        ASSERT_TRUE(CopyElementsToClipboard(kLayoutElementClipboardFormat, Select(c.selected),
                                            true, true));
        ExpectEverywhere(kLayoutElementClipboardFormat, Payload(c.copies));
        ExpectPlainTextEverywhere(c.text);
        ExpectEverywhere(kContentElementClipboardFormat, std::nullopt);
    }
}

TEST_F(ClipboardTest, ADragKeepsTheUserClipboardAndStaysInThisProgram)
{
    ASSERT_TRUE(CopyElementsToClipboard(kLayoutElementClipboardFormat, Select({"second"}), true,
                                        true));
    // The first flag empties the clipboard and the second adds plain text. With both false, the
    // user's copy from before stays as it is.
    ASSERT_TRUE(CopyElementsToClipboard(kDragDropClipboardFormat, Select({"third"}), false,
                                        false));
    ExpectPlainTextEverywhere("<second>grün</second>");
    ExpectEverywhere(kLayoutElementClipboardFormat, Payload("<second>grün</second>"));
    // The drag's payload can be read here, but the other program must not find it.
    EXPECT_EQ(ReadFormat(kDragDropClipboardFormat), Payload("<third a=\"3\"/>"));
    EXPECT_EQ(ReadInOtherProgram(kDragDropClipboardFormat), std::nullopt);

    // Emptying the clipboard for the next copy ends the drag's payload too.
    ASSERT_TRUE(CopyElementsToClipboard(kContentElementClipboardFormat, Select({"first"}), true,
                                        false));
    EXPECT_EQ(ReadFormat(kDragDropClipboardFormat), std::nullopt);
    ExpectEverywhere(kLayoutElementClipboardFormat, std::nullopt);
    ExpectPlainTextEverywhere(std::nullopt);
    ExpectEverywhere(kContentElementClipboardFormat, Payload("<first/>"));
}

TEST_F(ClipboardTest, PayloadsAroundTheBlockSizeComeBackWhole)
{
    for (const size_t size : {4095u, 4096u, 4097u}) {
        SCOPED_TRACE(size);
        // The tags "<x>" and "</x>" take 7 characters, so the payload is exactly size long: 4088
        // letters and 7 make 4095.
        const std::string text(size - 7, 'a');
        const CXmlNode node = XmlParseElement("", "<x>" + text + "</x>");
        ASSERT_TRUE(PutXmlOnClipboard(node, kContentElementClipboardFormat, true, true));
        ExpectEverywhere(kContentElementClipboardFormat, "<x>" + text + "</x>");
        // For a single node the plain text is its text content, without the tags.
        ExpectPlainTextEverywhere(text);
    }
}

TEST_F(ClipboardTest, CallerMistakesAndWhatCannotBeCopied)
{
    CSharedPointer<CVeskSelection> loose(new CVeskSelection());
    loose->SetElements({WrapText("<loose/>")});
    EXPECT_FALSE(CanCopyElementsToClipboard(CSharedPointer<CVeskSelection>()));
    EXPECT_FALSE(CanCopyElementsToClipboard(Select({})));
    EXPECT_FALSE(CanCopyElementsToClipboard(loose));
    // A page together with an element inside it is allowed; the nesting is resolved when copying.
    EXPECT_TRUE(CanCopyElementsToClipboard(Select({"kx:page", "first"})));

    // Serves as a witness: every refused call below has to fail before it empties the clipboard,
    // although the flag for emptying is set.
    ASSERT_TRUE(PutTextOnClipboard("kept"));
    // Empty text is refused by the return value, while the caller mistakes below throw.
    EXPECT_FALSE(PutTextOnClipboard(""));
    ExpectPlainTextEverywhere("kept");

    std::string text;
    EXPECT_THROW(CopyElementsToClipboard(kLayoutElementClipboardFormat,
                                         CSharedPointer<CVeskSelection>(), true, true),
                 CVeskException);
    EXPECT_THROW(CopyElementsToClipboard("Layout Element", Select({"first"}), true, true),
                 CVeskException);
    EXPECT_THROW(PutXmlOnClipboard(CXmlNode(), kLayoutElementClipboardFormat, true, true),
                 CVeskException);
    EXPECT_THROW(GetClipboardFormatText(kLayoutElementClipboardFormat, nullptr), CVeskException);
    ExpectPlainTextEverywhere("kept");
}

}  // namespace
