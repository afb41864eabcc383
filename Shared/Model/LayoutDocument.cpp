/*
 * Builds a page's XML from the layout's DOM element, wraps it and appends it as last child.
 */
#include "Shared/Model/LayoutDocument.h"

#include "Shared/Model/VeskDoc.h"
#include "Shared/Base/VeskException.h"

CVeskElementPtr CLayoutDocument::AddPage()
{
    const CXmlNode layout = GetXmlElement();
    VESK_CHECK_INTERNAL(!layout.IsNull());
    CVeskElementPtr page(new CVeskElement(CreatePageElement(layout)));
    AppendChild(page);
    return page;
}
