/*
 * Replaces the root's DOM element and counts nested update levels. The depth starts at -1, so
 * BeginUpdate and its matching EndUpdate announce the same number, 0 for the outermost pair.
 */
#include "Shared/Model/VeskDocumentElement.h"

#include "Shared/Model/VeskElementRecords.h"
#include "Shared/Base/VeskException.h"

CVeskDocumentElement::CVeskDocumentElement() = default;

void CVeskDocumentElement::BeginUpdate()
{
    ++m_updateDepth;
    DocumentUpdateRecord record(kDocumentUpdateBegin, m_updateDepth);
    Notify(&record);
}

void CVeskDocumentElement::EndUpdate()
{
    VESK_CHECK_INTERNAL(m_updateDepth >= 0);
    DocumentUpdateRecord record(kDocumentUpdateEnd, m_updateDepth);
    Notify(&record);
    --m_updateDepth;
}

void CVeskDocumentElement::AttachRootNode(const CXmlNode& xmlElement)
{
    RemoveAllChildren();
    SetXmlElement(xmlElement);
}
