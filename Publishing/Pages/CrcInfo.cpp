/*
 * Decides whether a site has changed since its last build and keeps the evidence for that in the
 * project's XML. HasSiteChanged computes fresh checksums, compares them with the recorded ones and
 * hands them out; StoreSiteState takes those same values into the CrcInfo, and SaveCrcInfo writes
 * them out. Loading and saving mirror each other: a whole-element step loops over a single-record
 * step, with exceptions turned into error text at the outermost call. Output folder, language and
 * the failed-build flag live only in memory, so they are not restored by a load.
 */
#include "Publishing/Pages/CrcInfo.h"

#include <cerrno>
#include <ctime>
#include <exception>
#include <functional>

#include <locale.h>
#include <sys/stat.h>

#include "Publishing/Common/PublishingPriv.h"
#include "Publishing/Translation/TranslationSerialization.h"
#include "Publishing/Translation/TranslationTable.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/Utils.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Xml/Xml.h"

namespace {

constexpr const char* kCrcInfoElement = "kx:crc-info";
constexpr const char* kCrcElement = "kx:crc";
// These four type values are stored in project files and select the branch in ReadCrcElement.
// Changing one makes records already saved under the old value unrecognized.
constexpr const char* kPageType = "layout-page";
constexpr const char* kContentType = "content";
constexpr const char* kReplacerType = "replacer";
constexpr const char* kTranslationType = "translation";

// The time text of a file, in local time, with the C locale's day and month names whatever
// locale the program runs in.
std::string FormatFileTime(time_t time)
{
    // Created once, on the first call, and kept for the life of the process. Passing it explicitly
    // to strftime_l leaves the program's own locale untouched.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    struct tm local {};
    localtime_r(&time, &local);
    char buffer[128];
    // The length is 0 when the text does not fit, and the buffer's contents are then unspecified;
    // building the string from the length gives an empty string in that case. A time of 14:05:09
    // begins "14:05:09.09".
    const size_t length = strftime_l(buffer, sizeof buffer, kCrcTimeFormat, &local, cLocale);
    return std::string(buffer, length);
}

// Runs a load or save step; failures become the thread's error text and false.
template <typename Step>
bool ReportingFailures(Step step)
{
    // Handlers are tried in order, so the XML error comes first to have its own description
    // reported. The final catch-all is what lets the load and save functions promise to throw
    // nothing.
    try {
        step();
        return true;
    } catch (const CXmlDomError& e) {
        SetErrorText("%s", e.GetDescription().c_str());
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
    } catch (...) {
        PUBLISHING_SET_INTERNAL_ERROR_TEXT();
    }
    return false;
}

CXmlNode GetCrcInfoElement(const CXmlNode& document)
{
    const CXmlNode element = GetOrCreateWebsiteChild(document, kCrcInfoElement);
    // A null element becomes an exception, which ReportingFailures turns into error text and a
    // false result for LoadCrcInfo.
    if (element.IsNull())
        ThrowXmlDomError("Invalid pointer", kXmlErrorPointer);
    return element;
}

// The checksum of a document's XML text, or nothing when the text cannot be had.
bool ChecksumOfScratchDocument(const std::function<bool(const CXmlNode&)>& fill, std::uint32_t& crc)
{
    try {
        CXmlNode document;
        if (XmlCreateDocument(document) == 0 || document.IsNull())
            return false;
        if (!fill(document))
            return false;
        // The checksum covers the serialized text, so a change in how the fill step writes its
        // data counts as a change even when the data is the same. The result is assigned only on
        // success.
        crc = Crc32String(document.GetXml());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Without a computed checksum the answer is "changed" and the out value is left alone, so callers
// should initialize it. With 7 recorded, a computed 9 stores 9 and returns true; a computed 7
// stores 7 and returns false.
bool Differs(bool computed, std::uint32_t crc, std::uint32_t recorded, std::uint32_t* out)
{
    if (!computed)
        return true;
    if (out != nullptr)
        *out = crc;
    return crc != recorded;
}

}  // namespace

bool LoadCrcInfo(const CXmlNode& document, CrcInfo* info)
{
    // Cleared first, so that error text found afterwards belongs to this call and not to an
    // earlier one.
    ClearErrorText();
    if (document.IsNull() || info == nullptr) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return false;
    }
    // Needed because reading keeps the first record of a name: old entries would otherwise win
    // over those in the document. The site checksums are not reset here and change only when a
    // record of their type is read.
    info->records.clear();
    return ReportingFailures([&] { ReadCrcRecords(GetCrcInfoElement(document), info); });
}

bool SaveCrcInfo(const CXmlNode& document, const CrcInfo* info)
{
    ClearErrorText();
    if (document.IsNull() || info == nullptr) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return false;
    }
    return ReportingFailures([&] {
        const CXmlNode element = GetOrCreateWebsiteChild(document, kCrcInfoElement);
        VESK_CHECK_INTERNAL(!element.IsNull());
        // Writing only appends, so without this each save would add another full set of records.
        XmlRemoveChildren(element);
        WriteCrcRecords(element, info);
    });
}

void ClearCrcInfo(CrcInfo* info)
{
    VESK_CHECK_ARGS(info != nullptr);
    *info = CrcInfo();
}

bool UpdateCrcRecord(const std::string& filePath, const std::string& pageTarget, CrcRecord* record)
{
    VESK_CHECK_ARGS(record != nullptr);
    struct stat status {};
    if (stat(filePath.c_str(), &status) != 0) {
        SetErrorTextFromLastError(static_cast<unsigned>(errno));
        return true;
    }
    UpdateCrcRecord(filePath, pageTarget, status.st_mtime, record);
    return true;
}

void UpdateCrcRecord(const std::string& filePath, const std::string& pageTarget, time_t modified,
                     CrcRecord* record)
{
    VESK_CHECK_ARGS(record != nullptr);
    // The record's value and output fields keep what they held.
    record->updateTime = FormatFileTime(modified);
    record->outputPath = filePath;
    record->pageTarget = pageTarget;
}

bool HasSiteChanged(const CXmlNode& document, const std::string& outputFolder,
                    const TRANSLATION_DATA* translation, const ReplaceRules* rules,
                    const CrcInfo* info, std::uint32_t* contentCrc, std::uint32_t* replacerCrc,
                    std::uint32_t* translationCrc, std::string* languageName)
{
    // Stands in for missing records so that the comparisons below still run and hand out their
    // checksums; the result is true anyway in that case.
    const CrcInfo none;
    const CrcInfo& recorded = info != nullptr ? *info : none;
    const bool pathChanged = recorded.outputFolder != outputFolder;
    std::string language;
    // With no translation the language stays empty, which matches a record made for the original
    // texts.
    if (translation != nullptr)
        GetCurrentLanguageName(*translation, language);
    const bool languageChanged = recorded.language != language;
    // The three tests run before the final expression on purpose. Placed directly in the || chain,
    // a changed content would skip the other two and leave their checksums unset for
    // StoreSiteState.
    const bool contentChanged = HasContentChanged(document, &recorded, contentCrc);
    const bool replacerChanged = HasReplacerChanged(rules, &recorded, replacerCrc);
    const bool translationChanged =
        HasTranslationChanged(translation != nullptr ? &translation->table : nullptr, &recorded,
                              translationCrc);
    if (languageName != nullptr)
        *languageName = language;
    // A failed last build forces a true result even when every checksum matches.
    return info == nullptr || contentChanged || pathChanged || languageChanged ||
           recorded.lastBuildFailed || replacerChanged || translationChanged;
}

// Leaves the page records and the failed-build flag as they are.
void StoreSiteState(const std::string& outputFolder, const std::string& languageName,
                    std::uint32_t contentCrc, std::uint32_t replacerCrc,
                    std::uint32_t translationCrc, CrcInfo* info)
{
    VESK_CHECK_ARGS(info != nullptr);
    info->outputFolder = outputFolder;
    info->language = languageName;
    info->contentCrc = contentCrc;
    info->replacerCrc = replacerCrc;
    info->translationCrc = translationCrc;
}

bool HasContentChanged(const CXmlNode& document, const CrcInfo* info, std::uint32_t* crc)
{
    if (document.IsNull() || info == nullptr)
        return true;
    std::uint32_t computed = 0;
    bool ok = false;
    // The content is already XML in the project document, so it is checksummed in place; rules and
    // translation table must first be written to a scratch document.
    try {
        const CXmlNode content = GetOrCreateContentElement(document);
        if (!content.IsNull()) {
            computed = XmlGetXmlCrc32(content);
            ok = true;
        }
    } catch (const std::exception&) {
        ok = false;
    }
    return Differs(ok, computed, info->contentCrc, crc);
}

bool HasReplacerChanged(const ReplaceRules* rules, const CrcInfo* info, std::uint32_t* crc)
{
    // Returns before the checksum is touched, so null rules count as changed and the out value
    // keeps its old content.
    if (rules == nullptr || info == nullptr)
        return true;
    std::uint32_t computed = 0;
    const bool ok = ChecksumOfScratchDocument(
        [rules](const CXmlNode& document) {
            SaveReplaceRules(*rules, document);
            return true;
        },
        computed);
    return Differs(ok, computed, info->replacerCrc, crc);
}

bool HasTranslationChanged(const TRANSLATION_TABLE* table, const CrcInfo* info, std::uint32_t* crc)
{
    if (table == nullptr || info == nullptr)
        return true;
    std::uint32_t computed = 0;
    // Neither the filters nor the current language enter the checksum.
    const bool ok = ChecksumOfScratchDocument(
        [table](const CXmlNode& document) {
            // A switch of language therefore leaves this checksum alone; HasSiteChanged detects it
            // by comparing language names.
            return SaveTranslationTable(*table, TRANSLATION_FILTERS(), 0, document) != 0;
        },
        computed);
    return Differs(ok, computed, info->translationCrc, crc);
}

void ReadCrcRecords(const CXmlNode& crcInfoElement, CrcInfo* info)
{
    VESK_CHECK_ARGS(!crcInfoElement.IsNull() && info != nullptr);
    // Document order decides between duplicates: the first page record of a name is kept, while a
    // later site record overwrites an earlier one.
    for (const CXmlNode& child : crcInfoElement.GetChildNodes().GetNodes())
        ReadCrcElement(child, info);
}

void ReadCrcElement(const CXmlNode& element, CrcInfo* info)
{
    VESK_CHECK_ARGS(!element.IsNull() && info != nullptr);
    if (element.GetNodeType() != kXmlNodeElement)
        return;  // no attributes, so no type
    const std::string name = XmlGetAttribute(element, "name");
    const std::string type = XmlGetAttribute(element, "type");
    const int value = ReadDecimalInt(XmlGetAttribute(element, "value"));
    // A record of any other type is ignored, and is lost at the next save because that replaces
    // all children.
    if (type == kPageType) {
        CrcRecord record;
        record.value = value;
        record.outputPath = XmlGetAttribute(element, "output-path");
        record.pageTarget = XmlGetAttribute(element, "page-target");
        record.updateTime = XmlGetAttribute(element, "update-time");
        record.output = ReadDecimalInt(XmlGetAttribute(element, "output"));
        info->records.try_emplace(name, record);  // the first record of a name stays
    } else if (type == kContentType) {
        // Undoes the signed form used in the file: conversion to unsigned wraps modulo 2^32, so -2
        // becomes 4294967294.
        info->contentCrc = static_cast<std::uint32_t>(value);
    } else if (type == kReplacerType) {
        info->replacerCrc = static_cast<std::uint32_t>(value);
    } else if (type == kTranslationType) {
        info->translationCrc = static_cast<std::uint32_t>(value);
    }
}

void WriteCrcRecords(const CXmlNode& crcInfoElement, const CrcInfo* info)
{
    VESK_CHECK_ARGS(!crcInfoElement.IsNull() && info != nullptr);
    // Wraps a site checksum in a page-style record so that one writer serves both; the remaining
    // fields go out empty or as 0. A checksum above 2147483647 turns negative here, 4294967295
    // being written as "-1".
    const auto siteRecord = [](std::uint32_t crc) {
        CrcRecord record;
        record.value = static_cast<int>(crc);
        return record;
    };
    // The type doubles as the name, which the reader does not use for site records.
    WriteCrcElement(crcInfoElement, kContentType, kContentType, siteRecord(info->contentCrc));
    WriteCrcElement(crcInfoElement, kReplacerType, kReplacerType, siteRecord(info->replacerCrc));
    WriteCrcElement(crcInfoElement, kTranslationType, kTranslationType,
                    siteRecord(info->translationCrc));
    for (const auto& [name, record] : info->records)
        WriteCrcElement(crcInfoElement, name, kPageType, record);
}

void WriteCrcElement(const CXmlNode& crcInfoElement, const std::string& name, const std::string& type,
                     const CrcRecord& record)
{
    VESK_CHECK_ARGS(!crcInfoElement.IsNull());
    const CXmlNode element = XmlCreateElementNS(kCrcElement, crcInfoElement);
    VESK_CHECK_INTERNAL(!element.IsNull());
    crcInfoElement.AppendChild(element);
    XmlSetAttribute(element, "name", name);
    XmlSetAttribute(element, "type", type);
    // Signed decimal, to match the integer parsing in ReadCrcElement.
    XmlSetAttribute(element, "value", FormatString("%i", record.value));
    XmlSetAttribute(element, "update-time", record.updateTime);
    XmlSetAttribute(element, "output-path", record.outputPath);
    XmlSetAttribute(element, "page-target", record.pageTarget);
    XmlSetAttribute(element, "output", FormatString("%i", record.output));
}
