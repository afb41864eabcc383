/*
 * Walks an element tree and returns the first element that holds the sought text in a property
 * name or value. Both entry points go through a helper that deals with a hit on the root, then
 * through the recursive walk, which tests each element with the plain text comparison at the
 * bottom. The `passed` flag is the state shared by the whole recursion and has to be false when a
 * walk begins.
 */
#include "Shared/Selection/ElementTextSearch.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr const char* kWordSeparators = " \n\r\t!&*()[]{}/=?+-.><;:,";

char LowerChar(char c)
{
    // tolower is undefined for negative values other than EOF, and a plain char may be negative
    // for bytes above 127, hence the cast to unsigned char first.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The first position of `sought` in `text`; npos when there is none.
std::size_t FindText(const std::string& text, const std::string& sought, bool matchCase)
{
    if (matchCase)
        return text.find(sought);
    if (sought.size() > text.size())
        return std::string::npos;
    // The bound is a sum because the sizes are unsigned and a difference could wrap. With 5
    // characters of text and 2 sought, the last position tried is 3.
    for (std::size_t position = 0; position + sought.size() <= text.size(); ++position) {
        std::size_t i = 0;
        while (i < sought.size() && LowerChar(text[position + i]) == LowerChar(sought[i]))
            ++i;
        if (i == sought.size())
            return position;
    }
    return std::string::npos;
}

// The search from the root with the given start element; the root is found only when it may
// match, so a hit on it is searched past once.
CVeskElementPtr FindFromRoot(const CVeskElementPtr& root, const CVeskElementPtr& start,
                             const std::string& text, bool matchCase, bool wholeWord,
                             bool rootMayMatch)
{
    bool passed = false;
    CVeskElementPtr found = FindMatchingElementAfter(root, start, text, matchCase, wholeWord,
                                                     &passed);
    if (found.Get() == nullptr || !(found == root) || rootMayMatch)
        return found;
    // An unwanted hit on the root is passed by walking again with the root as start: the walk
    // meets it first, sets the flag without testing it and goes on to its children.
    passed = false;
    found = FindMatchingElementAfter(root, root, text, matchCase, wholeWord, &passed);
    return found == root ? CVeskElementPtr() : found;
}

}  // namespace

CVeskElementPtr FindFirstMatchingElement(const CVeskElementPtr& root, const std::string& text,
                                         bool matchCase, bool wholeWord, bool rootMayMatch)
{
    VESK_CHECK_ARGS(root.Get() != nullptr && !text.empty());
    return FindFromRoot(root, CVeskElementPtr(), text, matchCase, wholeWord, rootMayMatch);
}

CVeskElementPtr FindNextMatchingElement(const CVeskElementPtr& root,
                                        const CVeskElementPtr& current, const std::string& text,
                                        bool matchCase, bool wholeWord, bool rootMayMatch)
{
    VESK_CHECK_ARGS(root.Get() != nullptr && current.Get() != nullptr && !text.empty());
    return FindFromRoot(root, current, text, matchCase, wholeWord, rootMayMatch);
}

CVeskElementPtr FindMatchingElementAfter(const CVeskElementPtr& node,
                                         const CVeskElementPtr& start, const std::string& text,
                                         bool matchCase, bool wholeWord, bool* passed)
{
    VESK_CHECK_ARGS(node.Get() != nullptr && passed != nullptr && !text.empty());
    // In a tree A(B(C), D) with start B, A is not tested because the flag is still false, B sets
    // it, and then C and D are tested in turn. The flag is shared by pointer, so D sees what was
    // set in B's branch.
    if (start.Get() != nullptr && node == start)
        *passed = true;
    else if ((start.Get() == nullptr || *passed) &&
             ElementMatchesText(node, text, matchCase, wholeWord))
        return node;
    std::vector<CVeskElementPtr> children;
    node->GetChildren(&children);
    for (const CVeskElementPtr& child : children) {
        VESK_CHECK_INTERNAL(child.Get() != nullptr);
        CVeskElementPtr found =
            FindMatchingElementAfter(child, start, text, matchCase, wholeWord, passed);
        if (found.Get() != nullptr)
            return found;
    }
    return CVeskElementPtr();
}

bool ElementMatchesText(const CVeskElementPtr& element, const std::string& text,
                        bool matchCase, bool wholeWord)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    // An empty text would be found at position 0 of any string, so every element with a property
    // to test would match.
    if (text.empty())
        return false;
    std::vector<std::string> names;
    element->GetPropertyNames(&names, true, false);
    for (const std::string& name : names) {
        // The program's own attributes ("kxid") are on every element and never saved: a
        // search for "id" or a number would stop everywhere. The text pseudo-properties stay.
        if (IsInternalPropertyName(name) && name != kTextPropertyName &&
            name != kCDataPropertyName)
            continue;
        // Name and value are tested apart, so a text that would span both does not match.
        if (TextContains(name, text, matchCase, wholeWord) ||
            TextContains(element->GetProperty(name), text, matchCase, wholeWord))
            return true;
    }
    return false;
}

bool TextContains(const std::string& text, const std::string& sought, bool matchCase,
                  bool wholeWord)
{
    const std::size_t position = FindText(text, sought, matchCase);
    if (position == std::string::npos)
        return false;
    if (!wholeWord)
        return true;
    return IsWholeWordAt(text, static_cast<int>(position), static_cast<int>(sought.size()));
}

bool IsWholeWordAt(const std::string& text, int start, int length)
{
    const int size = static_cast<int>(text.size());
    const int end = start + length;
    // The start has to lie on a character, so an empty text has no valid span; the end is
    // exclusive and may equal the size.
    VESK_CHECK_ARGS(start >= 0 && start < size && end >= 0 && end <= size);
    // In "a, bc" the span at 3 with length 2 has a blank before it and the end of the text after
    // it, so it is a word. In "bcd" the span at 0 with length 2 is not, as "d" follows.
    const bool startsWord = start == 0 || IsWordSeparator(text[start - 1]);
    const bool endsWord = end == size || IsWordSeparator(text[end]);
    return startsWord && endsWord;
}

bool IsWordSeparator(char c)
{
    // strchr also finds the terminating null, so without the first test '\0' would count as a
    // separator.
    return c != '\0' && std::strchr(kWordSeparators, c) != nullptr;
}
