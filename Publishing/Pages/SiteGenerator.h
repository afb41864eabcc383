// The site generator: turns one site document into the web site's pages through the skin
// and the page writer, stopping the build when errors were reported; and the preview folder
// that builds and the frame share.
//
// Threads: GenerateSite runs on the build worker with its own copy of the site document.
// The remembered preview folder is read and set without a lock.
#pragma once

#include <string>
#include <vector>

#include "Publishing/Common/GeneratedPage.h"
#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Common/ReplaceRule.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Xml/XmlNode.h"

struct CrcInfo;
struct TRANSLATION_DATA;
class SiteResourceList;

inline constexpr const char* kStopGeneratingMessage =
    "Stopping build. %i error(s) while generating web pages.";
inline constexpr const char* kStopErrorsMessage = "Stopping build. %i error(s) have occurred.";
inline constexpr const char* kStopSavingMessage = "Stopping build. %i error(s) while saving web pages.";

// Generates the site into the output folder. A preview pass writes the pages quietly into the
// preview path first when that is another folder than the output folder. The plug-in files
// become temporary resources of `resources` (when given); the final pass lists its pages in
// `pages` (when given). Throws CVeskException on failure, with one of the three "Stopping
// build" texts when errors were reported. `stopCallback` (asked with `callbackUser`) stops the
// generation, between its steps and inside the skin's transforms and scripts (with the thread's
// script watch, which the caller installs), and the writing of the pages: CBuildStopped;
// `progressCallback` hears of each page the final pass wrote.
void GenerateSite(const CXmlNode& siteDocument, const std::string& urlRoot,
                  const std::string& outputFolder, const std::string& projectFolder,
                  const std::string& previewPath, const std::vector<std::string>& selectedPageIds,
                  CrcInfo* crcInfo, bool modifiedOnly, bool relativeLinks,
                  GenerationMessageCallback messageCallback, void* callbackUser,
                  SiteResourceList* resources, GeneratedPages* pages,
                  const TRANSLATION_DATA* translationData, const ReplaceRules* rules, bool notLocal,
                  const LayoutObjectTemplateList& layoutObjectTemplates,
                  GenerationStopCallback stopCallback = nullptr,
                  GenerationProgressCallback progressCallback = nullptr);

// The preview folder: the "PreviewOutputFolder" setting read on the first call, or, when it is
// blank, a unique folder in the instance's temporary folder, kept for the rest of the
// process. The folder is created each time.
std::string GetPreviewOutputFolder();

// True when the "PreviewOutputFolder" setting, read anew and trimmed, is empty.
bool IsPreviewOutputFolderUnset();

// True unless the page's output file has the extension "css" (compared without regard to case).
bool IsNotCssPage(const GeneratedPage& page);
