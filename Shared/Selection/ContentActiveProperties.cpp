/*
 * Passes a fixed focus group to the base class and answers both questions from one shared name
 * test. The base's RemoveProperty and RenameProperty do not ask it, so callers have to ask first.
 */
#include "Shared/Selection/ContentActiveProperties.h"

#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"

namespace {

constexpr int kContentFocusGroup = 1;

bool IsProtectedProperty(std::string_view name)
{
    return name == "id" || name == kElementNamePropertyName || IsInternalPropertyName(name);
}

}  // namespace

CContentActiveProperties::CContentActiveProperties() : CVeskActiveProperties(kContentFocusGroup)
{
}

CContentActiveProperties::~CContentActiveProperties() = default;

bool CContentActiveProperties::CanRemoveProperty(std::string_view name)
{
    return !IsProtectedProperty(name);
}

bool CContentActiveProperties::CanRenameProperty(std::string_view name)
{
    return !IsProtectedProperty(name);
}
