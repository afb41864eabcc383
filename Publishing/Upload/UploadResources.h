// The site resources in the project file (the kx:resources child of kx:website) and their
// copy into an output or preview folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Publishing/Common/SiteResourceList.h"
#include "Shared/Xml/XmlNode.h"

// The message for a project file that holds one resource id twice. Loading keeps every
// record (FindById gives the first) and shows nothing; the text is there for the editors.
inline constexpr const char* kDuplicateResourceIdMessage =
    "There's more than one resource with the same id: %s";

// The reasons given for a resource whose target is absolute, and for one whose target leads out
// of the site's folder (".." above it, or a symbolic link to a place outside it); an FTP build
// refuses such a resource with them too.
inline constexpr const char* kAbsoluteResourceTargetMessage =
    "Error copying the resource: Absolute target path is not allowed.";
inline constexpr const char* kOutsideResourceTargetMessage =
    "Error copying the resource: The target path leads out of the site's folder.";

// Told about each resource that could not be copied.
using ResourceCopyCallback = void (*)(const std::string& message, const std::string& id,
                                      const std::string& source, const std::string& target,
                                      void* context);

// Replaces the list's content with the kx:resource elements of the document (any element
// child of kx:resources counts; a missing part is created). A null document: argument
// failure; other failures throw a CVeskException carrying their message.
void LoadSiteResources(const CXmlNode& document, SiteResourceList& list);
// Replaces the children of kx:resources by one kx:resource per resource, in list order.
void SaveSiteResources(const CXmlNode& document, const SiteResourceList& list);

// The parts of the resource's target below the folder it is published to: the stored target
// trimmed ("\\" read as "/", "." dropped, ".." applied), or the source's file name when that
// is empty. Nothing when the target begins with "/", holds "://", names a drive or climbs
// above the folder with "..": such a resource is refused with ResourceTargetRefusal.
std::optional<std::vector<std::string>> GetResourceTargetParts(const SiteResource& resource);
// Why a resource whose GetResourceTargetParts gives nothing (or no part) is refused:
// kOutsideResourceTargetMessage for a relative target that climbs above the folder, else
// kAbsoluteResourceTargetMessage.
const char* ResourceTargetRefusal(const SiteResource& resource);

// What a copy of resources did: the files copied and their bytes.
struct ResourceCopyTally {
    int files = 0;
    std::uint64_t bytes = 0;
};

// Creates the folder (and its parents) and copies every resource into it, over files that
// are there. The target is the stored target trimmed ("\" read as "/"), or the source's
// file name when that is empty. A target that begins with "/", holds "://", names a drive,
// climbs above the folder with "..", or leads through a symbolic link to a place outside
// the folder is refused. Each resource that is refused or fails to copy is reported through
// the callback (when given) and the rest are still copied. True when every resource was
// copied. Only the creation of a folder throws. Sources are used as given: callers make
// relative sources absolute first. The tally, when given, counts the files copied.
bool CopySiteResources(const SiteResourceList& list, const std::string& folder,
                       ResourceCopyCallback callback, void* context,
                       ResourceCopyTally* tally = nullptr);
