/*
 * Exercises the two-way links between CSubject and CObserver and the rules of a notification pass.
 * Tests attach recording observers to subjects, send numbered records and compare the shared log,
 * whose order is the order of the calls, with an expected string. Actions set on an observer
 * change the links, destroy objects, start a nested pass or throw while a pass is under way. Each
 * log is declared before the observers that write to it, so it outlives them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Shared/Base/Observer.h"
#include "Shared/Base/VeskException.h"

namespace {

// Records every record it gets as "<name>:<code>" into a shared log and runs an optional action.
class RecordingObserver : public CObserver {
public:
    RecordingObserver(std::string name, std::string* log) : m_name(std::move(name)), m_log(log) {}
    void Update(NotificationRecord* record) override
    {
        *m_log += m_name + ":" + std::to_string(record->code) + " ";
        // The log entry is written before the action runs, so entries of a nested pass come after
        // this one, and an action that throws still leaves its trace.
        if (onUpdate)
            onUpdate(record);
    }
    std::function<void(NotificationRecord*)> onUpdate;

private:
    std::string m_name;
    // Not owned; the string must outlive the observer.
    std::string* m_log;
};

void Send(CSubject& subject, int code)
{
    // The record lives on this stack frame and so only for one pass. The subject is not used after
    // Notify returns, which lets an observer destroy it meanwhile.
    NotificationRecord record(code);
    subject.Notify(&record);
}

}  // namespace

TEST(Observer, AttachIsTwoSidedAndIdempotent)
{
    std::string log;
    CSubject subject;
    RecordingObserver a("a", &log);
    subject.Attach(&a);
    subject.Attach(&a);
    EXPECT_EQ(subject.GetObservers().size(), 1u);
    EXPECT_EQ(a.GetSubjects(), std::vector<CSubject*>{&subject});
    RecordingObserver b("b", &log);
    subject.Detach(&b);  // not attached: nothing happens
    subject.Detach(&a);
    EXPECT_TRUE(subject.GetObservers().empty());
    EXPECT_TRUE(a.GetSubjects().empty());

    // Even with no observers left, Notify writes itself into the record as sender.
    NotificationRecord record(7);
    subject.Notify(&record);
    EXPECT_EQ(record.sender, &subject);
    EXPECT_EQ(log, "");
}

TEST(Observer, DestroyingEitherSideLeavesNoPointerInTheOther)
{
    std::string log;
    CSubject s1, s2, s3;
    {
        RecordingObserver a("a", &log);
        s1.Attach(&a);
        s2.Attach(&a);
        s3.Attach(&a);
    }
    EXPECT_TRUE(s1.GetObservers().empty() && s2.GetObservers().empty() &&
                s3.GetObservers().empty());

    RecordingObserver b("b", &log), c("c", &log);
    {
        CSubject doomed;
        doomed.Attach(&b);
        doomed.Attach(&c);
    }
    EXPECT_TRUE(b.GetSubjects().empty());
    EXPECT_TRUE(c.GetSubjects().empty());
}

TEST(Observer, NestedNotificationSkipsTheBusyObserver)
{
    std::string log;
    CSubject subject;
    RecordingObserver a("a", &log), b("b", &log);
    a.onUpdate = [&](NotificationRecord* r) {
        if (r->code == 1)
            Send(subject, 2);
    };
    subject.Attach(&a);
    subject.Attach(&b);
    Send(subject, 1);
    // While a is still inside its Update for 1, the nested pass for 2 skips it and reaches b; only
    // then does the outer pass get to b with 1.
    EXPECT_EQ(log, "a:1 b:2 b:1 ");
}

TEST(Observer, PassUsesTheSnapshotTakenAtItsStart)
{
    std::string log;
    CSubject subject;
    RecordingObserver a("a", &log), b("b", &log), late("late", &log);
    a.onUpdate = [&](NotificationRecord*) {
        subject.Detach(&b);
        subject.Attach(&late);
    };
    subject.Attach(&a);
    subject.Attach(&b);
    Send(subject, 1);
    // b was detached during the pass and is still called, while late was attached too late for it.
    EXPECT_EQ(log, "a:1 b:1 ");
    log.clear();
    // Without the action the second pass leaves the links alone and shows the list as the first
    // one left it.
    a.onUpdate = nullptr;
    Send(subject, 2);
    EXPECT_EQ(log, "a:2 late:2 ");
}

TEST(Observer, ObserverDestroyedDuringAPassIsNotCalled)
{
    std::string log;
    CSubject subject;
    RecordingObserver a("a", &log);
    auto b = std::make_unique<RecordingObserver>("b", &log);
    RecordingObserver c("c", &log);
    // Destruction counts for more than the snapshot: a merely detached observer would still get
    // the record, a destroyed one must be passed over.
    a.onUpdate = [&](NotificationRecord*) { b.reset(); };
    subject.Attach(&a);
    subject.Attach(b.get());
    subject.Attach(&c);
    Send(subject, 1);
    EXPECT_EQ(log, "a:1 c:1 ");
}

TEST(Observer, SubjectDestroyedByItsObserverEndsThePass)
{
    std::string log;
    auto subject = std::make_unique<CSubject>();
    RecordingObserver a("a", &log), b("b", &log);
    a.onUpdate = [&](NotificationRecord*) { subject.reset(); };
    subject->Attach(&a);
    subject->Attach(&b);
    // The subject dies inside its own Notify, so the pass has to end without touching it again; b
    // outlives it but is not called.
    Send(*subject, 1);
    EXPECT_EQ(log, "a:1 ");
    EXPECT_TRUE(a.GetSubjects().empty());
}

TEST(Observer, ThrowingObserverStopsThePassButStaysReachable)
{
    std::string log;
    CSubject subject;
    RecordingObserver a("a", &log), b("b", &log);
    a.onUpdate = [](NotificationRecord* r) {
        if (r->code == 1)
            throw std::runtime_error("observer failed");
    };
    subject.Attach(&a);
    subject.Attach(&b);
    EXPECT_THROW(Send(subject, 1), std::runtime_error);
    // The busy mark must go even when Update throws, or the next pass would skip a.
    EXPECT_FALSE(subject.IsNotifying(&a));
    Send(subject, 2);
    EXPECT_EQ(log, "a:1 a:2 b:2 ");
}

TEST(Observer, AssignmentAndCopyRegisterWithTheObservers)
{
    std::string log;
    RecordingObserver a("a", &log), b("b", &log), c("c", &log);
    CSubject source;
    source.Attach(&a);
    source.Attach(&b);
    CSubject target;
    target.Attach(&c);
    // Assignment drops the target's own observer c and registers the target with a and b, behind
    // source in their lists.
    target = source;
    EXPECT_EQ(target.GetObservers(), (std::vector<CObserver*>{&a, &b}));
    EXPECT_TRUE(c.GetSubjects().empty());
    EXPECT_EQ(a.GetSubjects(), (std::vector<CSubject*>{&source, &target}));
    // Self-assignment must not empty the list before copying from it.
    target = target;
    EXPECT_EQ(target.GetObservers(), (std::vector<CObserver*>{&a, &b}));

    auto copy = std::make_unique<CSubject>(source);
    EXPECT_EQ(copy->GetObservers(), (std::vector<CObserver*>{&a, &b}));
    EXPECT_EQ(b.GetSubjects().back(), copy.get());
    copy.reset();
    EXPECT_EQ(b.GetSubjects(), (std::vector<CSubject*>{&source, &target}));
}

TEST(Observer, RecordsWithoutSenderAreRefused)
{
    std::string log;
    RecordingObserver a("a", &log);
    // Handed over directly, without Notify, the record has no sender.
    NotificationRecord record(1);
    EXPECT_THROW(a.DeliverNotification(&record), CVeskException);
    EXPECT_THROW(a.DeliverNotification(nullptr), CVeskException);
    EXPECT_EQ(log, "");
    CSubject subject;
    EXPECT_THROW(a.AddSubject(nullptr), CVeskException);
    a.AddSubject(&subject);
    // A second link made through AddSubject throws, whereas a repeated Attach is ignored.
    EXPECT_THROW(a.AddSubject(&subject), CVeskException);
    a.RemoveSubject(&subject);
}
