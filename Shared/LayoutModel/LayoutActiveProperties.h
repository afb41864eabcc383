// CLayoutActiveProperties: the layout page's active property set. Besides the attributes the
// selected layout elements carry, it offers every attribute that their layout object template
// declares (reading as empty until set), and it never offers "element-name".
//
// The template list belongs to the layout page and must outlive the set.
#pragma once

#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Selection/VeskActiveProperties.h"

class CLayoutActiveProperties : public CVeskActiveProperties {
public:
    CLayoutActiveProperties(int focusGroup, const LayoutObjectTemplateList* templates);
    ~CLayoutActiveProperties() override = default;

    // The base's names without "element-name". A null list: internal failure.
    void GetPropertyNames(std::vector<std::string>* names, bool includeInternal) override;
    // Sorts the names and inserts, at their sorted places, the attribute names of the
    // element's template that are missing. No template for the tag: nothing added. A null
    // element or list: argument failure; no template list, or a template whose text is not
    // one element: internal failure.
    void AddExtraPropertyNames(const CVeskElementPtr& element,
                               std::vector<std::string>* names) override;

private:
    const LayoutObjectTemplateList* m_templates;
};
