// CContentDocument: the document element of the content part (kx:content), held by the
// content page.
#pragma once

#include "Shared/Model/VeskDocumentElement.h"

class CContentDocument : public CVeskDocumentElement {
public:
    CContentDocument() = default;
};
