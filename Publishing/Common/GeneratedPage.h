// One page that the page writer wrote in a build; the build hands the list to the preview.
#pragma once

#include <string>
#include <vector>

struct GeneratedPage {
    // The key the page was written under: its id, or for further pages of a split page the
    // id followed by the index or key in square brackets.
    std::string name;
    std::string outputFile;  // full path of the written file, "/" as separator
    std::string target;      // the page's target path relative to the output folder

    friend bool operator==(const GeneratedPage&, const GeneratedPage&) = default;
};

using GeneratedPages = std::vector<GeneratedPage>;

// A copy of the list, record by record, in the order the pages were written.
GeneratedPages CopyGeneratedPages(const GeneratedPages& pages);
