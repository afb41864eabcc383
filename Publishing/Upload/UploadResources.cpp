/*
 * Reads and writes the resource records kept under kx:resources and copies the files they name
 * into an output folder. Loading empties the list and refills it from the elements' attributes;
 * saving rebuilds the elements from the list in its order. For a copy, each target is first cut
 * into parts, then checked against the folder on disk, and only then joined to it and written. A
 * resource that is refused or fails to copy is told to the callback, and the loop goes on with the
 * next.
 */
#include "Publishing/Upload/UploadResources.h"

#include <cstdlib>
#include <exception>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include "Publishing/Common/PublishingPriv.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ReplacingFile.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Xml/Xml.h"

namespace {

constexpr const char* kResourcesElement = "kx:resources";
constexpr const char* kResourceSnippet = "<kx:resource/>";
constexpr const char* kBinaryType = "binary";
constexpr const char* kTextType = "text";

void Report(ResourceCopyCallback callback, void* context, const std::string& message,
            const SiteResource& resource)
{
    if (callback != nullptr)
        callback(message, resource.id, resource.source, resource.target, context);
}

// Copies one resource; false when it was refused or the copy failed (reported).
bool CopyResource(const SiteResource& resource, const std::string& folder,
                  ResourceCopyCallback callback, void* context)
{
    // Both checks come before any folder is made for the resource, so a refused target creates
    // nothing of its own.
    const std::optional<std::vector<std::string>> parts = GetResourceTargetParts(resource);
    if (!parts) {
        Report(callback, context, ResourceTargetRefusal(resource), resource);
        return false;
    }
    // The parts no longer hold "..", so this second check is for what the text can't show, such as
    // a symbolic link on the way.
    if (!StaysInsideFolder(folder, *parts)) {
        Report(callback, context, kOutsideResourceTargetMessage, resource);
        return false;
    }
    std::string destination = folder;
    for (const std::string& part : *parts)
        destination = JoinPath(destination, part);
    // For the target "img/a.png" this makes "img". It stands outside the try block, so a failure
    // here is not reported as one resource's error but ends the whole copy.
    CreateFolderTree(GetFolderPart(destination), false);

    // Under a temporary name, renamed over the old copy once whole: a publish cut short leaves
    // each file old or new.
    unsigned error = 0;
    try {
        CReplacingFile copy(destination);
        copy.CopyFrom(resource.source);
        (void)copy.Commit(false);
        return true;
    } catch (const CVeskException& exception) {
        error = exception.GetSystemErrorCode();
    }
    if (callback != nullptr) {
        // Must come before GetErrorText below, which gives the text for the code set here.
        SetErrorTextFromLastError(error);
        // The path tried, so that a source that moved away can be found.
        std::string message =
            FormatString("Error copying the resource \"%s\" to \"%s\": %s", resource.source.c_str(),
                         destination.c_str(), GetErrorText().c_str());
        // A system error text may hold line breaks; each becomes a blank, so that the report stays
        // on one line.
        for (char& c : message)
            if (c == '\r' || c == '\n')
                c = ' ';
        Report(callback, context, message, resource);
    }
    return false;
}

}  // namespace

void LoadSiteResources(const CXmlNode& document, SiteResourceList& list)
{
    VESK_CHECK_ARGS(!document.IsNull());
    try {
        // A failure part-way leaves the records read so far, not the former list.
        list.Clear();
        const CXmlNode resources = GetOrCreateWebsiteChild(document, kResourcesElement);
        VESK_CHECK_INTERNAL(!resources.IsNull());
        for (const CXmlNode& child : resources.GetChildNodes().GetNodes()) {
            if (child.GetNodeType() != kXmlNodeElement)
                continue;
            SiteResource resource;
            resource.id = XmlGetAttribute(child, "id");
            resource.source = XmlGetAttribute(child, "source");
            resource.target = XmlGetAttribute(child, "target");
            // Any text other than exactly "binary" is read as text data.
            resource.binary = XmlGetAttribute(child, "type") == kBinaryType ? 1 : 0;
            list.Add(resource);
        }
    } catch (const std::exception& e) {
        ThrowVeskException(GetExceptionText(&e));
    }
}

void SaveSiteResources(const CXmlNode& document, const SiteResourceList& list)
{
    VESK_CHECK_ARGS(!document.IsNull());
    try {
        const CXmlNode resources = GetOrCreateWebsiteChild(document, kResourcesElement);
        VESK_CHECK_INTERNAL(!resources.IsNull());
        XmlRemoveChildren(resources);
        for (int i = 0; i < list.GetCount(); ++i) {
            const SiteResource& resource = list.GetAt(i);
            // Parsed with the program's namespace declarations, so that the kx prefix in the
            // snippet is bound.
            const CXmlNode element = XmlParseElement(kProgramNamespaceDeclarations, kResourceSnippet);
            VESK_CHECK_INTERNAL(!element.IsNull());
            XmlSetAttribute(element, "id", resource.id);
            XmlSetAttribute(element, "source", resource.source);
            XmlSetAttribute(element, "target", resource.target);
            XmlSetAttribute(element, "type", resource.binary != 0 ? kBinaryType : kTextType);
            resources.AppendChild(element);
        }
    } catch (const std::exception& e) {
        ThrowVeskException(GetExceptionText(&e));
    }
}

std::optional<std::vector<std::string>> GetResourceTargetParts(const SiteResource& resource)
{
    std::string target = TrimWhiteSpace(ConvertToForwardSlashes(resource.target));
    // A target of nothing but white space is empty by now and takes the source's file name too.
    if (target.empty())
        target = GetFileNamePart(resource.source);
    return SplitRelativeTarget(target);
}

// Repeats the clean-up of GetResourceTargetParts, so that the reason is judged on the same text.
// Ask only after a refusal: a good target would get the absolute-path message. "../a" is relative
// but has no parts and gives the outside message; "C:/a" names a drive and gives the absolute one.
const char* ResourceTargetRefusal(const SiteResource& resource)
{
    std::string target = TrimWhiteSpace(ConvertToForwardSlashes(resource.target));
    if (target.empty())
        target = GetFileNamePart(resource.source);
    const bool drive = target.size() >= 2 && target[1] == ':' &&
                       ((target[0] >= 'A' && target[0] <= 'Z') || (target[0] >= 'a' && target[0] <= 'z'));
    const bool relative = !target.empty() && target[0] != '/' && target.find("://") == std::string::npos && !drive;
    const std::optional<std::vector<std::string>> parts = SplitRelativeTarget(target);
    return relative && !parts ? kOutsideResourceTargetMessage : kAbsoluteResourceTargetMessage;
}

bool CopySiteResources(const SiteResourceList& list, const std::string& folder,
                       ResourceCopyCallback callback, void* context, ResourceCopyTally* tally)
{
    CreateFolderTree(folder, true);
    bool copied = true;
    for (int i = 0; i < list.GetCount(); ++i) {
        if (!CopyResource(list.GetAt(i), folder, callback, context)) {
            copied = false;
        } else if (tally != nullptr) {
            // Added to and not reset here, so one tally can run over several calls.
            ++tally->files;
            tally->bytes += GetFileSizeOrZero(list.GetAt(i).source);
        }
    }
    return copied;
}
