// Loading the layout object templates from layoutobjects.xml.
#include "Shared/LayoutModel/LayoutObjectTemplate.h"

#include "Shared/Base/DirUtils.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

// The attribute's value, or the fallback when the entry leaves it empty.
std::string AttributeOr(const CXmlNode& node, std::string_view name, const char* fallback)
{
    std::string value = XmlGetAttribute(node, name);
    return value.empty() ? std::string(fallback) : value;
}

}  // namespace

bool LoadLayoutObjectTemplates(LayoutObjectTemplateList& list)
{
    list.clear();
    const std::string path = JoinPath(GetProgramFolder(), kLayoutObjectTemplatesFileName);

    CXmlNode document;
    if (XmlLoadDocument(path, document) != 1 || document.IsNull())
        return false;
    const CXmlNode objects = XmlFindDescendant(document, "objects");
    if (objects.IsNull())
        return false;

    // Every element child is an entry, whatever its name; text and comments between the
    // entries are not.
    const CXmlNodeList children = objects.GetChildNodes();
    for (int i = 0; i < children.GetLength(); ++i) {
        const CXmlNode child = children.GetItem(i);
        if (child.IsNull() || child.GetNodeType() != kXmlNodeElement)
            continue;
        LayoutObjectTemplate entry;
        ReadLayoutObjectTemplate(child, entry);
        list.push_back(std::move(entry));
    }
    return true;
}

void ReadLayoutObjectTemplate(const CXmlNode& node, LayoutObjectTemplate& entry)
{
    VESK_CHECK_ARGS(!node.IsNull() && node.GetNodeType() == kXmlNodeElement);

    entry.displayName = AttributeOr(node, "display-name", kDefaultTemplateDisplayName);
    entry.elementName = XmlGetAttribute(node, "element-name");
    // Without the element's name nothing can be placed or recognised: a broken installation.
    VESK_CHECK_INTERNAL(!entry.elementName.empty());
    entry.container = XmlGetAttribute(node, "container") == "yes";
    entry.icon = AttributeOr(node, "icon", kDefaultTemplateIcon);
    entry.elementDispAttrib = XmlGetAttribute(node, "element-disp-attrib");
    entry.category = AttributeOr(node, "category", kDefaultTemplateCategory);
    entry.plugIn = XmlGetAttribute(node, "plug-in");
    entry.markup = XmlNodeListToXml(node.GetChildNodes());
}

int FindLayoutObjectTemplate(const LayoutObjectTemplateList& list, std::string_view elementName)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].elementName == elementName)
            return static_cast<int>(i);
    }
    return -1;
}
