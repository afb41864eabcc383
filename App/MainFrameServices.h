// The few requests that pass between the main window, the views inside it and the application
// object, reachable without linking the one to the other: the main window installs its
// services when its window is made (and removes them when it goes), the application object
// installs its own at start-up, and tests install what they check. An empty function means
// the service is not there, and callers then do nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

// What the main window offers the views inside it.
struct MainFrameServices {
    // Selects the layout element with that id in the layout page and shows the Layout tab.
    std::function<void(int elementId)> showLayoutElement;
    // Moves the line above the output view to its highest place.
    std::function<void()> collapseOutputPane;
};

// What the application object offers the main window and its pages.
struct ApplicationServices {
    // The recent-file list of the File menu, newest first; and opening entry `index` of it.
    std::function<std::vector<std::string>()> getRecentFiles;
    std::function<void(int index)> openRecentFile;
    std::function<void(const std::string& path)> addRecentFile;
    // The help topic of a context value (131072 + dialog id, 65536 + command id).
    std::function<void(unsigned contextValue)> winHelp;
    // Shows a help page, "help/index.htm" and the like.
    std::function<void(const std::string& topic)> showHelpTopic;
    // The page whose topic context help shows in the main window.
    std::function<void(int pageHelpId)> setCurrentPageHelpId;
    // The About box.
    std::function<void()> showAbout;
};

void SetMainFrameServices(MainFrameServices services);
const MainFrameServices& GetMainFrameServices();

void SetApplicationServices(ApplicationServices services);
const ApplicationServices& GetApplicationServices();
