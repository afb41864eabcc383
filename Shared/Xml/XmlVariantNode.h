// The object through which a Variant carries a node handle (what XmlToVariant gives).
#pragma once

#include "Shared/Base/Variant.h"
#include "Shared/Xml/XmlNode.h"

class CXmlVariantNode : public VariantObject {
public:
    explicit CXmlVariantNode(CXmlNode node) : m_node(std::move(node)) {}

    const CXmlNode& GetNode() const { return m_node; }

private:
    CXmlNode m_node;
};
