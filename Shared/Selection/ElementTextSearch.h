// The text search behind Find and Find Next: the first element, in document order, one of
// whose property names or values holds a text, with or without regard to case and as a whole
// word or anywhere. Works on element wrappers and only reads properties (reading the text
// pseudo-property creates an empty text node where an element had none).
//
// Document order is pre-order: an element, then each child with its subtree. No search wraps
// around. Element properties are the attributes but the program's own ("kxid", removed on
// save), and the pseudo-properties "element-name", "kxtext" and, where there is one, "kxcdata".
#pragma once

#include <string>

#include "Shared/Model/VeskElementPtr.h"

// The first matching element below the root; the root itself only when rootMayMatch. Null
// when none. A null root or an empty text: argument failure.
CVeskElementPtr FindFirstMatchingElement(const CVeskElementPtr& root, const std::string& text,
                                         bool matchCase, bool wholeWord, bool rootMayMatch);

// The first matching element after `current` in the root's tree; null when none, and when
// `current` is not in that tree. Never the current element or the root (unless rootMayMatch).
// A null root or current, or an empty text: argument failure.
CVeskElementPtr FindNextMatchingElement(const CVeskElementPtr& root,
                                        const CVeskElementPtr& current, const std::string& text,
                                        bool matchCase, bool wholeWord, bool rootMayMatch);

// The recursive step: with a start element, elements are tested only once the walk has
// passed it (the start element itself is not tested; *passed is set when it is met); without
// one, every element is tested. A null node or flag, or an empty text: argument failure.
CVeskElementPtr FindMatchingElementAfter(const CVeskElementPtr& node,
                                         const CVeskElementPtr& start, const std::string& text,
                                         bool matchCase, bool wholeWord, bool* passed);

// True when a property name or value of the element holds the text (names tested before
// values, property by property). An empty text gives false; a null element: argument failure.
bool ElementMatchesText(const CVeskElementPtr& element, const std::string& text,
                        bool matchCase, bool wholeWord);

// Whether `sought` occurs in `text`. Without matchCase both are lowered character by
// character. With wholeWord only the first occurrence is tried, and it must stand as a word.
bool TextContains(const std::string& text, const std::string& sought, bool matchCase,
                  bool wholeWord);

// True when the span is bounded by separators or the ends of the text. A span outside the
// text: argument failure.
bool IsWholeWordAt(const std::string& text, int start, int length);

// Blank, line feed, carriage return, tab and ! & * ( ) [ ] { } / = ? + - . > < ; : ,
bool IsWordSeparator(char c);
