/*
 * Adds a page by creating its XML under the layout element first, then appending the wrapper as
 * child.
 */
#include "Shared/LayoutDocument.h"

#include "Shared/VeskDoc.h"
#include "Shared/VeskException.h"

CVeskElementPtr CLayoutDocument::AddPage()
{
    const CXmlNode layout = GetXmlElement();
    VESK_CHECK_INTERNAL(!layout.IsNull());
    CVeskElementPtr page(new CVeskElement(CreatePageElement(layout)));
    AppendChild(page);
    return page;
}
