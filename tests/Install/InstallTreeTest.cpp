// The installation as a packager makes it: installed into a staging folder, moved elsewhere,
// run from there, and its desktop files checked with the desktop's own tools.
#include <QProcess>
#include <QString>
#include <filesystem>
#include <memory>
#include <gtest/gtest.h>

#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

namespace {

// The installed programs carry the sanitizers and start a browser engine: waits are long.
constexpr int kWaitMs = 180000;

struct Result {
    bool finished = false;
    int status = -1;
    std::string out;
    std::string err;
};

Result RunCommand(const std::string& program, const QStringList& arguments,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program), arguments);
    Result result;
    result.finished = process.waitForFinished(kWaitMs);
    if (!result.finished)
        process.kill();
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

class InstallTreeTest : public ::testing::Test {
protected:
    // One installation for every test: staged under /usr, then moved.
    static void SetUpTestSuite()
    {
        s_root = std::make_unique<ScopedTempDir>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DESTDIR"), QString::fromStdString(*s_root / "stage"));
        const Result install = RunCommand(KESTRUNE_CMAKE, {"--install", KESTRUNE_BUILD_DIR, "--prefix", "/usr"},
                                   environment);
        s_installed = install.finished && install.status == 0;
        if (!s_installed) {
            ADD_FAILURE() << install.out << install.err;
            return;
        }
        std::filesystem::rename(*s_root / "stage", *s_root / "moved");
    }
    static void TearDownTestSuite() { s_root.reset(); }

    void SetUp() override { ASSERT_TRUE(s_installed); }

    static std::string Usr(const std::string& relative) { return *s_root / ("moved/usr/" + relative); }

    static std::unique_ptr<ScopedTempDir> s_root;
    static bool s_installed;
};

std::unique_ptr<ScopedTempDir> InstallTreeTest::s_root;
bool InstallTreeTest::s_installed = false;

TEST_F(InstallTreeTest, FilesGoWhereADesktopLooksForThem)
{
    const char* expected[] = {
        "bin/kestrune", "bin/pelorin",
        "lib/kestrune/libmornick.so", "lib/kestrune/libtrevalin.so",
        "share/kestrune/skin.xml", "share/kestrune/images/128.png",
        "share/kestrune/help/index.htm", "share/kestrune/extensions/build.number",
        "share/applications/kestrune.desktop",
        "share/mime/packages/kestrune.xml",
        "share/metainfo/example.dolvane.Kestrune.metainfo.xml",
        "share/icons/hicolor/scalable/apps/kestrune.svg",
        "share/icons/hicolor/16x16/apps/kestrune.png", "share/icons/hicolor/32x32/apps/kestrune.png",
        "share/icons/hicolor/48x48/apps/kestrune.png", "share/icons/hicolor/64x64/apps/kestrune.png",
        "share/icons/hicolor/128x128/apps/kestrune.png",
        "share/icons/hicolor/256x256/apps/kestrune.png",
        "share/man/man1/kestrune.1.gz", "share/man/man1/pelorin.1.gz",
    };
    for (const char* file : expected)
        EXPECT_TRUE(std::filesystem::is_regular_file(Usr(file))) << file;
    // Libraries do not belong among the architecture-independent data.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Usr("share")))
        EXPECT_NE(entry.path().extension(), ".so") << entry.path();
    // The window icon is the icon's 32-pixel rendering.
    EXPECT_EQ(ReadFileBytes(Usr("share/kestrune/images/128.png")),
              ReadFileBytes(Usr("share/icons/hicolor/32x32/apps/kestrune.png")));
}

// The moved programs find their data files and plug-ins from where they lie: the component
// checker finds everything and ends by itself.
TEST_F(InstallTreeTest, MovedProgramsRunFromTheirNewPlace)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("KESTRUNE_PROGRAM_FOLDER"));

    const Result version = RunCommand(Usr("bin/kestrune"), {"--version"}, environment);
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, "kestrune 1.0\n");

    const Result check = RunCommand(Usr("bin/pelorin"), {}, environment);
    EXPECT_TRUE(check.finished) << "pelorin found something missing and stayed open";
    EXPECT_EQ(check.status, 0) << check.err;
}

TEST_F(InstallTreeTest, DesktopEntryAndMetainfoPassTheirValidators)
{
    const Result entry = RunCommand("desktop-file-validate", {QString::fromStdString(Usr("share/applications/kestrune.desktop"))});
    EXPECT_EQ(entry.status, 0) << entry.out << entry.err;
    EXPECT_EQ(entry.out + entry.err, "");
    const Result metainfo = RunCommand("appstreamcli", {"validate", "--no-net",
        QString::fromStdString(Usr("share/metainfo/example.dolvane.Kestrune.metainfo.xml"))});
    EXPECT_EQ(metainfo.status, 0) << metainfo.out << metainfo.err;
}

// The file type the desktop's MIME database makes of the installed definition: a .ksp name,
// and a project's root element whatever the file's name.
TEST_F(InstallTreeTest, ProjectFilesGetTheirFileType)
{
    const Result update = RunCommand("update-mime-database", {QString::fromStdString(Usr("share/mime"))});
    ASSERT_EQ(update.status, 0) << update.out << update.err;
    const std::string globs = ReadFileBytes(Usr("share/mime/globs2"));
    EXPECT_NE(globs.find(":application/x-kestrune-project:*.ksp\n"), std::string::npos) << globs;
    const std::string roots = ReadFileBytes(Usr("share/mime/XMLnamespaces"));
    EXPECT_NE(roots.find(std::string(kProgramNamespaceUri) + " website application/x-kestrune-project\n"),
              std::string::npos)
        << roots;
    EXPECT_TRUE(std::filesystem::is_regular_file(Usr("share/mime/application/x-kestrune-project.xml")));
}

} // namespace
