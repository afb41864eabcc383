/*
 * Copies the page list into a separate list, keeping order and duplicates.
 */
#include "Publishing/Common/GeneratedPage.h"

GeneratedPages CopyGeneratedPages(const GeneratedPages& pages)
{
    GeneratedPages copy;
    copy.reserve(pages.size());
    for (const GeneratedPage& page : pages)
        copy.push_back(page);
    return copy;
}
