// The build's fixed additions around the layout: the skin file's path, the link from the
// layout to the standard layout templates, the site's style sheet as one more generated page
// with a link to it from every page, and the files element plug-ins wrote, which become
// temporary resources of the build.
#pragma once

#include <string>
#include <vector>

#include "PlugIns/ElementPlugIn.h"
#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Shared/Xml/XmlNode.h"

inline constexpr const char* kSkinFileName = "skin.xml";
inline constexpr const char* kStandardTemplatesFileName = "templates.xml";
inline constexpr const char* kStandardTemplatesElementName = "kx:standard-layout-templates";
inline constexpr const char* kStylesheetPageId = "kestrune-stylesheet";
inline constexpr const char* kStylesheetPageTarget = "styles.css";
inline constexpr const char* kStylesheetPageErrorMessage =
    "Could not generate CSS style sheet file.";

// The program folder joined with "skin.xml".
std::string GetSkinPath();

// Appends kx:standard-layout-templates to the document's kx:layout (created when missing),
// with href "file:///" joined with the program folder ("/" separators) and "templates.xml",
// nothing encoded. A null document: internal failure; DOM failures pass through.
void LinkStandardTemplates(const CXmlNode& document);

// Appends a "link" to the style sheet page as the last child of the page's first kx:head;
// a page without one (or a null page) is left unchanged.
void AddStylesheetLink(const CXmlNode& page);

// Appends to the first "html-pages" of the pages document an html-page "kestrune-stylesheet"
// with target "styles.css" holding the content of the site's kx:stylesheet inside a kx:raw,
// so that the page serialiser writes its text unescaped. 1 when added.
// 0 without html-pages (no message), and 0 with the error kStylesheetPageErrorMessage
// reported when a document is null or anything fails. Never throws.
int AddStylesheetPage(const CXmlNode& siteDocument, GenerationContext* context,
                      const CXmlNode& pagesDocument);

// Appends one record per resource entry of the output, in entry order. A null output, a
// count above 0 without entries, a negative count, or a text field without its terminating
// NUL: argument failure, the list unchanged.
void CollectPlugInResources(const PlugInOutput* output,
                            std::vector<PlugInResourceRecord>& records);

// Appends one temporary site resource per record, in record order.
void RegisterPlugInResources(const std::vector<PlugInResourceRecord>& records,
                             SiteResourceList& resources);
