/*
 * Trims the id first, so the later tests and the caller see the trimmed text; the first failing
 * test decides the message.
 */
#include "App/Upload/ResourceIdCheck.h"

#include "Publishing/Common/SiteResourceList.h"

std::string CheckResourceId(std::string& id, const SiteResourceList& list, int ownIndex)
{
    constexpr const char* kSpace = " \t\r\n";
    const size_t first = id.find_first_not_of(kSpace);
    id = first == std::string::npos ? std::string()
                                    : id.substr(first, id.find_last_not_of(kSpace) - first + 1);
    if (id.empty())
        return "Please enter a resource id.";
    if (id.find_first_of(" \t") != std::string::npos)
        return "A resource id cannot contain whitespace characters.";
    // A record that keeps its id is found at its own index, which is no clash.
    const int found = list.FindById(id);
    if (found != -1 && found != ownIndex)
        return "There's another resource with this id. Please enter a unique id";
    return {};
}
