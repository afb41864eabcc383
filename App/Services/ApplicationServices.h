// What the application object offers the main window and its pages, reachable without linking
// the one to the other: the application object installs its services at start-up, and tests
// install what they check. An empty function means the service is not there, and callers then
// do nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ApplicationServices {
    // The recent-file list of the File menu, newest first; and opening entry `index` of it.
    std::function<std::vector<std::string>()> getRecentFiles;
    std::function<void(int index)> openRecentFile;
    std::function<void(const std::string& path)> addRecentFile;
    // Shows a help page, "help/index.htm" and the like.
    std::function<void(const std::string& topic)> showHelpTopic;
    // The page whose topic context help shows in the main window.
    std::function<void(int pageHelpId)> setCurrentPageHelpId;
    // The About box.
    std::function<void()> showAbout;
};

void SetApplicationServices(ApplicationServices services);
const ApplicationServices& GetApplicationServices();
