/*
 * Looks up the tagged children of a page and makes the missing ones. The four GetOrCreate
 * functions share one path: a scan of the direct children and, on a miss, a new empty element
 * attached to the page. Making a part other than the body first obtains the body through that same
 * path, so a single request can add two children.
 */
#include "Shared/LayoutModel/PageParts.h"

#include <string_view>
#include <vector>

#include "Shared/Model/VeskDocPriv.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr const char* kHeadTag = "kx:head";
constexpr const char* kHeaderTag = "kx:header";
constexpr const char* kFooterTag = "kx:footer";
constexpr const char* kBodyTag = "kx:body";

bool HasTag(const CVeskElementPtr& element, std::string_view tag)
{
    // Stops a null element here, before the dereference on the next line; the four Is...Element
    // tests rely on this check.
    VESK_CHECK_ARGS(element.Get() != nullptr);
    return element->GetTagName() == tag;
}

// The first child of the page with the tag, in document order; null when none.
CVeskElementPtr FindPart(const CVeskElementPtr& page, std::string_view tag)
{
    std::vector<CVeskElementPtr> children;
    page->GetChildren(&children);
    for (const CVeskElementPtr& child : children) {
        if (HasTag(child, tag))
            return child;
    }
    return CVeskElementPtr();
}

CVeskElementPtr NewPart(std::string_view tag)
{
    CVeskElementPtr part(new CVeskElement(ParseEmptyProgramElement(tag)));
    // A wrapper without a DOM node must not reach the page, so this is checked before the part is
    // handed out for attaching.
    VESK_CHECK_INTERNAL(!part->GetXmlElement().IsNull());
    return part;
}

CVeskElementPtr GetOrCreatePart(const CVeskElementPtr& page, std::string_view tag)
{
    VESK_CHECK_ARGS(page.Get() != nullptr);
    CVeskElementPtr part = FindPart(page, tag);
    if (part.Get() != nullptr)
        return part;
    part = NewPart(tag);
    // This branch has to return before the body lookup below: GetOrCreatePageBody comes back into
    // this function with kBodyTag, and would otherwise recurse without end.
    if (tag == kBodyTag) {
        page->AppendChild(part);
        return part;
    }
    // Every other part goes before the body, so the body stays last.
    const CVeskElementPtr body = GetOrCreatePageBody(page);
    VESK_CHECK_INTERNAL(body.Get() != nullptr);
    // Parts stand in order of creation, not in a fixed one: an empty page asked for its footer and
    // then its header ends as footer, header, body.
    page->InsertChild(part, body, false);
    return part;
}

}  // namespace

CVeskElementPtr GetOrCreatePageHead(const CVeskElementPtr& page)
{
    return GetOrCreatePart(page, kHeadTag);
}

CVeskElementPtr GetOrCreatePageHeader(const CVeskElementPtr& page)
{
    return GetOrCreatePart(page, kHeaderTag);
}

CVeskElementPtr GetOrCreatePageFooter(const CVeskElementPtr& page)
{
    return GetOrCreatePart(page, kFooterTag);
}

CVeskElementPtr GetOrCreatePageBody(const CVeskElementPtr& page)
{
    return GetOrCreatePart(page, kBodyTag);
}

bool IsHeadElement(const CVeskElementPtr& element)
{
    return HasTag(element, kHeadTag);
}

bool IsHeaderElement(const CVeskElementPtr& element)
{
    return HasTag(element, kHeaderTag);
}

bool IsFooterElement(const CVeskElementPtr& element)
{
    return HasTag(element, kFooterTag);
}

bool IsBodyElement(const CVeskElementPtr& element)
{
    return HasTag(element, kBodyTag);
}

void RemoveElementFromParent(const CVeskElementPtr& element)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    const CVeskElementPtr parent = element->GetParent();
    VESK_CHECK_INTERNAL(parent.Get() != nullptr);
    // The parent finds the child by its id, not by the pointer passed in.
    parent->RemoveChild(element->GetId());
}
