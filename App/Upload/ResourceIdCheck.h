// The check of the id typed in the resource dialog.
#pragma once

#include <string>

class SiteResourceList;

// Trims blanks, tabs and line ends around `id` in place, then answers the message that refuses
// it, or the empty text when it may be stored: it must not be empty, must hold no blank or
// tab, and no record of `list` other than the one at `ownIndex` (-1 for a new record) may
// have it already.
std::string CheckResourceId(std::string& id, const SiteResourceList& list, int ownIndex);
