// Handlers of kx:text, img and a.
#include "Publishing/Layout/LayoutText.h"

#include "Publishing/Common/BuildMessages.h"
#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Layout/LayoutAttributes.h"
#include "Publishing/Layout/LayoutCompiler.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"

namespace {

bool HasXslAttributeChild(const CXmlNode& element)
{
    for (CXmlNode child = element.GetFirstChild(); child; child = child.GetNextSibling()) {
        if (child.GetNodeType() == kXmlNodeElement && child.GetNodeName() == "xsl:attribute") {
            return true;
        }
    }
    return false;
}

// The text and CDATA children of the layout element, emitted into the target in document
// order and removed from the element.
void EmitTextChildren(ElementCompileRecord& record, bool raw, const CXmlNode& target)
{
    XmlNodeVector children;
    XmlGetChildNodes(record.sourceNode, children);
    for (const CXmlNode& child : children) {
        const int type = child.GetNodeType();
        if (type != kXmlNodeText && type != kXmlNodeCData) {
            continue;
        }
        EmitTextValue(record.sourceNode, CXmlNode(), XmlGetNodeValue(child), raw, target,
                      record.context);
        record.sourceNode.RemoveChild(child);
    }
}

// The element the handler's output starts from: created, made the record's output element and
// continue node and appended to the fragment (so that a show-when wraps it); then the layout
// element's attributes are read into `attributes` and the plain ones emitted on it. Null when
// it cannot be created.
CXmlNode StartOutputElement(ElementCompileRecord& record, const char* name, void* attributes,
                            XmlAttributeCallback reader)
{
    CXmlNode document = record.sourceNode.GetOwnerDocument();
    if (!document || !record.outputFragment) {
        return CXmlNode();
    }
    CXmlNode element = document.CreateElement(name);
    if (!element) {
        return CXmlNode();
    }
    record.continueNode = element;
    record.outputElement = element;
    record.outputFragment.AppendChild(element);
    XmlForEachAttribute(record.sourceNode, attributes, reader);
    EmitPlainAttributes(element, record);
    return element;
}

}  // namespace

void ReportEmptyAttribute(GenerationContext* context, int kind, const std::string& attributeName,
                          const CXmlNode& element)
{
    ReportBuildMessage(context, kind,
                       FormatString(kEmptyAttributeMessage, attributeName.c_str(),
                                    CVeskElement::GetXmlElementId(element)));
}

void CompileText(ElementCompileRecord& record)
{
    CXmlNode document = record.sourceNode.GetOwnerDocument();
    if (!document || !record.outputFragment) {
        return;
    }
    CXmlNode span = document.CreateElement("span");
    if (!span) {
        return;
    }
    record.outputElement = span;

    TextAttributes attributes;
    attributes.record = &record;
    XmlForEachAttribute(record.sourceNode, &attributes, TranslateTextAttribute);
    EmitPlainAttributes(span, record);

    const bool raw = attributes.disableEscaping != "no";
    EmitTextChildren(record, raw, span);

    const bool keepSpan = HasXslAttributeChild(span) || span.GetAttributes().GetLength() > 0;
    CXmlNode receiver = XmlFindDescendant(record.outputFragment, "xsl:if");
    if (!receiver) {
        receiver = record.outputFragment;
    }
    receiver.AppendChild(span);
    if (keepSpan) {
        record.continueNode = span;
        return;
    }

    // Without attributes the span is dropped and its runs stand alone. The element's other
    // children (elements, comments) take its place too, next to the runs, and are compiled
    // here, since the dispatcher would move them into the dropped span.
    XmlMoveChildren(span, receiver);
    receiver.RemoveChild(span);
    XmlNodeVector rest;
    XmlGetChildNodes(record.sourceNode, rest);
    for (const CXmlNode& child : rest) {
        receiver.AppendChild(child);
        CompileLayoutSubtree(child, record);
    }
    record.continueNode = CXmlNode();
}

void CompileImage(ElementCompileRecord& record)
{
    ImageAttributes attributes;
    attributes.record = &record;
    CXmlNode img = StartOutputElement(record, "img", &attributes, TranslateImageAttribute);
    if (!img) {
        return;
    }

    if (attributes.src.empty()) {
        ReportEmptyAttribute(record.context, kGenerationWarning, "src", record.sourceNode);
    } else if (attributes.srcKind == "object") {
        EmitValueOf("src", CXmlNode(), attributes.src, record.sourceNode, true, img,
                    record.context);
    } else {
        img.SetAttribute("src", EscapeAttributeBraces(attributes.src));
    }
}

void CompileLink(ElementCompileRecord& record)
{
    LinkAttributes attributes;
    attributes.record = &record;
    CXmlNode link = StartOutputElement(record, "a", &attributes, TranslateLinkAttribute);
    if (!link) {
        return;
    }

    StripExpressionText(attributes.pageSplitterNumber);
    StripExpressionText(attributes.href);
    // An anchor (a name and no href at all) stays one: it gets no href.
    if (record.sourceNode.GetAttributeNode("href").IsNull()) {
        return;
    }
    if (attributes.href.empty()) {
        ReportEmptyAttribute(record.context, kGenerationWarning, "href", record.sourceNode);
    }
    if (attributes.hrefKind == "object") {
        CXmlNode document = link.GetOwnerDocument();
        CXmlNode instruction = document.CreateElement("xsl:attribute");
        CXmlNode valueOf = document.CreateElement("xsl:value-of");
        if (!instruction || !valueOf) {
            return;
        }
        instruction.SetAttribute("name", "href");
        link.AppendChild(instruction);
        valueOf.SetAttribute("select", attributes.href);
        instruction.AppendChild(valueOf);
        RecordExpression(attributes.href, record.sourceNode, "href", record.context);
    } else {
        link.SetAttribute("href", EscapeAttributeBraces(attributes.href));
    }
}
