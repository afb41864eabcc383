/*
 * Replaces the XML element behind a document element with one parsed from new text, and can swap
 * the two back and forth. Execute checks the text, saves the selection, rebinds and keeps the old
 * element with its child wrappers. Undo and Redo hand the same two elements and wrapper lists to
 * RebindXmlElement in opposite roles, each rebind collecting the outgoing children for the next
 * swap.
 */
#include "Content/PropertyCommands/SetDocumentSourceCmd.h"

#include <utility>

#include "Shared/Base/StringFormat.h"
#include "Shared/Model/UniqueIds.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

CSetDocumentSourceCmd::CSetDocumentSourceCmd(CVeskSelectionInfo* selectionInfo,
                                             const CSharedPointer<CVeskSelection>& selection,
                                             const CVeskElementPtr& documentElement,
                                             std::string newSource)
    : m_selectionInfo(selectionInfo),
      m_selection(selection),
      m_documentElement(documentElement),
      m_newSource(std::move(newSource))
{
}

void CSetDocumentSourceCmd::Execute()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
    VESK_CHECK_INTERNAL(m_documentElement.Get() != nullptr);
    // Read and checked before anything changes, so that a refused text changes nothing.
    const CXmlNode newXmlElement = XmlParseElement(kProgramNamespaceDeclarations, m_newSource);
    const CXmlNode oldXmlElement = m_documentElement->GetXmlElement();
    // The part is found by its root when the project is saved and read again: another root
    // would lose the whole part.
    if (!oldXmlElement.IsNull() &&
        (newXmlElement.GetNodeName() != oldXmlElement.GetNodeName() ||
         newXmlElement.GetNamespaceURI() != oldXmlElement.GetNamespaceURI())) {
        ThrowVeskException(FormatString("The source must keep <%s> as its top-level element.",
                                        oldXmlElement.GetNodeName().c_str()));
    }
    // Saved before Clear; otherwise the snapshot would hold an emptied selection and Undo could
    // not bring the former one back.
    m_selectionInfo->SaveTo(&m_snapshot);
    if (m_selection.Get() != nullptr)
        m_selection->Clear();
    m_oldXmlElement = oldXmlElement;
    if (!m_oldXmlElement.IsNull())
        m_oldSource = m_oldXmlElement.GetXml();
    MakeIdsUnique(newXmlElement);
    m_oldChildren.clear();
    // The null list means there are no earlier wrappers to reuse, so new ones are made; the
    // replaced ones go to m_oldChildren for Undo.
    m_documentElement->RebindXmlElement(newXmlElement, nullptr, &m_oldChildren);
    m_newXmlElement = newXmlElement;
}

void CSetDocumentSourceCmd::Undo()
{
    VESK_CHECK_INTERNAL(m_documentElement.Get() != nullptr && m_selectionInfo != nullptr);
    VESK_CHECK_INTERNAL(!m_oldXmlElement.IsNull());
    m_newChildren.clear();
    m_documentElement->RebindXmlElement(m_oldXmlElement, &m_oldChildren, &m_newChildren);
    // Comes after the rebind, so that the old children are in the document again when the
    // selection that refers to them returns.
    m_selectionInfo->RestoreFrom(m_snapshot);
}

void CSetDocumentSourceCmd::Redo()
{
    VESK_CHECK_INTERNAL(m_documentElement.Get() != nullptr && !m_newXmlElement.IsNull());
    if (m_selection.Get() != nullptr)
        m_selection->Clear();
    m_oldChildren.clear();
    m_documentElement->RebindXmlElement(m_newXmlElement, &m_newChildren, &m_oldChildren);
}
