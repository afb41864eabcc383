// CDocumentUpdateScope: one update level of a document element for the lifetime of the
// object, so the level is closed on every path out of the block, an exception included.
#pragma once

#include "Shared/Model/VeskDocumentElement.h"

class CDocumentUpdateScope {
public:
    explicit CDocumentUpdateScope(CVeskDocumentElement* document) : m_document(document)
    {
        m_document->BeginUpdate();
    }
    ~CDocumentUpdateScope() { m_document->EndUpdate(); }
    CDocumentUpdateScope(const CDocumentUpdateScope&) = delete;
    CDocumentUpdateScope& operator=(const CDocumentUpdateScope&) = delete;

private:
    CVeskDocumentElement* m_document;
};
