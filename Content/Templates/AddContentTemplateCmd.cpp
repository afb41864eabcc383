#include "Content/Templates/AddContentTemplateCmd.h"

#include <utility>
#include <vector>

#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

// Empties the element's texts and its attribute values; a walk callback over the copies. An
// element without text gets an empty one, so every element of the template has its text.
int EmptyValues(const CXmlNode& node, void* /*context*/)
{
    if (node.GetNodeType() != kXmlNodeElement)
        return 0;
    node.Normalize();
    VESK_CHECK_INTERNAL(!XmlGetTextChild(node, true).IsNull());
    // Text after a child element too: a template without values keeps none.
    XmlNodeVector texts;
    XmlGetTextChildren(node, texts);
    for (const CXmlNode& text : texts)
        XmlSetNodeValue(text, "");
    std::vector<std::string> names;
    XmlGetAttributeNames(node, names);
    for (const std::string& name : names) {
        // A namespace declaration is no value of the user's, and cannot be empty.
        if (name != "xmlns" && !IsXmlnsAttributeName(name))
            XmlSetAttribute(node, name, "");
    }
    return 0;
}

} // namespace

CAddContentTemplateCmd::CAddContentTemplateCmd(CContentTemplates* templates,
                                               CSharedPointer<CVeskSelection> selection,
                                               const std::string& title, bool copyValues)
    : m_title(title), m_selection(std::move(selection)), m_templates(templates),
      m_copyValues(copyValues)
{
}

bool CAddContentTemplateCmd::CanExecute()
{
    return m_templates != nullptr && m_selection.Get() != nullptr && !m_selection->IsEmpty();
}

void CAddContentTemplateCmd::Execute()
{
    VESK_CHECK_INTERNAL(m_templates != nullptr && m_selection.Get() != nullptr);
    std::vector<CVeskElementPtr> roots;
    GetSelectedSubtreeRoots(m_selection, false, &roots);
    XmlNodeVector copies;
    for (const CVeskElementPtr& root : roots) {
        const CXmlNode copy = root->CloneXmlElement(true);
        VESK_CHECK_INTERNAL(!copy.IsNull());
        if (!m_copyValues)
            XmlWalk(copy, nullptr, EmptyValues);
        copies.push_back(copy);
    }
    m_template = {m_title, XmlNodesToXml(copies)};
    m_templates->Add(m_template);
}

void CAddContentTemplateCmd::Undo()
{
    VESK_CHECK_INTERNAL(m_templates != nullptr && m_templates->GetCount() > 0);
    m_templates->RemoveAt(m_templates->GetCount() - 1);
}

void CAddContentTemplateCmd::Redo()
{
    VESK_CHECK_INTERNAL(m_templates != nullptr);
    m_templates->Add(m_template);
}
