// CFocusTarget: a selection source that can take the keyboard focus. Commands that select
// what they changed hand the focus to the selection's registered source through it, so they
// need no window system; the element trees, the pages list and the page overview implement it.
#pragma once

class CFocusTarget {
public:
    virtual ~CFocusTarget() = default;

    virtual void TakeKeyboardFocus() = 0;
};
