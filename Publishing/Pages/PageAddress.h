// The addresses written into generated pages: a page's URL as seen from another page
// (relative, or absolute under the http root, index pages linked as their folder), links
// written from the site root with "~", and "res://" references to site resources.
#pragma once

#include <map>
#include <string>

#include "Shared/Xml/XmlNode.h"

struct GenerationContext;
class SiteResourceList;

// What the page writer hands the resource pass for one page.
struct ResourceLinkContext {
    std::string pageFolder;  // the folder of the page being saved, site-relative
    int relativeLinks = 0;   // nonzero: relative addresses
    std::string httpRoot;
    const SiteResourceList* resources = nullptr;
    GenerationContext* context = nullptr;  // for messages; may be null
};

// What a reference to a site resource starts with; the resource id follows.
inline constexpr const char* kResourceLinkPrefix = "res://";

// The warning for a "res://" id that is not among the resources (one %s: the id).
inline constexpr const char* kInvalidResourceIdMessage = "Invalid resource id \"%s\".";

// The address of a page target; the fragment ("#..." or empty) is appended.
std::string MakePageUrl(const std::string& target, const std::string& fragment, bool relative,
                        const std::string& pageFolder, const std::string& httpRoot,
                        bool useFolderLinks);
std::string MakeRelativePageUrl(const std::string& target, const std::string& fragment,
                                const std::string& pageFolder, bool useFolderLinks);
std::string MakeAbsolutePageUrl(const std::string& httpRoot, const std::string& target,
                                 const std::string& fragment, bool useFolderLinks);

// True when the name equals one of the Build/IndexPages names exactly. The setting is read
// on the first call and kept until the process ends.
bool IsIndexPageName(const std::string& fileName);

// A path beginning with "~" made into an address; any other path is returned unchanged.
std::string ResolveHomePath(const std::string& path, const std::string& pageFolder,
                            bool relative, const std::string& httpRoot);

// Replaces every "res://<id>" of a known resource in the text by the resource's address;
// unknown ids are warned about and stay. True when something was replaced. A context
// without resources: argument failure.
bool ReplaceResourceLinks(const ResourceLinkContext* context, std::string& text);
// XmlWalk callback (context: ResourceLinkContext*) rewriting attribute values, texts and
// CDATA sections. Always 0.
int ReplaceResourceLinksCallback(const CXmlNode& node, void* context);

// True when at least one id character (A-Z, a-z, 0-9, "-", "_") stands at start.
bool ParseResourceId(const std::string& text, size_t start, std::string* id, size_t* end);

bool LookupString(const std::map<std::string, std::string>& map, const std::string& key,
                  std::string* value);
