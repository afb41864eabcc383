/*
 * Keeps one replaceable callback in a function-local static and calls it afresh for each request;
 * without one, the out-argument stays untouched.
 */
#include "App/Pages/LayoutValueSourcesSeam.h"

namespace {

LayoutValueSourcesProvider& Provider()
{
    static LayoutValueSourcesProvider provider;
    return provider;
}

}  // namespace

void SetLayoutValueSourcesProvider(LayoutValueSourcesProvider provider)
{
    Provider() = std::move(provider);
}

bool GetLayoutValueSources(LayoutValueSources* sources)
{
    if (!Provider())
        return false;
    *sources = Provider()();
    return true;
}
