// Gathers the scripts that kx:xsl-script layout elements hold, for the script blocks of the
// compiled layout stylesheet.
#pragma once

#include <string>
#include <vector>

#include "Shared/Xml/XmlNode.h"

inline constexpr const char* kXslScriptElementName = "kx:xsl-script";

struct XslScriptEntry {
    std::string scriptText;
    std::string language;  // the element's "language"; empty when it has none
    int elementId = 0;     // the element's "kxid"; 0 when it has none
};

// XmlWalk callback; the context is a std::vector<XslScriptEntry>. For each element named
// exactly "kx:xsl-script" the element is normalised and one entry appended: the text of its
// first text child, or, without one, its whole text content (a script in a CDATA section).
// Other nodes are skipped; always 0, so the walk goes on. A null list: argument failure.
int CollectXslScripts(const CXmlNode& node, void* scriptList);
