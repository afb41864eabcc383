// A test host of the HTML import plug-in: loads the built library with dlopen and calls its
// exports, as the program does.
#pragma once

#include <libxml/tree.h>
#include <memory>
#include <string>

struct FreeXmlDocument {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using XmlDocument = std::unique_ptr<xmlDoc, FreeXmlDocument>;

struct ImportResult {
    int answer = -1;
    XmlDocument document;
};

// Calls the plug-in's Import for the file.
ImportResult ImportFile(const char* path);
// Writes the bytes to a page file in a temporary folder and imports it.
ImportResult ImportPage(const std::string& bytes);
// Calls the plug-in's Convert.
int ConvertFile(const std::string& htmlPath, const std::string& xmlPath);
// Whether the library exports Import, Convert and Test.
bool HasAllExports();

// The root element as UTF-8 markup, without declaration or added white space.
std::string RootMarkup(xmlDoc* document);
// The whole document as UTF-8 XML text.
std::string DocumentText(xmlDoc* document);
// The first element of that name in document order, or null.
xmlNode* FindElement(xmlDoc* document, const char* name);
