/*
 * Moves the site's resource list between the project document and memory, and copies the listed
 * files into an output folder. Loading and saving both work on the children of one kx:resources
 * element, with four attributes per resource. Copying turns a target text into checked folder
 * parts, creates the folders they need and then copies the file. Refusals and copy errors go to an
 * optional callback while the loop carries on, so one bad resource does not keep the others from
 * being copied.
 */
#include "Publishing/UploadResources.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include "Publishing/PublishingPriv.h"
#include "Shared/DirUtils.h"
#include "Shared/StringFormat.h"
#include "Shared/VeskDoc.h"
#include "Shared/Xml.h"

namespace {

constexpr const char* kResourcesElement = "kx:resources";
constexpr const char* kResourceSnippet = "<kx:resource/>";
constexpr const char* kBinaryType = "binary";
constexpr const char* kTextType = "text";

// A null callback is allowed; the caller then learns of a failure only from the false result.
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
    const std::optional<std::vector<std::string>> parts = GetResourceTargetParts(resource);
    // Both tests come before this resource creates anything, so a refused target leaves no folders
    // behind.
    if (!parts || !StaysInsideFolder(folder, *parts)) {
        Report(callback, context, kAbsoluteResourceTargetMessage, resource);
        return false;
    }
    std::string destination = folder;
    for (const std::string& part : *parts)
        destination = JoinPath(destination, part);
    // copy_file does not create parent folders, so they must exist first: the parts "css" and
    // "a.css" need "css" inside the output folder. An exception thrown here is not turned into
    // false; it ends the whole copy run.
    CreateFolderTree(GetFolderPart(destination), false);

    std::error_code error;
    std::filesystem::copy_file(resource.source, destination,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (!error)
        return true;
    if (callback != nullptr) {
        // The likeliest failure names the file, so that the user knows which one to put back.
        std::error_code missing;
        // Only a certain absence counts. When the check itself fails, for example on a folder that
        // may not be searched, the error of the copy is reported instead.
        if (!std::filesystem::exists(resource.source, missing) && !missing) {
            SetErrorText(kMissingResourceSourceText, resource.source.c_str());
        } else {
            SetErrorTextFromLastError(static_cast<unsigned>(error.value()));
        }
        std::string message = FormatString("Error copying the resource: %s", GetErrorText().c_str());
        // Line breaks become blanks so that the callback receives a one-line message.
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
        list.Clear();
        const CXmlNode resources = GetOrCreateWebsiteChild(document, kResourcesElement);
        VESK_CHECK_INTERNAL(!resources.IsNull());
        for (const CXmlNode& child : resources.GetChildNodes().GetNodes()) {
            // Blanks and comments between the elements are nodes too and carry no attributes to
            // read.
            if (child.GetNodeType() != kXmlNodeElement)
                continue;
            SiteResource resource;
            resource.id = XmlGetAttribute(child, "id");
            resource.source = XmlGetAttribute(child, "source");
            resource.target = XmlGetAttribute(child, "target");
            // Any type other than "binary" loads as 0, and is written back as "text" on the next
            // save.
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
        // The list replaces what the element held; without this, a second save would append every
        // resource again.
        XmlRemoveChildren(resources);
        for (int i = 0; i < list.GetCount(); ++i) {
            const SiteResource& resource = list.GetAt(i);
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

// Backslashes are converted and blanks trimmed before the empty test, so a target of blanks also
// falls back to the source's file name: source "img/logo.png" with target " " gives "logo.png".
std::optional<std::vector<std::string>> GetResourceTargetParts(const SiteResource& resource)
{
    std::string target = TrimWhiteSpace(ConvertToForwardSlashes(resource.target));
    if (target.empty())
        target = GetFileNamePart(resource.source);
    return SplitRelativeTarget(target);
}

// A file that stands where the output folder belongs is deleted to make room. An empty list still
// creates the folder and gives true.
bool CopySiteResources(const SiteResourceList& list, const std::string& folder,
                       ResourceCopyCallback callback, void* context)
{
    CreateFolderTree(folder, true);
    bool copied = true;
    for (int i = 0; i < list.GetCount(); ++i)
        if (!CopyResource(list.GetAt(i), folder, callback, context))
            copied = false;
    return copied;
}
