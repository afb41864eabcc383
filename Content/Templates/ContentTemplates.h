// CContentTemplates: a list of content templates, each a title and the XML text of the
// content elements it inserts. The project keeps one list in its site document
// (kx:content-templates, a direct child of kx:website); the public list shared by all projects
// lives in a file of its own whose root is kx:content-templates. Both forms hold one
// kx:template per entry, titled by its "title" attribute, its children being the content.
//
// Every change notifies the observers with code 0 and nothing else. User-interface thread
// only. The failures are CVeskExceptions naming this class's source.
#pragma once

#include <string>
#include <vector>

#include "Shared/Base/Observer.h"

class CXmlNode;

struct ContentTemplateEntry {
    std::string title;
    // The XML text of the template's nodes, inserted as they are.
    std::string content;
};

class CContentTemplates : public CSubject {
public:
    // The title read for a kx:template without a "title" attribute.
    static constexpr const char* kUntitledTitle = "Untitled Template";

    CContentTemplates() = default;
    ~CContentTemplates() override = default;

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // An index outside 0 .. count - 1: argument failure.
    ContentTemplateEntry* GetAt(int index);
    void Add(const ContentTemplateEntry& entry);
    // Index = count appends; 0 .. count - 1 inserts before that entry; any other index does
    // nothing (and notifies nobody).
    void InsertAt(const ContentTemplateEntry& entry, int index);
    // An index outside 0 .. count - 1: argument failure.
    void RemoveAt(int index);

    // Replaces the list by the element's templates (a null element empties it). A child node
    // that is not an element is an argument failure: the list then holds the templates read
    // before it and nobody is notified.
    void ReadTemplates(const CXmlNode& element);
    // Appends one kx:template per entry to the element (a null element: argument failure);
    // its existing children stay. A title is escaped, so any title can be written.
    void WriteTemplates(const CXmlNode& element) const;

    // The project's list: kx:content-templates of kx:website, created empty when missing.
    // A null document: argument failure.
    void LoadFromDocument(const CXmlNode& document);
    // Writes the list into kx:content-templates of kx:website (created when missing) after
    // moving that part to the end of kx:website. Meant for a freshly assembled document,
    // whose part starts empty. A null document: argument failure.
    void SaveToDocument(const CXmlNode& document) const;

    // The list of the first kx:content-templates of the file (none: empty). A missing or
    // malformed file: internal failure.
    void LoadFromFile(const std::string& path);
    // Writes the file, then reads the list back from it, so the list holds what the file
    // holds. Failing to write or read it: internal failure.
    void SaveToFile(const std::string& path);

private:
    std::vector<ContentTemplateEntry> m_entries;
};
