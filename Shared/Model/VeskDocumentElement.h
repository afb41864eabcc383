// CVeskDocumentElement: the root wrapper of one part of the site document (kx:content,
// kx:layout). Attaching the part's DOM element wraps the whole part with fresh ids; around
// batches of changes the pages open and close update levels, announced with
// kDocumentUpdateBegin and kDocumentUpdateEnd and the level's depth (0 for the outermost), so
// that observers can hold back their work until the outermost batch ends.
//
// Held through CVeskElementPtr like every element; user-interface thread only.
#pragma once

#include <cstdint>

#include "Shared/Model/VeskElement.h"

class CVeskDocumentElement : public CVeskElement {
public:
    // No DOM element, no children, no id; no update open.
    CVeskDocumentElement();
    ~CVeskDocumentElement() override = default;

    // Opens a level: the depth grows by one, then the level is announced.
    void BeginUpdate();
    // Announces the closing level, then the depth shrinks by one. Without an open level:
    // internal failure.
    void EndUpdate();
    // -1 when no update is open.
    std::int32_t GetUpdateDepth() const { return m_updateDepth; }

    // Removes every child (with notifications), then binds the part's DOM element, which puts
    // it in the old one's place and wraps the new part with fresh ids.
    void AttachRootNode(const CXmlNode& xmlElement);

private:
    std::int32_t m_updateDepth = -1;
};
