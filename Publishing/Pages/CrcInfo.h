// The checksum records of a project's last build: one record per page the build wrote (where
// the file went, its target and its time) and, for the site as a whole, the checksums of the
// content, the replacer rules and the translation table, with the output folder, the
// language and whether the last build failed. Stored as the kx:crc-info child of kx:website.
//
// The project's records belong to the user-interface thread; a build works on its own copy
// (the records are copied field by field) and hands it back when it is done.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <string>

#include "Publishing/Common/ReplaceRule.h"
#include "Shared/Xml/XmlNode.h"

struct TRANSLATION_DATA;
struct TRANSLATION_TABLE;

struct CrcRecord {
    int value = 0;           // a checksum; 0 in records the page writer creates
    std::string outputPath;  // the file last written: output folder, "/", target
    std::string pageTarget;  // relative to the output folder
    std::string updateTime;  // the file's last-write time when recorded (kCrcTimeFormat)
    int output = 0;          // 0 in records the program creates

    friend bool operator==(const CrcRecord&, const CrcRecord&) = default;
};

struct CrcInfo {
    // By page key (a page id, or an id with an index or key in square brackets); names
    // ordered byte by byte, case-sensitively.
    std::map<std::string, CrcRecord> records;
    std::uint32_t contentCrc = 0;
    std::uint32_t replacerCrc = 0;
    std::uint32_t translationCrc = 0;
    // Not stored in the project file:
    std::string outputFolder;
    bool lastBuildFailed = false;
    std::string language;  // the language of the last build; empty for the original texts

    friend bool operator==(const CrcInfo&, const CrcInfo&) = default;
};

// strftime format of the recorded times, in local time and the C locale: the seconds
// appear twice, as the project files have always held them.
inline constexpr const char* kCrcTimeFormat = "%H:%M:%S.%S %A, %B %d, %Y";

// Empties the map and reads kx:crc-info (created when missing). False on failure, with the
// thread's error text set; the records read so far stay. Throws nothing.
bool LoadCrcInfo(const CXmlNode& document, CrcInfo* info);
// Replaces the children of kx:crc-info: the three site records, then the page records in
// map order. False on failure, with the thread's error text set. Throws nothing.
bool SaveCrcInfo(const CXmlNode& document, const CrcInfo* info);
// The records of a new project: nothing recorded, checksums 0.
void ClearCrcInfo(CrcInfo* info);
// Records the file's time, the path and the target. When the file cannot be examined the
// record stays as it was and the thread's error text says why. Always true.
bool UpdateCrcRecord(const std::string& filePath, const std::string& pageTarget, CrcRecord* record);
// The same for a file just written, whose modification time is known.
void UpdateCrcRecord(const std::string& filePath, const std::string& pageTarget, time_t modified,
                     CrcRecord* record);

// The site-wide change test: output folder, language, content, replacer rules, translation
// table or a failed last build. Whatever cannot be computed counts as changed, and its
// checksum is not stored. The out-parameters may be null.
bool HasSiteChanged(const CXmlNode& document, const std::string& outputFolder,
                    const TRANSLATION_DATA* translation, const ReplaceRules* rules,
                    const CrcInfo* info, std::uint32_t* contentCrc, std::uint32_t* replacerCrc,
                    std::uint32_t* translationCrc, std::string* languageName);
void StoreSiteState(const std::string& outputFolder, const std::string& languageName,
                    std::uint32_t contentCrc, std::uint32_t replacerCrc,
                    std::uint32_t translationCrc, CrcInfo* info);
bool HasContentChanged(const CXmlNode& document, const CrcInfo* info, std::uint32_t* crc);
bool HasReplacerChanged(const ReplaceRules* rules, const CrcInfo* info, std::uint32_t* crc);
bool HasTranslationChanged(const TRANSLATION_TABLE* table, const CrcInfo* info, std::uint32_t* crc);

// The steps of loading and saving: every child of kx:crc-info read into the records; one
// kx:crc read (its tag name plays no part); all records written; one kx:crc written.
void ReadCrcRecords(const CXmlNode& crcInfoElement, CrcInfo* info);
void ReadCrcElement(const CXmlNode& element, CrcInfo* info);
void WriteCrcRecords(const CXmlNode& crcInfoElement, const CrcInfo* info);
void WriteCrcElement(const CXmlNode& crcInfoElement, const std::string& name, const std::string& type,
                     const CrcRecord& record);
