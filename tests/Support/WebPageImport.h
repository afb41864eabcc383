// The program's HTML import plug-in, loaded from the program folder as the program loads it.
#pragma once

#include <string>

#include "Shared/Xml/Xml.h"

// The plug-in's document for the page, as a document of the program's XML layer; null, with a
// test failure, when the plug-in cannot be loaded or does not import the page.
CXmlNode ImportWebPage(const std::string& htmlPath);
