// The upload settings of a project, their XML form and the choice of files to send again.
#include "Publishing/Upload/UploadSettings.h"

#include <optional>

#include "Platform/ProtectedText.h"
#include "Publishing/Common/PublishingPriv.h"
#include "Publishing/Translation/TranslationTable.h"
#include "Publishing/Upload/Upload.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Base/Utils.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

constexpr const char* kOutputSettingsName = "kx:output-settings";
constexpr const char* kVersionName = "kx:version";
constexpr const char* kUploadedFileName = "uploaded-file";

const char* YesNo(bool value)
{
    return value ? "yes" : "no";
}

// Only the exact text "yes" is true; "Yes" or "1" reads as false.
bool IsYes(const CXmlNode& element, const char* name)
{
    return XmlGetAttribute(element, name) == "yes";
}

int ReadIntAttribute(const CXmlNode& element, const char* name)
{
    return ReadDecimalInt(XmlGetAttribute(element, name));
}

// Checksums are stored as signed numbers, so one with the top bit set reads back negative.
std::string FormatCrc(std::uint32_t crc)
{
    // For example, 0xFFFFFFFE is written as "-2".
    return FormatString("%i", static_cast<std::int32_t>(crc));
}

// Undoes FormatCrc: "-2" is read as the number -2, and the cast makes it 0xFFFFFFFE again. Without
// that round trip, the comparison in IsFileChanged would fail after a project is saved and loaded.
std::uint32_t ReadCrcAttribute(const CXmlNode& element, const char* name)
{
    return static_cast<std::uint32_t>(ReadIntAttribute(element, name));
}

CXmlNode GetOutputSettingsElement(const CXmlNode& document)
{
    CXmlNode element = GetOrCreateWebsiteChild(document, kOutputSettingsName);
    VESK_CHECK_INTERNAL(!element.IsNull());
    return element;
}

// The first reason why a remembered password could not be protected or opened, told to the
// user once per load or save. A reason never holds a password.
class PasswordProblems {
public:
    explicit PasswordProblems(const char* message) : m_message(message) {}

    void Note(const std::string& reason)
    {
        if (m_reason.empty())
            m_reason = reason;
    }
    // Does nothing when no reason was noted, so callers can end with it unconditionally. The fixed
    // messages end in a colon and a blank; the reason follows, and the full stop is added here.
    void Report() const
    {
        if (!m_reason.empty())
            ShowMessageBox(m_message + m_reason + ".", MB_OK | MB_ICONWARNING);
    }

private:
    std::string m_message;
    std::string m_reason;
};

constexpr const char* kPasswordNotStoredMessage =
    "A remembered password could not be stored protected, so it is not saved with the "
    "project: ";
constexpr const char* kPasswordNotReadMessage =
    "A remembered password of the project could not be read, so it must be entered again: ";

// The user's key lives in the application-data folder.
std::optional<std::string> KeyFolder(PasswordProblems& problems)
{
    // A failure to find the folder is noted instead of passed on, so it costs the passwords but
    // not the rest of the load or save.
    try {
        return GetAppDataFolder();
    } catch (const std::exception& e) {
        problems.Note(GetExceptionText(&e));
        return std::nullopt;
    }
}

// A remembered password is written only in protected form; when it cannot be protected it
// is left out, and the user is asked for it at the next publish. An empty one has nothing
// to hide.
void WritePassword(const CXmlNode& element, const char* name, const std::string& password,
                   PasswordProblems& problems)
{
    if (password.empty()) {
        XmlSetAttribute(element, name, "");
        return;
    }
    const std::optional<std::string> folder = KeyFolder(problems);
    // The attribute is not set on this path, and the caller carries on with the other fields.
    if (!folder)
        return;
    const ProtectedTextResult sealed = ProtectText(password, *folder);
    if (sealed.status == ProtectedTextStatus::Ok)
        XmlSetAttribute(element, name, sealed.text);
    else
        problems.Note(sealed.error);
}

// A protected value is opened with the user's key; one that cannot be opened (another
// user's key, altered) gives no password. A value without the tag is the clear text an
// older file holds, taken unchanged.
std::string ReadPassword(const CXmlNode& element, const char* name, PasswordProblems& problems)
{
    const std::string stored = XmlGetAttribute(element, name);
    if (!IsProtectedText(stored))
        return stored;
    const std::optional<std::string> folder = KeyFolder(problems);
    if (!folder)
        return {};
    ProtectedTextResult opened = UnprotectText(stored, *folder);
    // A plain return would copy the text, since it is a member of a local object; the explicit
    // move avoids that.
    if (opened.status == ProtectedTextStatus::Ok)
        return std::move(opened.text);
    problems.Note(opened.error);
    return {};
}

void ReadEntry(const CXmlNode& element, UploadSettings& settings, PasswordProblems& problems)
{
    VESK_CHECK_ARGS(!element.IsNull());
    // Any type other than "ftp" is read as local, so an unknown text never turns a version into an
    // FTP one.
    settings.type = XmlGetAttribute(element, "type") == "ftp" ? kUploadTypeFtp : kUploadTypeLocal;
    settings.path = XmlGetAttribute(element, "path");
    settings.absolutePaths = IsYes(element, "absolute-paths");
    settings.httpRoot = XmlGetAttribute(element, "http-root");
    settings.host = XmlGetAttribute(element, "host");
    const int port = ReadIntAttribute(element, "port");
    // A stored port of 0 becomes 21, the standard FTP port. The proxy port below has no such
    // default and keeps its 0.
    settings.port = port == 0 ? 21 : port;
    settings.user = XmlGetAttribute(element, "user");
    settings.password = ReadPassword(element, "password", problems);
    settings.passwordRemember = IsYes(element, "password-remember");
    settings.proxyEnabled = IsYes(element, "proxy-enabled");
    settings.proxyType = ReadIntAttribute(element, "proxy-type");
    settings.proxyHost = XmlGetAttribute(element, "proxy-host");
    settings.proxyPort = ReadIntAttribute(element, "proxy-port");
    settings.proxyUser = XmlGetAttribute(element, "proxy-user");
    settings.proxyPassword = ReadPassword(element, "proxy-password", problems);
    settings.proxyPasswordRemember = IsYes(element, "proxy-password-remember");

    // The settings are filled in place, so records from an earlier use must go first; otherwise
    // files would be held as uploaded that this element doesn't list.
    settings.uploadedFiles.clear();
    XmlNodeVector children;
    XmlGetChildElements(element, children);
    for (const CXmlNode& child : children) {
        if (child.GetNodeName() != kUploadedFileName)
            continue;
        UploadedFileRecord record;
        record.target = XmlGetAttribute(child, "target");
        record.binary = IsYes(child, "binary");
        record.fileCrc = ReadCrcAttribute(child, "file-crc");
        record.settingsCrc = ReadCrcAttribute(child, "settings-crc");
        // When two elements name the same target, the later one wins.
        settings.uploadedFiles[record.target] = record;
    }
}

void WriteEntry(const UploadSettings& settings, const CXmlNode& element, PasswordProblems& problems)
{
    VESK_CHECK_ARGS(!element.IsNull());
    XmlSetAttribute(element, "type", settings.type == kUploadTypeLocal ? "local" : "ftp");
    XmlSetAttribute(element, "path", settings.path);
    XmlSetAttribute(element, "absolute-paths", YesNo(settings.absolutePaths));
    XmlSetAttribute(element, "http-root", settings.httpRoot);
    XmlSetAttribute(element, "host", settings.host);
    XmlSetAttribute(element, "port", FormatString("%i", settings.port));
    XmlSetAttribute(element, "user", settings.user);
    // A password that is not remembered stays in memory only.
    if (settings.passwordRemember)
        WritePassword(element, "password", settings.password, problems);
    XmlSetAttribute(element, "password-remember", YesNo(settings.passwordRemember));
    XmlSetAttribute(element, "proxy-enabled", YesNo(settings.proxyEnabled));
    XmlSetAttribute(element, "proxy-type", FormatString("%i", settings.proxyType));
    XmlSetAttribute(element, "proxy-host", settings.proxyHost);
    XmlSetAttribute(element, "proxy-port", FormatString("%i", settings.proxyPort));
    XmlSetAttribute(element, "proxy-user", settings.proxyUser);
    XmlSetAttribute(element, "proxy-password-remember", YesNo(settings.proxyPasswordRemember));
    if (settings.proxyPasswordRemember)
        WritePassword(element, "proxy-password", settings.proxyPassword, problems);

    // New elements are created by the document that owns the parent, so that they can be appended
    // to it.
    const CXmlNode owner = element.GetOwnerDocument();
    VESK_CHECK_INTERNAL(!owner.IsNull());
    // The map yields the records sorted by target, so equal settings are written in the same
    // order.
    for (const auto& [target, record] : settings.uploadedFiles) {
        const CXmlNode file = owner.CreateElement(kUploadedFileName);
        XmlSetAttribute(file, "target", record.target);
        XmlSetAttribute(file, "binary", YesNo(record.binary));
        XmlSetAttribute(file, "file-crc", FormatCrc(record.fileCrc));
        XmlSetAttribute(file, "settings-crc", FormatCrc(record.settingsCrc));
        XmlAppendChild(element, file);
    }
}

}  // namespace

// The base classes are left out of the assignment on purpose, since they hold the observer links.
// No notification is sent, even when the active index changes by it.
UPLOAD_SETTINGS_SET& UPLOAD_SETTINGS_SET::operator=(const UPLOAD_SETTINGS_SET& other)
{
    if (this != &other) {
        versions = other.versions;
        activeIndex = other.activeIndex;
    }
    return *this;
}

// The pointer leads into the vector of versions, so adding or removing a version can make it
// invalid; fetch it again after such a change. With no versions at all, every index fails the
// check.
UploadSettings* UPLOAD_SETTINGS_SET::GetEntry(UPLOAD_SETTINGS_SET& set)
{
    VESK_CHECK_INTERNAL(set.activeIndex >= 0 &&
                        static_cast<size_t>(set.activeIndex) < set.versions.size());
    return &set.versions[static_cast<size_t>(set.activeIndex)];
}

void UPLOAD_SETTINGS_SET::SetActiveIndex(int index, UPLOAD_SETTINGS_SET& set)
{
    VESK_CHECK_ARGS(index >= 0 && static_cast<size_t>(index) < set.versions.size());
    const int previous = set.activeIndex;
    // Set before the notification, so that an observer which looks at the set finds the new index
    // already in place.
    set.activeIndex = index;
    set.NotifyActiveChanged(previous, index);
}

void UPLOAD_SETTINGS_SET::NotifyActiveChanged(int previous, int current)
{
    // The record is a local object: an observer may read it during the call but must not keep its
    // address.
    UploadActiveChangedRecord record(previous, current);
    Notify(&record);
}

// Tells the two senders apart by their type. The current language comes from TRANSLATION_DATA and
// moves the active index; languages added or removed come from TRANSLATION_TABLE and change the
// versions. A record without a sender fails both casts and is ignored.
void UPLOAD_SETTINGS_SET::Update(NotificationRecord* record)
{
    if (record == nullptr)
        return;
    if (const auto* data = dynamic_cast<const TRANSLATION_DATA*>(record->sender)) {
        if (record->code != kTranslationCurrentLanguageChanged)
            return;
        // Versions run one ahead of languages, because version 0 belongs to the original texts: -1
        // leads to version 0, language 0 to version 1.
        int language = -1;
        GetCurrentLanguage(*data, language);
        // A language without a version is passed over here, where SetActiveIndex would raise an
        // argument failure. With three versions, language 1 selects version 2, while language 2
        // would need version 3 and changes nothing.
        if (language + 1 >= 0 && static_cast<size_t>(language + 1) < versions.size())
            SetActiveIndex(language + 1, *this);
        return;
    }
    if (dynamic_cast<const TRANSLATION_TABLE*>(record->sender) == nullptr)
        return;
    if (record->code == kTranslationLanguageAdded) {
        // The new version goes to the end, which matches the languages as long as a new language
        // is also added at the end of the table.
        AddDefaultUploadSettings(*this);
    } else if (record->code == kTranslationLanguageRemoved) {
        // The index of the removed language is carried only by this record type; a record of
        // another type with the same code removes nothing. The shift by one keeps version 0, that
        // of the original texts, out of reach for any language index from 0 up.
        if (const auto* removed = dynamic_cast<const TranslationLanguageRemovedRecord*>(record))
            RemoveUploadSettings(removed->languageIndex + 1, *this);
    }
}

void AddDefaultUploadSettings(UPLOAD_SETTINGS_SET& set)
{
    set.versions.emplace_back();
}

// Later versions move down by one while the active index is not adjusted, so a fitting
// SetActiveIndex has to follow. With three versions and index 2 active, removing version 1 leaves
// only the indexes 0 and 1.
void RemoveUploadSettings(int index, UPLOAD_SETTINGS_SET& set)
{
    VESK_CHECK_ARGS(index >= 0 && static_cast<size_t>(index) < set.versions.size());
    set.versions.erase(set.versions.begin() + index);
}

bool UploadSettingsDiffer(const UPLOAD_SETTINGS_SET& a, const UPLOAD_SETTINGS_SET& b)
{
    // Versions are compared field by field, passwords and records of uploaded files included, so a
    // successful upload that changes a record also makes two sets differ.
    return a.activeIndex != b.activeIndex || a.versions != b.versions;
}

// The versions are read first and the active index last, because the index can only be checked
// against the versions that were found.
void LoadUploadSettings(const CXmlNode& document, UPLOAD_SETTINGS_SET& set)
{
    VESK_CHECK_ARGS(!document.IsNull());
    set.versions.clear();
    const CXmlNode element = GetOutputSettingsElement(document);
    PasswordProblems problems(kPasswordNotReadMessage);
    for (CXmlNode child = element.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling()) {
        // Text and comments between the elements are skipped; an element counts as a version
        // whatever its name.
        if (child.GetNodeType() != kXmlNodeElement)
            continue;
        UploadSettings version;
        ReadEntry(child, version, problems);
        set.versions.push_back(std::move(version));
    }
    // One collector serves all versions, so several unreadable passwords lead to a single message.
    problems.Report();
    if (set.versions.empty()) {
        set.activeIndex = 0;
        AddDefaultUploadSettings(set);
    }
    const int active = ReadIntAttribute(element, "active-version");
    // An index that doesn't fit falls back to 0: with two versions, both 5 and -1 select version
    // 0. This keeps the check in SetActiveIndex from failing on a damaged project file.
    const bool valid = active >= 0 && static_cast<size_t>(active) < set.versions.size();
    UPLOAD_SETTINGS_SET::SetActiveIndex(valid ? active : 0, set);
}

void SaveUploadSettings(const UPLOAD_SETTINGS_SET& set, const CXmlNode& document)
{
    VESK_CHECK_ARGS(!document.IsNull());
    const CXmlNode element = GetOutputSettingsElement(document);
    XmlSetAttribute(element, "active-version", FormatString("%i", set.activeIndex));
    const std::string versionText = FormatString("<%s />", kVersionName);
    PasswordProblems problems(kPasswordNotStoredMessage);
    // The order of the elements is the order of the versions, and active-version counts by it.
    for (const UploadSettings& settings : set.versions) {
        const CXmlNode version = XmlParseElement(kProgramNamespaceDeclarations, versionText);
        VESK_CHECK_INTERNAL(!version.IsNull());
        // The version is filled before it is attached, so a failure inside leaves no half-written
        // version in the document.
        WriteEntry(settings, version, problems);
        XmlAppendChild(element, version);
    }
    problems.Report();
}

// Reads a single version with a collector of its own, so each call may show its own message,
// unlike LoadUploadSettings, which gathers them over all versions.
void ReadUploadSettingsEntry(const CXmlNode& element, UploadSettings& settings)
{
    PasswordProblems problems(kPasswordNotReadMessage);
    ReadEntry(element, settings, problems);
    problems.Report();
}

void WriteUploadSettingsEntry(const UploadSettings& settings, const CXmlNode& element)
{
    PasswordProblems problems(kPasswordNotStoredMessage);
    WriteEntry(settings, element, problems);
    problems.Report();
}

// The texts are joined in a fixed order without separators: path "www", relative links, no URL
// root, host "h", port 21 and user "u" give "www0h21u". A change to the order or the fields gives
// other checksums than the stored ones, so files already uploaded would be sent again. Passwords
// and proxy fields are left out, as they don't decide where a file lands.
std::uint32_t ComputeSettingsCrc(const UploadSettings& settings)
{
    // Never empty: the two numbers always give digits.
    return Crc32String(settings.path + FormatString("%i", settings.absolutePaths ? 1 : 0) +
                       settings.httpRoot + settings.host + FormatString("%i", settings.port) +
                       settings.user);
}

void MakeUploadedFileRecord(const UploadSettings& settings, const UploadFileEntry& file,
                            UploadedFileRecord& record)
{
    record.target = file.target;
    record.binary = file.binary;
    record.fileCrc = ComputeFileCrc(file.source);
    record.settingsCrc = ComputeSettingsCrc(settings);
}

bool IsFileChanged(const UploadSettings& settings, const UploadFileEntry& file,
                   const UploadedFileRecord& stored)
{
    UploadedFileRecord fresh;
    MakeUploadedFileRecord(settings, file, fresh);
    // All four fields count. A changed host or a flipped binary flag therefore marks the file as
    // changed, even when its contents are the same.
    return !(fresh == stored);
}

void SelectChangedFiles(const UploadSettings& settings, const std::vector<UploadFileEntry>& all,
                        std::vector<UploadFileEntry>& selected)
{
    for (const UploadFileEntry& file : all) {
        // Looked up by target, not by source: a file that moves to a new target counts as new,
        // though its contents were sent before.
        const auto found = settings.uploadedFiles.find(file.target);
        // The missing record is tested first, which protects the access to the found one and
        // spares reading a file that must be sent anyway.
        if (found == settings.uploadedFiles.end() || IsFileChanged(settings, file, found->second))
            selected.push_back(file);
    }
}

void RecordUploadedFiles(const std::vector<UploadFileEntry>& sent, UploadSettings& settings)
{
    // Every checksum is taken before any record changes, so a file that cannot be read
    // leaves the records as they were.
    std::vector<UploadedFileRecord> records(sent.size());
    for (size_t i = 0; i < sent.size(); ++i)
        MakeUploadedFileRecord(settings, sent[i], records[i]);
    // The move takes effect only in the assignment, after the map has made its own copy of the key
    // from record.target. If a target occurs twice, the later file's record stays.
    for (UploadedFileRecord& record : records)
        settings.uploadedFiles[record.target] = std::move(record);
}

// Runs in a fixed order: pick the files, load the leftover list, upload, fill the summary, store
// the leftover list, and record the files last. A failed upload thus still gives a summary and an
// up-to-date leftover list, but no records.
bool UploadSite(UPLOAD_SETTINGS_SET& set, const std::vector<UploadFileEntry>& files, int retryCount,
                int timeout, bool uploadAll, void* messageContext,
                UploadMessageCallback messageCallback, void* cancelContext,
                UploadCancelCallback cancelCallback, void* proxyLoginContext,
                UploadLoginCallback proxyLoginCallback, void* ftpLoginContext,
                UploadLoginCallback ftpLoginCallback, UploadProgressCallback progressCallback,
                void* progressContext, UploadSummary* summary)
{
    // A reference into the set, held during the whole upload, so no version may be added or
    // removed until this returns.
    UploadSettings& version = *UPLOAD_SETTINGS_SET::GetEntry(set);
    std::vector<UploadFileEntry> toSend;
    if (uploadAll)
        toSend = files;
    else
        SelectChangedFiles(version, files, toSend);

    // Code 0 means no proxy, so the types 0 to 3 are passed on as 1 to 4; the default type 2
    // becomes 3.
    int proxyCode = 0;
    if (version.proxyEnabled) {
        VESK_CHECK_ARGS(version.proxyType >= 0 && version.proxyType <= 3);
        proxyCode = version.proxyType + 1;
    }

    // What earlier, unfinished uploads to this host left on the server. Nothing stored (or no
    // host) simply leaves the set empty.
    PendingTempFiles pending;
    static_cast<void>(LoadPendingTempFiles(version.host, pending));

    // The last progress is what the summary tells; the caller's callback hears every one.
    struct ProgressRelay {
        UploadProgressCallback callback;
        void* context;
        UploadProgress last;
    } relay{progressCallback, progressContext, {}};
    // The callback type is a plain function pointer, so the lambda can capture nothing and gets
    // the relay through the context pointer. The relay is a local object, which is enough because
    // the upload has ended before it goes out of scope.
    const UploadProgressCallback relayProgress = [](const UploadProgress& progress, void* context) {
        auto* to = static_cast<ProgressRelay*>(context);
        // Kept before the caller's callback is looked at, so that the summary is right without one
        // too.
        to->last = progress;
        if (to->callback != nullptr)
            to->callback(progress, to->context);
    };
    // The user and password are the version's own texts, into which the log-in callbacks write. A
    // user name entered during the upload is therefore part of the settings checksum taken
    // afterwards.
    const bool uploaded = UploadFiles(
        toSend, version.host, version.port, version.user, version.password, proxyCode,
        version.proxyHost, version.proxyPort, version.proxyUser, version.proxyPassword, retryCount,
        timeout, messageContext, messageCallback, cancelContext, cancelCallback, proxyLoginContext,
        proxyLoginCallback, ftpLoginContext, ftpLoginCallback, pending, relayProgress, &relay);
    if (summary != nullptr) {
        summary->filesSent = relay.last.filesSent;
        // With ten files offered and three picked this gives 7; when all files are sent it is 0.
        summary->filesUnchanged = static_cast<int>(files.size() - toSend.size());
        summary->bytesSent = relay.last.bytesSent;
    }
    // Stored whatever the outcome: what this upload removed leaves the list, what is still on
    // the server stays in it.
    SavePendingTempFiles(pending, version.host);
    // Without records, the files of a broken-off upload are picked again next time, including
    // those that had already arrived.
    if (!uploaded)
        return false;
    RecordUploadedFiles(toSend, version);
    return true;
}
