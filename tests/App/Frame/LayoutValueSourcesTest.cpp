// The main window hands the layout value launchers the open project's content, layout and
// resources, and only while it exists.
#include <gtest/gtest.h>

#include <string>

#include "App/Frame/MainFrameTestSupport.h"
#include "App/Pages/LayoutValueSourcesSeam.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Publishing/Upload/UploadResources.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"

namespace {

class LayoutValueSourcesTest : public FrameFixture {};

TEST_F(LayoutValueSourcesTest, TheMainWindowOffersTheOpenProject)
{
    CXmlNode document;
    ASSERT_EQ(XmlCreateDocument(document), 1);
    ASSERT_TRUE(document.LoadXml(ProjectText()));
    SiteResourceList resources;
    resources.Add({"logo", "files/logo.png", "images/", 1, 0});
    // The resources go into the document before it is saved, so the frame can only know them by
    // reading the file.
    SaveSiteResources(document, resources);
    const std::string path = m_folder / "site.ksp";
    ASSERT_EQ(SaveProject(document, path), 1);

    MakeFrame(path);
    LayoutValueSources sources;
    ASSERT_TRUE(GetLayoutValueSources(&sources));
    // The pointers are checked with ASSERT because the lines below dereference them.
    ASSERT_NE(sources.contentRoot.Get(), nullptr);
    ASSERT_NE(sources.layoutRoot.Get(), nullptr);
    EXPECT_EQ(sources.contentRoot->GetTagName(), "kx:content");
    EXPECT_EQ(sources.layoutRoot->GetTagName(), "kx:layout");
    // The two children are the fixture's pages, home and about.
    EXPECT_EQ(sources.layoutRoot->GetChildCount(), 2);
    ASSERT_EQ(sources.resources.GetCount(), 1);
    EXPECT_EQ(sources.resources.GetAt(0).id, "logo");

    // An unmodified document closes without asking. Destroying the frame here is fine for
    // TearDown, which skips its own clean-up when m_frame is null; the sources must then be
    // refused.
    m_frame->SetModified(false);
    m_frame.reset();
    EXPECT_FALSE(GetLayoutValueSources(&sources));
}

} // namespace
