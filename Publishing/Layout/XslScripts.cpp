/*
 * A walk callback that turns each kx:xsl-script element into one entry of the caller's list, in
 * the order the walk meets them.
 */
#include "Publishing/Layout/XslScripts.h"

#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

int CollectXslScripts(const CXmlNode& node, void* scriptList)
{
    VESK_CHECK_ARGS(scriptList != nullptr);
    if (node.IsNull() || node.GetNodeType() != kXmlNodeElement ||
        node.GetNodeName() != kXslScriptElementName)
        return 0;
    auto& entries = *static_cast<std::vector<XslScriptEntry>*>(scriptList);
    // Joins adjacent text nodes, so that the first text child read below holds the whole run and
    // not a piece of it.
    node.Normalize();
    XslScriptEntry entry;
    const CXmlNode textChild = XmlGetTextChild(node, false);
    if (!textChild.IsNull())
        entry.scriptText = XmlGetNodeValue(textChild);
    else
        entry.scriptText = node.GetText();
    entry.language = XmlGetAttribute(node, "language");
    entry.elementId = CVeskElement::GetXmlElementId(node);
    entries.push_back(std::move(entry));
    return 0;
}
