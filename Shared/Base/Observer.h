// The change-notification mechanism: a CSubject hands one NotificationRecord to each of its
// CObserver objects, synchronously, on the calling thread.
//
// Attachment is two-sided, so whichever of a subject and an observer dies first leaves no
// pointer to itself in the other. A notification pass works on a snapshot of the observers taken
// when it starts; an observer destroyed during a pass is not called after its destruction, and a
// subject destroyed by one of its observers ends its pass there. No locking: a subject and its
// observers belong to one thread.
#pragma once

#include <cstdint>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

class CSubject;
class CObserver;

// One notification. Senders with a payload derive their own record from this one; the meaning
// of `code` and of the payload belongs to the sender's class.
struct NotificationRecord {
    CSubject* sender = nullptr;  // filled in by CSubject::Notify
    std::int32_t code = 0;

    NotificationRecord() = default;
    explicit NotificationRecord(std::int32_t notificationCode) : code(notificationCode) {}
    virtual ~NotificationRecord() = default;
};

class CSubject {
public:
    CSubject() = default;
    // The copy is registered with the observers it copies, so none of them can dangle in it.
    CSubject(const CSubject& other);
    // Detaches from the current observers and attaches the other subject's, in its order.
    CSubject& operator=(const CSubject& other);
    virtual ~CSubject();

    void Attach(CObserver* observer);
    void Detach(CObserver* observer);
    void DetachAll();
    void Notify(NotificationRecord* record);
    // Notifies with code 0 and no payload.
    void NotifyChanged();
    bool IsAttached(const CObserver* observer) const;
    bool IsNotifying(const CObserver* observer) const;
    void SetNotifying(CObserver* observer, bool busy);

    const std::vector<CObserver*>& GetObservers() const { return m_observers; }

private:
    friend class CObserver;

    std::vector<CObserver*> m_observers;
    std::vector<CObserver*> m_notifying;
    // Expires with the subject, so a pass whose observer destroyed the sender stops cleanly.
    std::shared_ptr<char> m_lifeToken = std::make_shared<char>();
};

class CObserver {
public:
    CObserver() = default;
    CObserver(const CObserver&) = delete;
    CObserver& operator=(const CObserver&) = delete;
    virtual ~CObserver();

    virtual void Update(NotificationRecord* record) = 0;

    // Kept in step by CSubject; observer classes do not call these themselves.
    void AddSubject(CSubject* subject);
    void RemoveSubject(CSubject* subject);
    void DetachFromAllSubjects();
    void DeliverNotification(NotificationRecord* record);

    // In the order they were attached.
    const std::vector<CSubject*>& GetSubjects() const;

private:
    void CompactSubjects() const;

    // A detached subject leaves a null slot until the list is compacted, so that an observer of
    // tens of thousands of elements lets go of one without searching or moving the list.
    mutable std::vector<CSubject*> m_subjects;
    mutable std::unordered_map<const CSubject*, std::size_t> m_subjectSlots;
    mutable std::size_t m_freeSlots = 0;
};
