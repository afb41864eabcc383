// The path of the open project file, as the shell's pages ask for it (relative resource
// sources are taken from its folder). The main frame that owns the document sets the
// provider; without one, and for an untitled project, the path is empty.
#pragma once

#include <functional>
#include <string>

using ProjectPathProvider = std::function<std::string()>;

// Installing an empty provider makes every project untitled.
void SetProjectPathProvider(ProjectPathProvider provider);
std::string GetProjectPath();
