/*
 * Adds the build's own nodes to the layout, site and pages documents and carries plug-in files
 * into the resource list. The style sheet takes two steps that share kStylesheetPageId:
 * AddStylesheetLink puts a kx:getUrl reference into a page head, and AddStylesheetPage adds the
 * html-page that the reference names, which must be there when the page writer resolves it.
 * Plug-in files also go in two steps: CollectPlugInResources copies the plug-in's fixed-size
 * records into strings, and RegisterPlugInResources later turns those into site resources.
 */
#include "Publishing/Layout/StylesheetPage.h"

#include <cstring>

#include "Publishing/Common/BuildMessages.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

// The text of a fixed-size field of a plug-in record; a field the plug-in did not terminate
// is refused rather than read past its end.
std::string ReadRecordText(const char* field, std::size_t size)
{
    // strnlen returns size when it meets no NUL, so the check below refuses that case: in a field
    // of 4 bytes, "abc" plus its NUL gives 3 and passes, while four letters give 4 and fail.
    const std::size_t length = strnlen(field, size);
    VESK_CHECK_ARGS(length < size);
    return std::string(field, length);
}

}  // namespace

std::string GetSkinPath()
{
    return JoinPath(GetProgramFolder(), kSkinFileName);
}

void LinkStandardTemplates(const CXmlNode& document)
{
    VESK_CHECK_INTERNAL(!document.IsNull());
    const CXmlNode layout = GetOrCreateLayoutElement(document);
    VESK_CHECK_INTERNAL(!layout.IsNull());
    const CXmlNode link =
        document.CreateNode(kXmlNodeElement, kStandardTemplatesElementName, kProgramNamespaceUri);
    VESK_CHECK_INTERNAL(!link.IsNull());
    const std::string programFolder = ConvertToForwardSlashes(GetProgramFolder());
    link.SetAttribute("href", JoinUrlPath(JoinUrlPath("file:///", programFolder),
                                          kStandardTemplatesFileName));
    layout.AppendChild(link);
}

void AddStylesheetLink(const CXmlNode& page)
{
    CXmlNode head;
    if (!FindXmlPageHead(page, head))
        return;
    const CXmlNode link = head.GetOwnerDocument().CreateElement("link");
    // The href becomes kx:getUrl('kestrune-stylesheet'), which ResolveGetUrl replaces with an
    // address for styles.css that suits each page's folder. An id missing from the page map would
    // give "#" and a warning instead.
    link.SetAttribute("href", std::string("kx:getUrl('") + kStylesheetPageId + "')");
    link.SetAttribute("type", "text/css");
    link.SetAttribute("rel", "stylesheet");
    head.AppendChild(link);
}

int AddStylesheetPage(const CXmlNode& siteDocument, GenerationContext* context,
                      const CXmlNode& pagesDocument)
{
    if (siteDocument.IsNull() || pagesDocument.IsNull()) {
        ReportBuildMessage(context, kGenerationError, kStylesheetPageErrorMessage);
        return 0;
    }
    try {
        const CXmlNode stylesheet = GetOrCreateStylesheetElement(siteDocument);
        if (stylesheet.IsNull()) {
            ReportBuildMessage(context, kGenerationError, kStylesheetPageErrorMessage);
            return 0;
        }
        const CXmlNode pages = XmlFindDescendant(pagesDocument, "html-pages");
        if (pages.IsNull())
            return 0;
        const CXmlNode page = pagesDocument.CreateElement("html-page");
        page.SetAttribute("id", kStylesheetPageId);
        page.SetAttribute("target", kStylesheetPageTarget);
        pages.AppendChild(page);
        XmlNodeVector children;
        XmlGetChildNodes(stylesheet, children);
        // Inside kx:raw the page serialiser writes the text as it stands: a style sheet is
        // no HTML, and an escaped ">" or "&" makes browsers drop the rule.
        const CXmlNode raw =
            pagesDocument.CreateNode(kXmlNodeElement, "kx:raw", kProgramNamespaceUri);
        // Writing the children out as XML and parsing that text again yields new nodes, so the
        // site document keeps its own style sheet content.
        raw.AppendChild(XmlParseFragment("", XmlNodesToXml(children)));
        page.AppendChild(raw);
        return 1;
    } catch (...) {
        ReportBuildMessage(context, kGenerationError, kStylesheetPageErrorMessage);
        return 0;
    }
}

void CollectPlugInResources(const PlugInOutput* output,
                            std::vector<PlugInResourceRecord>& records)
{
    VESK_CHECK_ARGS(output != nullptr && output->resourceCount >= 0);
    VESK_CHECK_ARGS(output->resourceCount == 0 || output->resources != nullptr);
    // Entries gather here first, so a field refused halfway, say in the third of five, leaves the
    // caller's list as it was.
    std::vector<PlugInResourceRecord> collected;
    for (int i = 0; i < output->resourceCount; ++i) {
        const PlugInResource& entry = output->resources[i];
        PlugInResourceRecord record;
        // The strings are copies because the plug-in's clean-up call, which follows in
        // RunPlugInLibrary, ends the life of the output's arrays.
        record.sourceFile = ReadRecordText(entry.file, sizeof entry.file);
        record.target = ReadRecordText(entry.outputPath, sizeof entry.outputPath);
        record.id = ReadRecordText(entry.id, sizeof entry.id);
        record.binary = entry.used != 0;
        collected.push_back(std::move(record));
    }
    records.insert(records.end(), collected.begin(), collected.end());
}

void RegisterPlugInResources(const std::vector<PlugInResourceRecord>& records,
                             SiteResourceList& resources)
{
    for (const PlugInResourceRecord& record : records) {
        SiteResource resource;
        resource.id = record.id;
        resource.source = record.sourceFile;
        resource.target = record.target;
        resource.binary = record.binary ? 1 : 0;
        resource.temporary = 1;
        resources.Add(resource);
    }
}
