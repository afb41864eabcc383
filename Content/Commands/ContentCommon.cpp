/*
 * Answers questions about places in the content tree: what to select after a deletion, where a
 * paste goes, and how an element is addressed by XPath. A path is collected from the element up to
 * its topmost ancestor, reversed and joined; a relative path comes from two such paths whose
 * common beginning is dropped. The helpers throw on broken conditions, and
 * BuildContentElementXPath and GetRelativeContentElementXPath turn that into false and the
 * thread's error text.
 */
#include "Content/Commands/ContentCommon.h"

#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/Utils.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionInfo.h"

namespace {

// The dialog callers show the thread's error text, so a failure inside becomes that text.
void SetErrorTextFromCurrentException(const char* sourceFile, int line)
{
    // The bare throw raises the exception being handled once more to find its type. It works only
    // while a catch block is active; elsewhere it would end the program.
    try {
        throw;
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
    } catch (...) {
        SetErrorText("%s", InternalErrorMessage(sourceFile, line).c_str());
    }
}

// A macro, so that file and line name the catch block that uses it and not the helper above.
#define SET_ERROR_TEXT_FROM_CURRENT_EXCEPTION() SetErrorTextFromCurrentException(__FILE__, __LINE__)

}  // namespace

// Call this before the deletion, while the element still has its parent and siblings. The next
// sibling is preferred, then the previous one, then the parent: with children A, B and C, deleting
// B gives C and deleting C gives B. The result is null when not exactly one subtree is selected,
// or when an only child's parent satisfies IsContentElement.
CVeskElementPtr GetContentSelectionAfterDelete(CVeskSelectionInfo& selectionInfo)
{
    CSharedPointer<CVeskSelection> selection = selectionInfo.GetFocusedSelection(kContentFocusGroup);
    VESK_CHECK_INTERNAL(selection.Get() != nullptr);
    std::vector<CVeskElementPtr> roots;
    GetSelectedSubtreeRoots(selection, false, &roots);
    if (roots.size() != 1)
        return CVeskElementPtr();
    const CVeskElementPtr& deleted = roots.front();
    VESK_CHECK_INTERNAL(deleted.Get() != nullptr);
    CVeskElementPtr parent = deleted->GetParent();
    VESK_CHECK_INTERNAL(parent.Get() != nullptr);
    if (CVeskElementPtr next = parent->GetNextChild(deleted); next.Get() != nullptr)
        return next;
    if (CVeskElementPtr previous = parent->GetPreviousChild(deleted); previous.Get() != nullptr)
        return previous;
    if (IsContentElement(parent->GetXmlElement()))
        return CVeskElementPtr();
    return parent;
}

// Unless exactly one element is selected, all three modes give the end of the root. A null
// `before` stands for the end of the parent: with children A, B and C and B selected, kPasteAfter
// gives C and kPasteBefore gives B, while kPasteAfter on C gives null.
bool GetContentPasteTarget(const CSharedPointer<CVeskSelection>& selection,
                           CVeskElementPtr* parent, CVeskElementPtr* before,
                           const CVeskElementPtr& root, const CVeskElementPtr& pasted, int mode)
{
    if (selection.Get() == nullptr || parent == nullptr || before == nullptr ||
        root.Get() == nullptr || pasted.Get() == nullptr)
        return false;
    const bool single = selection->GetCount() == 1;
    switch (mode) {
    case kPasteInto:
        *parent = single ? *selection->Begin() : root;
        *before = CVeskElementPtr();
        return true;
    case kPasteAfter:
        if (single) {
            const CVeskElementPtr& selected = *selection->Begin();
            if (selected.Get() == nullptr)
                return false;
            *parent = selected->GetParent();
            // The output has already been overwritten here, so callers may use both outputs only
            // after true.
            if (parent->Get() == nullptr)
                return false;
            *before = (*parent)->GetNextChild(selected);
        } else {
            *parent = root;
            *before = CVeskElementPtr();
        }
        return true;
    case kPasteBefore:
        if (single) {
            const CVeskElementPtr& selected = *selection->Begin();
            *before = selected;
            *parent = selected->GetParent();
        } else {
            *parent = root;
            *before = CVeskElementPtr();
        }
        return true;
    default:
        return false;
    }
}

bool IsContentRootElement(const CVeskElementPtr& element)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    CXmlNode xmlElement = element->GetXmlElement();
    // An element without an XML node counts as the root as well.
    if (xmlElement.IsNull())
        return true;
    return element->GetTagName() == "kx:content";
}

// XPath counts positions from 1 among siblings of the same name, so the walk backwards counts only
// those. Under a parent with children p, q, p, the last one gets 2. An element without a parent
// gets 1.
int GetSameNamePosition(const CVeskElementPtr& element)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    int position = 1;
    CVeskElementPtr parent = element->GetParent();
    if (parent.Get() == nullptr)
        return position;
    const std::string tagName = element->GetTagName();
    for (CVeskElementPtr sibling = parent->GetPreviousChild(element); sibling.Get() != nullptr;
         sibling = parent->GetPreviousChild(sibling)) {
        if (sibling->GetTagName() == tagName)
            ++position;
    }
    return position;
}

// Appends to `steps`, topmost ancestor first, and keeps what is already there. A null element adds
// nothing.
void GetContentXPathSteps(const CVeskElementPtr& element, bool withPositions,
                          std::vector<std::string>* steps)
{
    VESK_CHECK_ARGS(steps != nullptr);
    std::vector<std::string> upwards;
    for (CVeskElementPtr current = element; current.Get() != nullptr;
         current = current->GetParent()) {
        std::string name = current->GetProperty(kElementNamePropertyName);
        VESK_CHECK_INTERNAL(!name.empty());
        if (withPositions)
            name += "[" + std::to_string(GetSameNamePosition(current)) + "]";
        upwards.push_back(std::move(name));
    }
    for (auto step = upwards.rbegin(); step != upwards.rend(); ++step) {
        VESK_CHECK_INTERNAL(!step->empty());
        steps->push_back(*step);
    }
}

// The leading slash is doubled by the first step: a and b give "//a/b", while no steps give "/".
std::string JoinXPathSteps(const std::vector<std::string>& steps)
{
    std::string path = "/";
    for (const std::string& step : steps) {
        VESK_CHECK_INTERNAL(!step.empty());
        path += "/" + step;
    }
    return path;
}

bool BuildContentElementXPath(const CVeskElementPtr& element, bool withPositions,
                              std::string* path)
{
    try {
        if (element.Get() == nullptr || path == nullptr) {
            SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str());
            return false;
        }
        std::vector<std::string> steps;
        GetContentXPathSteps(element, withPositions, &steps);
        *path = JoinXPathSteps(steps);
        return true;
    } catch (...) {
        SET_ERROR_TEXT_FROM_CURRENT_EXCEPTION();
        return false;
    }
}

bool GetContentElementXPath(const CVeskElementPtr& element, std::string* path)
{
    return BuildContentElementXPath(element, true, path);
}

// The first ancestor in list order wins, even if a later candidate is nearer to the element. False
// means either that none was found or that something failed; only a failure sets the error text
// here.
bool FindContainingContextElement(const CVeskElementPtr& element,
                                  const std::vector<CVeskElementPtr>& contexts,
                                  CVeskElementPtr* context)
{
    if (element.Get() == nullptr || context == nullptr) {
        SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str());
        return false;
    }
    for (const CVeskElementPtr& candidate : contexts) {
        if (candidate.Get() == nullptr) {
            SetErrorText("%s", InternalErrorMessage(__FILE__, __LINE__).c_str());
            return false;
        }
        if (candidate->IsAncestorOf(element)) {
            *context = candidate;
            return true;
        }
    }
    return false;
}

// With the context at //r/s and the element at //r/s/t/u, the result is "t/u". An element that is
// itself a context gives an empty path and true, so an empty result is no failure.
bool GetRelativeContentElementXPath(const CVeskElementPtr& element,
                                    const std::vector<CVeskElementPtr>& contexts,
                                    std::string* path)
{
    try {
        if (element.Get() == nullptr || path == nullptr) {
            SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str());
            return false;
        }
        CVeskElementPtr context;
        if (element->IsOneOf(contexts))
            context = element;
        else if (!FindContainingContextElement(element, contexts, &context))
            return false;
        if (context.Get() == nullptr) {
            SetErrorText("%s", InternalErrorMessage(__FILE__, __LINE__).c_str());
            return false;
        }
        std::string contextPath;
        std::string elementPath;
        // Positions can be left out because the context is the element or one of its ancestors:
        // its steps are the beginning of the element's steps whatever the siblings are called.
        if (!BuildContentElementXPath(context, false, &contextPath) ||
            !BuildContentElementXPath(element, false, &elementPath))
            return false;
        const std::vector<std::string> contextSteps = SplitAtDelimiters(contextPath, "/");
        const std::vector<std::string> elementSteps = SplitAtDelimiters(elementPath, "/");
        size_t common = 0;
        while (common < contextSteps.size() && common < elementSteps.size() &&
               contextSteps[common] == elementSteps[common])
            ++common;
        // Cleared only after both paths are built, so the earlier returns of false leave the
        // caller's string as it was.
        path->clear();
        for (size_t i = common; i < elementSteps.size(); ++i) {
            if (i != common)
                *path += "/";
            *path += elementSteps[i];
        }
        return true;
    } catch (...) {
        SET_ERROR_TEXT_FROM_CURRENT_EXCEPTION();
        return false;
    }
}

// Only the last step decides: "a/@b" is an attribute path, "@b/c" is not.
bool IsAttributeXPath(const std::string& path)
{
    if (path.empty())
        return false;
    const std::vector<std::string> steps = SplitAtDelimiters(path, "/");
    // The step is tested for being empty first, because front() on an empty string is undefined.
    return !steps.empty() && !steps.back().empty() && steps.back().front() == '@';
}
