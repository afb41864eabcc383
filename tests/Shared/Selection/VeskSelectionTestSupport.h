// Helpers shared by the selection tests: elements picked by tag, and an observer that writes
// the records of selections, focus and selection infos as one short line each.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Shared/Base/Observer.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionRecords.h"
#include "Shared/Model/VeskElementTestSupport.h"

// The first element of that tag below the root.
inline CVeskElementPtr ByTag(const CVeskElementPtr& root, const std::string& tag)
{
    std::vector<CVeskElementPtr> found;
    root->FindElementsByName(tag, &found);
    EXPECT_FALSE(found.empty()) << tag;
    return found.empty() ? CVeskElementPtr() : found.front();
}

inline std::vector<CVeskElementPtr> ByTags(const CVeskElementPtr& root,
                                           const std::vector<std::string>& tags)
{
    std::vector<CVeskElementPtr> elements;
    for (const std::string& tag : tags)
        elements.push_back(ByTag(root, tag));
    return elements;
}

inline std::string Tags(const std::vector<CVeskElementPtr>& elements)
{
    std::string text;
    for (const CVeskElementPtr& element : elements)
        text += (text.empty() ? "" : " ") + TagOf(element.Get());
    return text;
}

inline std::string SelectedTags(const CVeskSelection& selection)
{
    std::vector<CVeskElementPtr> elements;
    selection.GetElements(&elements);
    return Tags(elements);
}

// Sends what a source pane sends: a code with an element id (-1 where none is read).
inline void SendFromSource(CSubject& source, int code, int id = -1)
{
    ElementIdRecord record(code, id);
    source.Notify(&record);
}

// Writes "[<name>:]<code>[ <tag>|<selection name>]": element ids by the tag of their element
// below the root (the number when the root does not hold it), the selection that a selection
// info passes on by its name ("null" for none).
class SelectionLog : public CObserver {
public:
    explicit SelectionLog(CVeskElementPtr root) : m_root(std::move(root)) {}

    void Watch(CSubject* subject, const std::string& name = "")
    {
        m_names[subject] = name;
        subject->Attach(this);
    }

    void Update(NotificationRecord* record) override
    {
        const std::string& name = m_names[record->sender];
        std::string line = (name.empty() ? "" : name + ":") + std::to_string(record->code);
        if (const auto* idRecord = dynamic_cast<ElementIdRecord*>(record)) {
            CVeskElementPtr element = m_root.Get() == nullptr
                                          ? CVeskElementPtr()
                                          : m_root->FindElementById(idRecord->elementId);
            line += " " + (element.Get() != nullptr ? TagOf(element.Get())
                                                    : std::to_string(idRecord->elementId));
        }
        if (const auto* changed = dynamic_cast<SelectionChangedRecord*>(record)) {
            const CVeskSelection* selection = changed->selection.Get();
            line += " " + (selection == nullptr ? std::string("null") : m_names[selection]);
        }
        m_lines.push_back(line);
    }

    // The lines so far, then forgets them.
    std::string Take()
    {
        std::string text = JoinLines(m_lines);
        m_lines.clear();
        return text;
    }

private:
    CVeskElementPtr m_root;
    std::map<const CSubject*, std::string> m_names;
    std::vector<std::string> m_lines;
};
