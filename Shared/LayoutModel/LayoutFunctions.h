// Free functions that the layout editing commands and panes, the page overview and the layout
// compiler share to reason about the layout part of the site document (kx:layout with its
// kx:page elements, each holding kx:head, kx:header, kx:footer and kx:body): what kind of node
// an element is, which page holds an element, which repeating container encloses it and which
// content elements that container walks, where new or pasted elements go, which element to
// select after a deletion, and how a value marks an expression.
//
// Failure styles: some throw the argument-check or internal-error exception; the others return
// false with the calling thread's error text set, and those marked so catch every exception.
// Out parameters are written only on success.
//
// Threads: the editing side calls them on the user-interface thread; the layout compiler calls
// the expression functions, FindXmlPage and FindXmlPageHead on the build worker thread, on its
// own copy of the document. No state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskElementPtr.h"

class CVeskSelection;
class CXmlNode;

// What an element wrapper is in the layout part of the site document.
enum class LayoutElementKind : int {
    Page = 0,
    PageBody = 1,
    PageHead = 2,
    // The layout elements, and also kx:header and kx:footer.
    Element = 3,
    Website = 4,
    LayoutPart = 5,
    ContentPart = 6,
    NoDomElement = 7,
};

// Where new elements go relative to one element.
enum class LayoutInsertMode : int {
    // Before the element, under its parent.
    Before = 0,
    // After the element, under its parent.
    After = 1,
    // Inside the element after its last child when its template is a container, else after it.
    Inside = 2,
};

// --- Kinds, pages and containers ---

// A null element is an argument failure.
LayoutElementKind GetLayoutElementKind(const CVeskElementPtr& element);
// True when the selection is not empty and its first element is a page (layout selections
// hold either pages or elements). A null selection is an argument failure, a null first
// element the internal error.
bool IsPageSelection(const CVeskSelection* selection);
// The one selected page; null when none or several are selected. Other elements are ignored.
CVeskElementPtr GetSelectedPage(const CVeskSelection* selection);
// The nearest page above the element (the element itself is not its own page). Error text:
// the argument failure for null arguments, the internal error when no page is above it.
[[nodiscard]] bool GetPageOfElement(const CVeskElementPtr& element, CVeskElementPtr* page);
// The element itself or its nearest ancestor named "kx:page". False when there is none
// before a non-element node or the top of a detached tree; no error text.
[[nodiscard]] bool FindXmlPage(const CXmlNode& element, CXmlNode& page);
// The first child element of the page named "kx:head". A null page: false with the argument
// failure as error text; no head: false, the error text unchanged.
[[nodiscard]] bool FindXmlPageHead(const CXmlNode& page, CXmlNode& head);
// Replaces the list by the pages of the kx:layout element in document order; without
// includeWithSource only those whose "src" is empty (a page with a source is split into many
// output pages by the build). Error text; catches every exception.
[[nodiscard]] bool GetLayoutPages(const CVeskElementPtr& layout, bool includeWithSource,
                                  std::vector<CVeskElementPtr>* pages);
// The nearest ancestor that repeats content: a page whose "src" is not empty, or a kx:grid,
// kx:list or kx:iterator. When there is simply none the error text is cleared, so callers can
// tell a missing container from a failure. Catches every exception.
[[nodiscard]] bool FindEnclosingDataContainer(const CVeskElementPtr& element,
                                              CVeskElementPtr* container);
// Appends the content elements (below contentRoot) that the element's container walks: the
// element itself when it is a page, else its enclosing container; the container's "src"
// expression selects them. Error text; catches every exception.
[[nodiscard]] bool GetContainerSourceElements(const CVeskElementPtr& layoutElement,
                                              const CVeskElementPtr& contentRoot,
                                              std::vector<CVeskElementPtr>* elements);

// --- Insert positions and the selection after a delete ---

// Where new elements go relative to one element: *parent receives them in front of *before
// (null: at the end). An element whose name has no template takes them inside at the end,
// whatever the mode. False without DOM element, without templates, for an unknown mode, and
// when the position needs a parent that the element lacks.
[[nodiscard]] bool GetElementInsertPosition(const CVeskElementPtr& element,
                                            const LayoutObjectTemplateList* templates,
                                            CVeskElementPtr* parent, CVeskElementPtr* before,
                                            LayoutInsertMode mode);
// Where new layout elements (or pages) go for the selection: a new page at the end of the
// layout document; one selected page or several selected elements: the end of that page's
// body (the first element's page); one other element: GetElementInsertPosition. A parent
// that is a page is replaced by its kx:body, created when missing, so nothing lands in
// kx:head, kx:header or kx:footer unless that is where the selected element stands. False when
// there is no place (no selection, several pages, ...); a null parent or body is the internal
// error.
[[nodiscard]] bool GetLayoutInsertPosition(const CSharedPointer<CVeskSelection>& selection,
                                           const LayoutObjectTemplateList* templates,
                                           CVeskElementPtr* parent, CVeskElementPtr* before,
                                           const CVeskElementPtr& layoutDocument,
                                           const CVeskElementPtr& newElement,
                                           LayoutInsertMode mode);
// The element that receives the selection after the selected subtrees are deleted; may be
// null. A null selection, and a null or parentless element concerned, is the internal error.
CVeskElementPtr GetElementToSelectAfterDelete(const CSharedPointer<CVeskSelection>& selection);

// --- Expression values: the first character after leading blanks (space, tab, line feed;
// not carriage return) is "=", and the expression is the text after it ---

bool IsExpressionValue(const std::string& value);
// The text after the "=" (blanks after it stay); a value without the marker loses only its
// leading blanks.
std::string StripExpressionMarker(const std::string& value);
// "=" followed by the expression.
std::string MakeExpressionValue(const std::string& expression);

// An XPath string literal whose value is the text: 'text' when it holds no apostrophe; else
// its pieces, each apostrophe as "'" and the runs between them in apostrophes, joined in a
// concat call (or the one piece alone).
std::string MakeXPathStringLiteral(std::string_view text);

// One part as it is, several joined by "," in a concat call. No part: argument failure.
std::string JoinXPathConcat(const std::vector<std::string>& parts);

// A fixed text as a value of the layout (attribute or text) that a build shows as exactly this
// text: the text itself, unless the build would read something in it (an expression marker
// as its first non-blank character, or the opening of an embedded block: "{{", "{$", "<$");
// then "=" and an XPath string literal of the text.
std::string MakeFixedTextValue(const std::string& text);
