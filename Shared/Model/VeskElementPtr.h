// The counted pointer through which every holder keeps a CVeskElement: the parent's child map,
// notification records, selections, undo commands and panes. While it is not empty it owns
// one reference of the element's count; the element deletes itself when the last one goes.
//
// User-interface thread only, like the elements themselves.
#pragma once

class CVeskElement;

class CVeskElementPtr {
public:
    CVeskElementPtr() noexcept = default;
    // Takes the element (null allowed) and adds a reference to it.
    CVeskElementPtr(CVeskElement* element);
    CVeskElementPtr(const CVeskElementPtr& other);
    CVeskElementPtr(CVeskElementPtr&& other) noexcept;
    ~CVeskElementPtr();

    // The new reference is added before the old one is given up, so an element reachable only
    // through the old one survives the assignment.
    CVeskElementPtr& operator=(const CVeskElementPtr& other);
    CVeskElementPtr& operator=(CVeskElementPtr&& other) noexcept;

    // Gives up the reference and becomes empty.
    void Reset();
    // The element, null when empty; no check.
    CVeskElement* Get() const { return m_element; }
    // The element; an empty pointer is an internal failure.
    CVeskElement* operator->() const;

    friend bool operator==(const CVeskElementPtr& a, const CVeskElementPtr& b)
    {
        return a.m_element == b.m_element;
    }

private:
    CVeskElement* m_element = nullptr;
};
