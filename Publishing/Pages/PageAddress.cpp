#include "Publishing/Pages/PageAddress.h"

#include <vector>

#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Common/PublishingPriv.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

// Measured at run time because the prefix is a pointer: sizeof would give the pointer's size, not
// the 6 characters.
const size_t kResourcePrefixLength = std::char_traits<char>::length(kResourceLinkPrefix);

std::string WithTrailingSlash(std::string text)
{
    if (!EndsWithSlash(text))
        text += '/';
    return text;
}

// Fixed ASCII ranges keep the answer independent of the locale and valid for negative char values.
bool IsResourceIdChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// The way from the page folder to a site path's folder, then its file name.
std::string RelativeSitePath(const std::string& pageFolder, const std::string& path)
{
    return JoinUrlPath(GetRelativeUrlPath(pageFolder, GetFolderPart(path)), GetFileNamePart(path));
}

std::vector<std::string> ReadIndexPageNames()
{
    std::vector<std::string> names;
    const std::string setting = GetConfigString(kConfigBuildIndexPages);
    size_t start = 0;
    while (start <= setting.size()) {
        size_t blank = setting.find(' ', start);
        // The last word has no blank after it. Without this, blank + 1 would wrap round to 0 and
        // the loop would start over for ever; now start passes the size and ends it.
        if (blank == std::string::npos)
            blank = setting.size();
        std::string word = TrimWhiteSpace(setting.substr(start, blank - start));
        // Two blanks in a row, or an empty setting, yield an empty word, which must not become a
        // name: a target without a file name would then match it.
        if (!word.empty())
            names.push_back(std::move(word));
        start = blank + 1;
    }
    return names;
}

}  // namespace

std::string MakePageUrl(const std::string& target, const std::string& fragment, bool relative,
                        const std::string& pageFolder, const std::string& httpRoot,
                        bool useFolderLinks)
{
    // The two functions take the target and the root or page folder in different orders; all are
    // strings, so the compiler does not notice a swap.
    return relative ? MakeRelativePageUrl(target, fragment, pageFolder, useFolderLinks)
                    : MakeAbsolutePageUrl(httpRoot, target, fragment, useFolderLinks);
}

std::string MakeRelativePageUrl(const std::string& target, const std::string& fragment,
                                const std::string& pageFolder, bool useFolderLinks)
{
    const std::string folder = GetFolderPart(target);
    const std::string name = GetFileNamePart(target);
    const std::string rel = GetRelativeUrlPath(pageFolder, JoinUrlPath("~", folder));
    std::string address;
    // With an empty rel there is no folder to put a slash after, so an index page is then linked
    // by its file name. With rel "../docs" it becomes "../docs/".
    if (!rel.empty() && useFolderLinks && IsIndexPageName(name))
        address = WithTrailingSlash(rel);
    else if (!name.empty())
        address = JoinUrlPath(rel, name);
    else
        address = WithTrailingSlash(rel);
    return address + fragment;
}

std::string MakeAbsolutePageUrl(const std::string& httpRoot, const std::string& target,
                                 const std::string& fragment, bool useFolderLinks)
{
    const std::string folder = GetFolderPart(target);
    const std::string name = GetFileNamePart(target);
    std::string address;
    if ((useFolderLinks && IsIndexPageName(name)) || name.empty()) {
        address = JoinUrlPath(httpRoot, folder);
        // A slash added to an empty address would point at the server's root.
        if (!address.empty())
            address = WithTrailingSlash(address);
    } else {
        address = JoinUrlPath(httpRoot, target);
    }
    // Reached when root and folder are both empty: for "index.html" the folder form leaves
    // nothing, so the file name is linked after all.
    if (address.empty())
        address = JoinUrlPath(httpRoot, target);
    return address + fragment;
}

bool IsIndexPageName(const std::string& fileName)
{
    static const std::vector<std::string> names = ReadIndexPageNames();
    for (const std::string& name : names) {
        if (name == fileName)
            return true;
    }
    return false;
}

std::string ResolveHomePath(const std::string& path, const std::string& pageFolder, bool relative,
                            const std::string& httpRoot)
{
    if (path.empty() || path[0] != '~')
        return path;
    if (relative)
        return RelativeSitePath(pageFolder, path);
    return ExpandHomePath(path, httpRoot);
}

bool ParseResourceId(const std::string& text, size_t start, std::string* id, size_t* end)
{
    VESK_CHECK_ARGS(id != nullptr && end != nullptr);
    size_t position = start;
    while (position < text.size() && IsResourceIdChar(text[position]))
        ++position;
    if (position == start)
        return false;
    *id = text.substr(start, position - start);
    *end = position;
    return true;
}

bool ReplaceResourceLinks(const ResourceLinkContext* context, std::string& text)
{
    VESK_CHECK_ARGS(context != nullptr && context->resources != nullptr);
    bool replaced = false;
    size_t found = text.find(kResourceLinkPrefix);
    while (found != std::string::npos && found < text.size()) {
        const size_t idStart = found + kResourcePrefixLength;
        if (idStart >= text.size()) {
            found = text.find(kResourceLinkPrefix, idStart);
            continue;
        }
        std::string id;
        size_t idEnd = idStart;
        // A prefix with no id behind it stays as written, and the search goes on after it.
        if (!ParseResourceId(text, idStart, &id, &idEnd)) {
            found = text.find(kResourceLinkPrefix, idStart);
            continue;
        }
        const int index = context->resources->FindById(id);
        if (index < 0) {
            if (context->context != nullptr)
                ReportGenerationMessage(context->context, kGenerationWarning,
                                        FormatString(kInvalidResourceIdMessage, id.c_str()));
            found = text.find(kResourceLinkPrefix, idEnd);
            continue;
        }
        const SiteResource& resource = context->resources->GetAt(index);
        std::string address = TrimWhiteSpace(resource.target);
        // A resource with a blank target is addressed by its source's file name alone, without the
        // source's folder.
        if (address.empty())
            address = GetFileNamePart(resource.source);
        if (!IsAbsoluteUrl(address)) {
            address = context->relativeLinks ? RelativeSitePath(context->pageFolder, address)
                                             : JoinUrlPath(context->httpRoot, address);
        }
        text.replace(found, idEnd - found, address);
        replaced = true;
        // Continues behind the inserted address, whose length may differ from the reference's. An
        // address that itself holds the prefix is therefore not expanded again, which could
        // otherwise go on without end.
        found = text.find(kResourceLinkPrefix, found + address.size());
    }
    return replaced;
}

int ReplaceResourceLinksCallback(const CXmlNode& node, void* context)
{
    auto* links = static_cast<ResourceLinkContext*>(context);
    VESK_CHECK_ARGS(!node.IsNull() && links != nullptr && links->resources != nullptr);
    const int type = node.GetNodeType();
    if (type == kXmlNodeElement) {
        XmlNodeVector attributes;
        (void)XmlGetAttributeNodes(node, attributes);
        // The recursion is one level deep, as attributes take the branch below. Child nodes are
        // not entered: the caller has to pass them in itself.
        for (const CXmlNode& attribute : attributes)
            ReplaceResourceLinksCallback(attribute, context);
    } else if (type == kXmlNodeAttribute || type == kXmlNodeText || type == kXmlNodeCData) {
        std::string value = XmlGetNodeValue(node);
        if (ReplaceResourceLinks(links, value))
            XmlSetNodeValue(node, value);
    }
    return 0;
}

// A null value makes this a plain test for the key; when the key is missing, *value keeps what it
// held.
bool LookupString(const std::map<std::string, std::string>& map, const std::string& key,
                  std::string* value)
{
    const auto found = map.find(key);
    if (found == map.end())
        return false;
    if (value != nullptr)
        *value = found->second;
    return true;
}
