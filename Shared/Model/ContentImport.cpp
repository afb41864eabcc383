/*
 * Carries content between a project and a separate document by cloning DOM nodes. Export clones
 * the project's content element into a new document and cleans the clone. Import clones the
 * foreign root, checks everything it would add, and only then appends to the project and settles
 * the ids. Both directions get the content element through GetOrCreateContentElement.
 */
#include "Shared/Model/ContentImport.h"

#include <cerrno>

#include "Shared/Model/UniqueIds.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

constexpr const char* kExportError = "Error exporting content";
constexpr const char* kImportError = "Error importing content";
constexpr const char* kReservedElementsError = "Error importing content: reserved elements found";

// The code is whatever errno holds at this moment, so callers throw straight after the failing
// step, before another call can overwrite it.
[[noreturn]] void ThrowWithLastError(const char* message)
{
    ThrowVeskException(message, static_cast<unsigned>(errno));
}

bool IsReservedName(const std::string& name)
{
    return name == "kx:website" || name == "kx:layout" || name == "kx:content";
}

// What an import adds: the copied root, or the child elements of a copied kx:content (a file
// the export wrote).
XmlNodeVector ElementsToImport(const CXmlNode& copy)
{
    // Unwrapping comes before the reserved-name check, so the kx:content root of an exported file
    // is accepted while one nested deeper is still refused.
    if (!IsContentElement(copy))
        return {copy};
    XmlNodeVector children;
    XmlGetChildElements(copy, children);
    return children;
}

}  // namespace

CXmlNode ExportContent(const CXmlNode& projectDocument)
{
    VESK_CHECK_ARGS(!projectDocument.IsNull());
    const CXmlNode content = GetOrCreateContentElement(projectDocument);
    if (content.IsNull())
        ThrowWithLastError(kExportError);
    CXmlNode exported;
    if (XmlCreateDocument(exported) != 1 || exported.IsNull())
        ThrowWithLastError(kExportError);
    // Stripping works on this deep copy, so the project's own elements keep their internal
    // attributes.
    const CXmlNode copy = content.CloneNode(true);
    exported.AppendChild(copy);
    // Only the program's own bookkeeping goes; ids and data attributes are the user's.
    CVeskElement::StripInternalAttributes(copy);
    return exported;
}

void ImportContent(const CXmlNode& importedDocument, const CXmlNode& projectDocument)
{
    VESK_CHECK_ARGS(!importedDocument.IsNull() && !projectDocument.IsNull());
    const CXmlNode root = importedDocument.GetDocumentElement();
    if (root.IsNull())
        ThrowWithLastError(kImportError);
    const CXmlNode copy = root.CloneNode(true);
    if (copy.IsNull())
        ThrowWithLastError(kImportError);
    const XmlNodeVector elements = ElementsToImport(copy);
    // Every element is checked before the first is appended, so a reserved name in the last one
    // cannot leave earlier ones behind in the project.
    for (const CXmlNode& element : elements) {
        if (ContainsReservedElements(element))
            ThrowVeskException(kReservedElementsError, 0);
    }
    const CXmlNode content = GetOrCreateContentElement(projectDocument);
    if (content.IsNull())
        ThrowWithLastError(kImportError);
    for (const CXmlNode& element : elements) {
        if (XmlAppendChildWithNewlines(element, content) == 0)
            ThrowVeskException(kImportError, 0);
    }
    // Imported elements come last in document order, so existing holders keep their ids: a second
    // item7 becomes item1 if that is unused.
    MakeIdsUniqueInSubtree(content);
}

bool ContainsReservedElements(const CXmlNode& element)
{
    VESK_CHECK_ARGS(!element.IsNull());
    XmlNodeVector elements;
    XmlCollectElements(element, true, elements);
    for (const CXmlNode& each : elements) {
        if (IsReservedName(each.GetNodeName()))
            return true;
    }
    return false;
}
