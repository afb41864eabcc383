/*
 * Keeps a fixed vector of node handles, read by index or through a forward cursor; either way, a
 * position outside the vector gives a null handle instead of an error.
 */
#include "Shared/Xml/XmlNodeList.h"

#include <utility>

CXmlNodeList::CXmlNodeList(XmlNodeVector nodes) : m_nodes(std::move(nodes)) {}

int CXmlNodeList::GetLength() const
{
    return static_cast<int>(m_nodes.size());
}

CXmlNode CXmlNodeList::GetItem(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_nodes.size())
        return {};
    return m_nodes[static_cast<size_t>(index)];
}

CXmlNode CXmlNodeList::NextNode()
{
    if (m_next >= m_nodes.size())
        return {};
    return m_nodes[m_next++];
}

void CXmlNodeList::Reset()
{
    m_next = 0;
}
