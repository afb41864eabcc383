/*
 * Sets up, empties and tests the filter lists that select the texts to translate.
 */
#include "Publishing/Translation/TranslationFilters.h"

int SetDefaultTranslationFilters(TRANSLATION_FILTERS& filters)
{
    // Clearing first keeps repeated calls from piling up pairs; it leaves the two resource flags
    // alone, so they are reset separately.
    ClearTranslationFilters(filters);
    filters.translateResourceSources = 0;
    filters.translateResourceTargets = 0;
    filters.contentInclude.push_back({kTranslationFilterAny, kTranslationFilterText});
    filters.layoutInclude.push_back({kTranslationFilterAny, kTranslationFilterText});
    filters.layoutInclude.push_back({kTranslationFilterAny, kTranslationFilterCData});
    return 1;
}

int ClearTranslationFilters(TRANSLATION_FILTERS& filters)
{
    filters.contentInclude.clear();
    filters.contentExclude.clear();
    filters.layoutInclude.clear();
    filters.layoutExclude.clear();
    return 1;
}

int HasIncludeFilters(const TRANSLATION_FILTERS& filters)
{
    // Exclude lists do not count, as they only narrow what an include pair selects.
    return !filters.contentInclude.empty() || !filters.layoutInclude.empty() ? 1 : 0;
}
