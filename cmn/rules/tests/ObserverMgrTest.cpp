/*
 * Checks how a manager queues posted events, delivers them to observers and finally deletes them.
 * Posting puts an event in the manager's list and in the queue of each enabled observer; a flush
 * then empties the queues observer by observer, ends the batch for each and deletes the events.
 * Handler calls and event deletions are written to one log, so a single comparison covers both
 * order and lifetime.
 */
#include "cmn/rules/ObserverMgr.h"

#include "cmn/rules/DesignChangeEvent.h"
#include "cmn/rules/tests/RecordingObserver.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// An event that reaches OnCompMove with its label and notes its own deletion.
class TrackedEvent : public DesignChangeEvent {
public:
    TrackedEvent(Log& log, std::string label) : m_log(log), m_label(std::move(label)) {}
    ~TrackedEvent() override { m_log.push_back("deleted " + m_label); }
    // A clone writes to the same log with the same label, so a copy made on the way would show up
    // as a second "deleted" line.
    DesignChangeEvent* Clone() const override { return new TrackedEvent(m_log, m_label); }
    void Deliver(Observer& observer) const override { observer.OnCompMove(m_label.c_str()); }

private:
    Log& m_log;
    std::string m_label;
};

// Runs an action from its OnCompMove handler the first time it hears of a given label.
class ActingObserver : public RecordingObserver {
public:
    ActingObserver(Log& log, std::string tag, std::string trigger, std::function<void()> action)
        : RecordingObserver(log, std::move(tag)), m_trigger(std::move(trigger)), m_action(std::move(action))
    {
    }
    void OnCompMove(const char* label) override
    {
        // Recorded before the action runs, so the log shows this call ahead of whatever the action
        // causes.
        RecordingObserver::OnCompMove(label);
        if (m_trigger == label && m_action) {
            // The action may flush the manager and so come back into this handler. It is moved out
            // and the member cleared first, so a nested call finds nothing to run; the explicit
            // nullptr is needed because a moved-from std::function has no specified content.
            auto action = std::move(m_action);
            m_action = nullptr;
            action();
        }
    }

private:
    std::string m_trigger;
    std::function<void()> m_action;
};

class ObserverMgrTest : public ::testing::Test {
protected:
    // Tests hand the event to PostEvent and do not delete it: from then on the manager owns it.
    TrackedEvent* Event(const char* label) { return new TrackedEvent(log, label); }
    // Empties the log as it returns it, so each expectation sees only what happened since the
    // previous one.
    Log Take() { return std::exchange(log, {}); }

    // Must be declared before mgr. Members are destroyed in reverse order, and events the manager
    // still holds write to the log as they are deleted.
    Log log;
    ObserverMgr mgr;
};

TEST_F(ObserverMgrTest, FlushDeliversObserverByObserverInPostingOrderThenDeletes)
{
    RecordingObserver first(log, "1");
    RecordingObserver second(log, "2");
    mgr.AddObserver(&first);
    mgr.AddObserver(&second);

    mgr.PostEvent(Event("A"));
    mgr.PostEvent(Event("B"));
    EXPECT_TRUE(Take().empty()) << "nothing is delivered at posting time";

    mgr.FlushEvents();
    EXPECT_EQ(Take(), (Log{"1:CompMove(A)", "1:CompMove(B)", "1:End()", "2:CompMove(A)", "2:CompMove(B)", "2:End()",
                           "deleted A", "deleted B"}));

    mgr.FlushEvents();
    EXPECT_EQ(Take(), (Log{"1:End()", "2:End()"})) << "every flush ends a batch, also an empty one";
}

TEST_F(ObserverMgrTest, FlushWithoutObserversDeletesEveryEvent)
{
    mgr.PostEvent(Event("A"));
    mgr.PostEvent(Event("B"));
    mgr.FlushEvents();
    // No End() line appears, because the end of a batch is told to observers and there are none.
    EXPECT_EQ(Take(), (Log{"deleted A", "deleted B"}));
}

TEST_F(ObserverMgrTest, DisabledManagerDeletesEventsAtOnce)
{
    RecordingObserver observer(log, "");
    mgr.AddObserver(&observer);
    EXPECT_TRUE(mgr.IsEnabled());

    mgr.PostEvent(Event("kept"));
    mgr.Enable(false);
    EXPECT_FALSE(mgr.IsEnabled());
    mgr.PostEvent(Event("dropped"));
    EXPECT_EQ(Take(), (Log{"deleted dropped"}));
    // A null posted while disabled leaves no trace: the next log holds only the lines of "kept".
    mgr.PostEvent(nullptr);

    mgr.Enable(true);
    mgr.FlushEvents();
    EXPECT_EQ(Take(), (Log{"CompMove(kept)", "End()", "deleted kept"}))
        << "an event posted before disabling stays posted";
}

TEST_F(ObserverMgrTest, ObserverEnabledFlagGovernsQueueingOnly)
{
    RecordingObserver observer(log, "");
    mgr.AddObserver(&observer);
    EXPECT_TRUE(observer.IsEnabled());

    // The flag counts at posting time. "missed" is posted while it is off and is not delivered
    // later, while "queued" is delivered although the flag is off again by the time of the flush.
    // The manager deletes both.
    observer.SetEnabled(false);
    mgr.PostEvent(Event("missed"));
    observer.SetEnabled(true);
    mgr.PostEvent(Event("queued"));
    observer.SetEnabled(false);
    EXPECT_FALSE(observer.IsEnabled());

    mgr.FlushEvents();
    EXPECT_EQ(Take(), (Log{"CompMove(queued)", "End()", "deleted missed", "deleted queued"}));
}

TEST_F(ObserverMgrTest, DiscardDropsQueuesWithoutAnyHandlerCall)
{
    RecordingObserver observer(log, "");
    mgr.AddObserver(&observer);
    mgr.PostEvent(Event("A"));
    mgr.PostEvent(Event("B"));

    mgr.DiscardEvents();
    EXPECT_EQ(Take(), (Log{"deleted A", "deleted B"}));

    mgr.FlushEvents();
    // The observer's queue was emptied too; otherwise this flush would deliver events that are
    // already deleted.
    EXPECT_EQ(Take(), (Log{"End()"}));
}

TEST_F(ObserverMgrTest, ObserverRegisteredTwiceHearsEachEventTwice)
{
    RecordingObserver observer(log, "");
    mgr.AddObserver(&observer);
    mgr.AddObserver(&observer);
    mgr.PostEvent(Event("A"));
    mgr.FlushEvents();
    // The queue belongs to the observer, not to the registration. A is queued in it twice, the
    // first walk delivers both entries, and the second finds the queue empty but still ends its
    // batch.
    EXPECT_EQ(Take(), (Log{"CompMove(A)", "CompMove(A)", "End()", "End()", "deleted A"}));
}

TEST_F(ObserverMgrTest, NullObserverAndNullEventsAreReportedAndSkipped)
{
    EXPECT_ASSERTS(1, mgr.AddObserver(nullptr));
    RecordingObserver observer(log, "");
    mgr.AddObserver(&observer);

    // Posting a null to an enabled manager is accepted without a report; it is reported when the
    // queues are worked off.
    mgr.PostEvent(nullptr);
    mgr.PostEvent(Event("A"));
    // Once in the observer's queue, once in the manager's posted list.
    EXPECT_ASSERTS(2, mgr.FlushEvents());
    EXPECT_EQ(Take(), (Log{"CompMove(A)", "End()", "deleted A"}));

    mgr.PostEvent(nullptr);
    // One report against two for a flush: discarding reports the null in the manager's list but
    // not the one in the observer's queue.
    EXPECT_ASSERTS(1, mgr.DiscardEvents());
}

TEST_F(ObserverMgrTest, ManagerDeletesItsPostedEventsAndLeavesObserversAlone)
{
    RecordingObserver observer(log, "");
    {
        // The inner scope ends the manager while the observer lives on. Its destructor deletes the
        // events without delivering them and without End().
        ObserverMgr local;
        local.AddObserver(&observer);
        local.PostEvent(Event("A"));
        local.PostEvent(Event("B"));
    }
    EXPECT_EQ(Take(), (Log{"deleted A", "deleted B"}));
}

TEST_F(ObserverMgrTest, EventPostedByHandlerReachesEveryObserverOnceAndOutlivesItsFlush)
{
    RecordingObserver before(log, "1");
    ActingObserver poster(log, "2", "A", [this] { mgr.PostEvent(Event("X")); });
    RecordingObserver after(log, "3");
    mgr.AddObserver(&before);
    mgr.AddObserver(&poster);
    mgr.AddObserver(&after);

    mgr.PostEvent(Event("A"));
    mgr.FlushEvents();
    // X joins all three queues while observer 2 is being served. Observer 1 is already done, 2
    // reaches X in the same walk and 3 in its own. Only A is deleted, since observer 1 would
    // otherwise keep a pointer to a deleted X.
    EXPECT_EQ(Take(), (Log{"1:CompMove(A)", "1:End()", "2:CompMove(A)", "2:CompMove(X)", "2:End()", "3:CompMove(A)",
                           "3:CompMove(X)", "3:End()", "deleted A"}));

    // The observer before the poster still had it queued: it hears of it now.
    mgr.FlushEvents();
    EXPECT_EQ(Take(), (Log{"1:CompMove(X)", "1:End()", "2:End()", "3:End()", "deleted X"}));
}

TEST_F(ObserverMgrTest, FlushOrDiscardFromHandlerKeepsDeliveredEventsAlive)
{
    struct Case {
        const char* name;
        std::function<void(ObserverMgr&)> nested;
        // In both cases the deletions come last, after the outer walk has finished with A. The
        // nested flush adds no second End() for either observer. The nested discard takes B from
        // the first observer and both events from the second, yet each still gets its End().
        Log expected;
    };
    const Case cases[] = {
        {"flush",
         [](ObserverMgr& m) { m.FlushEvents(); },
         {"1:CompMove(A)", "1:CompMove(B)", "1:End()", "2:CompMove(A)", "2:CompMove(B)", "2:End()", "deleted A",
          "deleted B"}},
        {"discard",
         [](ObserverMgr& m) { m.DiscardEvents(); },
         {"1:CompMove(A)", "1:End()", "2:End()", "deleted A", "deleted B"}},
    };
    for (const Case& c : cases) {
        ObserverMgr local;
        // Runs once, on A, and calls back into the manager that is delivering A at that moment.
        ActingObserver first(log, "1", "A", [&local, &c] { c.nested(local); });
        RecordingObserver second(log, "2");
        local.AddObserver(&first);
        local.AddObserver(&second);
        local.PostEvent(Event("A"));
        local.PostEvent(Event("B"));
        // "first" is in the middle of its walk: A is being delivered, B is next.
        local.FlushEvents();
        EXPECT_EQ(Take(), c.expected) << c.name;
    }
}

}  // namespace
