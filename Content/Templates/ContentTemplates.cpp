/*
 * Keeps an ordered list of titled XML snippets and moves it between memory, a site document and a
 * standalone file. Both ways of loading go through ReadTemplates and both ways of saving through
 * WriteTemplates, so the two storage forms share one format. The methods that edit or read the
 * list call NotifyChanged last, when the entries are already in their new state.
 */
#include "Content/Templates/ContentTemplates.h"

#include "Shared/Base/StringFormat.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

constexpr const char* kTemplatesPartName = "kx:content-templates";
constexpr const char* kTitleAttribute = "title";

// The four characters that cannot stand as they are inside a double-quoted attribute value.
std::string EscapeAttributeValue(const std::string& text)
{
    // A single pass, so the ampersands it adds are not escaped again: A&"B" becomes
    // A&amp;&quot;B&quot;. Going byte by byte keeps UTF-8 intact, since no byte of a multi-byte
    // character equals one of these four.
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

ContentTemplateEntry ReadEntry(const CXmlNode& node)
{
    VESK_CHECK_ARGS(node.GetNodeType() == kXmlNodeElement);
    ContentTemplateEntry entry;
    if (!node.GetAttribute(kTitleAttribute, entry.title))
        entry.title = CContentTemplates::kUntitledTitle;
    // Takes the children without the kx:template element around them; WriteTemplates puts that
    // element back.
    entry.content = XmlNodeListToXml(node.GetChildNodes());
    return entry;
}

} // namespace

ContentTemplateEntry* CContentTemplates::GetAt(int index)
{
    VESK_CHECK_ARGS(index >= 0 && index < GetCount());
    // The pointer leads into the vector, so adding, inserting, removing or reading templates can
    // invalidate it. Changes made through it notify nobody.
    return &m_entries[static_cast<size_t>(index)];
}

void CContentTemplates::Add(const ContentTemplateEntry& entry)
{
    m_entries.push_back(entry);
    NotifyChanged();
}

void CContentTemplates::InsertAt(const ContentTemplateEntry& entry, int index)
{
    if (index < 0 || index > GetCount())
        return;
    // With index equal to the count, begin() + index is end(), and the insertion appends.
    m_entries.insert(m_entries.begin() + index, entry);
    NotifyChanged();
}

void CContentTemplates::RemoveAt(int index)
{
    VESK_CHECK_ARGS(index >= 0 && index < GetCount());
    m_entries.erase(m_entries.begin() + index);
    NotifyChanged();
}

void CContentTemplates::ReadTemplates(const CXmlNode& element)
{
    m_entries.clear();
    if (!element.IsNull()) {
        for (const CXmlNode& child : element.GetChildNodes().GetNodes()) {
            if (!child.IsNull())
                m_entries.push_back(ReadEntry(child));
        }
    }
    NotifyChanged();
}

void CContentTemplates::WriteTemplates(const CXmlNode& element) const
{
    VESK_CHECK_ARGS(!element.IsNull());
    for (const ContentTemplateEntry& entry : m_entries) {
        // The title is plain text and needs escaping; the content is already XML, and escaping it
        // would turn its tags into text.
        const std::string text = FormatString("<kx:template title=\"%s\">%s</kx:template>",
                                              EscapeAttributeValue(entry.title).c_str(),
                                              entry.content.c_str());
        const CXmlNode node = XmlParseFragment(kProgramNamespaceDeclarations, text);
        VESK_CHECK_INTERNAL(!node.IsNull());
        element.AppendChild(node);
    }
}

void CContentTemplates::LoadFromDocument(const CXmlNode& document)
{
    VESK_CHECK_ARGS(!document.IsNull());
    // Loading can therefore change the document too, by adding the empty part.
    ReadTemplates(GetOrCreateWebsiteChild(document, kTemplatesPartName));
}

void CContentTemplates::SaveToDocument(const CXmlNode& document) const
{
    VESK_CHECK_ARGS(!document.IsNull());
    const CXmlNode part = GetOrCreateWebsiteChild(document, kTemplatesPartName);
    AppendToWebsiteElement(part, document);
    WriteTemplates(part);
}

void CContentTemplates::LoadFromFile(const std::string& path)
{
    CXmlNode document;
    // Checked before ReadTemplates clears anything, so a file that cannot be loaded leaves the
    // list as it was.
    VESK_CHECK_INTERNAL(XmlLoadDocument(path, document) == 1);
    ReadTemplates(XmlFindDescendant(document, kTemplatesPartName));
}

void CContentTemplates::SaveToFile(const std::string& path)
{
    CXmlNode document;
    VESK_CHECK_INTERNAL(XmlCreateDocument(document) == 1);
    const CXmlNode root =
        XmlParseElement(kProgramNamespaceDeclarations, std::string("<") + kTemplatesPartName + "/>");
    document.AppendChild(root);
    WriteTemplates(root);
    VESK_CHECK_INTERNAL(XmlSaveDocument(document, path) == 1);
    // Reached once the save has succeeded; observers are notified through ReadTemplates.
    LoadFromFile(path);
}
