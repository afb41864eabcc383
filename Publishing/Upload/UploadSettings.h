// The upload settings of a project: one version per translation language (index 0 for the
// original texts), each with its local folder or FTP log-in and the record of every file it
// uploaded successfully; their form in the project document (kx:output-settings); and the
// rule that picks the built files to send again.
//
// Passwords: a remembered password is written only in protected form, sealed with the user's
// own key (Platform/ProtectedText.h); one that is not remembered is not written. Reading
// opens a protected value with the user's key, and takes a value without the protected
// form's tag (an older file's clear text) as the password. A value that cannot be protected
// or opened (key file refused, another user's key, altered text) leaves no password, and the
// user is told once per load or save, without the password.
//
// Threads: the project's set belongs to the user-interface thread; a build works on its own
// copy (assignment, which carries no observers).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Publishing/Upload/UploadFileEntry.h"
#include "Shared/Base/Observer.h"
#include "Shared/Xml/XmlNode.h"

inline constexpr int kUploadTypeFtp = 0;
inline constexpr int kUploadTypeLocal = 1;

// Notification code of UPLOAD_SETTINGS_SET: the active version was set.
inline constexpr int kUploadActiveVersionChanged = 0;

struct UploadActiveChangedRecord : NotificationRecord {
    int previousIndex = 0;
    int newIndex = 0;

    UploadActiveChangedRecord(int previous, int current)
        : NotificationRecord(kUploadActiveVersionChanged), previousIndex(previous), newIndex(current)
    {
    }
};

// One file uploaded successfully, with the checksums it had then.
struct UploadedFileRecord {
    std::string target;
    bool binary = false;
    std::uint32_t fileCrc = 0;      // CRC-32 of the local file's contents
    std::uint32_t settingsCrc = 0;  // ComputeSettingsCrc of the version

    friend bool operator==(const UploadedFileRecord&, const UploadedFileRecord&) = default;
};

// One version; the defaults are those of a new version.
struct UploadSettings {
    int type = kUploadTypeLocal;
    std::string path;  // local output folder, or the remote folder every target is joined to
    bool absolutePaths = false;
    std::string httpRoot;
    std::string host;
    int port = 21;
    std::string user;
    std::string password;
    bool passwordRemember = false;
    bool proxyEnabled = false;
    int proxyType = 2;  // 0 "User", 1 "Login", 2 "Open", 3 "Site"
    std::string proxyHost;
    int proxyPort = 0;
    std::string proxyUser;
    std::string proxyPassword;
    bool proxyPasswordRemember = false;
    // Keyed by target, ordered byte by byte, case-sensitively.
    std::map<std::string, UploadedFileRecord> uploadedFiles;

    friend bool operator==(const UploadSettings&, const UploadSettings&) = default;
};

struct UPLOAD_SETTINGS_SET : CObserver, CSubject {
    std::vector<UploadSettings> versions;
    int activeIndex = 0;

    UPLOAD_SETTINGS_SET() = default;
    // Copies the versions and the active index; both sides keep their own observers.
    UPLOAD_SETTINGS_SET& operator=(const UPLOAD_SETTINGS_SET& other);
    ~UPLOAD_SETTINGS_SET() override = default;

    // Follows the translation: the current language picks the active version, and languages
    // added or removed add or remove versions.
    void Update(NotificationRecord* record) override;
    // Notifies code 0 with the previous and the new index.
    void NotifyActiveChanged(int previous, int current);

    // The active version; an active index outside the versions is an internal failure.
    static UploadSettings* GetEntry(UPLOAD_SETTINGS_SET& set);
    // An index outside the versions is an argument failure. Notifies also when unchanged.
    static void SetActiveIndex(int index, UPLOAD_SETTINGS_SET& set);
};

// Appends a new version; notifies nothing.
void AddDefaultUploadSettings(UPLOAD_SETTINGS_SET& set);
// Removes the version (an index outside them is an argument failure); the active index stays.
void RemoveUploadSettings(int index, UPLOAD_SETTINGS_SET& set);
// True when the active index, the number of versions or any version differs.
bool UploadSettingsDiffer(const UPLOAD_SETTINGS_SET& a, const UPLOAD_SETTINGS_SET& b);

// Replaces the set from the document's kx:output-settings (created when missing); a document
// without versions gives one new version. Ends with one notification of the active version.
void LoadUploadSettings(const CXmlNode& document, UPLOAD_SETTINGS_SET& set);
// Appends the versions to the document's kx:output-settings.
void SaveUploadSettings(const UPLOAD_SETTINGS_SET& set, const CXmlNode& document);
void ReadUploadSettingsEntry(const CXmlNode& element, UploadSettings& settings);
void WriteUploadSettingsEntry(const UploadSettings& settings, const CXmlNode& element);

// CRC-32 of the fields that decide where and how the files land: path, link style, URL root,
// host, port and user.
std::uint32_t ComputeSettingsCrc(const UploadSettings& settings);
// The record the file would get if it were sent now; reads the whole local file.
void MakeUploadedFileRecord(const UploadSettings& settings, const UploadFileEntry& file,
                            UploadedFileRecord& record);
bool IsFileChanged(const UploadSettings& settings, const UploadFileEntry& file,
                   const UploadedFileRecord& stored);
// Appends to `selected` the files with no record or whose record would differ.
void SelectChangedFiles(const UploadSettings& settings, const std::vector<UploadFileEntry>& all,
                        std::vector<UploadFileEntry>& selected);
// Creates or replaces the record of every sent file; other records stay.
void RecordUploadedFiles(const std::vector<UploadFileEntry>& sent, UploadSettings& settings);

// What an upload did: the files sent (to the server, renamed or not), the files not sent
// because their records matched, and the bytes sent.
struct UploadSummary {
    int filesSent = 0;
    int filesUnchanged = 0;
    std::uint64_t bytesSent = 0;
};

// Sends the active version's files by FTP (all of them, or only those SelectChangedFiles
// picks) and records them when the whole upload succeeded; true then. The server's leftover
// temporary files stay stored for that host until an upload removes them, also one with
// nothing to send. The log-in
// callbacks write straight into the version's user and password texts. An enabled proxy
// with a proxy type outside 0-3 is an argument failure. The progress callback and the
// summary, when given, tell how far the upload got.
[[nodiscard]] bool UploadSite(UPLOAD_SETTINGS_SET& set, const std::vector<UploadFileEntry>& files,
                              int retryCount, int timeout, bool uploadAll, void* messageContext,
                              UploadMessageCallback messageCallback, void* cancelContext,
                              UploadCancelCallback cancelCallback, void* proxyLoginContext,
                              UploadLoginCallback proxyLoginCallback, void* ftpLoginContext,
                              UploadLoginCallback ftpLoginCallback,
                              UploadProgressCallback progressCallback = nullptr,
                              void* progressContext = nullptr, UploadSummary* summary = nullptr);
