// Questions about the content tree that several content commands and dialogs share: what to
// select after a deletion, where a pasted element goes, whether an element is the content
// root, and the XPath text that addresses a content element.
//
// Two failure styles. The selection, paste-target, root and step functions are called inside
// undo commands and throw CVeskException (the page reports it). The XPath builders serve
// dialogs: they answer false with the reason in the thread's error text, and the three of
// them that say so catch every exception raised inside them.
//
// User-interface thread only; no state of their own.
#pragma once

#include <string>
#include <vector>

#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskElementPtr.h"

class CVeskSelection;
class CVeskSelectionInfo;

// Where pasted or dropped elements go relative to the single selected element.
enum PasteMode : int {
    kPasteBefore = 0,
    kPasteAfter = 1,
    kPasteInto = 2,
};

// The content page's focus group in its selection info.
inline constexpr int kContentFocusGroup = 1;

// The element to select once the focused selection of the content group has been deleted
// (asked before anything is removed): the next sibling of the single subtree root, else its
// previous sibling, else its parent unless that is kx:content. Null when nothing is to be
// selected, also when more than one subtree root is selected. No focused selection, or a root
// without parent: internal failure.
CVeskElementPtr GetContentSelectionAfterDelete(CVeskSelectionInfo& selectionInfo);

// The parent and the element to insert before (null: at the end) for a paste in the mode.
// With exactly one selected element S: before S, after S, or as S's last child; otherwise at
// the end of the root. False, with the outputs as far as set, for a null argument, an unknown
// mode, or in mode 1 a selected element without parent. In mode 0 a selected element without
// parent gives true with a null parent, which the caller treats as failure. `pasted` is only
// tested for null.
bool GetContentPasteTarget(const CSharedPointer<CVeskSelection>& selection,
                           CVeskElementPtr* parent, CVeskElementPtr* before,
                           const CVeskElementPtr& root, const CVeskElementPtr& pasted, int mode);

// True for kx:content and for an element without DOM element. Null: argument failure.
bool IsContentRootElement(const CVeskElementPtr& element);

// The absolute path with positions: "//kx:content[1]/news[1]/item[3]".
bool GetContentElementXPath(const CVeskElementPtr& element, std::string* path);
// The absolute path; steps "name[n]" with positions, "name" without.
bool BuildContentElementXPath(const CVeskElementPtr& element, bool withPositions,
                              std::string* path);
// The path of the element relative to the context that holds it (the element itself when it
// is one of the contexts, giving the empty text), as "x/y". False when no context holds it,
// the text then untouched.
bool GetRelativeContentElementXPath(const CVeskElementPtr& element,
                                    const std::vector<CVeskElementPtr>& contexts,
                                    std::string* path);
// The first element of the list, in list order, that is a proper ancestor of the element (not
// the nearest one). False with the error text untouched when none is.
bool FindContainingContextElement(const CVeskElementPtr& element,
                                  const std::vector<CVeskElementPtr>& contexts,
                                  CVeskElementPtr* context);

// Appends the steps from the topmost element down to this one. An element without tag name:
// internal failure.
void GetContentXPathSteps(const CVeskElementPtr& element, bool withPositions,
                          std::vector<std::string>* steps);
// "/" followed by "/" and each step. An empty step: internal failure.
std::string JoinXPathSteps(const std::vector<std::string>& steps);
// The element's position among its siblings of the same tag name, from 1. Null: argument
// failure.
int GetSameNamePosition(const CVeskElementPtr& element);
// True when the last step of the path begins with "@".
bool IsAttributeXPath(const std::string& path);
