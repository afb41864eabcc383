// CContentActiveProperties: the content page's active property set (focus group 1), with the
// rules of which properties the user may remove or rename: neither "id", nor "element-name",
// nor the program's internal attributes.
#pragma once

#include <string_view>

#include "Shared/Selection/VeskActiveProperties.h"

class CContentActiveProperties : public CVeskActiveProperties {
public:
    CContentActiveProperties();
    ~CContentActiveProperties() override;

    static bool CanRemoveProperty(std::string_view name);
    static bool CanRenameProperty(std::string_view name);
};
