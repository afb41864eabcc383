/*
 * Turns an HTML file into a libxml2 document for the host, or into a text file of XML. Import
 * loads the page, converts it into a new document and gives that up to the caller only on success;
 * Convert calls Import, formats the result and strips the section markers before it writes. Both
 * are called across a C boundary, so exceptions end inside them: an import error is printed, and
 * anything else is swallowed.
 */
#include "PlugIns/Trevalin/HtmlImportPlugIn.h"

#include <cstdio>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "PlugIns/Trevalin/HtmlConversionPriv.h"
#include "PlugIns/Trevalin/HtmlDocument.h"
#include "PlugIns/Trevalin/ImportError.h"
#include "PlugIns/Trevalin/XmlFormatPriv.h"

namespace {

struct FreeXmlDocument {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using OwnedXmlDocument = std::unique_ptr<xmlDoc, FreeXmlDocument>;

// The plug-in has no window to show a failure in: the line goes to the host's error output.
void ReportImportError(const CImportError& error)
{
    std::fprintf(stderr, "HTML import: %s (%s)\n", error.Description().c_str(),
                 error.Reason().c_str());
}

// Works in one pass from the left and does not rescan text that a removal joins: taking "ab" out
// of "aabb" leaves "ab". The piece must not be empty, or the search would not advance.
void RemoveAll(std::string& text, std::string_view piece)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t found; (found = text.find(piece, pos)) != std::string::npos;
         pos = found + piece.size()) {
        out.append(text, pos, found - pos);
    }
    out.append(text, pos, std::string::npos);
    text.swap(out);
}

void WriteTextFile(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

}  // namespace

int Import(const char* path, xmlDoc** document)
{
    if (document == nullptr)
        return 0;
    *document = nullptr;
    if (path == nullptr)
        return 0;
    try {
        xmlInitParser();
        // Owned here until the release below, so a failed load, a failed conversion or an
        // exception frees the partly built tree.
        OwnedXmlDocument xml(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
        if (!xml)
            throw CImportError("The XML document could not be created.", OutOfMemoryReason());
        const std::unique_ptr<CHtmlDocument> page = LoadHtmlDocument(path);
        if (!page || !ConvertHtmlPage(*page, xml.get()))
            return 0;
        *document = xml.release();
        return 1;
    } catch (const CImportError& error) {
        ReportImportError(error);
    } catch (...) {
    }
    return 0;
}

int Convert(const char* htmlPath, const char* xmlPath)
{
    if (htmlPath == nullptr || xmlPath == nullptr)
        return 0;
    xmlDoc* imported = nullptr;
    if (Import(htmlPath, &imported) == 0)
        return 0;
    // A successful Import passes ownership on, so this frees the tree on every way out.
    const OwnedXmlDocument document(imported);
    try {
        EscapeSourceSections(document.get());
        std::optional<std::string> text = FormatXmlText(document.get(), xmlPath);
        if (!text)
            return 0;
        // The sections' contents, with their character references, become plain markup.
        RemoveAll(*text, "<![CDATA[");
        RemoveAll(*text, "]]>");
        WriteTextFile(xmlPath, *text);
    } catch (const CImportError& error) {
        ReportImportError(error);
    } catch (...) {
    }
    return 0;
}

void Test()
{
}
