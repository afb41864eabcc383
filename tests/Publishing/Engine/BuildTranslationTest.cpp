// Builds in a language of the translation table: a small project whose content, layout texts,
// an image's alt text and a resource target are translated, built locally in the original
// language and in German, and published by FTP where one edited translation sends only the
// page it shows on.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "Shared/Base/DirUtils.h"
#include "Support/FtpTestServer.h"

namespace {

// Translated: the content texts "Welcome" and (with blanks around it) "Fast sites", the
// layout texts "Read more" and "Page {{1+1}} of the site", the alt text "Our logo" and the
// logo's target. "Not translated yet" has an empty translation; "Left alone" is translated
// but its element is excluded; "Kept" is translated but marked ignored; "=//motto" is an
// expression and "Plain" would become one, so neither may change.
CXmlNode TranslatedSite(const std::string& aboutText = "Read more")
{
    const std::string text =
        std::string("<kx:website ") + kProgramNamespaceDeclarations +
        "><kx:content><welcome>Welcome</welcome><motto>  Fast sites  </motto><note>Left alone</note>"
        "<kept>Kept</kept></kx:content><kx:layout>"
        "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:head/><kx:body>"
        "<h1><kx:text kxid=\"2\">=//welcome</kx:text></h1>"
        "<p id=\"motto\"><kx:text kxid=\"3\">=//motto</kx:text>|</p>"
        "<p id=\"pages\"><kx:text kxid=\"4\">Page {{1+1}} of the site</kx:text></p>"
        "<p id=\"todo\"><kx:text kxid=\"5\">Not translated yet</kx:text></p>"
        "<p id=\"note\"><kx:text kxid=\"6\">=//note</kx:text></p><p id=\"kept\"><kx:text kxid=\"7\">=//kept</kx:text></p>"
        "<p id=\"plain\"><kx:text kxid=\"8\">Plain</kx:text></p>"
        "<p id=\"language\"><kx:text kxid=\"9\">[{{kx:getLanguage()}}]</kx:text></p>"
        "<img kxid=\"10\" src=\"res://logo\" alt=\"Our logo\"/>"
        "</kx:body></kx:page>"
        "<kx:page kxid=\"11\" id=\"about\" output=\"about.htm\"><kx:head/><kx:body>"
        "<p><kx:text kxid=\"12\">" +
        aboutText + "</kx:text></p></kx:body></kx:page></kx:layout></kx:website>";
    CXmlNode document;
    EXPECT_EQ(XmlCreateDocument(document), 1);
    EXPECT_TRUE(document.LoadXml(text)) << document.GetParseError().reason;
    return document;
}

// English and German; the translations above are German. The filters take the texts of the
// content but the note's, the texts of kx:text elements and the alt texts of images, and
// both kinds of resource path.
TRANSLATION_DATA GermanTranslations(int currentLanguage)
{
    TRANSLATION_DATA data;
    data.table.languages = {"English", "Deutsch"};
    const struct {
        const char* original;
        const char* german;
        int ignore;
    } rows[] = {
        {"Welcome", "Willkommen", 0},
        {"Fast sites", "Schnelle Seiten", 0},
        {"Read more", "Weiterlesen", 0},
        {"Page {{1+1}} of the site", "Seite {{1+1}} der Website", 0},
        {"Not translated yet", "", 0},
        {"Left alone", "Bleibt", 0},
        {"Kept", "Behalten", 1},
        {"=//motto", "=//welcome", 0},
        {"Plain", "=//welcome", 0},
        {"Our logo", "Unser Logo", 0},
        {"images/logo.png", "bilder/logo.png", 0},
        {"files/logo.png", "dateien/logo.png", 0},
    };
    for (const auto& row : rows)
        data.table.items[row.original] = {{"", row.german}, 1, row.ignore};
    data.filters.contentInclude = {{"*", "KXTEXT"}};
    data.filters.contentExclude = {{"note", "KXTEXT"}};
    data.filters.layoutInclude = {{"kx:text", "KXTEXT"}, {"img", "alt"}};
    data.filters.translateResourceSources = 1;
    data.filters.translateResourceTargets = 1;
    data.currentLanguage = currentLanguage;
    return data;
}

void FillTranslated(const FixtureProject& project, BuildInputs& inputs, int language,
                    const std::string& outputFolder)
{
    project.Fill(inputs, "", outputFolder);
    inputs.document = TranslatedSite();
    inputs.resources.Clear();
    inputs.resources.Add({"logo", "files/logo.png", "images/logo.png", 1, 0});
    inputs.translationData = GermanTranslations(language);
    inputs.uploadSettings.versions.resize(3);
    inputs.uploadSettings.activeIndex = language + 1;
}

TEST(BuildTranslationTest, ABuildInALanguageWritesItsTranslations)
{
    const struct {
        const char* name;
        int language;
        std::vector<std::string> shown;
        std::vector<std::string> notShown;
        const char* logo;  // where the logo is published and shown
        int refusals;      // warnings about the translation that would become an expression
    } cases[] = {
        {"original language",
         -1,
         {"<h1>Welcome</h1>", "<p id=\"motto\">  Fast sites  |</p>", "Page 2 of the site",
          "Not translated yet", "<p id=\"note\">Left alone</p>", "<p id=\"kept\">Kept</p>", "<p id=\"plain\">Plain</p>", "[]", "alt=\"Our logo\""},
         {"Willkommen", "Weiterlesen", "Unser Logo", "Deutsch"},
         "images/logo.png",
         0},
        {"German",
         1,
         {"<h1>Willkommen</h1>", "<p id=\"motto\">  Schnelle Seiten  |</p>", "Seite 2 der Website",
          "Not translated yet", "<p id=\"note\">Left alone</p>", "<p id=\"kept\">Kept</p>",
          "<p id=\"plain\">Plain</p>", "[Deutsch]",
          "alt=\"Unser Logo\""},
         {"Welcome", "Fast sites", "of the site", "Our logo", "Bleibt", "Behalten"},
         "bilder/logo.png",
         1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        FixtureProject project;
        BuildInputs inputs;
        const std::string folder = project.Path("out");
        FillTranslated(project, inputs, test.language, "");
        inputs.uploadSettings.versions[test.language + 1].path = folder;
        RecordingBuild engine;
        const std::vector<std::string> lines = engine.BuildToEnd(inputs);
        ASSERT_EQ(BuildLines(lines).back(), "Success!") << Joined(lines);
        EXPECT_EQ(CountLines(lines, "build: Warning: The translation of \"Plain\" is not used: it begins "
                                    "with \"=\", which would make it an expression."),
                  test.refusals)
            << Joined(lines);

        const std::string index = ReadFileBytes(folder + "/index.htm");
        for (const std::string& text : test.shown)
            EXPECT_NE(index.find(text), std::string::npos) << text << "\n" << index;
        for (const std::string& text : test.notShown)
            EXPECT_EQ(index.find(text), std::string::npos) << text << "\n" << index;
        // The logo goes where the language's target says, always from the one file on disk.
        EXPECT_NE(index.find(std::string("src=\"") + test.logo + "\""), std::string::npos) << index;
        EXPECT_EQ(ReadFileBytes(folder + "/" + test.logo), "\x89PNG logo bytes");
        EXPECT_EQ(PathExists(folder + "/images/logo.png"), test.language < 0);
        EXPECT_NE(ReadFileBytes(folder + "/about.htm").find(test.language < 0 ? "Read more" : "Weiterlesen"),
                  std::string::npos);
    }
}

class BuildTranslationFtpTest : public FtpServerTest {};

TEST_F(BuildTranslationFtpTest, AnEditedTranslationUploadsOnlyThePagesShowingIt)
{
    FixtureProject project;
    BuildInputs inputs;
    FillTranslated(project, inputs, 1, "");
    UploadSettings& version = inputs.uploadSettings.versions[2];
    version.type = kUploadTypeFtp;
    version.path = "de";
    version.host = Server().Host();
    version.port = Server().Port();
    version.user = Server().User();
    version.password = Server().Password();
    version.passwordRemember = true;
    inputs.modifiedOnly = true;
    RecordingBuild engine;
    engine.BuildToEnd(inputs);
    std::vector<std::vector<std::string>> builds = engine.Builds();
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(UploadedTargets(builds[0]),
              (std::vector<std::string>{"de/about.htm", "de/bilder/logo.png", "de/index.htm", "de/styles.css"}))
        << Joined(builds[0]);
    EXPECT_NE(ReadFileBytes(Server().LocalPath("de/about.htm")).find("Weiterlesen"), std::string::npos);

    // One translation changes: the table's checksum marks the site changed, and of the pages
    // only the one whose text changed goes again.
    const std::uint32_t firstTranslationCrc = engine.GetCrcInfo().translationCrc;
    engine.GetUploadSettings(inputs.uploadSettings);
    inputs.crcInfo = engine.GetCrcInfo();
    inputs.document = TranslatedSite();
    inputs.translationData.table.items["Read more"].localizedStrings[1] = "Mehr lesen";
    engine.BuildToEnd(inputs);
    builds = engine.Builds();
    ASSERT_EQ(builds.size(), 2u);
    EXPECT_EQ(UploadedTargets(builds[1]), std::vector<std::string>{"de/about.htm"}) << Joined(builds[1]);
    EXPECT_EQ(BuildLines(builds[1]).back(), "Success!") << Joined(builds[1]);
    EXPECT_NE(engine.GetCrcInfo().translationCrc, firstTranslationCrc);
    EXPECT_NE(ReadFileBytes(Server().LocalPath("de/about.htm")).find("Mehr lesen"), std::string::npos);
}

}  // namespace
