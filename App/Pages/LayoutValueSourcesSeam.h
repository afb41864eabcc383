// The open project's parts that the layout value dialogs browse (content, layout, resources),
// as the launchers ask for them. The main window that holds the project sets the provider;
// without one there is no project to browse.
#pragma once

#include <functional>

#include "Publishing/Common/SiteResourceList.h"
#include "Shared/Model/VeskElementPtr.h"

struct LayoutValueSources {
    CVeskElementPtr contentRoot;
    CVeskElementPtr layoutRoot;
    SiteResourceList resources;
};

using LayoutValueSourcesProvider = std::function<LayoutValueSources()>;

// Installing an empty provider removes it.
void SetLayoutValueSourcesProvider(LayoutValueSourcesProvider provider);
// False when no provider is installed.
bool GetLayoutValueSources(LayoutValueSources* sources);
