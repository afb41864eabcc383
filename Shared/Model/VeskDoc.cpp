/*
 * Builds, loads, checks, edits and saves the project's DOM document through free functions that
 * keep nothing between calls, so each works only on the nodes passed in. A document enters through
 * NewProject or LoadProject, which return it with validation switched on, and leaves through
 * SaveProject. The part functions go through GetOrCreateWebsiteElement or a search for kx:website,
 * and the named variants merely supply a tag. Page creation combines a fixed text with an id not
 * yet used under the holder. Failures mostly surface as exceptions, while the checking functions
 * answer with a plain false or 0.
 */
#include "Shared/Model/VeskDoc.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "Platform/SystemError.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/Utils.h"
#include "Shared/Model/VeskDocPriv.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

constexpr const char* kWebsiteTag = "kx:website";
constexpr const char* kContentTag = "kx:content";
constexpr const char* kLayoutTag = "kx:layout";
constexpr const char* kStylesheetTag = "kx:stylesheet";
constexpr const char* kPageTag = "kx:page";
constexpr const char* kDefaultPageIdBase = "page";

// The built-in template of a new project. The document type declares nbsp, so that page
// text may use that entity reference.
std::string ProjectTemplate()
{
    // The first literals become a std::string so that the shared namespace declarations can be
    // joined into the start tag; without them the kx prefix would be undeclared. Both kx:content
    // and kx:layout are present because ValidateProject demands them.
    return std::string("<?xml version=\"1.0\" ?>\n"
                       "<!DOCTYPE kx:website [<!ENTITY nbsp \"&#160;\">]>"
                       "<kx:website ") +
           kProgramNamespaceDeclarations +
           ">\n\t"
           "<kx:content id=\"content\"/>\n\t"
           "<kx:layout/>\n"
           "</kx:website>";
}

// The page template filled in with the page id.
std::string PageText(const std::string& id)
{
    // The id goes into the attribute unescaped, so it must hold no quote, ampersand or less-than
    // sign. CreatePageElement passes ids such as "page" or "page-2". No white space may stand
    // before or after the element, since CreatePageElement expects exactly one node from the
    // parse.
    return "<kx:page show-when=\"\" output=\"\" src=\"\" key=\"\" id=\"" + id + "\" " +
           kProgramNamespaceDeclarations +
           " background=\"\" bgcolor=\"\" bottommargin=\"\" class=\"\" lang=\"\" language=\"\""
           " leftmargin=\"\" rightmargin=\"\" scroll=\"\" style=\"\" topmargin=\"\""
           " bgproperties=\"\" link=\"\" vlink=\"\""
           " onactivate=\"\" onafterprint=\"\" onbeforecut=\"\" onbeforedeactivate=\"\""
           " onbeforepaste=\"\" onbeforeprint=\"\" onbeforeunload=\"\" onclick=\"\""
           " oncontextmenu=\"\" oncontrolselect=\"\" oncut=\"\" ondblclick=\"\""
           " ondeactivate=\"\" ondrag=\"\" ondragend=\"\" ondragenter=\"\" ondragleave=\"\""
           " ondragover=\"\" ondragstart=\"\" ondrop=\"\" onfilterchange=\"\" onkeydown=\"\""
           " onkeypress=\"\" onkeyup=\"\" onload=\"\" onlosecapture=\"\" onmousedown=\"\""
           " onmouseenter=\"\" onmouseleave=\"\" onmousemove=\"\" onmouseout=\"\""
           " onmouseover=\"\" onmouseup=\"\" onpaste=\"\" onpropertychange=\"\""
           " onreadystatechange=\"\" onresizeend=\"\" onresizestart=\"\" onscroll=\"\""
           " onselect=\"\" onselectstart=\"\" onunload=\"\" >"
           "<kx:head/><kx:body/>\n"
           "</kx:page>";
}

// The type test keeps out nodes of other kinds that could carry the same name. The comparison is
// on the qualified name, prefix included and case-sensitive.
bool IsElementNamed(const CXmlNode& node, std::string_view name)
{
    return node.GetNodeType() == kXmlNodeElement && node.GetNodeName() == name;
}

CXmlNode NewDocumentOrThrow()
{
    // A call that reports success but leaves the node null counts as a failure too, so callers can
    // use the result without a check of their own.
    CXmlNode document;
    if (!XmlCreateDocument(document) || document.IsNull())
        VESK_THROW_INTERNAL_ERROR_WITH_LAST_ERROR();
    return document;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Project files

CXmlNode NewProject()
{
    CXmlNode document = NewDocumentOrThrow();
    // The template's document type declares an entity but no elements, so it is parsed with
    // validation off. The flag goes back on before the caller gets the document.
    try {
        document.SetValidateOnParse(false);
        if (!document.LoadXml(ProjectTemplate()))
            VESK_THROW_INTERNAL_ERROR_WITH_LAST_ERROR();
        document.SetValidateOnParse(true);
    } catch (const CXmlDomError& e) {
        ThrowConvertedDomError(e);
    }
    return document;
}

CXmlNode LoadProject(std::string_view path)
{
    VESK_CHECK_ARGS(!path.empty());
    CXmlNode document = NewDocumentOrThrow();
    document.SetValidateOnParse(false);
    // The content check runs only after a successful load. A well-formed file without kx:layout
    // therefore ends in the same error path as a file that can't be parsed, and only a checked
    // document is returned with validation on.
    if (document.Load(path) && ValidateProject(document)) {
        document.SetValidateOnParse(true);
        return document;
    }
    const std::string name(path);
    XmlThrowParseError(document,
                       FormatString("Error loading Kestrune document \"%s\"", name.c_str()));
}

bool ValidateProject(const CXmlNode& document)
{
    if (document.IsNull())
        return false;
    CXmlNode node;
    // A DOM failure while reaching the node is raised as an internal error with the DOM's code;
    // false is kept for a document that is null or lacks a required element.
    try {
        node = XmlToNode(document);
    } catch (const CXmlDomError& e) {
        ThrowVeskException(InternalErrorMessage(__FILE__, __LINE__), e.GetCode(), 0);
    }
    // Both parts are looked for below the website element found here, so a kx:layout elsewhere in
    // the document doesn't count.
    const CXmlNode website = XmlFindDescendant(node, kWebsiteTag);
    if (website.IsNull())
        return false;
    return !XmlFindDescendant(website, kContentTag).IsNull() &&
           !XmlFindDescendant(website, kLayoutTag).IsNull();
}

int SaveProject(const CXmlNode& document, std::string_view path)
{
    VESK_CHECK_ARGS(!document.IsNull() && !path.empty());
    const std::string name(path);
    try {
        SaveDocumentReplacing(document, name);
    } catch (const CVeskException& e) {
        // The system's reason (no space, no permission, a read-only file system) is the one the
        // user can act on.
        const unsigned code = e.GetSystemErrorCode();
        // A code of 0 means that no system call gave a reason, so the exception's own message
        // fills the second placeholder. With a code such as ENOSPC the system's description is
        // used instead, and the code travels on in the new exception.
        const std::string reason = code != 0 ? SystemErrorDescription(code) : e.GetMessage();
        ThrowVeskException(FormatString(kSaveProjectFailedMessage, name.c_str(), reason.c_str()), code);
    }
    // The result is 1 whenever the function returns; failure is reported only by exception.
    return 1;
}

// ---------------------------------------------------------------------------------------
// Children of kx:website

CXmlNode GetOrCreateWebsiteElement(const CXmlNode& document)
{
    VESK_CHECK_ARGS(!document.IsNull());
    CXmlNode node = XmlToNode(document);
    VESK_CHECK_INTERNAL(!node.IsNull());
    CXmlNode website = XmlFindDescendant(node, kWebsiteTag);
    if (!website.IsNull())
        return website;
    // The parsed element still belongs to its fragment; appending it moves it into the document,
    // and the same handle then names the live element.
    website = ParseEmptyProgramElement(kWebsiteTag);
    VESK_CHECK_INTERNAL(!website.IsNull());
    XmlAppendChild(node, website);
    return website;
}

CXmlNode GetOrCreateWebsiteChild(const CXmlNode& document, std::string_view name)
{
    VESK_CHECK_ARGS(!document.IsNull());
    const CXmlNode website = GetOrCreateWebsiteElement(document);
    VESK_CHECK_INTERNAL(!website.IsNull());
    XmlNodeVector children;
    XmlGetChildNodes(website, children);
    // Only direct children are compared, and the first match wins if a name occurs twice. Text and
    // comments between the parts are passed over by the type test.
    for (const CXmlNode& child : children) {
        if (IsElementNamed(child, name))
            return child;
    }
    CXmlNode created = ParseEmptyProgramElement(name);
    XmlAppendChild(website, created);
    return created;
}

CXmlNode GetOrCreateContentElement(const CXmlNode& document)
{
    return GetOrCreateWebsiteChild(document, kContentTag);
}

CXmlNode GetOrCreateLayoutElement(const CXmlNode& document)
{
    return GetOrCreateWebsiteChild(document, kLayoutTag);
}

CXmlNode GetOrCreateStylesheetElement(const CXmlNode& document)
{
    return GetOrCreateWebsiteChild(document, kStylesheetTag);
}

void RemoveWebsiteChild(const CXmlNode& document, std::string_view name)
{
    VESK_CHECK_ARGS(!document.IsNull());
    // Creating a missing part first means there is always a child to remove. If kx:website itself
    // was missing, it is created on the way and remains. Of several parts with the same name only
    // the first is taken out.
    const CXmlNode child = GetOrCreateWebsiteChild(document, name);
    const CXmlNode parent = child.GetParentNode();
    VESK_CHECK_INTERNAL(!parent.IsNull());
    parent.RemoveChild(child);
}

void RemoveContentElement(const CXmlNode& document)
{
    RemoveWebsiteChild(document, kContentTag);
}

void RemoveLayoutElement(const CXmlNode& document)
{
    RemoveWebsiteChild(document, kLayoutTag);
}

void RemoveStylesheetElement(const CXmlNode& document)
{
    RemoveWebsiteChild(document, kStylesheetTag);
}

void AppendToWebsiteElement(const CXmlNode& node, const CXmlNode& document)
{
    VESK_CHECK_ARGS(!node.IsNull() && !document.IsNull());
    // Unlike the get-or-create functions this never makes a kx:website; its absence is an internal
    // failure. By DOM rules, appending a node that already has a parent moves it.
    const CXmlNode website = XmlFindDescendant(document, kWebsiteTag);
    VESK_CHECK_INTERNAL(!website.IsNull());
    try {
        website.AppendChild(node);
    } catch (const CXmlDomError& e) {
        ThrowConvertedDomError(e);
    }
}

void AppendWebsitePart(const CXmlNode& node, const CXmlNode& document)
{
    AppendToWebsiteElement(node, document);
}

void AppendWebsiteChild(CXmlNode node, CXmlNode document)
{
    AppendToWebsiteElement(node, document);
}

// ---------------------------------------------------------------------------------------
// Pages

CXmlNode CreatePageElement(const CXmlNode& holder)
{
    // The id is chosen against the holder's present children, but the page is returned without
    // being inserted. Two calls with no insertion between them therefore give the same id.
    const std::string id = MakeUniquePageId(holder, kDefaultPageIdBase);
    const CXmlNode fragment = XmlParseFragment(kProgramNamespaceDeclarations, PageText(id));
    VESK_CHECK_INTERNAL(!fragment.IsNull());
    XmlNodeVector nodes;
    XmlGetChildNodes(fragment, nodes);
    VESK_CHECK_INTERNAL(nodes.size() == 1);
    // Out of the fragment, so the page is as detached as a newly created element.
    return fragment.RemoveChild(nodes.front());
}

std::string MakeUniquePageId(const CXmlNode& holder, const char* base)
{
    XmlNodeVector children;
    XmlGetChildNodes(holder, children);
    std::vector<std::string> used;
    for (const CXmlNode& child : children) {
        // The test must come before GetPageId, which raises an argument failure for a node that
        // isn't a kx:page.
        if (IsPageElement(child))
            used.push_back(GetPageId(child));
    }
    const std::string stem = base != nullptr ? base : kDefaultPageIdBase;
    std::string candidate = stem;
    // With ids page, page-1 and page-3 in use, the candidates page and page-1 are rejected and
    // page-2 is returned, filling the gap. The loop ends because the list of used ids is finite.
    for (int number = 1; std::find(used.begin(), used.end(), candidate) != used.end(); ++number)
        candidate = stem + FormatString("-%i", number);
    return candidate;
}

std::string GetPageId(const CXmlNode& node)
{
    VESK_CHECK_ARGS(!node.IsNull() && IsElementNamed(node, kPageTag));
    return XmlGetAttribute(node, "id");
}

bool IsPageElement(const CXmlNode& node)
{
    VESK_CHECK_ARGS(!node.IsNull());
    return IsElementNamed(node, kPageTag);
}

// A null node is simply not a layout here, and likewise in IsContentElement; IsPageElement and
// IsStylesheetElement raise an argument failure for null instead.
bool IsLayoutElement(const CXmlNode& node)
{
    return !node.IsNull() && IsElementNamed(node, kLayoutTag);
}

bool IsContentElement(const CXmlNode& node)
{
    return !node.IsNull() && IsElementNamed(node, kContentTag);
}

bool IsStylesheetElement(const CXmlNode& node)
{
    VESK_CHECK_ARGS(!node.IsNull());
    return IsElementNamed(node, kStylesheetTag);
}

// ---------------------------------------------------------------------------------------
// Names and ids

bool IsInternalPropertyName(std::string_view name)
{
    // CVeskElement also passes this test to the DOM copy and strip functions, so a name added here
    // disappears from stripped copies as well as from property lists.
    return name.starts_with(kProgramPrefix) || name == "xmlns:kx" || name == "xmlns:xsl";
}

bool IsNonBlankText(const char* text)
{
    if (text == nullptr)
        return false;
    for (const char* c = text; *c != '\0'; ++c) {
        // The cast is required because isspace is undefined for negative values, which bytes of
        // UTF-8 text can give where char is signed.
        if (!std::isspace(static_cast<unsigned char>(*c)))
            return true;
    }
    return false;
}

int ReadXmlElementId(const CXmlNode& element)
{
    // A null element, a missing attribute and unreadable text all give 0, so 0 has to stay
    // reserved for "no id". NextElementId starts at 1 for that reason to hold.
    if (element.IsNull())
        return 0;
    std::string text;
    if (!element.GetAttribute("kxid", text))
        return 0;
    int id = 0;
    if (!VariantToInt(Variant(text), &id))
        return 0;
    return id;
}
