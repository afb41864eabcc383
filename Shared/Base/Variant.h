// A small value type that stands in for the COM variant the XML layer and scripts return.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

// Base of objects a variant can carry (the XML layer's node handles); opaque to the utilities.
class VariantObject {
public:
    virtual ~VariantObject() = default;
};

using Variant = std::variant<std::monostate, std::int32_t, bool, double, std::string,
                             std::shared_ptr<VariantObject>>;
