// The upload settings: their form in the project file, the versions that follow the
// translation languages, the settings checksum and the choice of files to send again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Platform/ProtectedText.h"
#include "Publishing/Translation/TranslationTable.h"
#include "Publishing/Upload/UploadSettings.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlTestSupport.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Support/FtpTestServer.h"
#include "Support/TestFiles.h"

namespace {

CXmlNode Project(const std::string& parts)
{
    return ParseDocument(WebsiteText("", parts));
}

std::string StoredSettings(const CXmlNode& document)
{
    const CXmlNode element = XmlFindDescendant(document, "kx:output-settings");
    EXPECT_FALSE(element.IsNull());
    // EXPECT_FALSE records a failure but does not leave the function, so a null element has to be
    // handled here as well. Namespace declarations are stripped so that the rest can be compared
    // as exact text.
    return element.IsNull() ? std::string() : WithoutNamespaceDeclarations(element.GetXml());
}

// Counts the notifications of the set and keeps the last indexes.
struct ActiveRecorder : CObserver {
    int count = 0;
    // No index in these tests is -100, so a value left at that shows that no notification arrived.
    int previous = -100;
    int current = -100;

    void Update(NotificationRecord* record) override
    {
        ++count;
        const auto* changed = dynamic_cast<const UploadActiveChangedRecord*>(record);
        // ASSERT_NE returns from Update on a record of another type, so the null pointer is not
        // read below.
        ASSERT_NE(changed, nullptr);
        EXPECT_EQ(record->code, 0);
        previous = changed->previousIndex;
        current = changed->newIndex;
    }
};

// Collects the message boxes shown while it lives.
struct MessageBoxRecorder {
    std::vector<std::string> texts;
    std::vector<unsigned> types;

    MessageBoxRecorder()
    {
        // The hook keeps a pointer to this object, which is why copying is deleted. Answering IDOK
        // lets the code under test go on without a real box.
        SetMessageBoxHook([this](const std::string& text, unsigned type, unsigned) {
            texts.push_back(text);
            types.push_back(type);
            return IDOK;
        });
    }
    // The hook is set to null, not to the one that was there before, so two recorders must not
    // live at the same time.
    ~MessageBoxRecorder() { SetMessageBoxHook(nullptr); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;
};

XmlNodeVector VersionElements(const CXmlNode& document)
{
    XmlNodeVector versions;
    XmlGetChildElements(XmlFindDescendant(document, "kx:output-settings"), versions);
    return versions;
}

// Nearly every field differs from its default, so a field that is not saved, not loaded or not
// compared shows up in the tests. The password and the remember flags stay at their defaults, and
// tests that need them set them.
UploadSettings FtpVersion()
{
    UploadSettings ftp;
    ftp.type = kUploadTypeFtp;
    ftp.path = "/www";
    ftp.absolutePaths = true;
    ftp.httpRoot = "http://example.test/";
    ftp.host = "ftp.example.test";
    ftp.port = 2121;
    ftp.user = "ann";
    ftp.proxyEnabled = true;
    ftp.proxyType = 1;
    ftp.proxyHost = "proxy.test";
    ftp.proxyPort = 8021;
    ftp.proxyUser = "bob";
    // Both records hold a checksum with the top bit set, because the file stores checksums as
    // signed numbers: 0x80000001 is written as -2147483647 and 0xFFFFFFFF as -1. The map orders by
    // key, so a.html is written before b.png although it is added second.
    ftp.uploadedFiles["b.png"] = {"b.png", true, 0x80000001u, 7};
    ftp.uploadedFiles["a.html"] = {"a.html", false, 12345, 0xFFFFFFFFu};
    return ftp;
}

}  // namespace

TEST(UploadSettingsTest, SaveWritesExactFormAndLoadsBackEqual)
{
    UPLOAD_SETTINGS_SET set;
    AddDefaultUploadSettings(set);
    set.versions.push_back(FtpVersion());
    set.activeIndex = 1;

    const CXmlNode document = Project("");
    SaveUploadSettings(set, document);
    // The order of the attributes is part of the form. The first version shows the defaults as
    // they are stored, with port 21 and proxy type 2, and flags are written as yes or no. The
    // uploaded-file elements carry no kx prefix, unlike the elements around them.
    EXPECT_EQ(StoredSettings(document),
              "<kx:output-settings active-version=\"1\">"
              "<kx:version type=\"local\" path=\"\" absolute-paths=\"no\" http-root=\"\" host=\"\" "
              "port=\"21\" user=\"\" password-remember=\"no\" proxy-enabled=\"no\" proxy-type=\"2\" "
              "proxy-host=\"\" proxy-port=\"0\" proxy-user=\"\" proxy-password-remember=\"no\"/>"
              "<kx:version type=\"ftp\" path=\"/www\" absolute-paths=\"yes\" "
              "http-root=\"http://example.test/\" host=\"ftp.example.test\" port=\"2121\" "
              "user=\"ann\" password-remember=\"no\" proxy-enabled=\"yes\" proxy-type=\"1\" "
              "proxy-host=\"proxy.test\" proxy-port=\"8021\" proxy-user=\"bob\" "
              "proxy-password-remember=\"no\">"
              "<uploaded-file target=\"a.html\" binary=\"no\" file-crc=\"12345\" settings-crc=\"-1\"/>"
              "<uploaded-file target=\"b.png\" binary=\"yes\" file-crc=\"-2147483647\" "
              "settings-crc=\"7\"/>"
              "</kx:version></kx:output-settings>");

    UPLOAD_SETTINGS_SET loaded;
    ActiveRecorder recorder;
    // The recorder is attached before the load, which must notify once, with the index read from
    // the file.
    loaded.Attach(&recorder);
    LoadUploadSettings(document, loaded);
    EXPECT_FALSE(UploadSettingsDiffer(set, loaded));
    EXPECT_EQ(recorder.count, 1);
    EXPECT_EQ(recorder.current, 1);
}

TEST(UploadSettingsTest, RememberedPasswordsComeBackAndNeverReachTheFileInClear)
{
    struct Case {
        const char* name;
        bool rememberPassword;
        bool rememberProxyPassword;
        std::string password;
    };
    // The two flags are varied apart from each other, so a mix-up of the two passwords would show.
    // The last case separates a remembered but empty password from one that is not remembered.
    const Case cases[] = {
        {"both remembered", true, true, "ftp-secret"},
        {"neither remembered", false, false, "ftp-secret"},
        {"only the FTP password remembered", true, false, "ftp-secret"},
        {"only the proxy password remembered", false, true, "ftp-secret"},
        {"empty password remembered", true, true, ""},
    };
    UPLOAD_SETTINGS_SET set;
    for (const Case& c : cases) {
        UploadSettings ftp = FtpVersion();
        ftp.password = c.password;
        ftp.passwordRemember = c.rememberPassword;
        ftp.proxyPassword = "proxy-secret";
        ftp.proxyPasswordRemember = c.rememberProxyPassword;
        set.versions.push_back(ftp);
    }
    MessageBoxRecorder messages;
    const CXmlNode document = Project("");
    SaveUploadSettings(set, document);
    const std::string xml = document.GetXml();
    // Each non-empty password used here contains "secret", so one search covers both kinds in all
    // five versions.
    EXPECT_EQ(xml.find("secret"), std::string::npos) << xml;

    const XmlNodeVector stored = VersionElements(document);
    ASSERT_EQ(stored.size(), std::size(cases));
    for (size_t i = 0; i < stored.size(); ++i) {
        const Case& c = cases[i];
        // In their places: "password" before its flag, "proxy-password" after its flag.
        std::vector<std::string> names;
        XmlGetAttributeNames(stored[i], names);
        // Namespace declarations may show up among the attributes and would upset the comparison
        // of the names in order.
        std::erase_if(names, [](const std::string& name) { return IsXmlnsAttributeName(name); });
        std::vector<std::string> expectedNames = {"type", "path", "absolute-paths", "http-root",
                                                  "host", "port", "user"};
        if (c.rememberPassword)
            expectedNames.push_back("password");
        expectedNames.insert(expectedNames.end(),
                             {"password-remember", "proxy-enabled", "proxy-type", "proxy-host",
                              "proxy-port", "proxy-user", "proxy-password-remember"});
        if (c.rememberProxyPassword)
            expectedNames.push_back("proxy-password");
        EXPECT_EQ(names, expectedNames) << c.name;
        // A remembered empty password still gets its attribute, but there is nothing to seal, so
        // the value is not protected text. The attribute's presence follows the flag alone, while
        // sealing needs the flag and some text.
        const bool sealedPassword = c.rememberPassword && !c.password.empty();
        EXPECT_EQ(IsProtectedText(XmlGetAttribute(stored[i], "password")), sealedPassword)
            << c.name;
        EXPECT_EQ(IsProtectedText(XmlGetAttribute(stored[i], "proxy-password")),
                  c.rememberProxyPassword)
            << c.name;
    }

    // What comes back is the set less the passwords that are not remembered.
    UPLOAD_SETTINGS_SET expected;
    expected = set;
    for (UploadSettings& version : expected.versions) {
        if (!version.passwordRemember)
            version.password.clear();
        if (!version.proxyPasswordRemember)
            version.proxyPassword.clear();
    }
    UPLOAD_SETTINGS_SET loaded;
    LoadUploadSettings(document, loaded);
    ASSERT_EQ(loaded.versions.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The passwords are compared one by one first, so that a failure names its case; the
        // comparison of the whole sets below only tells that something differs.
        EXPECT_EQ(loaded.versions[i].password, expected.versions[i].password) << cases[i].name;
        EXPECT_EQ(loaded.versions[i].proxyPassword, expected.versions[i].proxyPassword)
            << cases[i].name;
    }
    EXPECT_FALSE(UploadSettingsDiffer(expected, loaded));
    EXPECT_TRUE(messages.texts.empty());
}

TEST(UploadSettingsTest, PasswordsThatCannotBeOpenedLoadEmptyAndAreReportedOnce)
{
    // Sealed by another user (another key), and sealed by this user but altered since.
    ScopedTempDir otherUser;
    // The key belongs to the folder given to ProtectText, so text sealed with the key of another
    // folder stands for text from another user's account.
    const ProtectedTextResult foreign = ProtectText("their-secret", otherUser.Path());
    ASSERT_EQ(foreign.status, ProtectedTextStatus::Ok) << foreign.error;
    const ProtectedTextResult mine = ProtectText("my-secret", GetAppDataFolder());
    ASSERT_EQ(mine.status, ProtectedTextStatus::Ok) << mine.error;
    std::string altered = mine.text;
    // The new character must differ from the old one, or the text would still open. An 'A'
    // therefore becomes 'B', and anything else becomes 'A'.
    altered[altered.size() / 2] = altered[altered.size() / 2] == 'A' ? 'B' : 'A';

    // Three of the four passwords cannot be opened: the foreign text in both versions and the
    // altered one in the first. The second version has no remember flags, yet its proxy password
    // opens, so reading does not depend on the flag.
    const CXmlNode document = Project(
        "<kx:output-settings active-version=\"1\">"
        "<kx:version type=\"ftp\" host=\"h\" user=\"ann\" password=\"" + foreign.text +
        "\" password-remember=\"yes\" proxy-password-remember=\"yes\" proxy-password=\"" +
        altered + "\"/>"
        "<kx:version type=\"ftp\" password=\"" + foreign.text + "\" proxy-password=\"" +
        mine.text + "\"/></kx:output-settings>");
    MessageBoxRecorder messages;
    UPLOAD_SETTINGS_SET set;
    LoadUploadSettings(document, set);
    ASSERT_EQ(set.versions.size(), 2u);
    EXPECT_EQ(set.activeIndex, 1);
    const UploadSettings& first = set.versions[0];
    EXPECT_EQ(first.password, "");
    EXPECT_EQ(first.proxyPassword, "");
    // The flags survive the loss of the passwords, so the choice to remember them is still there
    // when the user types them again. The other fields of the version load as usual.
    EXPECT_TRUE(first.passwordRemember);
    EXPECT_TRUE(first.proxyPasswordRemember);
    EXPECT_EQ(first.host, "h");
    EXPECT_EQ(first.user, "ann");
    EXPECT_EQ(set.versions[1].password, "");
    EXPECT_EQ(set.versions[1].proxyPassword, "my-secret");

    // Three failures in two versions give one warning for the whole load, not one for each
    // password.
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.types[0], MB_OK | MB_ICONWARNING);
    EXPECT_NE(messages.texts[0].find("could not be read"), std::string::npos) << messages.texts[0];
    EXPECT_EQ(messages.texts[0].find("secret"), std::string::npos) << messages.texts[0];
}

TEST(UploadSettingsTest, PasswordThatCannotBeProtectedIsLeftOutAndReported)
{
    // A key file that others can read is refused, so nothing can be sealed with it.
    const std::string keyPath = GetAppDataFolder() + kProtectionKeyFileName;
    // Sealing something first makes sure that the key file exists, as chmod on a missing file
    // would fail.
    ASSERT_EQ(ProtectText("x", GetAppDataFolder()).status, ProtectedTextStatus::Ok);
    struct ModeRestorer {
        std::string path;
        // The destructor puts the mode back even when an ASSERT leaves the test early. Otherwise
        // the key in the shared folder would stay refused for whatever seals a password next.
        ~ModeRestorer() { chmod(path.c_str(), 0600); }
    } restorer{keyPath};
    ASSERT_EQ(chmod(keyPath.c_str(), 0644), 0);

    UPLOAD_SETTINGS_SET set;
    UploadSettings ftp = FtpVersion();
    ftp.password = "ftp-secret";
    ftp.passwordRemember = true;
    ftp.proxyPassword = "proxy-secret";
    ftp.proxyPasswordRemember = true;
    // Two versions with two passwords each make four failures in one save, and the user must still
    // see a single message.
    set.versions = {ftp, ftp};
    MessageBoxRecorder messages;
    const CXmlNode document = Project("");
    SaveUploadSettings(set, document);

    const std::string xml = document.GetXml();
    EXPECT_EQ(xml.find("secret"), std::string::npos) << xml;
    for (const CXmlNode& version : VersionElements(document)) {
        // The attribute is absent, not empty, which sets this apart from a remembered empty
        // password. The flag is still written as yes, since only the password itself could not be
        // stored.
        EXPECT_TRUE(XmlGetAttributeNode(version, "password").IsNull()) << version.GetXml();
        EXPECT_TRUE(XmlGetAttributeNode(version, "proxy-password").IsNull()) << version.GetXml();
        EXPECT_EQ(XmlGetAttribute(version, "password-remember"), "yes");
    }
    ASSERT_EQ(messages.texts.size(), 1u);
    // The message names the key file, so the user can tell which file has to be put right.
    EXPECT_NE(messages.texts[0].find(keyPath), std::string::npos) << messages.texts[0];
    EXPECT_EQ(messages.texts[0].find("secret"), std::string::npos) << messages.texts[0];

    UPLOAD_SETTINGS_SET loaded;
    LoadUploadSettings(document, loaded);
    // Saving and loading again loses the password but keeps the wish to remember it.
    EXPECT_EQ(loaded.versions.at(0).password, "");
    EXPECT_TRUE(loaded.versions.at(0).passwordRemember);
}

TEST(UploadSettingsTest, ClearPasswordOfAnOlderFileIsTakenAsThePassword)
{
    // Neither value has the protected form, so each is taken as it stands instead of being
    // reported as unreadable.
    const CXmlNode document = Project(
        "<kx:output-settings><kx:version type=\"ftp\" password=\"old\" password-remember=\"yes\" "
        "proxy-password=\"older\" proxy-password-remember=\"yes\"/></kx:output-settings>");
    UPLOAD_SETTINGS_SET set;
    LoadUploadSettings(document, set);
    ASSERT_EQ(set.versions.size(), 1u);
    EXPECT_EQ(set.versions[0].password, "old");
    EXPECT_EQ(set.versions[0].proxyPassword, "older");
}

TEST(UploadSettingsTest, ProjectWithoutSettingsLoadsOneNewVersion)
{
    const CXmlNode document = Project("");
    UPLOAD_SETTINGS_SET set;
    // The set starts with three versions and index 2, both of which the load must replace: an
    // index left at 2 would point past the single new version.
    set.versions.resize(3);
    set.activeIndex = 2;
    LoadUploadSettings(document, set);
    ASSERT_EQ(set.versions.size(), 1u);
    EXPECT_EQ(set.activeIndex, 0);
    const UploadSettings& version = set.versions[0];
    EXPECT_EQ(version.type, kUploadTypeLocal);
    EXPECT_EQ(version.port, 21);
    EXPECT_EQ(version.proxyType, 2);
    // Loading leaves the settings element in the document even when the project had none, so a
    // load can change the document it reads.
    EXPECT_FALSE(XmlFindDescendant(document, "kx:output-settings").IsNull());
}

TEST(UploadSettingsTest, ActiveVersionOutsideTheVersionsMakesTheFirstActive)
{
    struct Case {
        const char* name;
        const char* attribute;
        int expected;
    };
    // There are two versions, so 0 and 1 are the valid indexes and 2 is the first one too high.
    // Text that is no number gives 0 as well.
    const Case cases[] = {
        {"missing", "", 0},          {"negative", " active-version=\"-1\"", 0},
        {"too high", " active-version=\"2\"", 0}, {"not a number", " active-version=\"x\"", 0},
        {"valid", " active-version=\"1\"", 1},
    };
    for (const Case& c : cases) {
        const CXmlNode document = Project(std::string("<kx:output-settings") + c.attribute +
                                          "><kx:version/><kx:version/></kx:output-settings>");
        UPLOAD_SETTINGS_SET set;
        ActiveRecorder recorder;
        set.Attach(&recorder);
        LoadUploadSettings(document, set);
        EXPECT_EQ(set.activeIndex, c.expected) << c.name;
        // Falling back to the first version still makes just one notification, so observers do not
        // first hear of the bad index.
        EXPECT_EQ(recorder.count, 1) << c.name;
    }
}

TEST(UploadSettingsTest, ReadsHandEditedVersions)
{
    struct Case {
        const char* name;
        const char* attributes;
        int type;
        int port;
        int proxyType;
        bool absolutePaths;
    };
    // A missing proxy type reads as 0, although a new version starts with 2. Port 0 and a port
    // that is no number both become 21, while " 990x" gives 990, because leading blanks are
    // skipped and reading stops at the first character that is no digit. Types and flags must
    // match in lower case: FTP counts as local and YES as no.
    const Case cases[] = {
        {"nothing", "", kUploadTypeLocal, 21, 0, false},
        {"empty type", " type=\"\"", kUploadTypeLocal, 21, 0, false},
        {"upper-case FTP", " type=\"FTP\"", kUploadTypeLocal, 21, 0, false},
        {"ftp", " type=\"ftp\"", kUploadTypeFtp, 21, 0, false},
        {"port 0", " port=\"0\"", kUploadTypeLocal, 21, 0, false},
        {"port not a number", " port=\"abc\"", kUploadTypeLocal, 21, 0, false},
        {"port and proxy type", " port=\" 990x\" proxy-type=\"3\"", kUploadTypeLocal, 990, 3,
         false},
        {"flag YES", " absolute-paths=\"YES\"", kUploadTypeLocal, 21, 0, false},
        {"flag yes", " absolute-paths=\"yes\"", kUploadTypeLocal, 21, 0, true},
    };
    for (const Case& c : cases) {
        const CXmlNode document =
            Project(std::string("<kx:output-settings><kx:version") + c.attributes + "/></kx:output-settings>");
        UPLOAD_SETTINGS_SET set;
        LoadUploadSettings(document, set);
        ASSERT_EQ(set.versions.size(), 1u) << c.name;
        EXPECT_EQ(set.versions[0].type, c.type) << c.name;
        EXPECT_EQ(set.versions[0].port, c.port) << c.name;
        EXPECT_EQ(set.versions[0].proxyType, c.proxyType) << c.name;
        EXPECT_EQ(set.versions[0].absolutePaths, c.absolutePaths) << c.name;
    }
}

TEST(UploadSettingsTest, ReadsUploadedFilesAndIgnoresOtherChildren)
{
    // The plain text is skipped, but the element named other becomes version 0, so the files
    // belong to version 1. Inside it, kx:uploaded-file is no record because of its prefix, and
    // note is ignored. Target "a" comes twice and the later record wins, with -1 read back as
    // 0xFFFFFFFF.
    const CXmlNode document = Project(
        "<kx:output-settings>text<other/><kx:version>"
        "<uploaded-file target=\"a\" binary=\"no\" file-crc=\"1\" settings-crc=\"2\"/>"
        "<kx:uploaded-file target=\"b\"/><note/>"
        "<uploaded-file target=\"a\" binary=\"yes\" file-crc=\"-1\" settings-crc=\"4\"/>"
        "</kx:version></kx:output-settings>");
    UPLOAD_SETTINGS_SET set;
    LoadUploadSettings(document, set);
    // Every element child is a version, whatever its name.
    ASSERT_EQ(set.versions.size(), 2u);
    const auto& files = set.versions[1].uploadedFiles;
    ASSERT_EQ(files.size(), 1u);
    const UploadedFileRecord expected{"a", true, 0xFFFFFFFFu, 4};
    EXPECT_EQ(files.at("a"), expected);
}

TEST(UploadSettingsTest, NullDocumentOrElementIsRefused)
{
    UPLOAD_SETTINGS_SET set;
    UploadSettings settings;
    EXPECT_TRUE(Thrown([&] { LoadUploadSettings(CXmlNode(), set); }));
    EXPECT_TRUE(Thrown([&] { SaveUploadSettings(set, CXmlNode()); }));
    // The functions for a single version are called directly, since each must refuse a null
    // element by itself and not rely on the check made for the whole document.
    EXPECT_TRUE(Thrown([&] { ReadUploadSettingsEntry(CXmlNode(), settings); }));
    EXPECT_TRUE(Thrown([&] { WriteUploadSettingsEntry(settings, CXmlNode()); }));
}

TEST(UploadSettingsTest, ActiveIndexAndVersionsAreChecked)
{
    UPLOAD_SETTINGS_SET set;
    // An empty set has no active version, so asking for it throws instead of giving a null
    // pointer.
    EXPECT_TRUE(Thrown([&] { UPLOAD_SETTINGS_SET::GetEntry(set); }));
    AddDefaultUploadSettings(set);
    AddDefaultUploadSettings(set);
    ActiveRecorder recorder;
    set.Attach(&recorder);
    for (int bad : {-1, 2})
        EXPECT_TRUE(Thrown([&] { UPLOAD_SETTINGS_SET::SetActiveIndex(bad, set); })) << bad;
    // The index is checked before anything is announced, so a refused change reaches no observer.
    EXPECT_EQ(recorder.count, 0);

    UPLOAD_SETTINGS_SET::SetActiveIndex(1, set);
    // Setting the index that is already active notifies again. That second notification is the one
    // recorded, so previous is 1, the same as the new index.
    UPLOAD_SETTINGS_SET::SetActiveIndex(1, set);
    EXPECT_EQ(recorder.count, 2);
    EXPECT_EQ(recorder.previous, 1);
    EXPECT_EQ(UPLOAD_SETTINGS_SET::GetEntry(set), &set.versions[1]);

    for (int bad : {-1, 2})
        EXPECT_TRUE(Thrown([&] { RemoveUploadSettings(bad, set); })) << bad;
    // Removal does not adjust the active index. It stays at 1 while only version 0 is left, and
    // GetEntry throws until the caller sets a valid index. Code that removes a version has to take
    // care of this itself.
    RemoveUploadSettings(0, set);
    EXPECT_EQ(set.versions.size(), 1u);
    EXPECT_EQ(set.activeIndex, 1);
    EXPECT_TRUE(Thrown([&] { UPLOAD_SETTINGS_SET::GetEntry(set); }));
}

TEST(UploadSettingsTest, AssignmentCopiesDataButNotObservers)
{
    UPLOAD_SETTINGS_SET source;
    ActiveRecorder recorder;
    source.Attach(&recorder);
    source.versions.push_back(FtpVersion());
    AddDefaultUploadSettings(source);
    // The index is assigned directly here, which notifies nobody; only SetActiveIndex and a load
    // do so in these tests. The recorder's count can therefore stay 0 to the end of the test.
    source.activeIndex = 1;

    UPLOAD_SETTINGS_SET copy;
    copy = source;
    EXPECT_FALSE(UploadSettingsDiffer(source, copy));
    EXPECT_TRUE(copy.GetObservers().empty());
    // The change is made on the copy, so the observer of the source must not hear of it. From here
    // the two sets differ only in their active index, which shows that the comparison covers it.
    UPLOAD_SETTINGS_SET::SetActiveIndex(0, copy);
    EXPECT_EQ(recorder.count, 0);
    EXPECT_TRUE(UploadSettingsDiffer(source, copy));

    // Copying again takes away the previous difference, so that each check rests on one changed
    // value: first a checksum deep inside a file record, then a proxy password.
    copy = source;
    copy.versions[0].uploadedFiles["a.html"].fileCrc = 1;
    EXPECT_TRUE(UploadSettingsDiffer(source, copy));
    copy = source;
    copy.versions[0].proxyPassword = "x";
    EXPECT_TRUE(UploadSettingsDiffer(source, copy));
}

TEST(UploadSettingsTest, VersionsFollowTheTranslationLanguages)
{
    TRANSLATION_DATA data;
    UPLOAD_SETTINGS_SET set;
    AddDefaultUploadSettings(set);
    set.activeIndex = 0;
    // The set watches both the translation data and its table, since languages are added through
    // the table and the current language is changed through the data. Version 0 belongs to the
    // original language and version n + 1 to the language at index n. The versions are matched by
    // position alone, so the set needs its first version before languages are added.
    ASSERT_EQ(AttachTranslationDataObserver(data, &set), 1);
    ASSERT_EQ(AttachTranslationTableObserver(data.table, &set), 1);

    ASSERT_EQ(TRANSLATION_TABLE::AddLanguage("de", data.table), 1);
    ASSERT_EQ(TRANSLATION_TABLE::AddLanguage("fr", data.table), 1);
    ASSERT_EQ(set.versions.size(), 3u);
    // A version for a new language starts from plain defaults and takes nothing over from version
    // 0.
    EXPECT_EQ(set.versions[2], UploadSettings());

    // The host marks the version of "fr", so it can be recognised after the removal has moved it.
    set.versions[2].host = "fr.example.test";
    ASSERT_EQ(SetCurrentLanguage(1, data), 1);
    EXPECT_EQ(set.activeIndex, 2);
    // Index -1 stands for the original language and so leads to version 0, while language 1 above
    // leads to version 2.
    ASSERT_EQ(SetCurrentLanguage(-1, data), 1);
    EXPECT_EQ(set.activeIndex, 0);

    // Removing language 0, "de", must take out version 1 and not version 0. The version of "fr"
    // moves from 2 to 1 with its host, and as "fr" is now language 0, choosing it gives index 1.
    ASSERT_EQ(TRANSLATION_TABLE::RemoveLanguage(0, data.table, data), 1);
    ASSERT_EQ(set.versions.size(), 2u);
    EXPECT_EQ(set.versions[1].host, "fr.example.test");
    ASSERT_EQ(SetCurrentLanguage(0, data), 1);
    EXPECT_EQ(set.activeIndex, 1);
}

TEST(UploadSettingsTest, SettingsChecksumCoversWhereAndHowFilesLand)
{
    const UploadSettings base = FtpVersion();
    const std::uint32_t baseCrc = ComputeSettingsCrc(base);
    struct Case {
        const char* name;
        void (*change)(UploadSettings&);
        bool changes;
    };
    // Fields that decide where or how a file lands change the checksum and so cause files to be
    // sent again. The type, the passwords, the proxy and the records of files leave it alone; with
    // the records included, each publish would alter the checksum that it had just stored.
    const Case cases[] = {
        {"path", [](UploadSettings& s) { s.path = "/www2"; }, true},
        {"absolute paths", [](UploadSettings& s) { s.absolutePaths = false; }, true},
        {"http root", [](UploadSettings& s) { s.httpRoot = "http://other.test/"; }, true},
        {"host", [](UploadSettings& s) { s.host = "other.test"; }, true},
        {"port", [](UploadSettings& s) { s.port = 21; }, true},
        {"user", [](UploadSettings& s) { s.user = "anna"; }, true},
        {"type", [](UploadSettings& s) { s.type = kUploadTypeLocal; }, false},
        {"password", [](UploadSettings& s) { s.password = "new"; }, false},
        {"password remember", [](UploadSettings& s) { s.passwordRemember = true; }, false},
        {"proxy", [](UploadSettings& s) {
             s.proxyEnabled = false;
             s.proxyType = 3;
             s.proxyHost = "p";
             s.proxyPort = 1;
             s.proxyUser = "u";
             s.proxyPassword = "pw";
         }, false},
        {"records", [](UploadSettings& s) { s.uploadedFiles.clear(); }, false},
    };
    for (const Case& c : cases) {
        // Each change starts from a fresh copy of the base, so the effects of two cases cannot
        // cancel each other out.
        UploadSettings changed = base;
        c.change(changed);
        EXPECT_EQ(ComputeSettingsCrc(changed) != baseCrc, c.changes) << c.name;
    }
    // The fields are joined without separators.
    UploadSettings a;
    a.path = "x1";
    UploadSettings b;
    b.path = "x";
    b.absolutePaths = true;
    b.httpRoot = "0";
    // The flag goes in as 1 or 0 between the path and the HTTP root. The first gives "x1" + "0" +
    // "" and the second "x" + "1" + "0", both "x10", and the remaining fields are equal.
    EXPECT_EQ(ComputeSettingsCrc(a), ComputeSettingsCrc(b));
}

TEST(UploadSettingsTest, ChoosesFilesWithNoRecordOrAChangedRecord)
{
    ScopedTempDir dir;
    const std::string folder = dir.Path();
    // The source is a local path and the target a path under site/. Records are looked up by
    // target, so the two are kept apart on purpose.
    const auto file = [&](const std::string& name, const std::string& text, bool binary) {
        WriteFileBytes(folder + "/" + name, text);
        return UploadFileEntry{folder + "/" + name, "site/" + name, binary};
    };
    const std::vector<UploadFileEntry> all = {file("a.html", "A", false), file("b.png", "B", true),
                                              file("c.css", "C", false), file("empty.txt", "", false)};
    UploadSettings settings = FtpVersion();
    settings.uploadedFiles.clear();
    // This record matches no file in the list. It must neither affect the choice nor disappear
    // when other files are recorded.
    settings.uploadedFiles["gone.html"] = {"gone.html", false, 1, 2};

    std::vector<UploadFileEntry> selected;
    SelectChangedFiles(settings, all, selected);
    EXPECT_EQ(selected.size(), all.size());

    RecordUploadedFiles(all, settings);
    // Four files are recorded next to the old entry for gone.html. The checksum of an empty file
    // is 0, so 0 is a valid value and cannot be used to mean that there is no record.
    ASSERT_EQ(settings.uploadedFiles.size(), 5u);
    EXPECT_EQ(settings.uploadedFiles.at("site/empty.txt").fileCrc, 0u);
    EXPECT_EQ(settings.uploadedFiles.at("site/b.png").settingsCrc, ComputeSettingsCrc(settings));
    EXPECT_TRUE(settings.uploadedFiles.at("site/b.png").binary);
    selected.clear();
    SelectChangedFiles(settings, all, selected);
    EXPECT_TRUE(selected.empty());

    // Contents, transfer mode and target each count; the record of a file no longer sent stays.
    WriteFileBytes(all[0].source, "A2");
    std::vector<UploadFileEntry> changed = all;
    // One cause is changed for each file: a.html has new contents on disk, b.png another transfer
    // mode, and c.css a target that differs only in case and therefore has no record. The file
    // empty.txt is untouched and must not be chosen.
    changed[1].binary = false;
    changed[2].target = "site/C.css";
    selected.clear();
    SelectChangedFiles(settings, changed, selected);
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_EQ(selected[0].target, "site/a.html");
    EXPECT_EQ(selected[1].target, "site/b.png");
    EXPECT_EQ(selected[2].target, "site/C.css");
    // Only a.html is recorded again, with the checksum of the contents now on disk, so it no
    // longer counts as changed. Recording adds or replaces entries and does not drop the others.
    RecordUploadedFiles({selected[0]}, settings);
    EXPECT_EQ(settings.uploadedFiles.count("gone.html"), 1u);
    EXPECT_FALSE(IsFileChanged(settings, all[0], settings.uploadedFiles.at("site/a.html")));

    // A password change sends nothing again; a user change sends everything.
    UploadSettings passwordChanged = settings;
    passwordChanged.password = "new";
    EXPECT_FALSE(IsFileChanged(passwordChanged, all[3], settings.uploadedFiles.at("site/empty.txt")));
    UploadSettings userChanged = settings;
    userChanged.user = "other";
    selected.clear();
    // Both files are unchanged and recorded under their old targets, so the different settings
    // checksum is the only reason to choose them.
    SelectChangedFiles(userChanged, {all[2], all[3]}, selected);
    EXPECT_EQ(selected.size(), 2u);
}

TEST(UploadSettingsTest, UnreadableFileLeavesTheRecordsAsTheyWere)
{
    ScopedTempDir dir;
    WriteFileBytes(dir.Path() + "/a.html", "A");
    UploadSettings settings;
    // The readable file comes first on purpose. If records were stored one by one, a.html would
    // already be in the map when the missing file throws; nothing may be stored until every file
    // has been read.
    const std::vector<UploadFileEntry> sent = {{dir.Path() + "/a.html", "a.html", false},
                                               {dir.Path() + "/missing.html", "missing.html", false}};
    EXPECT_ANY_THROW(RecordUploadedFiles(sent, settings));
    EXPECT_TRUE(settings.uploadedFiles.empty());
}

namespace {

void CollectMessage(int kind, const std::string& text, void* context)
{
    // The kind goes in front of the text, so that tests can compare both at once, as in "1: No
    // files to upload."
    static_cast<std::vector<std::string>*>(context)->push_back(std::to_string(kind) + ": " + text);
}

// How many files the messages say were sent.
size_t SentCount(const std::vector<std::string>& messages)
{
    size_t count = 0;
    for (const std::string& line : messages)
        count += line.find("under temporary name.") != std::string::npos ? 1 : 0;
    return count;
}

// Runs uploads against a test FTP server. Version 0 is a default one that is never active, so a
// test can see that an upload leaves it alone; version 1 holds the server's address and login.
// Files are written to a local folder of the fixture, and each call of Upload gathers its own
// messages.
class UploadSiteTest : public FtpServerTest {
protected:
    UploadSiteTest()
    {
        AddDefaultUploadSettings(m_set);
        UploadSettings ftp;
        ftp.type = kUploadTypeFtp;
        ftp.host = Server().Host();
        ftp.port = Server().Port();
        ftp.user = Server().User();
        ftp.password = Server().Password();
        m_set.versions.push_back(ftp);
        m_set.activeIndex = 1;
    }

    // Calling this again with the same name overwrites the local file. Every entry is sent as
    // text, to pub/ on the server.
    UploadFileEntry File(const std::string& name, const std::string& text)
    {
        WriteFileBytes(m_local.Path() + "/" + name, text);
        return {m_local.Path() + "/" + name, "pub/" + name, false};
    }

    bool Upload(const std::vector<UploadFileEntry>& files, bool uploadAll)
    {
        // Clearing first makes the count of sent files belong to the latest upload alone.
        m_messages.clear();
        return UploadSite(m_set, files, 1, 10, uploadAll, &m_messages, CollectMessage, nullptr,
                          nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    // The index is fixed and matches the active index set in the constructor; a test that changes
    // the active version cannot use this.
    UploadSettings& Active() { return m_set.versions[1]; }

    ScopedTempDir m_local;
    UPLOAD_SETTINGS_SET m_set;
    std::vector<std::string> m_messages;
};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

}  // namespace

TEST_F(UploadSiteTest, SendsChangedFilesOrAllAndRecordsThem)
{
    const std::vector<UploadFileEntry> files = {File("a.htm", "one"), File("b.htm", "two")};
    ASSERT_TRUE(Upload(files, false)) << Joined(m_messages);
    EXPECT_EQ(SentCount(m_messages), 2u) << Joined(m_messages);
    EXPECT_EQ(ReadFileBytes(Server().LocalPath("pub/a.htm")), "one");
    ASSERT_EQ(Active().uploadedFiles.size(), 2u);
    // Records go to the version that was uploaded, not to the other versions of the set.
    EXPECT_TRUE(m_set.versions[0].uploadedFiles.empty());

    WriteFileBytes(files[1].source, "two, changed");
    ASSERT_TRUE(Upload(files, false)) << Joined(m_messages);
    EXPECT_EQ(SentCount(m_messages), 1u) << Joined(m_messages);
    EXPECT_EQ(ReadFileBytes(Server().LocalPath("pub/b.htm")), "two, changed");

    // Nothing changed: the engine still runs and says so.
    ASSERT_TRUE(Upload(files, false)) << Joined(m_messages);
    // The whole list is compared, so with nothing to send and no old temporary files there is
    // exactly this one message.
    EXPECT_EQ(m_messages, std::vector<std::string>{"1: No files to upload."});

    // The files are unchanged since they were recorded, so only the flag to upload all can make
    // both go again.
    ASSERT_TRUE(Upload(files, true)) << Joined(m_messages);
    EXPECT_EQ(SentCount(m_messages), 2u) << Joined(m_messages);

    // A new remote folder changes the settings checksum, so everything goes again.
    Active().path = "/elsewhere";
    ASSERT_TRUE(Upload(files, false)) << Joined(m_messages);
    EXPECT_EQ(SentCount(m_messages), 2u) << Joined(m_messages);
    // The records must take the new settings checksum, or the same files would be sent on each
    // later publish.
    EXPECT_EQ(Active().uploadedFiles.at("pub/a.htm").settingsCrc, ComputeSettingsCrc(Active()));
}

TEST_F(UploadSiteTest, FailedUploadChangesNoRecord)
{
    const std::vector<UploadFileEntry> files = {File("a.htm", "one")};
    Active().password = "wrong";
    // The login fails, so no file arrives. Without a record the file still counts as changed, and
    // the next publish will send it.
    EXPECT_FALSE(Upload(files, false));
    EXPECT_TRUE(Active().uploadedFiles.empty());
}

// The server goes away in the middle of a big file. The temporary files it leaves stay
// listed, through a publish that cannot reach the server, until a publish with nothing to send
// removes them.
TEST_F(UploadSiteTest, TemporaryFilesOfACutUploadStayListedUntilRemoved)
{
    // Both callbacks share this state: the message callback sees when the big file starts, and the
    // cancel callback counts its calls from then on. The lambdas capture nothing and get the state
    // through their context pointers.
    struct CutAfterChunks {
        bool transferring = false;
        int checks = 0;
        std::vector<std::string> messages;
    } cut;
    const auto message = [](int kind, const std::string& text, void* context) {
        auto* state = static_cast<CutAfterChunks*>(context);
        state->messages.push_back(std::to_string(kind) + ": " + text);
        // Once set, the flag stays set, so later messages do not stop the count.
        state->transferring = state->transferring || text == "Uploading file pub/big.bin under temporary name.";
    };
    const auto cancel = [](void* context) {
        auto* state = static_cast<CutAfterChunks*>(context);
        // Checks count only while the big file is being sent, and the server stops at the 20th. At
        // 512 KiB the file is meant to be still on its way by then.
        if (state->transferring && ++state->checks == 20 && Server().IsRunning())
            Server().Stop();
        // The answer is always 0, so the upload ends because the server is gone and not because it
        // was cancelled.
        return 0;
    };
    // The small file comes first, so it already lies complete under its temporary name when the
    // big one is cut. That is why two temporary files remain and not one.
    const std::vector<UploadFileEntry> files = {File("a.htm", "one"),
                                                File("big.bin", std::string(512 * 1024, 'b'))};
    const auto temporaryFiles = [] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Server().Home()))
            if (entry.path().extension() == ".tmp")
                found.push_back(entry.path().filename().string());
        return found;
    };
    const auto storedCount = [] { return GetConfigInt(kConfigFtpHostTempPath, Server().Host(), "count"); };

    // The state is passed twice, once as the context of the messages and once as that of the
    // cancel check.
    EXPECT_FALSE(UploadSite(m_set, files, 1, 10, false, &cut, message, &cut, cancel, nullptr, nullptr,
                            nullptr, nullptr));
    // The files on the server and the count stored in the settings for this host are checked
    // apart: the stored list is what lets a later publish find the files.
    EXPECT_EQ(temporaryFiles().size(), 2u) << Joined(cut.messages);
    EXPECT_EQ(storedCount(), 2);

    // Nothing to send, and the server still away: the list stays.
    EXPECT_FALSE(Upload({}, false));
    EXPECT_EQ(storedCount(), 2) << Joined(m_messages);

    Server().Start();
    ASSERT_TRUE(Upload({}, false)) << Joined(m_messages);
    EXPECT_EQ(m_messages.front(), "1: No files to upload.");
    EXPECT_NE(std::find(m_messages.begin(), m_messages.end(), "1: 2 old temporary file(s) to be removed from server."),
              m_messages.end())
        << Joined(m_messages);
    // Both sides must be empty: a file left behind without an entry would not be found again, and
    // an entry without a file would be tried for nothing.
    EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
    EXPECT_EQ(storedCount(), 0);
}

TEST_F(UploadSiteTest, EnabledProxyOfUnknownTypeIsRefused)
{
    Active().proxyEnabled = true;
    Active().proxyType = 4;
    // An unknown proxy type throws, unlike a failed login, which only returns false. It is refused
    // even with no files to send.
    EXPECT_TRUE(Thrown([&] { static_cast<void>(Upload({}, true)); }));
}
