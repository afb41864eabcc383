#include "PlugIns/Trevalin/HtmlAttributesPriv.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "PlugIns/Trevalin/HtmlTextPriv.h"

namespace {

constexpr std::string_view kEveryElement = "";
constexpr long kNoFreshNumber = LONG_MIN;

// Attributes reported as numbers, with the number a fresh element reports. A value that holds
// no number reports the fresh element's number.
struct NumericAttribute {
    std::string_view tag;
    std::string_view name;
    long freshValue;
};

constexpr NumericAttribute kNumericAttributes[] = {
    {kEveryElement, "tabindex", 0},
    {"td", "colspan", 1},
    {"th", "colspan", 1},
    {"td", "rowspan", 1},
    {"th", "rowspan", 1},
    {"col", "span", 1},
    {"colgroup", "span", 1},
    {"textarea", "rows", 2},
    {"textarea", "cols", 20},
    {"textarea", "maxlength", kNoFreshNumber},
    {"input", "size", 20},
    {"input", "maxlength", kNoFreshNumber},
    {"select", "size", 0},
    {"ol", "start", 1},
    {"li", "value", 0},
    {"img", "hspace", 0},
    {"img", "vspace", 0},
    {"object", "hspace", 0},
    {"object", "vspace", 0},
};

// Attributes with a fixed set of values, with the value a fresh element reports; values
// compare ignoring case.
struct EnumeratedAttribute {
    std::string_view tag;
    std::string_view name;
    std::string_view freshValue;
};

constexpr EnumeratedAttribute kEnumeratedAttributes[] = {
    {"input", "type", "text"},
    {"button", "type", "submit"},
    {"form", "method", "get"},
    {"form", "enctype", "application/x-www-form-urlencoded"},
    {"area", "shape", "rect"},
    {"frame", "scrolling", "auto"},
    {"iframe", "scrolling", "auto"},
    {"frame", "frameborder", "1"},
    {"iframe", "frameborder", "1"},
};

// Attributes that are true by being present, whatever their value; a fresh element has them
// false.
constexpr std::string_view kBooleanAttributes[] = {
    "allowfullscreen", "async",    "autofocus",      "autoplay", "checked",  "compact",
    "controls",        "declare",  "default",        "defer",    "disabled", "formnovalidate",
    "hidden",          "ismap",    "loop",           "multiple", "muted",    "nohref",
    "noresize",        "noshade",  "novalidate",     "nowrap",   "open",     "readonly",
    "required",        "reversed", "selected",
};

// The table's entry for the attribute of an element of that tag, or null.
template <typename Entry, std::size_t count>
const Entry* FindEntry(const Entry (&table)[count], std::string_view tagName,
                       std::string_view name)
{
    for (const Entry& entry : table) {
        if (entry.name == name && (entry.tag == kEveryElement || entry.tag == tagName))
            return &entry;
    }
    return nullptr;
}

bool IsBooleanAttribute(std::string_view name)
{
    return std::find(std::begin(kBooleanAttributes), std::end(kBooleanAttributes), name) !=
           std::end(kBooleanAttributes);
}

bool IsAsciiWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// HTML's reading of an integer: optional white space and sign, then at least one digit;
// whatever follows the digits is ignored.
std::optional<long> ParseHtmlInteger(std::string_view value)
{
    std::size_t pos = 0;
    while (pos < value.size() && IsAsciiWhitespace(value[pos]))
        ++pos;
    bool negative = false;
    if (pos < value.size() && (value[pos] == '-' || value[pos] == '+'))
        negative = value[pos++] == '-';
    if (pos >= value.size() || value[pos] < '0' || value[pos] > '9')
        return std::nullopt;
    constexpr long kLimit = 2147483647;
    long number = 0;
    for (; pos < value.size() && value[pos] >= '0' && value[pos] <= '9'; ++pos)
        number = std::min(kLimit, number * 10 + (value[pos] - '0'));
    return negative ? -number : number;
}

// Whether the element reports for the attribute what a fresh element of its tag reports.
bool RepeatsFreshValue(std::string_view tagName, const HtmlAttribute& attribute)
{
    if (IsBooleanAttribute(attribute.name))
        return false;
    if (const auto* numeric = FindEntry(kNumericAttributes, tagName, attribute.name)) {
        const std::optional<long> number = ParseHtmlInteger(attribute.value);
        return !number || *number == numeric->freshValue;
    }
    const auto* enumerated = FindEntry(kEnumeratedAttributes, tagName, attribute.name);
    if (enumerated != nullptr) {
        return EqualsIgnoringCase(TrimWhitespace(attribute.value), enumerated->freshValue);
    }
    // Any other attribute of a fresh element is empty.
    return attribute.value.empty();
}

}  // namespace

std::vector<HtmlAttribute> CollectAttributes(std::string_view tagName,
                                             const std::vector<HtmlAttribute>& attributes)
{
    std::vector<HtmlAttribute> candidates;
    for (const HtmlAttribute& attribute : attributes) {
        if (attribute.name == "class" || attribute.name == "style")
            continue;
        if (!IsValidAttributeName(attribute.name) || RepeatsFreshValue(tagName, attribute))
            continue;
        candidates.push_back(attribute);
    }
    return candidates;
}

bool IsCopiedAttribute(std::string_view name)
{
    return name != "disabled" && name != "nowrap";
}

std::string ReportedAttributeText(std::string_view tagName, const HtmlAttribute& attribute)
{
    if (IsBooleanAttribute(attribute.name))
        return std::string(attribute.name);
    if (FindEntry(kNumericAttributes, tagName, attribute.name)) {
        const std::optional<long> number = ParseHtmlInteger(attribute.value);
        if (!number || *number == 0)
            return {};
    }
    return std::string(attribute.value);
}
