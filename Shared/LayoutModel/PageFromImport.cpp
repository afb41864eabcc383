#include "Shared/LayoutModel/PageFromImport.h"

#include <vector>

#include "Shared/Model/LayoutDocument.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/LayoutModel/PageParts.h"
#include "Shared/Base/TextTrimPriv.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

constexpr const char* kTextObjectName = "kx:text";
constexpr const char* kMissingTextObject = "There's no <text> element in layout template objects";
constexpr const char* kLinkObjectName = "a";
constexpr const char* kStylePropertyName = "style";
constexpr const char* kStylePropertyPrefix = "style-";

const LayoutObjectTemplate& RequireTemplate(const LayoutObjectTemplateList& templates,
                                            const char* elementName, const char* missingMessage)
{
    const int index = FindLayoutObjectTemplate(templates, elementName);
    if (index < 0)
        ThrowVeskException(missingMessage, 0);
    return templates[static_cast<std::size_t>(index)];
}

// The first element below the imported root whose tag is exactly the name; null when none.
CVeskElementPtr FindImportedPart(const CVeskElementPtr& root, const char* name)
{
    return root->FindElementByProperty(kElementNamePropertyName, name);
}

// The imported part's own attributes (the program's internal ones left out) onto the page's.
void CopyAttributes(const CVeskElementPtr& target, const CVeskElementPtr& source)
{
    std::vector<std::string> names;
    source->GetPropertyNames(&names, false, false);
    for (const std::string& name : names)
        target->SetProperty(name, source->GetProperty(name));
}

// A new element made from the text object, holding the text as its CDATA content.
CXmlNode MakeTextObject(const LayoutObjectTemplate& textObject, const std::string& text)
{
    const CXmlNode made = XmlParseElement(kProgramNamespaceDeclarations, textObject.markup);
    VESK_CHECK_INTERNAL(!made.IsNull());
    XmlReplaceElementCData(made, text);
    XmlRemoveEmptyAttributes(made);
    return made;
}

// The piece of text, in an element made from the text object, put in the piece's place.
void ReplaceWithTextObject(const CXmlNode& element, const CXmlNode& piece,
                           const LayoutObjectTemplate& textObject)
{
    element.InsertBefore(MakeTextObject(textObject, XmlGetNodeValue(piece)), piece);
    element.RemoveChild(piece);
}

// A piece of text written straight into the imported body, and the element that followed it
// there (null at the end).
struct LooseText {
    std::string text;
    CVeskElementPtr before;
};

// Moving the body's children carries only elements (and the text inside them); the text
// between them is taken down first, with its place. White space between elements is layout
// of the HTML source, not content.
std::vector<LooseText> CollectLooseText(const CVeskElementPtr& importedBody)
{
    std::vector<CVeskElementPtr> children;
    importedBody->GetChildren(&children);
    std::vector<LooseText> pieces;
    std::size_t pending = 0;
    std::size_t next = 0;
    for (const CXmlNode& node : importedBody->GetXmlElement().GetChildNodes().GetNodes()) {
        const int type = node.GetNodeType();
        if (type == kXmlNodeElement) {
            VESK_CHECK_INTERNAL(next < children.size() &&
                                children[next]->GetXmlElement() == node);
            for (; pending < pieces.size(); ++pending)
                pieces[pending].before = children[next];
            ++next;
        } else if (type == kXmlNodeText || type == kXmlNodeCData) {
            std::string text = XmlGetNodeValue(node);
            if (!TrimWhiteSpace(text).empty())
                pieces.push_back({std::move(text), CVeskElementPtr()});
        }
    }
    return pieces;
}

// Each piece, in a new element made from the text object, back in its place among the moved
// elements of the page's body.
void PlaceLooseText(const CVeskElementPtr& body, const std::vector<LooseText>& pieces,
                    const LayoutObjectTemplateList& templates)
{
    if (pieces.empty())
        return;
    const LayoutObjectTemplate& textObject = RequireTemplate(
        templates, kTextObjectName, kMissingTextObject);
    for (const LooseText& piece : pieces) {
        const CVeskElementPtr made(new CVeskElement(MakeTextObject(textObject, piece.text)));
        body->InsertChild(made, piece.before, false);
    }
}

int TextObjectCallback(const CXmlNode& node, void* context)
{
    VESK_CHECK_ARGS(!node.IsNull() && context != nullptr);
    const auto& textObject = *static_cast<const LayoutObjectTemplate*>(context);
    if (node.GetNodeType() != kXmlNodeElement || node.GetNodeName() != textObject.elementName)
        return 0;
    XmlNodeVector texts;
    XmlGetTextChildren(node, texts);
    for (const CXmlNode& text : texts)
        ReplaceWithTextObject(node, text, textObject);
    XmlNodeVector sections;
    XmlGetCDataChildren(node, sections);
    if (!sections.empty() && node.GetChildNodes().GetLength() > 1) {
        for (const CXmlNode& section : sections)
            ReplaceWithTextObject(node, section, textObject);
    }
    return 0;
}

// Texts and attribute values of the imported page are the page's own words, not layout
// expressions: each one the build would read is written so that it shows as it was.
int FixedTextCallback(const CXmlNode& node, void* /*context*/)
{
    const int type = node.GetNodeType();
    if (type == kXmlNodeText || type == kXmlNodeCData) {
        const std::string text = XmlGetNodeValue(node);
        const std::string value = MakeFixedTextValue(text);
        if (value != text)
            node.SetNodeValue(value);
        return 0;
    }
    if (type != kXmlNodeElement)
        return 0;
    XmlNodeVector attributes;
    XmlGetAttributeNodes(node, attributes);
    for (const CXmlNode& attribute : attributes) {
        const std::string name = attribute.GetNodeName();
        // The program's own attributes (kxid) and the namespace declarations stay.
        if (name == "xmlns" || IsXmlnsAttributeName(name) || name.rfind("kx", 0) == 0)
            continue;
        const std::string text = XmlGetAttributeNodeValue(attribute);
        const std::string value = MakeFixedTextValue(text);
        if (value != text)
            XmlSetAttribute(node, name, value);
    }
    return 0;
}

bool StyleCallback(const CVeskElementPtr& element, void* /*context*/)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    const std::string style = element->GetProperty(kStylePropertyName);
    if (!style.empty()) {
        int start = 0;
        int next = 0;
        std::string name;
        std::string value;
        while (ParseStyleDeclaration(style, start, &next, &name, &value)) {
            // A name that makes no attribute name would fail here or, unchecked, leave a
            // project that cannot be read back; it is passed over.
            const std::string property = kStylePropertyPrefix + name;
            if (XmlIsValidAttributeName(property))
                element->SetProperty(property, value);
            start = next;
        }
    }
    element->RemoveProperty(kStylePropertyName);
    return true;
}

bool LinkCallback(const CVeskElementPtr& element, void* /*context*/)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    if (element->GetProperty(kElementNamePropertyName) == kLinkObjectName)
        element->SetProperty(kElementNamePropertyName, kLinkObjectName);
    return true;
}

template <typename Context>
bool WalkElements(const CVeskElementPtr& element, ElementWalkCallback callback,
                  Context context, void* (*contextOf)(Context))
{
    VESK_CHECK_ARGS(callback != nullptr);
    if (element.Get() == nullptr)
        return false;
    std::vector<CVeskElementPtr> children;
    element->GetChildren(&children);
    callback(element, contextOf(context));
    for (const CVeskElementPtr& child : children) {
        if (child.Get() == nullptr || !WalkElements(child, callback, context, contextOf))
            return false;
    }
    return true;
}

void* ContextItself(void* context)
{
    return context;
}

void* ContextAtAddress(void* const* address)
{
    return address == nullptr ? nullptr : *address;
}

}  // namespace

void BuildPageFromImport(const CVeskElementPtr& importedRoot, const char* fileName,
                         CLayoutDocument* layout, const LayoutObjectTemplateList& templates)
{
    VESK_CHECK_ARGS(importedRoot.Get() != nullptr && fileName != nullptr && layout != nullptr);
    const CVeskElementPtr page = layout->AddPage();
    VESK_CHECK_INTERNAL(page.Get() != nullptr);

    // A name without extension is its own id base.
    const std::string name = fileName;
    const std::size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    page->SetProperty("id", MakeUniquePageId(layout->GetXmlElement(), base.c_str()));
    page->SetProperty("output", name);

    const CVeskElementPtr head = GetOrCreatePageHead(page);
    VESK_CHECK_INTERNAL(head.Get() != nullptr);
    if (const CVeskElementPtr importedHead = FindImportedPart(importedRoot, "head");
        importedHead.Get() != nullptr) {
        MoveChildren(head, importedHead);
        CopyAttributes(head, importedHead);
    }

    const CVeskElementPtr body = GetOrCreatePageBody(page);
    VESK_CHECK_INTERNAL(body.Get() != nullptr);
    const CVeskElementPtr importedBody = FindImportedPart(importedRoot, "body");
    if (importedBody.Get() != nullptr) {
        const std::vector<LooseText> looseText = CollectLooseText(importedBody);
        MoveChildren(body, importedBody);
        PlaceLooseText(body, looseText, templates);
        ApplyTextTemplate(body, templates);
        ConvertStyleAttributes(body);
        ApplyLinkTemplate(body, templates);
        CopyAttributes(body, importedBody);
    }
    XmlWalk(head->GetXmlElement(), nullptr, FixedTextCallback);
    XmlWalk(body->GetXmlElement(), nullptr, FixedTextCallback);
}

void MoveChildren(const CVeskElementPtr& target, const CVeskElementPtr& source)
{
    VESK_CHECK_ARGS(target.Get() != nullptr && source.Get() != nullptr);
    std::vector<CVeskElementPtr> children;
    source->GetChildren(&children);
    for (const CVeskElementPtr& child : children) {
        VESK_CHECK_INTERNAL(child.Get() != nullptr);
        // Out of the source's child map first, so no wrapper is held by two parents.
        source->RemoveChild(child->GetId());
        target->AppendChild(child);
    }
}

void ApplyTextTemplate(const CVeskElementPtr& element, const LayoutObjectTemplateList& templates)
{
    if (element.Get() == nullptr)
        return;
    const LayoutObjectTemplate& textObject = RequireTemplate(
        templates, kTextObjectName, kMissingTextObject);
    const CXmlNode copy = element->CloneXmlElement(false);
    VESK_CHECK_INTERNAL(!copy.IsNull());
    XmlWalk(copy, const_cast<LayoutObjectTemplate*>(&textObject), TextObjectCallback);
    element->SetXmlElement(copy);
}

void ConvertStyleAttributes(const CVeskElementPtr& element)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    VESK_CHECK_INTERNAL(WalkElementTree(element, StyleCallback, static_cast<void*>(nullptr)));
}

void ApplyLinkTemplate(const CVeskElementPtr& element, const LayoutObjectTemplateList& templates)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    RequireTemplate(templates, kLinkObjectName, "There's no <a> element in layout template objects");
    WalkElementTree(element, LinkCallback, static_cast<void*>(nullptr));
}

bool ParseStyleDeclaration(std::string style, int start, int* next, std::string* name,
                           std::string* value)
{
    const int length = static_cast<int>(style.size());
    if (start < 0 || start >= length || next == nullptr || name == nullptr || value == nullptr)
        return false;
    std::size_t end = style.find(';', static_cast<std::size_t>(start));
    if (end == std::string::npos)
        end = style.size();
    const std::string declaration =
        TrimWhiteSpace(std::string_view(style).substr(static_cast<std::size_t>(start),
                                                      end - static_cast<std::size_t>(start)));
    if (declaration.empty())
        return false;
    *next = static_cast<int>(end) + 1;
    const std::size_t colon = declaration.find(':');
    if (colon == std::string::npos)
        return false;
    *name = TrimWhiteSpace(std::string_view(declaration).substr(0, colon));
    if (colon + 1 >= declaration.size())
        return false;
    *value = TrimWhiteSpace(std::string_view(declaration).substr(colon + 1));
    return true;
}

bool WalkElementTree(const CVeskElementPtr& element, ElementWalkCallback callback,
                     void* context)
{
    return WalkElements<void*>(element, callback, context, ContextItself);
}

bool WalkElementTree(const CVeskElementPtr& element, ElementWalkCallback callback,
                     void* const* contextAddress)
{
    return WalkElements<void* const*>(element, callback, contextAddress, ContextAtAddress);
}
