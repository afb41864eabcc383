// Helpers shared by the tests of the site data: a project document as text, XML text
// without the program's namespace declarations for exact comparisons, and a translation
// table in one line.
#pragma once

#include <string>

#include "Publishing/Translation/TranslationTable.h"
#include "Shared/Xml/Xml.h"

// kx:website holding kx:content (id "content") with `content`, an empty kx:layout, then `parts`.
inline std::string WebsiteText(const std::string& content, const std::string& parts)
{
    return std::string("<kx:website ") + kProgramNamespaceDeclarations + "><kx:content id=\"content\">" +
           content + "</kx:content><kx:layout/>" + parts + "</kx:website>";
}

inline std::string WithoutNamespaceDeclarations(std::string xml)
{
    for (const std::string& declaration : {" xmlns:kx=\"" + std::string(kProgramNamespaceUri) + "\"",
                                           " xmlns:xsl=\"" + std::string(kXslNamespaceUri) + "\""})
        for (size_t found; (found = xml.find(declaration)) != std::string::npos;)
            xml.erase(found, declaration.size());
    return xml;
}

// "de,fr | Bye 1 i [Tschuess] | Hello 2 [,Bonjour]": languages, then each row with its
// reference count, "i" when ignored, and its translations.
inline std::string DumpTranslationTable(const TRANSLATION_TABLE& table)
{
    std::string text;
    for (const std::string& language : table.languages)
        text += (text.empty() ? "" : ",") + language;
    for (const auto& [original, item] : table.items) {
        text += " | " + original + " " + std::to_string(item.referenceCount) + (item.ignore != 0 ? " i" : "") +
                " [";
        for (size_t i = 0; i < item.localizedStrings.size(); ++i)
            text += (i == 0 ? "" : ",") + item.localizedStrings[i];
        text += "]";
    }
    return text;
}
