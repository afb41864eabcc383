/*
 * Adjusts the property names offered for layout elements: one name is taken out of the base's
 * list, and the attribute names of the matching template are merged in. The template's markup is
 * parsed anew on each call, and only its attribute names are used, not their values.
 */
#include "Shared/LayoutModel/LayoutActiveProperties.h"

#include <algorithm>

#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

// A null list is accepted here and fails only when AddExtraPropertyNames needs it.
CLayoutActiveProperties::CLayoutActiveProperties(int focusGroup,
                                                 const LayoutObjectTemplateList* templates)
    : CVeskActiveProperties(focusGroup), m_templates(templates)
{
}

void CLayoutActiveProperties::GetPropertyNames(std::vector<std::string>* names,
                                               bool includeInternal)
{
    VESK_CHECK_INTERNAL(names != nullptr);
    CVeskActiveProperties::GetPropertyNames(names, includeInternal);
    const auto found = std::find(names->begin(), names->end(), kElementNamePropertyName);
    if (found != names->end())
        names->erase(found);
}

void CLayoutActiveProperties::AddExtraPropertyNames(const CVeskElementPtr& element,
                                                    std::vector<std::string>* names)
{
    VESK_CHECK_ARGS(element.Get() != nullptr && names != nullptr);
    VESK_CHECK_INTERNAL(m_templates != nullptr);
    const int index = FindLayoutObjectTemplate(*m_templates, element->GetTagName());
    if (index < 0)
        return;
    const CXmlNode declared = XmlParseElement(
        kProgramNamespaceDeclarations, (*m_templates)[static_cast<std::size_t>(index)].markup);
    VESK_CHECK_INTERNAL(!declared.IsNull());
    // The binary search below needs sorted names, and inserting at the place found keeps them
    // sorted. With "id" and "width" present, "src" goes between them and a second "id" is skipped.
    std::sort(names->begin(), names->end());
    std::vector<std::string> attributes;
    XmlGetAttributeNames(declared, attributes);
    for (const std::string& attribute : attributes) {
        const auto place = std::lower_bound(names->begin(), names->end(), attribute);
        if (place == names->end() || *place != attribute)
            names->insert(place, attribute);
    }
}
