// The site resources: files the site uses as they are, each copied from a local source to a
// target path in the output and referred to by pages as "res://" followed by its id.
#pragma once

#include <string>
#include <vector>

struct SiteResource {
    std::string id;      // the key pages and the build refer to the resource by
    std::string source;  // the local file: absolute, or relative to the project file's folder
    std::string target;  // relative to the output folder ("/" or "\"), or an absolute URL
    int binary = 0;      // 1: transferred in binary mode, 0: as text
    int temporary = 0;   // 1: made by this build (plug-in output), deleted after it; not stored

    friend bool operator==(const SiteResource&, const SiteResource&) = default;
};

// An ordered list of resources held by value; ids are not checked for uniqueness here.
class SiteResourceList {
public:
    // Appends a copy and returns its index.
    int Add(const SiteResource& resource);
    int GetCount() const;
    // An index outside 0 .. count - 1 throws the argument-check CVeskException.
    const SiteResource& GetAt(int index) const;
    SiteResource& GetAt(int index);
    const SiteResource& ItemAt(int index) const { return GetAt(index); }
    SiteResource& ItemAt(int index) { return GetAt(index); }
    void RemoveAt(int index);
    void Clear();
    // The index of the first resource with exactly that id; -1 when there is none.
    int FindById(const std::string& id) const;
    // Appends every id to `ids` and sorts `ids` ascending.
    void GetSortedIds(std::vector<std::string>& ids) const;

    friend bool operator==(const SiteResourceList&, const SiteResourceList&) = default;

private:
    std::vector<SiteResource> m_resources;
};
