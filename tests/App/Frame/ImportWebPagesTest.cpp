/*
 * Runs the import command on files chosen through a stubbed file dialog and compares the layout's
 * page outputs before and after. One test mixes files that are taken with one that is skipped; the
 * other registers a stub plug-in that refuses a file, which must end the import with an exception
 * naming it.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "App/Frame/MainFrameTestSupport.h"
#include "App/Frame/VeskView.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

using ImportWebPagesTest = FrameFixture;

// The output names of the layout's pages, in order.
std::vector<std::string> PageOutputs(CMainFrame& frame)
{
    // Assembled from the open view, so imported pages count although nothing was saved.
    CXmlNode document;
    EXPECT_TRUE(frame.GetMainView()->AssembleDocument(document, true));
    std::vector<std::string> outputs;
    XmlNodeVector pages;
    XmlSelectNodes(document, "/kx:website/kx:layout/kx:page", pages);
    for (const CXmlNode& page : pages) {
        std::string output;
        page.GetAttribute("output", output);
        outputs.push_back(output);
    }
    return outputs;
}

TEST_F(ImportWebPagesTest, FilesNoPlugInClaimsAreSkippedAndTheProjectIsModified)
{
    const std::string project = m_folder / "site.ksp";
    WriteFileBytes(project, ProjectText());
    CMainFrame& frame = MakeFrame(project);
    const std::vector<std::string> before = PageOutputs(frame);
    FileDialogs dialogs;
    // All three hold the same kind of HTML, so only the extension sets second.txt apart.
    for (const char* name : {"first.htm", "second.txt", "third.html"}) {
        WriteFileBytes(m_folder / name, std::string("<html><body><p>") + name + "</p></body></html>");
        dialogs.multiple.push_back(m_folder / name);
    }
    EXPECT_TRUE(frame.RunCommand(32776));
    EXPECT_EQ(dialogs.captions, std::vector<std::string>{"Import Layout Page"});
    const std::vector<std::string> after = PageOutputs(frame);
    // Three files were chosen and two become pages, appended in the order of the selection.
    ASSERT_EQ(after.size(), before.size() + 2);
    EXPECT_EQ(after[after.size() - 2], "first.htm");
    EXPECT_EQ(after.back(), "third.html");
    EXPECT_TRUE(frame.IsModified());
}

TEST_F(ImportWebPagesTest, ARefusedFileStopsTheImportWithItsName)
{
    // Written before the frame is made, so the plug-in entry is in place however early the
    // settings are read.
    WriteFileBytes(GetConfigFilePath(),
                   std::string("[Misc]\nCheckForUpdates=0\n[ImportPlugins]\nPlugins=Stub\n"
                               "[Stub]\nFilter=Stub pages (*.stub)|*.stub\nPath=") +
                       KESTRUNE_IMPORT_STUB + "\nExtensions=stub\n");
    CMainFrame& frame = MakeFrame();
    const std::vector<std::string> before = PageOutputs(frame);
    FileDialogs dialogs;
    for (const char* name : {"refused.stub", "fine.stub"}) {
        WriteFileBytes(m_folder / name, "page");
        dialogs.multiple.push_back(m_folder / name);
    }
    try {
        frame.RunCommand(32776);
        ADD_FAILURE() << "no error";
    } catch (const CVeskException& error) {
        // rfind with position 0 matches only at the start, so the message may go on after the
        // quoted path.
        EXPECT_EQ(std::string(error.what()).rfind("Error importing layout: cannot load \"" +
                                                      m_folder / "refused.stub" + "\"",
                                                  0),
                  0u)
            << error.what();
    }
    // The fine.stub chosen after the refused file must not be imported either.
    EXPECT_EQ(PageOutputs(frame), before);
}

} // namespace
