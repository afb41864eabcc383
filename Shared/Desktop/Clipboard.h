// Copy, cut, paste and drag of elements through the clipboard: a set of elements travels as
// the XML text of one "vesk-clipboard" element (declaring kx and xsl) holding stripped deep
// copies of the elements in document order, under a format of the program's own; a Copy also
// places the copies' XML as plain text so that other programs can paste it.
//
// The content and layout formats reach the system clipboard under MIME types of the
// program's own. The system clipboard cannot take one more format without replacing what it
// holds, so the drag format stays in a store inside this process and never reaches it: a drag
// leaves the user's clipboard as it was. Payloads are UTF-8. Without an application object the
// clipboard cannot be opened: writes place nothing and reads find nothing.
//
// User-interface thread only.
#pragma once

#include <string>

#include "Shared/Base/SharedPointer.h"

class CVeskSelection;
class CXmlNode;

inline constexpr const char* kContentElementClipboardFormat =
    "Content Element {6F439468-CADF-494a-9003-6688398A3055}";
inline constexpr const char* kLayoutElementClipboardFormat =
    "Layout Element {D14DAFB9-132F-4b20-B517-FAB682FB524C}";
inline constexpr const char* kDragDropClipboardFormat = "Dolvane.Kestrune.Drag.Drop";

// Places the selection's subtree roots (an empty "vesk-clipboard" element for an empty
// selection). A null selection, or a format name other than the three above, is the argument
// failure; the XML layer's failures pass to the caller.
bool CopyElementsToClipboard(const char* formatName,
                             const CSharedPointer<CVeskSelection>& selection, bool emptyFirst,
                             bool alsoAsText);
// True when the selection is not null and has at least one subtree root.
bool CanCopyElementsToClipboard(CSharedPointer<CVeskSelection> selection);
// Places the node's XML under the format, after emptying the clipboard when emptyFirst; with
// alsoAsText the XML of its child nodes alone becomes the plain text too (nothing when that is
// empty). False when the clipboard cannot be opened; true otherwise.
bool PutXmlOnClipboard(const CXmlNode& node, const char* formatName, bool emptyFirst,
                       bool alsoAsText);
// Places the text as plain text beside what the clipboard holds. An empty text: false,
// nothing placed.
bool PutTextOnClipboard(std::string text);
// The format's text, read up to its first zero byte; false with `out` unchanged when the
// clipboard holds nothing in that format.
bool GetClipboardFormatText(const char* formatName, std::string* out);
// True when the clipboard gives data in the named format (the data is fetched).
bool IsClipboardFormatPresent(const char* formatName);
