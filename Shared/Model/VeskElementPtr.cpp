/*
 * Keeps an element's reference count in step with the pointers that hold it. Building or copying a
 * pointer adds a reference, moving hands the existing one on and leaves the source empty, and
 * Reset, which the destructor also uses, gives it up.
 */
#include "Shared/Model/VeskElementPtr.h"

#include <utility>

#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"

CVeskElementPtr::CVeskElementPtr(CVeskElement* element) : m_element(element)
{
    if (m_element != nullptr)
        m_element->AddRef();
}

CVeskElementPtr::CVeskElementPtr(const CVeskElementPtr& other) : CVeskElementPtr(other.m_element)
{
}

CVeskElementPtr::CVeskElementPtr(CVeskElementPtr&& other) noexcept
    : m_element(std::exchange(other.m_element, nullptr))
{
}

CVeskElementPtr::~CVeskElementPtr()
{
    Reset();
}

CVeskElementPtr& CVeskElementPtr::operator=(const CVeskElementPtr& other)
{
    if (other.m_element == m_element)
        return *this;
    CVeskElement* old = m_element;
    if (other.m_element != nullptr)
        other.m_element->AddRef();
    m_element = other.m_element;
    if (old != nullptr)
        old->Release();
    return *this;
}

CVeskElementPtr& CVeskElementPtr::operator=(CVeskElementPtr&& other) noexcept
{
    if (&other != this) {
        CVeskElementPtr old(std::move(*this));
        m_element = std::exchange(other.m_element, nullptr);
    }
    return *this;
}

void CVeskElementPtr::Reset()
{
    // The member is emptied before Release runs, since Release may delete the element, and code
    // reached from that destruction must find this pointer empty already.
    if (m_element != nullptr)
        std::exchange(m_element, nullptr)->Release();
}

CVeskElement* CVeskElementPtr::operator->() const
{
    VESK_CHECK_INTERNAL(m_element != nullptr);
    return m_element;
}
