/*
 * Checks that ECO events reach the right observer handler and write the right line to an ECO file.
 * An event is created empty, filled once through Init, then delivered or written; the large table
 * test does both with the event and again with its clone. The other tests cover single rules, such
 * as the long attribute form, texts that cannot be written, rejected Init arguments and who owns
 * an attribute. What gets written also depends on the design: under design type 1 the same events
 * write a different format or nothing.
 */
#include "cmn/rules/EcoEvent.h"

#include "cmn/model/objects/AttrReg.h"
#include "cmn/rules/tests/EcoTestDesign.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ecotest::MakeAttr;

class EcoEventTest : public ::testing::Test {
protected:
    void SetUp() override { AttrReg::Initialize(); }
    void TearDown() override { AttrReg::Shutdown(); }

    // What the event writes to a fresh file, and whether it reported success.
    static std::string Written(const EcoEvent& event, bool* ok = nullptr)
    {
        // A standard temporary file is opened in binary update mode, so CR LF comes back byte for
        // byte.
        std::FILE* file = std::tmpfile();
        const bool written = event.WriteEcoRecord(file);
        if (ok)
            *ok = written;
        // After writing to a fresh file, the position equals the number of bytes written. It must
        // be taken before the rewind, which sets it back to zero.
        std::string bytes(static_cast<std::size_t>(std::ftell(file)), '\0');
        // An update stream needs a reposition between writing and reading.
        std::rewind(file);
        const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        bytes.resize(read);
        return bytes;
    }

    // Returns the handler calls in order. The list stays empty for an event that calls no handler,
    // as the variant events do.
    static std::vector<std::string> Delivered(const DesignChangeEvent& event)
    {
        std::vector<std::string> log;
        ecotest::EcoObserver observer(log, "");
        event.Deliver(observer);
        return log;
    }

    // Tests change its type without passing it to an event, and the output changes with it. The
    // events look the design up for themselves.
    ecotest::EcoDesign design;
};

template <typename Event, typename... Args>
std::unique_ptr<EcoEvent> Made(const Args&... args)
{
    auto event = std::make_unique<Event>();
    // ASSERT_TRUE would not compile here, because it returns without a value. A failed Init is
    // therefore recorded as a test failure and the event is still returned.
    EXPECT_TRUE(event->Init(args...));
    return event;
}

struct Case {
    const char* what;
    std::function<std::unique_ptr<EcoEvent>()> make;
    // Null where no handler call is expected.
    const char* handler;
    const char* line;
};

// Each event's handler call and its ECO line (keyword, quoted arguments, CR LF).
TEST_F(EcoEventTest, EventsReachTheirHandlersAndWriteTheirLines)
{
    // Shared by the attribute rows, whose lambdas hold it by reference, so it must outlive the
    // table. The kind passed beside it selects handler and keyword: 1 is the design and takes no
    // name, 2 a component, 3 a net.
    const auto width = MakeAttr("WIDTH", "10");
    // Gate numbers become letters: 0 means the whole component and adds nothing, 1 gives A, 26
    // gives Z and 27 gives AA, so gate 27 of U2 is written as U2:AA. Blanks around a component
    // name are dropped in the file, while the handler still gets them. Component and pin are
    // joined by a dash into one argument, as in U1-3. A missing third text of a component add
    // reaches the handler as empty but is written as one quoted blank.
    const Case cases[] = {
        {"was/is", [] { return Made<WasIsEvent>("U1", "U7"); }, "WasIs(U1,U7)", "WAS_IS \"U1\" \"U7\"\r\n"},
        {"net add", [] { return Made<NetAddEvent>("N1"); }, "NetAdd(N1)", "ADD_NET \"N1\"\r\n"},
        {"net delete", [] { return Made<NetDeleteEvent>("N1"); }, "NetDelete(N1)", "DELETE_NET \"N1\"\r\n"},
        {"net rename", [] { return Made<NetRenameEvent>("A", "B"); }, "NetRename(A,B)",
         "RENAME_NET \"A\" \"B\"\r\n"},
        {"node add", [] { return Made<NetNodeAddEvent>("GND", "U1", "3"); }, "NetNodeAdd(GND,U1,3)",
         "ADD_NODE \"GND\" \"U1-3\"\r\n"},
        {"node delete", [] { return Made<NetNodeDeleteEvent>("GND", "R2", "1"); }, "NetNodeDelete(GND,R2,1)",
         "DELETE_NODE \"GND\" \"R2-1\"\r\n"},
        {"pin swap", [] { return Made<PinSwapEvent>("U1", "1", "U2", "7"); }, "PinSwap(U1,1,U2,7)",
         "SWAP_PIN \"U1-1\" \"U2-7\"\r\n"},
        {"gate swap, whole and lettered", [] { return Made<GateSwapEvent>(" U1 ", 0, "U2", 27); },
         "GateSwap( U1 ,0,U2,27)", "SWAP_GATE \"U1\" \"U2:AA\"\r\n"},
        {"gate swap, first letters", [] { return Made<GateSwapEvent>("U3", 1, "U4", 26); }, "GateSwap(U3,1,U4,26)",
         "SWAP_GATE \"U3:A\" \"U4:Z\"\r\n"},
        {"net merge", [] { return Made<NetMergeEvent>("A", "B"); }, "NetMerge(A,B)", "MERGE_NETS \"A\" \"B\"\r\n"},
        {"component add without its third text",
         [] { return Made<CompAddEvent>("U1", "DIP14", static_cast<const char*>(nullptr)); },
         "CompAdd(U1,DIP14,)", "ADD_COMP \"U1\" \"DIP14\" \" \"\r\n"},
        {"component add", [] { return Made<CompAddEvent>("U1", "DIP14", "7400"); }, "CompAdd(U1,DIP14,7400)",
         "ADD_COMP \"U1\" \"DIP14\" \"7400\"\r\n"},
        {"component delete", [] { return Made<CompDeleteEvent>("U1"); }, "CompDelete(U1)",
         "DELETE_COMP \"U1\"\r\n"},
        {"component replace", [] { return Made<CompReplaceEvent>("U1", "DIP14", "SO14"); },
         "CompReplace(U1,DIP14,SO14)", "REPLACE_COMP \"U1\" \"DIP14\" \"SO14\"\r\n"},
        {"design attribute add", [&] { return Made<AttrAddEvent>(1, static_cast<const char*>(nullptr), width.get()); },
         "DesignAttrAdd(WIDTH=10)", "ADD_DESIGN_ATTR \"WIDTH\" \"10\"\r\n"},
        {"component attribute modify", [&] { return Made<AttrModifyEvent>(2, "U1", width.get()); },
         "CompAttrModify(U1,WIDTH=10)", "MODIFY_COMP_ATTR \"U1\" \"WIDTH\" \"10\"\r\n"},
        {"net attribute add", [&] { return Made<AttrAddEvent>(3, "GND", width.get()); }, "NetAttrAdd(GND,WIDTH=10)",
         "ADD_NET_ATTR \"GND\" \"WIDTH\" \"10\"\r\n"},
        {"design attribute delete",
         [] { return Made<AttrDeleteEvent>(1, static_cast<const char*>(nullptr), "VALUE"); },
         "DesignAttrDelete(VALUE)", "DELETE_DESIGN_ATTR \"VALUE\"\r\n"},
        {"component attribute delete", [] { return Made<AttrDeleteEvent>(2, "U1", "VALUE"); },
         "CompAttrDelete(U1,VALUE)", "DELETE_COMP_ATTR \"U1\" \"VALUE\"\r\n"},
        {"net attribute delete", [] { return Made<AttrDeleteEvent>(3, "GND", "VALUE"); },
         "NetAttrDelete(GND,VALUE)", "DELETE_NET_ATTR \"GND\" \"VALUE\"\r\n"},
        {"net class add", [] { return Made<NetClassAddEvent>("PWR"); }, "NetClassAdd(PWR)",
         "ADD_NET_CLASS \"PWR\"\r\n"},
        {"net class delete", [] { return Made<NetClassDeleteEvent>("PWR"); }, "NetClassDelete(PWR)",
         "DELETE_NET_CLASS \"PWR\"\r\n"},
        {"net class rename", [] { return Made<NetClassRenameEvent>("PWR", "POWER"); }, "NetClassRename(PWR,POWER)",
         "RENAME_NET_CLASS \"PWR\" \"POWER\"\r\n"},
        {"net class attribute add", [&] { return Made<NetClassAttrAddEvent>("PWR", width.get()); },
         "NetClassAttrAdd(PWR,WIDTH=10)", "ADD_NET_CLASS_ATTR \"PWR\" \"WIDTH\" \"10\"\r\n"},
        {"net class attribute modify", [&] { return Made<NetClassAttrModifyEvent>("PWR", width.get()); },
         "NetClassAttrModify(PWR,WIDTH=10)", "MODIFY_NET_CLASS_ATTR \"PWR\" \"WIDTH\" \"10\"\r\n"},
        {"net class attribute delete", [] { return Made<NetClassAttrDeleteEvent>("PWR", "WIDTH"); },
         "NetClassAttrDelete(PWR,WIDTH)", "DELETE_NET_CLASS_ATTR \"PWR\" \"WIDTH\"\r\n"},
        {"net class net add", [] { return Made<NetClassNetAddEvent>("PWR", "VCC"); }, "NetClassNetAdd(PWR,VCC)",
         "ADD_NET_CLASS_NET \"PWR\" \"VCC\"\r\n"},
        {"net class net delete", [] { return Made<NetClassNetDeleteEvent>("PWR", "VCC"); },
         "NetClassNetDelete(PWR,VCC)", "DELETE_NET_CLASS_NET \"PWR\" \"VCC\"\r\n"},
        {"class-to-class add", [] { return Made<ClassToClassAddEvent>("PWR", "SIG"); }, "ClassToClassAdd(PWR,SIG)",
         "ADD_CLASS_TO_CLASS \"PWR\" \"SIG\"\r\n"},
        {"class-to-class delete", [] { return Made<ClassToClassDeleteEvent>("PWR", "SIG"); },
         "ClassToClassDelete(PWR,SIG)", "DELETE_CLASS_TO_CLASS \"PWR\" \"SIG\"\r\n"},
        {"class-to-class attribute add", [&] { return Made<ClassToClassAttrAddEvent>("PWR", "SIG", width.get()); },
         "ClassToClassAttrAdd(PWR,SIG,WIDTH=10)", "ADD_CLASS_TO_CLASS_ATTR \"PWR\" \"SIG\" \"WIDTH\" \"10\"\r\n"},
        {"class-to-class attribute modify",
         [&] { return Made<ClassToClassAttrModifyEvent>("PWR", "SIG", width.get()); },
         "ClassToClassAttrModify(PWR,SIG,WIDTH=10)",
         "MODIFY_CLASS_TO_CLASS_ATTR \"PWR\" \"SIG\" \"WIDTH\" \"10\"\r\n"},
        {"class-to-class attribute delete", [] { return Made<ClassToClassAttrDeleteEvent>("PWR", "SIG", "WIDTH"); },
         "ClassToClassAttrDelete(PWR,SIG,WIDTH)", "DELETE_CLASS_TO_CLASS_ATTR \"PWR\" \"SIG\" \"WIDTH\"\r\n"},
        {"variant add", [] { return Made<VariantAddEvent>("V1"); }, nullptr, "ADD_VARIANT \"V1\"\r\n"},
        {"variant delete", [] { return Made<VariantDeleteEvent>("V1"); }, nullptr, "DELETE_VARIANT \"V1\"\r\n"},
        {"variant rename", [] { return Made<VariantRenameEvent>("V1", "V2"); }, nullptr,
         "RENAME_VARIANT \"V1\" \"V2\"\r\n"},
        {"variant description", [] { return Made<VariantDescriptionUpdateEvent>("V1", "Low cost"); }, nullptr,
         "VARIANT_DESCRIPTION \"V1\" \"Low cost\"\r\n"},
        {"variant include", [] { return Made<VariantComponentIncludeEvent>("V1", "R5"); }, nullptr,
         "VARIANT_INCLUDE_COMP \"V1\" \"R5\"\r\n"},
        {"variant exclude", [] { return Made<VariantComponentExcludeEvent>("V1", "R5"); }, nullptr,
         "VARIANT_EXCLUDE_COMP \"V1\" \"R5\"\r\n"},
        {"variant component attribute",
         [] { return Made<VariantComponentAttrModifyEvent>("V1", "R5", "VALUE", "10k"); }, nullptr,
         "VARIANT_COMP_ATTR \"V1\" \"R5\" \"VALUE\" \"10k\"\r\n"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<EcoEvent> event = c.make();
        // A null handler turns into an empty list here, since a string must not be built from a
        // null pointer.
        const std::vector<std::string> expected =
            c.handler ? std::vector<std::string>{c.handler} : std::vector<std::string>{};
        EXPECT_EQ(Delivered(*event), expected) << c.what;
        bool ok = false;
        EXPECT_EQ(Written(*event, &ok), c.line) << c.what;
        EXPECT_TRUE(ok) << c.what;

        // A clone outlives its original and says the same.
        std::unique_ptr<EcoEvent> clone(event->Clone());
        ASSERT_NE(clone, nullptr) << c.what;
        EXPECT_NE(clone.get(), event.get());
        // The clone has to deliver and write from its own data once the original is destroyed.
        event.reset();
        EXPECT_EQ(Delivered(*clone), expected) << c.what;
        EXPECT_EQ(Written(*clone), c.line) << c.what;
    }
}

TEST_F(EcoEventTest, AttributeGroupTakesTheLongFormForTypedOrAnnotatedAttributes)
{
    auto typed = MakeAttr("WIDTH", "10");
    // Setting the value type alone is enough to switch to the long form, which adds three
    // arguments after the value: formula, unit and auxiliary text. Type 0 is written as Mil, and
    // unused places stay as empty quotes so that the later ones keep their position.
    typed->valueType = 0;
    AttrAddEvent design;
    ASSERT_TRUE(design.Init(1, nullptr, typed.get()));
    EXPECT_EQ(Written(design), "ADD_DESIGN_ATTR \"WIDTH\" \"10\" \"\" \"Mil\" \"\"\r\n");

    auto annotated = MakeAttr("WIDTH", "10");
    // No value type is set this time. The formula and auxiliary text bring on the long form, and
    // the unit between them is left empty.
    annotated->SetFormula("x+1");
    annotated->SetAuxiliaryText("aux");
    ClassToClassAttrModifyEvent pair;
    ASSERT_TRUE(pair.Init("PWR", "SIG", annotated.get()));
    EXPECT_EQ(Written(pair), "MODIFY_CLASS_TO_CLASS_ATTR \"PWR\" \"SIG\" \"WIDTH\" \"10\" \"x+1\" \"\" \"aux\"\r\n");
}

// A line break inside a value carries the argument over to the next physical line.
TEST_F(EcoEventTest, ValueWithALineBreakSpansTwoLines)
{
    // The single line feed inside the value is written as CR LF, just like the end of the record.
    // The closing quote follows only on the second line.
    auto note = MakeAttr("NOTE", "first\nsecond");
    AttrModifyEvent event;
    ASSERT_TRUE(event.Init(3, "GND", note.get()));
    EXPECT_EQ(Written(event), "MODIFY_NET_ATTR \"GND\" \"NOTE\" \"first\r\nsecond\"\r\n");
}

// The reader splits arguments at double quotes and knows no escape: a text holding
// one would end its argument early and smuggle the rest in as further arguments or
// records, so such an event is not written at all.
TEST_F(EcoEventTest, TextsHoldingADoubleQuoteAreNotWritten)
{
    NetAddEvent net;
    // Init accepts the quote; the refusal comes at writing. A successful Init therefore does not
    // promise that a line can be written.
    ASSERT_TRUE(net.Init("A\" \"B"));
    // Written as it stands, this value would end after x, and the next line would read as a record
    // that deletes net GND.
    auto attr = MakeAttr("NOTE", "x\"\nDELETE_NET \"GND");
    AttrAddEvent value;
    ASSERT_TRUE(value.Init(3, "N1", attr.get()));
    for (const EcoEvent* event : {static_cast<const EcoEvent*>(&net), static_cast<const EcoEvent*>(&value)}) {
        // Starts as true, so that the false checked below must come from the write.
        bool ok = true;
        EXPECT_EQ(Written(*event, &ok), "");
        EXPECT_FALSE(ok);
    }
}

TEST_F(EcoEventTest, ReplacingAComponentByTheSamePartWritesNothingAndFails)
{
    CompReplaceEvent same;
    // Init accepts equal parts as well, and the write then fails without putting anything in the
    // file.
    ASSERT_TRUE(same.Init("U1", "DIP14", "DIP14"));
    bool ok = true;
    EXPECT_EQ(Written(same, &ok), "");
    EXPECT_FALSE(ok);

    CompReplaceEvent caseOnly;
    // The comparison is case-sensitive: dip14 counts as another part than DIP14, so the record is
    // written.
    ASSERT_TRUE(caseOnly.Init("U1", "DIP14", "dip14"));
    EXPECT_EQ(Written(caseOnly), "REPLACE_COMP \"U1\" \"DIP14\" \"dip14\"\r\n");
}

// Was/Is files hold renames only, as the two names and nothing else.
TEST_F(EcoEventTest, WasIsDesignWritesRenamesOnly)
{
    // This one setting changes the format for the rest of the test: no keyword, no quotes, just
    // two names with a blank between.
    design.designType = 1;
    WasIsEvent rename;
    ASSERT_TRUE(rename.Init("U1", "U7"));
    EXPECT_EQ(Written(rename), "U1 U7\r\n");

    const auto attr = MakeAttr("WIDTH", "10");
    NetAddEvent net;
    ASSERT_TRUE(net.Init("N1"));
    NetClassAttrAddEvent classAttr;
    ASSERT_TRUE(classAttr.Init("PWR", attr.get()));
    VariantAddEvent variant;
    ASSERT_TRUE(variant.Init("V1"));
    for (const EcoEvent* event : std::initializer_list<const EcoEvent*>{&net, &classAttr, &variant}) {
        // Starts as false, because these writes must report success although they write nothing.
        // An event that has no place in such a file is skipped, which differs from one that
        // belongs there but cannot be written.
        bool ok = false;
        EXPECT_EQ(Written(*event, &ok), "");
        EXPECT_TRUE(ok);
    }

    // The reader takes the first two blank-separated words: a name holding a blank
    // would be read as another rename.
    WasIsEvent blank;
    // Written out, this would be the line U 1 U7, which reads back as a rename of U to 1. The
    // write must fail instead.
    ASSERT_TRUE(blank.Init("U 1", "U7"));
    bool ok = true;
    EXPECT_EQ(Written(blank, &ok), "");
    EXPECT_FALSE(ok);
}

TEST_F(EcoEventTest, InitReportsMissingNamesAndWrongKinds)
{
    NetAddEvent net;
    // The macro counts the asserts raised by the statement inside it, so the report and the false
    // result are checked together.
    EXPECT_ASSERTS(1, EXPECT_FALSE(net.Init(nullptr)));

    NetNodeAddEvent node;
    EXPECT_ASSERTS(1, EXPECT_FALSE(node.Init("GND", nullptr, "1")));

    NetAddEvent twice;
    ASSERT_TRUE(twice.Init("A"));
    // An event is filled once. A second Init must be reported, and its result is left unchecked.
    EXPECT_ASSERTS(1, twice.Init("B"));

    GateSwapEvent gates;
    // A negative gate number is reported, yet Init still succeeds. The 0 for the other gate raises
    // nothing, as it means the whole component.
    EXPECT_ASSERTS(1, EXPECT_TRUE(gates.Init("U1", -1, "U2", 0)));

    const auto attr = MakeAttr("WIDTH", "10");
    AttrAddEvent designWithName;
    // The reverse of a missing name: a design attribute belongs to no object, so a name given with
    // kind 1 is reported.
    EXPECT_ASSERTS(1, designWithName.Init(1, "U1", attr.get()));
    AttrAddEvent noAttr;
    EXPECT_ASSERTS(1, EXPECT_FALSE(noAttr.Init(3, "GND", nullptr)));
    AttrDeleteEvent otherKind;
    // Kind 4 lies just past the last known kind, 3.
    EXPECT_ASSERTS(1, otherKind.Init(4, "X", "WIDTH"));
    AttrDeleteEvent netWithoutName;
    // For a net the name is required, so here the missing name makes Init fail, whereas kind 1 is
    // given a null name as a matter of course.
    EXPECT_ASSERTS(1, EXPECT_FALSE(netWithoutName.Init(3, nullptr, "WIDTH")));
}

// The event keeps its own copy of the attribute, and so does each clone.
TEST_F(EcoEventTest, AttributeCopiesBelongToEachEvent)
{
    auto attr = MakeAttr("WIDTH", "10");
    auto event = std::make_unique<NetClassAttrAddEvent>();
    ASSERT_TRUE(event->Init("PWR", attr.get()));
    // Changed after Init, so a final text of WIDTH=20 would mean that the event had kept the
    // caller's attribute.
    attr->SetValue("20");
    // Clone returns the concrete event type here, which lets the test call GetAttr without a cast.
    std::unique_ptr<NetClassAttrAddEvent> clone(event->Clone());
    event.reset();
    // The event and the caller's attribute are both gone before the clone is read, so the text can
    // come only from the clone's own copy.
    attr.reset();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(ecotest::EcoObserver::AttrText(clone->GetAttr()), "WIDTH=10");
}

}  // namespace
