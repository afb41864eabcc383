// CLayoutDocument: the document element of the layout part (kx:layout), held by the layout
// page; it adds pages made from the page template.
#pragma once

#include "Shared/Model/VeskDocumentElement.h"

class CLayoutDocument : public CVeskDocumentElement {
public:
    CLayoutDocument() = default;

    // Appends a new kx:page whose page id is unique in the layout ("page", "page-1", ...) and
    // returns its element; it and its parts get fresh ids. Without DOM element: internal
    // failure, nothing created.
    CVeskElementPtr AddPage();
};
