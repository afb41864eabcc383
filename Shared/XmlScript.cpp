// Skin script steps: a JavaScript file whose OnApply fills the output document.
#include <memory>

#include <libxml/tree.h>

#include "Platform/ScriptBridge.h"
#include "Shared/DirUtils.h"
#include "Shared/StringFormat.h"
#include "Shared/Xml.h"
#include "Shared/XmlPriv.h"

namespace {

const char* kScriptProcedure = "OnApply";

struct DocumentDeleter {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using DocumentPtr = std::unique_ptr<xmlDoc, DocumentDeleter>;

// The script engine changes its documents with plain libxml2 calls, so it works on copies
// that no handle refers to; the output copy then becomes the output document's content.
DocumentPtr CopyDocument(const CXmlNode& document)
{
    // libxml2 gives xmlDoc the same leading fields as xmlNode, so a document can be passed as a
    // node through this cast.
    DocumentPtr copy(XmlCopyToStandaloneDocument(reinterpret_cast<xmlNodePtr>(XmlOwnerOf(document).Doc())));
    VESK_CHECK_INTERNAL(copy != nullptr);
    return copy;
}

// Resets the node, its following siblings and, by recursion, everything below them; a null node
// ends the walk, so childless elements need no check.
void ClearPrivateData(xmlNodePtr node)
{
    for (; node != nullptr; node = node->next) {
        node->_private = nullptr;
        // Other node kinds, such as a DTD, have a different layout past the common fields, so
        // properties and nsDef may be read only on elements.
        if (node->type != XML_ELEMENT_NODE)
            continue;
        for (xmlAttrPtr attr = node->properties; attr != nullptr; attr = attr->next)
            attr->_private = nullptr;
        for (xmlNsPtr ns = node->nsDef; ns != nullptr; ns = ns->next)
            ns->_private = nullptr;
        ClearPrivateData(node->children);
    }
}

}  // namespace

void XmlRunScript(std::string_view language, const CXmlNode& input, std::string_view scriptPath,
                  const CXmlNode& output)
{
    VESK_CHECK_ARGS(!input.IsNull() && !scriptPath.empty() && !output.IsNull());
    VESK_CHECK_INTERNAL(input.GetNodeType() == kXmlNodeDocument &&
                        output.GetNodeType() == kXmlNodeDocument);
    const std::string code = ReadTextFile(scriptPath);
    // Changes the script makes to the input are lost, as this copy is freed on return.
    DocumentPtr inputCopy = CopyDocument(input);
    DocumentPtr outputCopy = CopyDocument(output);
    ScriptRunError error;
    if (RunDocumentScript(std::string(language), code, inputCopy.get(), outputCopy.get(),
                          kScriptProcedure, &error)) {
        // The document itself holds these namespaces, such as the one for the xml prefix, so the
        // walk over nsDef lists doesn't reach them.
        for (xmlNsPtr ns = outputCopy->oldNs; ns != nullptr; ns = ns->next)
            ns->_private = nullptr;
        ClearPrivateData(outputCopy->children);
        // Reached only after a successful run, so a failing script leaves the output document as
        // it was. release() keeps the deleter from freeing the tree handed over.
        XmlOwnerOf(output).ReplaceDoc(outputCopy.release());
        return;
    }
    const std::string title =
        FormatString("Error executing script \"%s\"", std::string(scriptPath).c_str());
    // With either text present the long form below is used; an error number of 255 reads there as
    // 0xff.
    if (error.source.empty() && error.description.empty())
        ThrowVeskException(title, 0, 0);
    ThrowVeskException(FormatString("%s\n\n%s at line %u, column %u\nError (0x%x): %s",
                                    title.c_str(), error.source.c_str(), error.line, error.column,
                                    error.number, error.description.c_str()),
                       0, 0);
}
