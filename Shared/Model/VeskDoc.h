// The project document: a new project from the built-in template, loading, checking and
// saving project files, the parts (direct children) of kx:website, new layout pages with
// unique page ids, and small name and id helpers that the element model and editors share.
//
// The site document is one DOM document whose root kx:website holds at least kx:content and
// kx:layout; other parts are created on demand, appended as the last child, when a reader or
// writer asks for them. Project files may come from other people: they are parsed with no
// network access and no external entities.
//
// No state; a document and its nodes are used by one thread at a time.
#pragma once

#include <string>
#include <string_view>

#include "Shared/Xml/XmlNode.h"

// --- Project files ---

// A new document holding the built-in template, validateOnParse switched on.
CXmlNode NewProject();
// The loaded and checked project. Failure throws "Error loading Kestrune document \"%s\""
// followed by the parser's reason, line and column when there is a parse error.
CXmlNode LoadProject(std::string_view path);
// kx:website (the first in document order) holding kx:content and kx:layout at any depth.
bool ValidateProject(const CXmlNode& document);
// Writes a fresh file beside the project and renames it over the project, so a failed save
// leaves the previous file as it was; a symbolic link stays and the file it leads to is
// replaced. Failure throws kSaveProjectFailedMessage with the path and the system's reason,
// errno as the system error code. The new file of a save that was killed is removed by the
// next save of the project.
inline constexpr const char* kSaveProjectFailedMessage = "Error saving Kestrune document \"%s\": %s";
int SaveProject(const CXmlNode& document, std::string_view path);

// --- Children of kx:website ---

// The first element child of kx:website with exactly that qualified name; created empty and
// appended when missing.
CXmlNode GetOrCreateWebsiteChild(const CXmlNode& document, std::string_view name);
CXmlNode GetOrCreateContentElement(const CXmlNode& document);
CXmlNode GetOrCreateLayoutElement(const CXmlNode& document);
CXmlNode GetOrCreateStylesheetElement(const CXmlNode& document);
// Takes out the part GetOrCreateWebsiteChild gives (so a missing part leaves no trace).
void RemoveWebsiteChild(const CXmlNode& document, std::string_view name);
void RemoveContentElement(const CXmlNode& document);
void RemoveLayoutElement(const CXmlNode& document);
void RemoveStylesheetElement(const CXmlNode& document);
// Appends the node as the last child of the first kx:website, which must exist.
void AppendToWebsiteElement(const CXmlNode& node, const CXmlNode& document);
void AppendWebsitePart(const CXmlNode& node, const CXmlNode& document);
void AppendWebsiteChild(CXmlNode node, CXmlNode document);
// The first kx:website of the document; created and appended to the document when missing.
CXmlNode GetOrCreateWebsiteElement(const CXmlNode& document);

// --- Pages ---

// A new detached kx:page from the page template, with a page id unique under the holder.
CXmlNode CreatePageElement(const CXmlNode& holder);
// The base ("page" when null) when no kx:page child of the holder has it as id, else the
// base followed by "-%i" with the first free number from 1.
std::string MakeUniquePageId(const CXmlNode& holder, const char* base = nullptr);
std::string GetPageId(const CXmlNode& node);
bool IsPageElement(const CXmlNode& node);
bool IsLayoutElement(const CXmlNode& node);
bool IsContentElement(const CXmlNode& node);
bool IsStylesheetElement(const CXmlNode& node);

// --- Names and ids ---

// Names that do not appear in property lists: anything beginning with "kx" (such as
// "kxid"), "xmlns:kx" and "xmlns:xsl".
bool IsInternalPropertyName(std::string_view name);
// True when the text is not null and holds something besides white space.
bool IsNonBlankText(const char* text);
// The element's "kxid" as a number; 0 when absent or not a number.
int ReadXmlElementId(const CXmlNode& element);
