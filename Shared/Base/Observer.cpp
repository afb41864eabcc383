/*
 * Delivers change records from subjects to observers and keeps both ends of each attachment in
 * step. Attach and Detach change the subject's list first and then the observer's, and both
 * destructors end up in Detach. Notify walks a snapshot, and DeliverNotification marks the
 * observer busy around Update, so a nested pass of the same subject skips it. A dying observer
 * blanks itself in this thread's snapshots; a dying subject lets its life token expire.
 */
#include "Shared/Base/Observer.h"

#include <algorithm>

#include "Shared/Base/VeskException.h"

namespace {

// The snapshots of the notification passes running on this thread, innermost last. An observer
// that dies during a pass blanks itself out of them, so the pass skips it.
thread_local std::vector<std::vector<CObserver*>*> t_activePasses;

// Registers a snapshot for the length of one Notify call. The destructor also runs when Update
// throws, so no pointer to a dead local vector stays behind.
class ActivePass {
public:
    explicit ActivePass(std::vector<CObserver*>* snapshot) : m_snapshot(snapshot)
    {
        t_activePasses.push_back(snapshot);
    }
    ~ActivePass()
    {
        auto found = std::find(t_activePasses.rbegin(), t_activePasses.rend(), m_snapshot);
        // base() alone would point one past the element found, hence the step with std::next.
        if (found != t_activePasses.rend())
            t_activePasses.erase(std::next(found).base());
    }
    ActivePass(const ActivePass&) = delete;
    ActivePass& operator=(const ActivePass&) = delete;

private:
    std::vector<CObserver*>* m_snapshot;
};

template <typename T>
bool Contains(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <typename T>
void EraseFirst(std::vector<T*>& list, const T* item)
{
    auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end())
        list.erase(found);
}

}  // namespace

// The copy starts with a life token of its own and with no observer marked busy.
CSubject::CSubject(const CSubject& other)
{
    for (CObserver* observer : other.m_observers)
        Attach(observer);
}

CSubject& CSubject::operator=(const CSubject& other)
{
    if (&other == this)
        return *this;
    DetachAll();
    const std::vector<CObserver*> observers = other.m_observers;
    for (CObserver* observer : observers)
        Attach(observer);
    return *this;
}

CSubject::~CSubject()
{
    DetachAll();
}

void CSubject::Attach(CObserver* observer)
{
    // Attaching twice changes nothing, so AddSubject's check against a duplicate holds.
    if (IsAttached(observer))
        return;
    m_observers.push_back(observer);
    observer->AddSubject(this);
}

void CSubject::Detach(CObserver* observer)
{
    auto found = std::find(m_observers.begin(), m_observers.end(), observer);
    if (found == m_observers.end())
        return;
    m_observers.erase(found);
    observer->RemoveSubject(this);
}

void CSubject::DetachAll()
{
    // Detach erases from m_observers, so the loop runs over a copy.
    const std::vector<CObserver*> observers = m_observers;
    for (CObserver* observer : observers)
        Detach(observer);
}

void CSubject::Notify(NotificationRecord* record)
{
    record->sender = this;
    // An observer detached during the pass but still alive is still called; one attached during it
    // waits for the next pass.
    std::vector<CObserver*> snapshot = m_observers;
    ActivePass pass(&snapshot);
    // Update may destroy this subject. The token is watched from the stack, so the test after each
    // delivery touches no member.
    const std::weak_ptr<char> alive = m_lifeToken;
    for (CObserver*& observer : snapshot) {
        // Blanked when the observer was destroyed earlier in this pass.
        if (observer == nullptr || IsNotifying(observer))
            continue;
        observer->DeliverNotification(record);
        if (alive.expired())
            return;
    }
}

void CSubject::NotifyChanged()
{
    NotificationRecord record(0);
    Notify(&record);
}

bool CSubject::IsAttached(const CObserver* observer) const
{
    return Contains(m_observers, observer);
}

bool CSubject::IsNotifying(const CObserver* observer) const
{
    return Contains(m_notifying, observer);
}

void CSubject::SetNotifying(CObserver* observer, bool busy)
{
    if (busy)
        m_notifying.push_back(observer);
    else
        EraseFirst(m_notifying, observer);
}

CObserver::~CObserver()
{
    for (std::vector<CObserver*>* snapshot : t_activePasses)
        std::replace(snapshot->begin(), snapshot->end(), this, static_cast<CObserver*>(nullptr));
    DetachFromAllSubjects();
}

void CObserver::AddSubject(CSubject* subject)
{
    VESK_CHECK_ARGS(subject != nullptr && !m_subjectSlots.contains(subject));
    m_subjectSlots.emplace(subject, m_subjects.size());
    m_subjects.push_back(subject);
}

void CObserver::RemoveSubject(CSubject* subject)
{
    const auto slot = m_subjectSlots.find(subject);
    if (slot == m_subjectSlots.end())
        return;
    // Only the slot is blanked, so the positions stored for the other subjects stay right.
    m_subjects[slot->second] = nullptr;
    m_subjectSlots.erase(slot);
    ++m_freeSlots;
    // With 120 slots the 65th free one triggers compaction; with 200 it takes the 101st.
    if (m_freeSlots > 64 && m_freeSlots * 2 > m_subjects.size())
        CompactSubjects();
}

const std::vector<CSubject*>& CObserver::GetSubjects() const
{
    if (m_freeSlots > 0)
        CompactSubjects();
    return m_subjects;
}

void CObserver::CompactSubjects() const
{
    // Erasing keeps the order but shifts the later subjects, so their stored positions are renewed
    // below.
    std::erase(m_subjects, nullptr);
    for (std::size_t i = 0; i < m_subjects.size(); ++i)
        m_subjectSlots[m_subjects[i]] = i;
    m_freeSlots = 0;
}

void CObserver::DetachFromAllSubjects()
{
    // Detach comes back to RemoveSubject, which may compact m_subjects, hence the copy.
    const std::vector<CSubject*> subjects = m_subjects;
    for (CSubject* subject : subjects)
        if (subject != nullptr && subject->IsAttached(this))
            subject->Detach(this);
}

void CObserver::DeliverNotification(NotificationRecord* record)
{
    VESK_CHECK_INTERNAL(record != nullptr && record->sender != nullptr);
    CSubject* sender = record->sender;
    const std::weak_ptr<char> senderAlive = sender->m_lifeToken;
    sender->SetNotifying(this, true);
    try {
        Update(record);
    } catch (...) {
        if (!senderAlive.expired())
            sender->SetNotifying(this, false);
        throw;
    }
    if (!senderAlive.expired())
        sender->SetNotifying(this, false);
}
