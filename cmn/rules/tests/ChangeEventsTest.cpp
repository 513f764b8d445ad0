/*
 * Checks that design-change events call the matching observer handler with the values they were
 * built from. The event tests deliver an event, often followed by its clone, to a recording
 * observer and compare the log it leaves, so one text such as RoomRename(R1,R2) pins both the
 * handler and the order of its arguments. The fixture starts the attribute registry before a test
 * body runs and holds one attribute, Width=12, that the attribute events are built from. The last
 * test builds no events and drives the observer's own dispatch by object kind instead.
 */
#include "cmn/rules/NoticeEvents.h"
#include "cmn/rules/RoomEvents.h"
#include "cmn/rules/SelectionEvents.h"

#include "cmn/core/VaskoSList.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/rules/tests/RecordingObserver.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class ChangeEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry is up before the attribute gets its name and value. As a fixture member,
        // the attribute is destroyed only after TearDown has shut the registry down.
        AttrReg::Initialize();
        attr.styleId = -1;
        attr.SetName("Width");
        attr.SetValue("12");
    }
    void TearDown() override { AttrReg::Shutdown(); }

    // Uses a fresh log and observer per call, so the result holds just what this delivery caused:
    // an empty list would mean that no handler ran, and a second entry that one ran twice.
    Log Heard(const DesignChangeEvent& event)
    {
        Log log;
        RecordingObserver observer(log, "");
        event.Deliver(observer);
        return log;
    }

    Attr attr;
};

TEST_F(ChangeEventsTest, EachEventAndItsCloneReachTheirHandler)
{
    // A made-up address is enough because the log shows the pointer as a decimal number, here
    // 4096. No real object is needed to tell that the same pointer arrived.
    auto* obj = reinterpret_cast<DrawObj*>(std::uintptr_t{0x1000});
    const std::string objText = std::to_string(std::uintptr_t{0x1000});
    struct Case {
        // A factory rather than a finished event, so the loop can own the original and destroy it
        // before its clone is used.
        std::function<DesignChangeEvent*()> make;
        std::string heard;
    };
    // The largest 32-bit id, 4294967295, would be logged as -1 if it passed through a signed int
    // on its way. The selection event is tried with a null pointer too, which must arrive as null
    // and still cause a call.
    const Case cases[] = {
        {[] { return new CompMoveEvent("U1"); }, "CompMove(U1)"},
        {[] { return new RoomAddEvent("R1"); }, "RoomAdd(R1)"},
        {[] { return new RoomDeleteEvent("R1"); }, "RoomDelete(R1)"},
        {[] { return new RoomRenameEvent("R1", "R2"); }, "RoomRename(R1,R2)"},
        {[] { return new RoomComponentAddEvent("R1", "U1"); }, "RoomComponentAdd(R1,U1)"},
        {[] { return new RoomComponentDeleteEvent("R1", "U1"); }, "RoomComponentDelete(R1,U1)"},
        {[] { return new RoomPlacementSideChangeEvent("R1"); }, "RoomPlacementSideChange(R1)"},
        {[] { return new PadPropertyChangeEvent("P"); }, "PadPropertyChange(P)"},
        {[] { return new PadStyleChangeEvent("S1"); }, "PadStyleChange(S1)"},
        {[] { return new PadStyleRenameEvent("S1", "S2"); }, "PadStyleRename(S1,S2)"},
        {[] { return new DesignClearedEvent(); }, "DesignCleared()"},
        {[] { return new ShowConnectionChangedEvent("N"); }, "ShowConnectionChanged(N)"},
        {[obj] { return new ObjectSelectionChangedEvent(obj); }, "ObjectSelectionChanged(" + objText + ")"},
        {[] { return new ObjectSelectionChangedEvent(nullptr); }, "ObjectSelectionChanged(null)"},
        {[] { return new AllObjectSelectionChangedEvent(true); }, "AllObjectSelectionChanged(true)"},
        {[] { return new AllObjectSelectionChangedEvent(false); }, "AllObjectSelectionChanged(false)"},
        {[] { return new ObjectRotatedEvent(7); }, "ObjectRotated(7)"},
        {[] { return new ObjectFlippedEvent(8); }, "ObjectFlipped(8)"},
        {[] { return new ObjectFixedEvent(4294967295u); }, "ObjectFixed(4294967295)"},
        {[this] { return new LayerAttrAddedEvent("TOP", attr); }, "LayerAttrAdded(TOP,Width=12)"},
        {[this] { return new LayerAttrModifiedEvent("TOP", attr); }, "LayerAttrModified(TOP,Width=12)"},
        {[] { return new LayerAttrDeletedEvent("TOP", "Width"); }, "LayerAttrDeleted(TOP,Width)"},
        {[this] { return new RoomAttrAddedEvent("R1", attr); }, "RoomAttrAdded(R1,Width=12)"},
        {[this] { return new RoomAttrModifiedEvent("R1", attr); }, "RoomAttrModified(R1,Width=12)"},
        {[] { return new RoomAttrDeletedEvent("R1", "Width"); }, "RoomAttrDeleted(R1,Width)"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<DesignChangeEvent> event(c.make());
        EXPECT_EQ(Heard(*event), Log{c.heard});
        std::unique_ptr<DesignChangeEvent> clone(event->Clone());
        ASSERT_NE(clone, nullptr) << c.heard;
        // The original goes first, so a clone that merely pointed at its strings or attribute
        // would now read freed memory.
        event.reset();
        EXPECT_EQ(Heard(*clone), Log{c.heard}) << "clone";
    }
}

TEST_F(ChangeEventsTest, EventsKeepTheirOwnCopiesOfWhatThePosterPassed)
{
    // Writable arrays, not literals, so that the poster's buffers can be overwritten once the
    // events exist. The new texts are as long as the old ones and fit the three bytes.
    char room[] = "R1";
    char component[] = "U1";
    RoomComponentAddEvent event(room, component);
    RoomAttrAddedEvent attrEvent(room, attr);
    std::strcpy(room, "XX");
    std::strcpy(component, "YY");
    attr.SetValue("99");
    EXPECT_EQ(Heard(event), Log{"RoomComponentAdd(R1,U1)"});
    EXPECT_EQ(Heard(attrEvent), Log{"RoomAttrAdded(R1,Width=12)"});
}

TEST_F(ChangeEventsTest, CloneOfAttributeEventOutlivesTheOriginal)
{
    auto original = std::make_unique<RoomAttrAddedEvent>("R1", attr);
    std::unique_ptr<DesignChangeEvent> clone(original->Clone());
    ASSERT_NE(clone, nullptr);
    // From here on the clone can rely on nothing but its own attribute.
    original.reset();
    EXPECT_EQ(Heard(*clone), Log{"RoomAttrAdded(R1,Width=12)"});
}

TEST_F(ChangeEventsTest, MissingNameIsReportedAndHandedOverEmpty)
{
    const RoomRenameEvent rename(nullptr, "R2");
    Log log;
    // One assert is expected per delivery, not a dropped event: the handler still runs, with an
    // empty text where the null was.
    EXPECT_ASSERTS(1, log = Heard(rename));
    EXPECT_EQ(log, Log{"RoomRename(,R2)"});

    const RoomAttrAddedEvent added(nullptr, attr);
    EXPECT_ASSERTS(1, log = Heard(added));
    EXPECT_EQ(log, Log{"RoomAttrAdded(,Width=12)"});

    // The clone keeps the name absent rather than turning it into an empty one.
    std::unique_ptr<DesignChangeEvent> clone(rename.Clone());
    EXPECT_ASSERTS(1, log = Heard(*clone));
    EXPECT_EQ(log, Log{"RoomRename(,R2)"});
}

TEST_F(ChangeEventsTest, NetsChangedCopiesEveryNameInOrder)
{
    VaskoSList names;
    names.AddString("GND");
    names.AddString("VCC");
    // An empty name keeps its place in the list: it shows as nothing behind the last comma, which
    // tells three names from two.
    names.AddString("");
    NetsChangedEvent event(names);
    names.DeleteAll<char>();
    EXPECT_EQ(Heard(event), Log{"NetsChanged(GND,VCC,)"});

    std::unique_ptr<DesignChangeEvent> clone(event.Clone());
    EXPECT_EQ(Heard(*clone), Log{"NetsChanged(GND,VCC,)"});

    VaskoSList empty;
    // An empty list still causes one call, with no names in it.
    EXPECT_EQ(Heard(NetsChangedEvent(empty)), Log{"NetsChanged()"});
}

TEST_F(ChangeEventsTest, AttributeEventsPickTheirHandlerByObjectKind)
{
    struct Case {
        int kind;
        const char* object;
        Log added;
        Log modified;
        Log deleted;
        int asserts;
    };
    // Kinds 1, 2 and 3 select the design, component and net handlers. A null object name is normal
    // for kind 1; for kinds 2 and 3 it costs one assert and the handler runs with an empty name.
    // Kinds 0 and 4 lie just outside the range and give one assert and no call.
    const Case cases[] = {
        {1, nullptr, {"DesignAttrAdd(Width=12)"}, {"DesignAttrModify(Width=12)"}, {"DesignAttrDelete(Width)"}, 0},
        {2, "U1", {"CompAttrAdd(U1,Width=12)"}, {"CompAttrModify(U1,Width=12)"}, {"CompAttrDelete(U1,Width)"}, 0},
        {3, "GND", {"NetAttrAdd(GND,Width=12)"}, {"NetAttrModify(GND,Width=12)"}, {"NetAttrDelete(GND,Width)"}, 0},
        {2, nullptr, {"CompAttrAdd(,Width=12)"}, {"CompAttrModify(,Width=12)"}, {"CompAttrDelete(,Width)"}, 1},
        {3, nullptr, {"NetAttrAdd(,Width=12)"}, {"NetAttrModify(,Width=12)"}, {"NetAttrDelete(,Width)"}, 1},
        {0, "U1", {}, {}, {}, 1},
        {4, "U1", {}, {}, {}, 1},
    };
    for (const Case& c : cases) {
        Log log;
        RecordingObserver observer(log, "");
        EXPECT_ASSERTS(c.asserts, observer.DeliverAttrAdd(c.kind, c.object, attr));
        // The exchange hands over the log and leaves it empty. The observer keeps writing to that
        // same log, so without this the modify check would also see the add entry.
        EXPECT_EQ(std::exchange(log, {}), c.added) << "kind " << c.kind;
        EXPECT_ASSERTS(c.asserts, observer.DeliverAttrModify(c.kind, c.object, attr));
        EXPECT_EQ(std::exchange(log, {}), c.modified) << "kind " << c.kind;
        EXPECT_ASSERTS(c.asserts, observer.DeliverAttrDelete(c.kind, c.object, "Width"));
        EXPECT_EQ(std::exchange(log, {}), c.deleted) << "kind " << c.kind;
    }
}

}  // namespace
