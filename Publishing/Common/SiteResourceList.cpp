/*
 * Keeps site resources in the order they were added and finds them by position or id. An index is
 * only good until the list changes: RemoveAt moves later resources down by one, and Add may move
 * the storage, so references from GetAt must not be kept across either.
 */
#include "Publishing/Common/SiteResourceList.h"

#include <algorithm>

#include "Shared/Base/VeskException.h"

int SiteResourceList::Add(const SiteResource& resource)
{
    m_resources.push_back(resource);
    return static_cast<int>(m_resources.size()) - 1;
}

int SiteResourceList::GetCount() const
{
    return static_cast<int>(m_resources.size());
}

const SiteResource& SiteResourceList::GetAt(int index) const
{
    VESK_CHECK_ARGS(index >= 0 && index < GetCount());
    return m_resources[static_cast<size_t>(index)];
}

SiteResource& SiteResourceList::GetAt(int index)
{
    VESK_CHECK_ARGS(index >= 0 && index < GetCount());
    return m_resources[static_cast<size_t>(index)];
}

void SiteResourceList::RemoveAt(int index)
{
    VESK_CHECK_ARGS(index >= 0 && index < GetCount());
    m_resources.erase(m_resources.begin() + index);
}

void SiteResourceList::Clear()
{
    m_resources.clear();
}

// A linear search in list order, so an earlier resource hides later ones with the same id.
int SiteResourceList::FindById(const std::string& id) const
{
    auto found = std::find_if(m_resources.begin(), m_resources.end(),
                              [&id](const SiteResource& resource) { return resource.id == id; });
    return found == m_resources.end() ? -1 : static_cast<int>(found - m_resources.begin());
}

// Ids already in the vector are kept and sorted in with the new ones.
void SiteResourceList::GetSortedIds(std::vector<std::string>& ids) const
{
    for (const SiteResource& resource : m_resources)
        ids.push_back(resource.id);
    std::sort(ids.begin(), ids.end());
}
