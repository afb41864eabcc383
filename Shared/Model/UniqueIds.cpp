#include "Shared/Model/UniqueIds.h"

#include <algorithm>
#include <cctype>

#include "Shared/Base/StringFormat.h"
#include "Shared/Base/TextTrimPriv.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

constexpr const char* kIdAttribute = "id";
constexpr const char* kDefaultIdBase = "element";

// The base without its trailing digits: every base of one stem numbers the same ids.
std::string_view NumberingStem(std::string_view base)
{
    std::size_t end = base.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(base[end - 1])))
        --end;
    return base.substr(0, end);
}

// The first numbered id from the stem's counter (never below 1) that no element carries; the
// counter moves past it. Every number below a counter is taken, and ids are only added while
// a table lives, so bases of one stem (item3, item7) share the counter: a paste of hundreds of
// clashing ids does not count from 1 for each.
std::string NextFreeId(const std::string& base, const IdMap& ids, IdCounters& counters)
{
    const std::string stem(NumberingStem(base));
    for (;;) {
        int& counter = counters[stem];
        const int number = std::max(counter, 1);
        counter = number + 1;
        std::string candidate = MakeNumberedId(base, number);
        if (ids.count(candidate) == 0)
            return candidate;
    }
}

void GiveNewId(const CXmlNode& element, const std::string& base, IdMap& ids,
               IdCounters& counters)
{
    const std::string id = NextFreeId(base, ids, counters);
    ids[id] = element;
    SetIdAttribute(id, element);
}

void CollectPartIds(const CXmlNode& partRoot, IdMap& ids, IdCounters& counters)
{
    XmlNodeVector elements;
    XmlCollectElements(partRoot, true, elements);
    CollectIds(elements, ids, counters);
}

// Step 4 of an insertion: ids for the inserted subtree against the rest of the part. Ids kept
// as they are are recorded too, so two elements of the subtree never end with one id.
void GiveInsertedIds(const CXmlNode& inserted, IdMap& ids, IdCounters& counters)
{
    XmlNodeVector elements;
    XmlCollectElements(inserted, true, elements);
    for (const CXmlNode& element : elements) {
        std::string id = TrimWhiteSpace(GetIdAttribute(element));
        if (id.empty())
            id = element.GetNodeName();
        if (ids.count(id) == 0) {
            SetIdAttribute(id, element);
            ids[id] = element;
        } else {
            GiveNewId(element, id, ids, counters);
        }
    }
}

}  // namespace

void CollectIds(const XmlNodeVector& elements, IdMap& ids, IdCounters& counters)
{
    for (const CXmlNode& element : elements) {
        const std::string id = GetIdAttribute(element);
        if (id.empty())
            counters[element.GetNodeName()] = 1;
        else if (ids.count(id) == 0)
            ids[id] = element;
        else
            counters[id] = 1;
    }
}

std::string GetIdAttribute(const CXmlNode& element)
{
    VESK_CHECK_ARGS(!element.IsNull());
    return XmlGetAttribute(element, kIdAttribute);
}

void SetIdAttribute(std::string_view value, const CXmlNode& element)
{
    VESK_CHECK_ARGS(!element.IsNull());
    XmlSetAttribute(element, kIdAttribute, value);
}

std::string MakeNumberedId(std::string_view base, int number)
{
    std::size_t end = base.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(base[end - 1])))
        --end;
    return std::string(base.substr(0, end)) + FormatString("%i", number);
}

bool MakeIdsUnique(const CXmlNode& node)
{
    VESK_CHECK_ARGS(!node.IsNull());
    return MakeIdsUniqueInSubtree(node);
}

bool MakeIdsUniqueInSubtree(const CXmlNode& node)
{
    VESK_CHECK_ARGS(!node.IsNull());
    XmlNodeVector elements;
    XmlCollectElements(node, true, elements);
    IdMap ids;
    IdCounters counters;
    CollectIds(elements, ids, counters);
    bool changed = false;
    for (const CXmlNode& element : elements) {
        const std::string id = GetIdAttribute(element);
        if (id.empty()) {
            GiveNewId(element, element.GetNodeName(), ids, counters);
            changed = true;
        } else if (!(ids[id] == element)) {  // one node, compared as such: no walk per element
            GiveNewId(element, id, ids, counters);
            changed = true;
        }
    }
    return changed;
}

void MakeInsertedIdsUnique(CXmlNode partRoot, CXmlNode inserted)
{
    VESK_CHECK_ARGS(!partRoot.IsNull() && !inserted.IsNull());
    const CXmlNode parent = inserted.GetParentNode();
    VESK_CHECK_ARGS(!parent.IsNull());
    const CXmlNode next = inserted.GetNextSibling();
    parent.RemoveChild(inserted);
    bool partHadGaps = false;
    try {
        IdMap ids;
        IdCounters counters;
        CollectPartIds(partRoot, ids, counters);
        partHadGaps = !counters.empty();
        GiveInsertedIds(inserted, ids, counters);
    } catch (...) {
        parent.InsertBefore(inserted, next);
        throw;
    }
    parent.InsertBefore(inserted, next);
    if (partHadGaps)
        MakeIdsUniqueInSubtree(partRoot);
}

void MakeInsertedIdsUniqueAgainst(const CXmlNode& inserted, IdMap& ids, IdCounters& counters)
{
    VESK_CHECK_ARGS(!inserted.IsNull());
    GiveInsertedIds(inserted, ids, counters);
}

std::string MakeUniqueElementId(const CXmlNode& partRoot, const char* base)
{
    VESK_CHECK_ARGS(!partRoot.IsNull());
    const std::string stem = (base == nullptr || *base == '\0') ? kDefaultIdBase : base;
    IdMap ids;
    IdCounters counters;
    CollectPartIds(partRoot, ids, counters);
    counters.emplace(stem, 1);
    if (ids.count(stem) == 0)
        return stem;
    return NextFreeId(stem, ids, counters);
}

bool IsIdUnused(const CXmlNode& partRoot, const char* id)
{
    VESK_CHECK_ARGS(!partRoot.IsNull() && id != nullptr);
    IdMap ids;
    IdCounters counters;
    CollectPartIds(partRoot, ids, counters);
    return counters.count(id) == 0 && ids.count(id) == 0;
}
