/*
 * Exercises a component definition: its pins, its pad-to-pin table, the symbol names of its parts
 * and views, its attributes, and the comparisons and copies built on them. A case builds
 * components in memory with the fixture's helpers, changes them through their own methods or
 * fields and reads the result back. EXPECT_ASSERTS wraps a call together with the number of
 * assertions it must raise. Ownership runs through the whole file: what a component accepts is
 * left to it, while refused, removed and cloned objects are held or deleted by the test. The
 * comparison and copy cases start from MakeGate, and SharedPinsTest sets up its own pins for the
 * lookups by part.
 */
#include "QEN/hostlink/Component.h"

#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/PadPinMap.h"
#include "QEN/hostlink/QenComponent.h"
#include "QEN/hostlink/tests/ComponentFixture.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/model/objects/AttrMgr.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace componenttest {
namespace {

using ComponentTest = ComponentFixture;

// Flattens the pins to their numbers in index order, so that order and content are checked in one
// vector comparison. The texts are copied, so the result outlives later changes to the pins. Each
// pin needs a number, because a std::string cannot be built from a null pointer.
std::vector<std::string> PinNumbers(const Component& component)
{
    std::vector<std::string> numbers;
    for (int i = 0; i < component.GetPinCount(); ++i)
        numbers.emplace_back(component.GetPin(i)->GetPinNumber());
    return numbers;
}

TEST_F(ComponentTest, NewDefinitionDefaults)
{
    QenComponent component(4);
    EXPECT_EQ(component.kind, 9);
    EXPECT_EQ(component.id, 4);
    EXPECT_TRUE(component.IsHomogeneous());
    EXPECT_EQ(component.alphaPartNumbering, 1);
    EXPECT_EQ(component.GetPinCount(), 0);
    EXPECT_EQ(component.GetMapCount(), 0);
    EXPECT_EQ(component.GetPatternId(), -1);
    EXPECT_EQ(component.hostCount, 0);
    // Without a table there is no pad 0: the lookup answers -1 and the setter refuses.
    EXPECT_EQ(component.PinIndexForPad(0), -1);
    EXPECT_FALSE(component.SetPinForPad(0, 0));
    EXPECT_EQ(ComponentPin().kind, 28);
}

// The limit is 30 characters, tried from both sides with 31 and 30. The host name is kept beside
// the component's own name, and the last argument of GetName picks between them: 1 gives "RES", 0
// gives "RES_2". The returned length leaves out the terminator.
TEST_F(ComponentTest, NamesAreLimitedAndTheHostNameIsKept)
{
    QenComponent component(0);
    EXPECT_FALSE(component.SetName(std::string(31, 'C').c_str()));
    ASSERT_TRUE(component.SetName(std::string(30, 'C').c_str()));
    ASSERT_TRUE(component.SetName("RES_2"));
    component.SetHostName("RES");
    char name[260];
    EXPECT_EQ(component.GetName(name, sizeof name, 1), 3);
    EXPECT_STREQ(name, "RES");
    EXPECT_EQ(component.GetName(name, sizeof name, 0), 5);
    EXPECT_STREQ(name, "RES_2");

    PadPinMap table;
    EXPECT_FALSE(table.SetName(std::string(31, 'P').c_str()));
    EXPECT_TRUE(table.SetName(std::string(30, 'P').c_str()));
}

TEST_F(ComponentTest, TablesGetIdsFromOneCounter)
{
    PadPinMap first;
    PadPinMap second;
    // Only the step between the two ids is checked, since earlier tests in the same process may
    // have drawn from the counter. The cast makes the expected value wrap as a short does: after
    // 32767 comes -32768. Another table constructed between these two would break the expectation.
    EXPECT_EQ(second.id, static_cast<short>(first.id + 1));
}

TEST_F(ComponentTest, ASecondTableReplacesTheFirst)
{
    Component component(0);
    ASSERT_TRUE(component.AddPadPinMapNamed("DIP14", 14));
    EXPECT_EQ(component.GetCurrentPadCount(), 14);
    // A new table maps each pad to the pin of the same index, here 13 to 13, even though this
    // component has no pins yet.
    EXPECT_EQ(component.PinIndexForPad(13), 13);
    ASSERT_TRUE(component.AddPadPinMapNamed("SO8", 8));
    EXPECT_EQ(component.GetMapCount(), 1);
    EXPECT_EQ(component.GetCurrentPadCount(), 8);
    EXPECT_EQ(TableName(component), "SO8");
    // Eight pads have the indexes 0 to 7, so 8 is the first one outside the new table, although
    // the replaced one had it.
    EXPECT_EQ(component.PinIndexForPad(8), -1);
    // Handing back the table the component holds keeps it.
    ASSERT_TRUE(component.AddPadPinMap(component.GetCurrentMap(), 0));
    EXPECT_EQ(TableName(component), "SO8");

    // A failed add is not without effect: after the overlong name and the null table the component
    // holds no table at all, and its pad count falls back to 0.
    EXPECT_FALSE(component.AddPadPinMapNamed(std::string(31, 'X').c_str(), 4));
    EXPECT_ASSERTS(1, EXPECT_FALSE(component.AddPadPinMap(nullptr, 3)));
    EXPECT_EQ(component.GetMapCount(), 0);
    EXPECT_EQ(component.GetCurrentPadCount(), 0);
}

TEST_F(ComponentTest, TablesAreFoundAndTakenOutByNameIgnoringCase)
{
    Component component(0);
    ASSERT_TRUE(component.AddPadPinMapNamed("Dip14", 2));
    EXPECT_TRUE(component.SelectMapByName("DIP14"));
    EXPECT_FALSE(component.SelectMapByName("SO8"));
    // The clone belongs to the caller. It carries the id of its source instead of a new one from
    // the counter, so an id alone does not tell two table objects apart.
    std::unique_ptr<PadPinMap> copy(component.CloneCurrentMap());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->SameMapping(component.GetCurrentMap()));
    EXPECT_EQ(copy->id, component.GetCurrentMap()->id);
    // Removal hands the table over to the caller, who must free it; the component is left without
    // one.
    std::unique_ptr<PadPinMap> taken(component.RemoveMapByName("dip14"));
    ASSERT_TRUE(taken);
    EXPECT_EQ(component.GetMapCount(), 0);
    EXPECT_EQ(component.CloneCurrentMap(), nullptr);
}

// The pin index of a pad is checked against the pins the component has, not against
// the pad count: a table may map its pads to any of more pins than pads.
TEST_F(ComponentTest, PadsMapOnlyToPinsThatExist)
{
    struct Case {
        int pins;
        int pad;
        int pin;
        bool accepted;
    };
    // With 5 pins the highest index is 4, so pin 5 is refused; with 6 pins the same call is
    // accepted, although the table has only 4 pads. Pin -1 is a legal value that leaves the pad
    // unmapped, whereas -2 is refused. Pads must lie in 0 to 3.
    const Case kCases[] = {
        {5, 2, 5, false}, {6, 2, 5, true}, {6, 4, 0, false}, {6, -1, 0, false},
        {6, 1, -1, true}, {6, 1, -2, false}, {3, 3, 2, true}, {3, 0, 3, false},
    };
    for (const Case& c : kCases) {
        Component component(0);
        // Pin numbers and symbol pins count from 1 while indexes count from 0, so pin "6" is index
        // 5.
        for (int i = 0; i < c.pins; ++i)
            ASSERT_TRUE(component.AddPin(MakePin(std::to_string(i + 1).c_str(), 1, i + 1)));
        ASSERT_TRUE(component.AddPadPinMapNamed("P4", 4));
        EXPECT_ASSERTS(c.accepted ? 0 : 1, EXPECT_EQ(component.SetPinForPad(c.pad, c.pin), c.accepted));
        if (c.accepted) {
            EXPECT_EQ(component.PinIndexForPad(c.pad), c.pin);
            // An unmapped pad has no pin to look up in reverse. For the others the first matching
            // pad is returned: mapping pad 3 to pin 2 leaves pad 2 on pin 2 as well, so the answer
            // is min(3, 2) = 2. Mapping pad 2 to pin 5 gives min(2, 5) = 2.
            if (c.pin >= 0) {
                // Pads before it still map to pins of their own index.
                EXPECT_EQ(component.PadIndexForPin(c.pin), std::min(c.pad, c.pin)) << c.pins;
            }
        } else if (c.pad >= 0 && c.pad < 4) {
            EXPECT_EQ(component.PinIndexForPad(c.pad), c.pad) << "refused mapping changed the table";
        }
    }
}

TEST_F(ComponentTest, PadsMapByPinNumber)
{
    Component component(0);
    ASSERT_TRUE(component.AddPin(MakePin("A1", 1, 1)));
    ASSERT_TRUE(component.AddPin(MakePin("B7", 1, 2)));
    ASSERT_TRUE(component.AddPadPinMapNamed("BGA", 2));
    // The number is matched regardless of case. Pads 0 and 1 now both map to pin 1, and the
    // reverse lookup returns the lower pad.
    EXPECT_TRUE(component.SetPinForPadByNumber(0, "b7"));
    EXPECT_EQ(component.PinIndexForPad(0), 1);
    EXPECT_EQ(component.PadIndexForPin(1), 0);
    EXPECT_FALSE(component.SetPinForPadByNumber(1, "C3"));
    // Pad 0 was the only one mapped to pin 0, so that pin has no pad left. The refused "C3" did
    // not move pad 1 there either.
    EXPECT_EQ(component.PadIndexForPin(0), -1);
}

TEST_F(ComponentTest, PinsAreUniqueByNumberIgnoringCase)
{
    Component component(0);
    ASSERT_TRUE(component.AddPin(MakePin("A1", 1, 1)));
    // All three ways of adding must refuse the duplicate, whatever its symbol pin. A refused pin
    // stays with the caller, which is why it is held here; if one of the calls took it, the pin
    // would have two owners.
    std::unique_ptr<ComponentPin> twin(MakePin("a1", 1, 2));
    EXPECT_FALSE(component.AddPin(twin.get()));
    EXPECT_FALSE(component.AddPinSorted(twin.get()));
    EXPECT_FALSE(component.InsertPin(twin.get(), 0));
    // A pin without a number cannot be checked for uniqueness, and adding it raises an assertion.
    std::unique_ptr<ComponentPin> unnamed(new ComponentPin);
    EXPECT_ASSERTS(1, EXPECT_FALSE(component.AddPin(unnamed.get())));
    std::unique_ptr<ComponentPin> late(MakePin("B1", 1, 1));
    // The component holds one pin, so index 2 would leave a gap.
    EXPECT_ASSERTS(1, EXPECT_FALSE(component.InsertPin(late.get(), 2)));
    EXPECT_TRUE(component.HasPin("a1"));
    EXPECT_EQ(component.FindPinByNumber("a1"), component.GetPin(0));
    EXPECT_EQ(component.GetPin(-1), nullptr);
    EXPECT_EQ(component.GetPin(1), nullptr);
}

TEST_F(ComponentTest, SortedPinsFollowNaturalOrder)
{
    // Runs of digits compare by their value, so "2" comes before "10" and "A2" before "A10", which
    // a plain text sort would turn round.
    Component component(0);
    for (const char* number : {"10", "2", "A10", "1", "A2", "B1", "a3"})
        ASSERT_TRUE(component.AddPinSorted(MakePin(number, 1, 1))) << number;
    // Case-sensitive: upper-case letters come before lower-case ones.
    EXPECT_EQ(PinNumbers(component), (std::vector<std::string> {"1", "2", "10", "A2", "A10", "B1", "a3"}));

    // A pin that compares equal goes after the equal one.
    ASSERT_TRUE(component.AddPinSorted(MakePin("02", 1, 1)));
    // "02" equals "2" in the sort order but is a different text, so the uniqueness check lets it
    // in. "2" stays at index 1 and "02" lands at index 2.
    EXPECT_EQ(PinNumbers(component)[2], "02");
}

TEST_F(ComponentTest, PinsAreReplacedRemovedAndInserted)
{
    Component component(0);
    ASSERT_TRUE(component.AddPin(MakePin("1", 1, 1)));
    ASSERT_TRUE(component.AddPin(MakePin("3", 1, 3)));
    // Inserting at 1 moves "3" up to index 2 instead of overwriting it.
    ASSERT_TRUE(component.InsertPin(MakePin("2", 1, 2), 1));
    EXPECT_EQ(PinNumbers(component), (std::vector<std::string> {"1", "2", "3"}));
    ASSERT_TRUE(component.ReplacePinAt(MakePin("X", 2, 1), 1));
    // Replacing a pin with itself must leave it in place. Code that freed the old pin before
    // storing the new one would leave a dangling pointer in the slot.
    ASSERT_TRUE(component.ReplacePinAt(component.GetPin(1), 1));
    EXPECT_EQ(PinNumbers(component), (std::vector<std::string> {"1", "X", "3"}));
    std::unique_ptr<ComponentPin> removed(component.RemovePinAt(0));
    ASSERT_TRUE(removed);
    EXPECT_STREQ(removed->GetPinNumber(), "1");
    EXPECT_EQ(PinNumbers(component), (std::vector<std::string> {"X", "3"}));
}

TEST_F(ComponentTest, PowerPinsKeepTheirOwnValue)
{
    Component component(0);
    // The raw pointer stays usable after AddPin, because the component keeps this very object; it
    // is valid only as long as the component holds the pin.
    ComponentPin* power = MakePin("VCC", 0, 0, ComponentPin::kPowerType);
    ASSERT_TRUE(component.AddPin(power));
    EXPECT_TRUE(power->SetPowerPinValue(14));
    EXPECT_EQ(power->GetPowerPinValue(), 14);
    EXPECT_TRUE(component.HasPowerPinNamed("vcc"));
    ComponentPin* signal = MakePin("1", 1, 3);
    ASSERT_TRUE(component.AddPin(signal));
    // Only a pin of the power type has a power value. The signal pin refuses one and reads 0, not
    // its symbol pin 3.
    EXPECT_ASSERTS(1, EXPECT_FALSE(signal->SetPowerPinValue(2)));
    EXPECT_EQ(signal->GetPowerPinValue(), 0);
    EXPECT_FALSE(component.HasPowerPinNamed("1"));

    struct Case {
        int a;
        int b;
        bool compatible;
    };
    // Equal types match. Type 0 on the pin's side and type 1 on the argument's side also match a
    // different type, while 4 against 5 does not.
    for (const Case& c : {Case {0, 5, true}, Case {5, 1, true}, Case {4, 4, true}, Case {4, 5, false}}) {
        ComponentPin pin;
        pin.electricalType = c.a;
        EXPECT_EQ(pin.IsTypeCompatible(c.b), c.compatible) << c.a << " " << c.b;
    }
}

// The bounds are tried from both sides where it matters: a part number may go down to -1, the
// value SharedPinsTest gives its shared pins, a symbol pin may not be negative, and an electrical
// type ends at 10.
TEST_F(ComponentTest, PinSettersRefuseValuesOutOfRange)
{
    ComponentPin pin;
    EXPECT_ASSERTS(1, EXPECT_FALSE(pin.SetPartNumber(-2)));
    EXPECT_TRUE(pin.SetPartNumber(-1));
    EXPECT_ASSERTS(1, EXPECT_FALSE(pin.SetSymbolPinNumber(-1)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(pin.SetElectricalType(11)));
    EXPECT_TRUE(pin.SetElectricalType(10));
    EXPECT_FALSE(pin.SetName("X"));
    // A pin refuses a name through SetName. The buffer starts filled so that the test shows
    // GetName writing an empty string, not just returning 0.
    char name[8] = "junk";
    EXPECT_EQ(pin.GetName(name, sizeof name, 0), 0);
    EXPECT_STREQ(name, "");
}

TEST_F(ComponentTest, SymbolNamesOfAHomogeneousComponentAreThoseOfPartOne)
{
    Component component(0);
    ASSERT_TRUE(component.SetPartCountAndViews(4, true, false, false));
    ASSERT_TRUE(component.SetSymbolName("GATE", 1, 0));
    for (int part = 1; part <= 4; ++part)
        EXPECT_EQ(Symbol(component, part, 0), "GATE") << part;
    // A name set through part 3 is read back through part 1, because the parts share their names.
    // The table still holds an entry for each of the four parts.
    EXPECT_TRUE(component.SetSymbolName("OTHER", 3, 0));
    EXPECT_EQ(Symbol(component, 1, 0), "OTHER");
    EXPECT_EQ(component.GetSymbolTable().size(), 4u);
}

TEST_F(ComponentTest, ResizingThePartsKeepsTheNamesThatStillFit)
{
    Component component(0);
    // The flag has to be cleared first: in a homogeneous component the names of parts 1 and 2
    // would not stay apart.
    component.SetHomogeneous(false);
    ASSERT_TRUE(component.SetPartCountAndViews(2, true, true, false));
    ASSERT_TRUE(component.SetSymbolName("N1", 1, 0));
    ASSERT_TRUE(component.SetSymbolName("N2", 2, 0));
    ASSERT_TRUE(component.SetSymbolName("I1", 1, 1));
    ASSERT_TRUE(component.SetSymbolName("I2", 2, 1));
    // The table holds one entry for each part in each view that is on: 2 parts times 2 views is 4.
    // Below, 3 parts with one view give 3.
    EXPECT_EQ(component.GetSymbolTable().size(), 4u);

    ASSERT_TRUE(component.SetPartCountAndViews(3, true, false, false));
    EXPECT_EQ(component.altFlags, 1);
    EXPECT_EQ(component.GetPartCount(), 3);
    EXPECT_EQ(component.GetSymbolTable().size(), 3u);
    // Names follow their part and view when the table is rebuilt, not their position in it. The
    // added part 3 starts with an empty name.
    EXPECT_EQ(Symbol(component, 1, 0), "N1");
    EXPECT_EQ(Symbol(component, 2, 0), "N2");
    EXPECT_EQ(Symbol(component, 3, 0), "");
    EXPECT_EQ(Symbol(component, 1, 1), "");

    // The IEEE names are gone, not hidden.
    ASSERT_TRUE(component.SetPartCountAndViews(3, true, true, false));
    EXPECT_EQ(Symbol(component, 1, 1), "");
    EXPECT_EQ(Symbol(component, 2, 1), "");
    EXPECT_EQ(Symbol(component, 2, 0), "N2");

    // No parts and no views is a valid state that empties the table, while a negative count raises
    // an assertion.
    ASSERT_TRUE(component.SetPartCountAndViews(0, false, false, false));
    EXPECT_TRUE(component.GetSymbolTable().empty());
    EXPECT_ASSERTS(1, EXPECT_FALSE(component.SetPartCountAndViews(-1, true, false, false)));
}

TEST_F(ComponentTest, SymbolNamesOutsideTheViewsAreRefused)
{
    Component component(0);
    component.SetHomogeneous(false);
    ASSERT_TRUE(component.SetPartCountAndViews(2, true, true, false));
    ASSERT_TRUE(component.SetSymbolName("I2", 2, 1));
    // Dropping the IEEE bit by hand leaves the entry in the table but out of reach.
    component.altFlags = 1;
    EXPECT_EQ(Symbol(component, 2, 1), "");
    // The refused call still clears the stored entry. Once flag value 3, normal plus IEEE, makes
    // the view reachable again, it reads empty instead of "I2".
    EXPECT_FALSE(component.SetSymbolName("NEW", 2, 1));
    component.altFlags = 3;
    EXPECT_EQ(Symbol(component, 2, 1), "") << "a refused name must not leave the old one";
    // There are only two parts, and 3 is not a valid view, so both calls raise an assertion.
    EXPECT_ASSERTS(1, EXPECT_FALSE(component.SetSymbolName("X", 3, 0)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(component.SetSymbolName("X", 1, 3)));
}

TEST_F(ComponentTest, AltFlagsStartWithTheNormalView)
{
    Component component(0);
    EXPECT_EQ(component.altFlags, 0);
    // The three variables start with the opposite of the expected results, so a flag that is not
    // written shows up.
    bool normal = false;
    bool ieee = true;
    bool deMorgan = true;
    // This getter changes the component: if no view is set, it turns on the normal one and stores
    // 1 in altFlags.
    component.GetAltFlags(&normal, &ieee, &deMorgan);
    EXPECT_EQ(component.altFlags, 1);
    EXPECT_TRUE(normal);
    EXPECT_FALSE(ieee);
    EXPECT_FALSE(deMorgan);
    // 6 is IEEE (2) plus De Morgan (4). Once a view is set, the normal one is no longer added.
    component.altFlags = 6;
    component.GetAltFlags(&normal, &ieee, &deMorgan);
    EXPECT_EQ(component.altFlags, 6);
    EXPECT_FALSE(normal);
    EXPECT_TRUE(ieee && deMorgan);
}

TEST_F(ComponentTest, PrefixAndLibraryAreLimited)
{
    Component component(0);
    ASSERT_TRUE(component.SetRefDesPrefix("U"));
    // Five characters are the limit. The refused prefix leaves the old one in place, as the next
    // read shows.
    EXPECT_ASSERTS(1, EXPECT_FALSE(component.SetRefDesPrefix("ABCDEF")));
    char prefix[6];
    EXPECT_EQ(component.GetRefDesPrefix(prefix, sizeof prefix), 1);
    EXPECT_STREQ(prefix, "U");
    EXPECT_TRUE(component.SetRefDesPrefix("ABCDE"));
    // Five letters and the terminator need six bytes, so a buffer of five raises an assertion.
    char shortBuffer[5];
    EXPECT_ASSERTS(1, component.GetRefDesPrefix(shortBuffer, sizeof shortBuffer));

    EXPECT_TRUE(component.SetSourceLibrary(std::string(257, 'L').c_str()));
    EXPECT_FALSE(component.SetSourceLibrary(std::string(258, 'M').c_str()));
    char library[300];
    EXPECT_EQ(component.GetSourceLibrary(library, sizeof library), 257);
    // The refused text of 258 characters did not replace the accepted one of 257.
    EXPECT_EQ(library[0], 'L');
}

// Parts 1 and 2 are equivalent (gate equivalence 1), part 3 stands alone (2); one
// shared pin belongs to the equivalent parts, one to every part.
class SharedPinsTest : public ComponentFixture {
protected:
    void SetUp() override
    {
        ComponentFixture::SetUp();
        // The count is set directly, without building a symbol table; the cases of this class look
        // only at pins.
        component.partCount = 3;
        component.AddPin(MakePin("1", 1, 1, 0, nullptr, 0, 1));
        component.AddPin(MakePin("2", 2, 1, 0, nullptr, 0, 1));
        component.AddPin(MakePin("3", 3, 1, 0, nullptr, 0, 2));
        // Part number -1 marks a shared pin, and the last argument is the gate equivalence that
        // decides who shares it: 1 restricts pin "4" to that group, 0 opens pin "5" to every part.
        component.AddPin(MakePin("4", -1, 2, 0, nullptr, 0, 1));
        component.AddPin(MakePin("5", -1, 3, 0, nullptr, 0, 0));
        // Part 6000 lies far outside the part count of 3 but belongs to group 1 through this pin.
        component.AddPin(MakePin("6", 6000, 1, 0, nullptr, 0, 1));
    }

    // Turns a missing pin into "-", so that a miss can be compared as text without touching a null
    // pointer.
    std::string Found(int part, int symbolPin, bool shared) const
    {
        const ComponentPin* pin = component.FindPin(part, symbolPin, shared);
        return pin ? pin->GetPinNumber() : "-";
    }

    Component component {0};
};

TEST_F(SharedPinsTest, SharedPinsBelongToThePartsOfTheirEquivalence)
{
    struct Case {
        int part;
        int symbolPin;
        bool shared;
        const char* pin;
    };
    // Symbol pin 0 accepts any pin of the part, so part 2 finds "2", whose symbol pin is 1. Shared
    // pins are found only on request. Part 3 is in group 2 and misses pin "4" of group 1. Parts 9
    // and 7000 have no pins and thus no group, so they reach only pin "5".
    const Case kCases[] = {
        {1, 1, false, "1"}, {2, 0, false, "2"}, {1, 2, false, "-"}, {1, 2, true, "4"}, {2, 2, true, "4"},
        {3, 2, true, "-"}, {3, 3, true, "5"}, {9, 3, true, "5"}, {6000, 2, true, "4"}, {7000, 2, true, "-"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Found(c.part, c.symbolPin, c.shared), c.pin) << c.part << "/" << c.symbolPin;

    VaskoArray pins;
    // Part 3 sees only pin "5", part 2 sees "4" and "5". The array is reused, yet the second
    // result is 2, not 3: each call returns its own count.
    EXPECT_EQ(component.CollectSharedPins(3, &pins), 1);
    EXPECT_EQ(component.CollectSharedPins(2, &pins), 2);
    EXPECT_EQ(component.CountPartlessPins(), 2);

    VaskoArray ofPart;
    ASSERT_TRUE(component.CollectPinsOfPart(2, &ofPart));
    // The part's own pin comes first, then the shared ones.
    ASSERT_EQ(ofPart.GetCount(), 3);
    EXPECT_STREQ(ofPart.ItemAt<ComponentPin>(0)->GetPinNumber(), "2");
    EXPECT_STREQ(ofPart.ItemAt<ComponentPin>(1)->GetPinNumber(), "4");
    EXPECT_STREQ(ofPart.ItemAt<ComponentPin>(2)->GetPinNumber(), "5");
    // The target array must be empty. It still holds the three pins of part 2, so the call is
    // refused although part 1 exists.
    EXPECT_ASSERTS(1, EXPECT_FALSE(component.CollectPinsOfPart(1, &ofPart)));
}

TEST_F(SharedPinsTest, GateEquivalence)
{
    EXPECT_EQ(component.GateEquivalenceOfPart(2), 1);
    // A part without pins has no gate equivalence, which reads as 0.
    EXPECT_EQ(component.GateEquivalenceOfPart(4), 0);
    EXPECT_EQ(component.LowestEquivalentPart(2), 1);
    EXPECT_EQ(component.LowestEquivalentPart(3), 3);
    EXPECT_EQ(component.LowestEquivalentPart(6000), 1);

    std::vector<int> parts;
    ASSERT_TRUE(component.EquivalentParts(2, &parts));
    // The part asked for comes first, then the others of its group, here 1 and 6000.
    EXPECT_EQ(parts, (std::vector<int> {2, 1, 6000}));
    parts.clear();
    ASSERT_TRUE(component.EquivalentParts(3, &parts));
    EXPECT_EQ(parts, std::vector<int> {3});
    parts.clear();
    EXPECT_ASSERTS(1, EXPECT_FALSE(component.EquivalentParts(4, &parts)));

    // The change moves part 3 from its own group into group 1, so its lowest equivalent part drops
    // from 3 to 1. Part 5 has no pin that could carry the value, so it is refused.
    EXPECT_TRUE(component.SetGateEquivalence(3, 1));
    EXPECT_EQ(component.LowestEquivalentPart(3), 1);
    EXPECT_ASSERTS(1, EXPECT_FALSE(component.SetGateEquivalence(5, 1)));
}

TEST_F(ComponentTest, SinglePartPinsBecomePinsOfNoPart)
{
    Component component(0);
    component.AddPin(MakePin("1", 1, 1));
    component.NormalizeSinglePartPins();
    EXPECT_EQ(component.GetPin(0)->partNumber, 1) << "a single pin stays";
    component.AddPin(MakePin("2", 1, 1));
    // Now two pins share symbol pin 1 of part 1, and part and symbol pin are reset to 0. In the
    // second component the symbol pins are 1 and 2, so its pins keep their part.
    component.NormalizeSinglePartPins();
    EXPECT_EQ(component.GetPin(0)->partNumber, 0);
    EXPECT_EQ(component.GetPin(1)->symbolPinNumber, 0);

    Component mixed(0);
    mixed.AddPin(MakePin("1", 1, 1));
    mixed.AddPin(MakePin("2", 1, 2));
    mixed.NormalizeSinglePartPins();
    EXPECT_EQ(mixed.GetPin(0)->partNumber, 1);
}

// Two pins, one table, a prefix: the base of the comparison cases.
std::unique_ptr<Component> MakeGate()
{
    // The order matters: the component must stop being homogeneous and have its parts and views
    // before a symbol name can go to part 1 alone. Part 2 stays unnamed. The results of the
    // setters are not checked here, because ASSERT_TRUE cannot be used in a function that returns
    // a value.
    auto component = std::make_unique<Component>(2);
    component->SetName("NAND");
    component->SetHomogeneous(false);
    component->SetPartCountAndViews(2, true, false, false);
    component->SetSymbolName("NAND_A", 1, 0);
    component->SetRefDesPrefix("U");
    component->SetSourceLibrary("LOGIC");
    component->AddPin(ComponentFixture::MakePin("1", 1, 1, 2, "A", 1, 1));
    component->AddPin(ComponentFixture::MakePin("VCC", 0, 14, ComponentPin::kPowerType, "VCC"));
    component->AddPadPinMapNamed("DIP14", 2);
    return component;
}

TEST_F(ComponentTest, HeaderComparisonNamesTheFirstDifference)
{
    struct Case {
        const char* what;
        std::function<void(Component&)> change;
        bool same;
        int code;
    };
    // Each row changes one thing on one side, so the code points to exactly that. Flags of 0 count
    // as the normal view and equal the gate's 1, while 1 | 2 = 3 differs. The value of a power
    // pin, 14 against 7, is ignored, as is the case of pin numbers and names.
    const Case kCases[] = {
        {"nothing", [](Component&) {}, true, 0},
        {"homogeneous", [](Component& c) { c.homogeneous = 1; }, false, 5802},
        {"part count", [](Component& c) { c.partCount = 3; }, false, 5803},
        {"type", [](Component& c) { c.componentType = 1; }, false, 5804},
        {"IEEE view", [](Component& c) { c.altFlags |= 2; }, false, 5805},
        {"normal view only", [](Component& c) { c.altFlags = 0; }, true, 0},
        {"pin count", [](Component& c) { delete c.RemovePinAt(1); }, false, 5806},
        {"part", [](Component& c) { c.GetPin(0)->partNumber = 2; }, false, 5808},
        {"symbol pin", [](Component& c) { c.GetPin(0)->symbolPinNumber = 2; }, false, 5809},
        {"power pin's value", [](Component& c) { c.GetPin(1)->SetPowerPinValue(7); }, true, 0},
        {"pin equivalence", [](Component& c) { c.GetPin(0)->pinEquivalence = 2; }, false, 5810},
        {"gate equivalence", [](Component& c) { c.GetPin(0)->gateEquivalence = 2; }, false, 5811},
        {"electrical type", [](Component& c) { c.GetPin(0)->electricalType = 3; }, false, 5812},
        {"pin number", [](Component& c) { c.GetPin(0)->SetPinNumber("2"); }, false, 5813},
        {"pin number's case", [](Component& c) { c.GetPin(1)->SetPinNumber("vcc"); }, true, 0},
        {"pin name", [](Component& c) { c.GetPin(0)->SetPinName("B"); }, false, 5814},
        {"pin name's case", [](Component& c) { c.GetPin(0)->SetPinName("a"); }, true, 0},
    };
    for (const Case& c : kCases) {
        std::unique_ptr<Component> mine = MakeGate();
        std::unique_ptr<Component> theirs = MakeGate();
        c.change(*theirs);
        EXPECT_EQ(mine->CompareHeader(theirs.get()), c.same) << c.what;
        // The code is left on the component whose method was called, and differences found inside
        // a pin are reported there too. Equal components give 0.
        EXPECT_EQ(mine->lastCompareCode, c.code) << c.what;
    }

    Component bare(0);
    Component other(1);
    // The ids 0 and 1 differ, so equality here also shows that the id is not compared.
    EXPECT_TRUE(bare.CompareHeader(&other)) << "no pin lists on either side";
    other.AddPin(MakePin("1", 1, 1));
    EXPECT_FALSE(bare.CompareHeader(&other));
    EXPECT_EQ(bare.lastCompareCode, 5806);
    EXPECT_FALSE(bare.CompareHeader(nullptr));

    ComponentPin pin;
    EXPECT_FALSE(pin.Compare(nullptr));
    // A missing pin has a code of its own, just below those for the fields of a pin.
    EXPECT_EQ(pin.lastCompareCode, 5807);
}

TEST_F(ComponentTest, FullComparisonLooksAtTextsAndSymbols)
{
    struct Case {
        const char* what;
        std::function<void(Component&)> change;
        bool same;
    };
    // Beyond the header this comparison covers library, prefix, table name, part numbering and
    // symbol names, with case ignored for library, table and symbols. Adding a table replaces the
    // gate's own, so the table rows compare one table with one table. The last row shows that a
    // header difference still counts.
    const Case kCases[] = {
        {"library case", [](Component& c) { c.SetSourceLibrary("logic"); }, true},
        {"library", [](Component& c) { c.SetSourceLibrary("LOGIC2"); }, false},
        {"prefix", [](Component& c) { c.SetRefDesPrefix("IC"); }, false},
        {"table name case", [](Component& c) { c.AddPadPinMapNamed("dip14", 2); }, true},
        {"table name", [](Component& c) { c.AddPadPinMapNamed("SO14", 2); }, false},
        {"no table", [](Component& c) { delete c.RemoveMapByName("DIP14"); }, false},
        {"part numbering", [](Component& c) { c.alphaPartNumbering = 0; }, false},
        {"symbol case", [](Component& c) { c.SetSymbolName("nand_a", 1, 0); }, true},
        {"symbol", [](Component& c) { c.SetSymbolName("NAND_B", 2, 0); }, false},
        {"header", [](Component& c) { c.componentType = 2; }, false},
    };
    for (const Case& c : kCases) {
        std::unique_ptr<Component> mine = MakeGate();
        std::unique_ptr<Component> theirs = MakeGate();
        c.change(*theirs);
        EXPECT_EQ(mine->IsSameAs(theirs.get()), c.same) << c.what;
    }
}

TEST_F(ComponentTest, StructureComparesFlagsTablesAndPins)
{
    std::unique_ptr<Component> mine = MakeGate();
    std::unique_ptr<Component> theirs = MakeGate();
    EXPECT_TRUE(mine->SameStructure(theirs.get()));
    // CompareHeader treats flags 0 and 1 as equal; this comparison does not. Each later step
    // starts from a fresh gate, so that a difference comes from its own change alone.
    theirs->altFlags = 0;
    EXPECT_FALSE(mine->SameStructure(theirs.get())) << "the whole flags byte counts";
    theirs = MakeGate();
    theirs->AddPadPinMapNamed("SO14", 2);
    EXPECT_FALSE(mine->SameStructure(theirs.get()));
    theirs = MakeGate();
    theirs->GetPin(0)->SetPinName("Q");
    EXPECT_FALSE(mine->SameStructure(theirs.get()));
    theirs = MakeGate();
    theirs->SetRefDesPrefix("IC");
    // The prefix is not part of the structure, although IsSameAs does look at it.
    EXPECT_TRUE(mine->SameStructure(theirs.get()));
}

TEST_F(ComponentTest, AttributesAreUniqueByNameAndCompareByValue)
{
    std::unique_ptr<Component> mine = MakeGate();
    std::unique_ptr<Component> theirs = MakeGate();
    EXPECT_TRUE(mine->SameAttributes(theirs.get()));
    ASSERT_TRUE(mine->AddAttribute(MakeAttr("Speed", "10")));
    // The name is taken regardless of case, whatever the value, so the twin is refused and stays
    // with the test.
    std::unique_ptr<Attr> twin(MakeAttr("SPEED", "20"));
    EXPECT_FALSE(mine->AddAttribute(twin.get()));
    EXPECT_FALSE(mine->SameAttributes(theirs.get()));
    ASSERT_TRUE(theirs->AddAttribute(MakeAttr("speed", "10")));
    EXPECT_TRUE(mine->SameAttributes(theirs.get()));

    // The reference designator does not count, as long as the counts agree.
    ASSERT_TRUE(mine->AddAttribute(MakeAttr("RefDes", "U1")));
    ASSERT_TRUE(theirs->AddAttribute(MakeAttr("RefDes", "U2")));
    EXPECT_TRUE(mine->SameAttributes(theirs.get()));
    ASSERT_TRUE(theirs->FindAttributeByName("speed")->SetValue("11"));
    EXPECT_FALSE(mine->SameAttributes(theirs.get()));

    Attr* speed = mine->FindAttributeByName("SPEED");
    // Removal only detaches the attribute, so the caller deletes it. ASSERT_TRUE ends the test if
    // it fails; otherwise the delete would free an attribute the component still holds.
    ASSERT_TRUE(mine->RemoveAttribute(speed));
    delete speed;
    EXPECT_EQ(mine->GetAttributes()->GetCount(), 1);
}

TEST_F(ComponentTest, TheValueAttribute)
{
    Component component(0);
    EXPECT_EQ(component.GetValueAttribute(), nullptr);
    ASSERT_TRUE(component.SetValueAttribute("10k"));
    // The text comes back as an array the caller must free with delete[], hence the unique_ptr to
    // char[].
    std::unique_ptr<char[]> value(component.GetValueAttribute());
    ASSERT_TRUE(value);
    EXPECT_STREQ(value.get(), "10k");
    ASSERT_TRUE(component.SetValueAttribute("22k"));
    // Setting the value again changes the existing attribute instead of adding a second one.
    EXPECT_EQ(component.GetAttributes()->GetCount(), 1);
    EXPECT_TRUE(component.FindAttributeById(Component::kValueNameId)->HasNameId(Component::kValueNameId));
    EXPECT_EQ(component.FindAttributeById(Component::kRefDesNameId), nullptr);

    std::unique_ptr<AttrMgr> copy(component.CloneAttributes());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetCount(), 1);
    Attr* first = nullptr;
    EXPECT_TRUE(component.FirstAttribute(&first));
    // With one attribute the walk ends right after the first.
    EXPECT_FALSE(component.NextAttribute(&first));
    component.SetAttributes(nullptr);
    EXPECT_EQ(component.GetValueAttribute(), nullptr);
}

TEST_F(ComponentTest, ACopyIsTheSameDefinition)
{
    std::unique_ptr<Component> source = MakeGate();
    ASSERT_TRUE(source->AddAttribute(MakeAttr("Speed", "10")));
    // Source fields are moved away from their defaults, so a copy that skipped them would be
    // noticed: a new table maps pad 1 to pin 1, here it is pin 0, and part numbering starts at 1,
    // here it is 0.
    ASSERT_TRUE(source->SetPinForPad(1, 0));
    source->alphaPartNumbering = 0;
    source->componentType = 3;
    QenComponent target(0);
    ASSERT_TRUE(source->CopyTo(&target));
    EXPECT_EQ(target.id, 2);
    EXPECT_TRUE(source->IsSameAs(&target));
    EXPECT_TRUE(source->SameStructure(&target));
    EXPECT_TRUE(source->SameAttributes(&target));
    EXPECT_EQ(target.PinIndexForPad(1), 0);
    // The copy has its own pins and symbol entries. Shared ones would be freed twice when both
    // components go out of scope.
    EXPECT_NE(target.GetPin(0), source->GetPin(0));
    EXPECT_NE(target.GetSymbolTable()[0].get(), source->GetSymbolTable()[0].get());

    Component named(0);
    named.SetName("TAKEN");
    // The target must not have a name yet; a named one is refused with an assertion.
    EXPECT_ASSERTS(1, EXPECT_FALSE(source->CopyTo(&named)));
}

TEST_F(ComponentTest, ClearKeepsAttributesCountsAndLibrary)
{
    std::unique_ptr<Component> component = MakeGate();
    ASSERT_TRUE(component->AddAttribute(MakeAttr("Speed", "10")));
    component->Clear();
    EXPECT_EQ(component->GetPinCount(), 0);
    EXPECT_EQ(component->GetMapCount(), 0);
    // The symbol table is emptied while the part count stays at 2, so after Clear there is no
    // longer an entry for each part.
    EXPECT_TRUE(component->GetSymbolTable().empty());
    EXPECT_EQ(component->refDesPrefix, nullptr);
    EXPECT_EQ(component->GetPartCount(), 2);
    EXPECT_STREQ(component->sourceLibrary.GetString(), "LOGIC");
    EXPECT_EQ(component->GetAttributes()->GetCount(), 1);
}

}  // namespace
}  // namespace componenttest
