// A counted pointer for objects that keep no count of their own (the selections that panes,
// selection infos and commands share): all copies share one counter on the heap, and the
// release that brings it to 0 deletes the object.
//
// Not thread-safe: the count is a plain integer, for objects of the user-interface thread.
#pragma once

#include "Shared/Base/VeskException.h"

template <typename T>
class CSharedPointer {
public:
    // Takes ownership; a null object gets no counter. When the counter cannot be allocated
    // the object is deleted and the failure passed on.
    explicit CSharedPointer(T* object = nullptr) : m_object(object)
    {
        if (m_object == nullptr)
            return;
        try {
            m_count = new int(1);
        } catch (...) {
            delete m_object;
            m_object = nullptr;
            throw;
        }
    }

    CSharedPointer(const CSharedPointer& other) : m_object(other.m_object), m_count(other.m_count)
    {
        if (m_count != nullptr)
            ++*m_count;
    }

    ~CSharedPointer() { Release(); }

    CSharedPointer& operator=(const CSharedPointer& other)
    {
        if (other.m_object == m_object)
            return *this;
        Release();
        m_object = other.m_object;
        m_count = other.m_count;
        if (m_count != nullptr)
            ++*m_count;
        return *this;
    }

    T* operator->() const
    {
        if (m_object == nullptr)
            ThrowVeskException("Cannot access class members: NULL pointer in T* operator-> () const");
        return m_object;
    }

    T& operator*() const
    {
        if (m_object == nullptr)
            ThrowVeskException(
                "Cannot dereference: NULL pointer in T& CSharedPointer::operator * ()");
        return *m_object;
    }

    // The object, null when empty; no check.
    T* Get() const { return m_object; }

private:
    void Release()
    {
        if (m_count == nullptr)
            return;
        if (--*m_count == 0) {
            delete m_object;
            delete m_count;
        }
        m_object = nullptr;
        m_count = nullptr;
    }

    T* m_object = nullptr;
    int* m_count = nullptr;
};
