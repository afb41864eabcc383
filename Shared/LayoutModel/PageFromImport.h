// A new layout page made from an imported web page: the import plug-in's document, wrapped in
// an element, gives the page its id and output file name, the children of its head and body,
// and then three passes reshape the body for the layout editor (text into text objects,
// inline style declarations into "style-" properties, links created afresh).
//
// The layout page calls this inside one update of the layout document; a failure leaves the
// page as far as it was built. The imported nodes move into the site document (they are
// adopted from the plug-in's document), so the imported tree is left without them.
#pragma once

#include <string>

#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Model/VeskElementPtr.h"

class CLayoutDocument;

// Called for each element of WalkElementTree; the walk does not look at the answer.
using ElementWalkCallback = bool (*)(const CVeskElementPtr& element, void* context);

// Appends a new page to the layout: id from the file name without its extension (the whole
// name when it has none), unique among the pages; "output" the file name; the imported head's
// and body's children and attributes, text written straight into the body each in a new text
// object in its place (white space between elements left out); the text, style and link
// passes over the body. Last, every text and attribute value of the head and body that a build
// would read as an expression or embedded block is written so that it shows as imported
// (MakeFixedTextValue). A null root, layout or file name: argument failure. No "kx:text" or
// "a" layout object: the messages of ApplyTextTemplate and ApplyLinkTemplate.
void BuildPageFromImport(const CVeskElementPtr& importedRoot, const char* fileName,
                         CLayoutDocument* layout, const LayoutObjectTemplateList& templates);

// Moves every child of the source, in order, to the end of the target, where each gets a
// fresh id. Null target or source: argument failure.
void MoveChildren(const CVeskElementPtr& target, const CVeskElementPtr& source);

// The text pass: below the element, every text node and (where an element mixes them with
// other children) every CDATA section directly inside an element named like the "kx:text"
// layout object becomes a new element made from that object, holding the text as CDATA. The
// element is then bound to the changed copy of its subtree. A null element does nothing;
// without such an object throws "There's no <text> element in layout template objects".
void ApplyTextTemplate(const CVeskElementPtr& element, const LayoutObjectTemplateList& templates);

// The style pass: in the element and below it, each declaration of "style" becomes the
// property "style-" + name; "style" goes. Parsing stops at the first empty or incomplete
// declaration; a declaration whose name gives no valid attribute name is skipped. A null
// element: argument failure.
void ConvertStyleAttributes(const CVeskElementPtr& element);

// The link pass: every element named "a" in the element and below it gets its name "a" again,
// which re-creates it with the document's namespaces, attributes and children kept. A null
// element: argument failure; without an "a" layout object throws "There's no <a> element in
// layout template objects".
void ApplyLinkTemplate(const CVeskElementPtr& element, const LayoutObjectTemplateList& templates);

// One declaration "name: value" of a style text from `start` up to the next ";"; *next is the
// position after that ";". False when start is outside the text, an out pointer is null, the
// declaration is blank, has no ":" or nothing after it.
bool ParseStyleDeclaration(std::string style, int start, int* next, std::string* name,
                           std::string* value);

// Pre-order over the element tree: the callback sees each element after its child list was
// taken, so children it adds are not visited and children it removes still are. False for a
// null element or a null child. This form hands the callback the context pointer itself.
bool WalkElementTree(const CVeskElementPtr& element, ElementWalkCallback callback,
                     void* context);
// The same, handing the callback the pointer stored at the context address.
bool WalkElementTree(const CVeskElementPtr& element, ElementWalkCallback callback,
                     void* const* contextAddress);
