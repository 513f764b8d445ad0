/*
 * Checks how a component is stored as a group of records and read back, byte by byte. Written
 * collects what Component::Write puts into a store in memory, and ReadFrom puts given bytes into
 * such a store, loads the header record and lets Component::Read take the rest. A group runs in a
 * fixed order: header, symbol names, set record, pins, an empty record, pad tables, and another
 * empty record. Older layouts, shortened records, texts that are too long and broken groups are
 * built by hand from the same pieces.
 */
#include "QEN/hostlink/Component.h"

#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/PadPinMap.h"
#include "QEN/hostlink/QenComponent.h"
#include "QEN/hostlink/tests/ComponentFixture.h"
#include "cmn/model/objects/AttrMgr.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"
#include "testsupport/RecordBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace componenttest {
namespace {

using testsupport::MemoryStore;
using namespace testsupport::records;

// Large enough for every group written here to fit into one block, which Written relies on.
constexpr int kBlockSize = 4096;
// In the header this text stands where the older layout has the name of its pattern. It must be
// defined before the record constants below, which copy it when they are initialised.
const Bytes kMarker = Str("zentrimoplaquvex");

class ComponentRecordTest : public ComponentFixture {
protected:
    // The bytes written into the store's one block, up to (not including) its end byte.
    Bytes Written(Component& component)
    {
        // This store is local and hides the fixture's member, so writing does not disturb what a
        // test has read.
        MemoryStore store(kBlockSize, kBlockSize);
        store.Open("", FileObj::kWrite);
        EXPECT_TRUE(component.Write(&store));
        store.Close();
        // An empty result makes the comparison in the test fail instead of reading a block that is
        // not there.
        if (store.blocks.size() != 1)
            return {};
        const MemoryStore::Block& block = store.blocks[0];
        return Bytes(block.begin(), block.begin() + writtenLength(block));
    }

    // Reads the group from the bytes into component, as the design file's reader does:
    // the header record is loaded first.
    bool ReadFrom(const Bytes& bytes, Component& component)
    {
        store.blocks = {bytes};
        store.blocks[0].push_back(FileObj::kEndOfBlock);
        store.Open("", FileObj::kRead);
        // Any record type is let through here, so that a header of the wrong type gets as far as
        // Component::Read and is refused there.
        if (!store.ReadRecord(FileObj::kAnyRecord))
            return false;
        return component.Read(&store);
    }

    // The written length: the block is zero-filled after the end byte, so the last
    // 0xFF before the zeros is the end byte.
    static long writtenLength(const MemoryStore::Block& block)
    {
        // Scanning from the back keeps zeros that belong to a record, since the end byte lies
        // behind them. Its index equals the number of bytes before it: with five bytes written,
        // the end byte is at index 5.
        long end = static_cast<long>(block.size()) - 1;
        while (end > 0 && block[static_cast<std::size_t>(end)] == 0)
            --end;
        return end;
    }

    MemoryStore store {kBlockSize, kBlockSize};
};

// Two heterogeneous parts with normal and IEEE symbols, two pins (one shared by the
// parts, a power pin), a prefix, a library and a table of three pads.
std::unique_ptr<Component> MakeNand()
{
    auto component = std::make_unique<Component>(3);
    component->SetName("NAND2");
    component->SetHomogeneous(false);
    component->SetPartCountAndViews(2, true, true, false);
    component->SetSymbolName("NAND_A", 1, 0);
    component->SetSymbolName("NAND_B", 2, 0);
    component->SetSymbolName("IEEE_B", 2, 1);
    component->SetRefDesPrefix("U");
    component->SetSourceLibrary("LOGIC");
    component->AddPin(ComponentFixture::MakePin("1", 1, 1, 2, "A", 1, 1));
    component->AddPin(ComponentFixture::MakePin("2", -1, 2, ComponentPin::kPowerType, nullptr, 0, 0));
    // The table is allocated here and left to the component, which is why nothing in this function
    // deletes it. It is built by hand because the test needs an id of its own, 7.
    auto* table = new PadPinMap;
    table->SetName("DIP3");
    table->id = 7;
    component->AddPadPinMap(table, 3);
    // The first pad is not set and keeps the new table's entry, pin 0. The three pads therefore
    // give 0, -1 and 1, as the records of type 128 show.
    component->SetPinForPad(1, -1);
    component->SetPinForPad(2, 1);
    return component;
}

// The four symbol names are two parts times two views, with all parts of one view before the next:
// part 2 in view 1 is at index 1 * 2 + 1 = 3. A pin has its part and equivalences as single bytes
// and, after the type, again as 16-bit numbers; the shared part -1 is 0xFF first and -1 later. The
// first empty record ends the pins and the last one ends the tables.
const Bytes kNandRecords = Cat({
    Record(12, Cat({{0, 65, 3}, kMarker, Short(0), Short(2), Str("U"), {1}, Short(0), Str("LOGIC"), Long(2)})),
    Record(129, Short(4)),
    Record(130, Str("NAND_A")),
    Record(130, Str("NAND_B")),
    Record(130, Str("")),
    Record(130, Str("IEEE_B")),
    Record(29, Cat({Short(3), Str("NAND2")})),
    Record(23, Cat({Str("1"), Str("A"), {1}, Short(1), {1}, {1}, Short(2), Short(1), Short(1), Short(1)})),
    Record(23, Cat({Str("2"), Str(""), {0xFF}, Short(2), {0}, {0}, Short(10), Short(-1), Short(0), Short(0)})),
    Empty(),
    Record(127, Short(3)),
    Record(128, Short(0)),
    Record(128, Short(-1)),
    Record(128, Short(1)),
    Record(29, Cat({Short(7), Str("DIP3")})),
    Empty(),
});

TEST_F(ComponentRecordTest, WritesTheGroupOfRecords)
{
    std::unique_ptr<Component> nand = MakeNand();
    EXPECT_EQ(Written(*nand), kNandRecords);
}

TEST_F(ComponentRecordTest, ReadsTheGroupBack)
{
    QenComponent read(0);
    ASSERT_TRUE(ReadFrom(kNandRecords, read));
    // The reader must stop on the end record and not go past it, or whatever follows the group in
    // a file would be lost.
    EXPECT_EQ(store.recordType, 0) << "the group's end record is current";
    std::unique_ptr<Component> nand = MakeNand();
    EXPECT_TRUE(nand->IsSameAs(&read));
    EXPECT_TRUE(nand->SameStructure(&read));
    EXPECT_EQ(read.id, 3);
    EXPECT_EQ(read.GetPin(1)->partNumber, -1);
    EXPECT_EQ(read.PinIndexForPad(1), -1);
    EXPECT_EQ(read.PinIndexForPad(2), 1);
    EXPECT_EQ(read.GetCurrentMap()->id, 7);
    EXPECT_EQ(Symbol(read, 2, 1), "IEEE_B");
    // A group without attributes leaves the pointer null; no empty list is made for it.
    EXPECT_EQ(read.GetAttributes(), nullptr);
}

TEST_F(ComponentRecordTest, WrittenAndReadBackIsTheSame)
{
    std::unique_ptr<Component> nand = MakeNand();
    nand->componentType = 4;
    nand->alphaPartNumbering = 0;
    // The views are widened to three while the part count stays 2, which makes room for the name
    // of part 1 in view 2.
    nand->SetPartCountAndViews(2, true, true, true);
    nand->SetSymbolName("DM_A", 1, 2);
    ASSERT_TRUE(nand->AddAttribute(MakeAttr("Speed", "10", 1)));
    ASSERT_TRUE(nand->AddAttribute(MakeAttr("RefDes", "U7", 1)));
    const Bytes bytes = Written(*nand);
    // Written returns nothing if the component did not end up in exactly one block, and there
    // would be no header to read.
    ASSERT_FALSE(bytes.empty());

    Component read(0);
    ASSERT_TRUE(ReadFrom(bytes, read));
    EXPECT_TRUE(nand->IsSameAs(&read));
    EXPECT_TRUE(nand->SameAttributes(&read));
    ASSERT_NE(read.GetAttributes(), nullptr);
    ASSERT_EQ(read.GetAttributes()->GetCount(), 2);
    for (const Attr* attr : read.GetAttributes()->Items())
        EXPECT_EQ(attr->styleId, 0) << "attributes come back in the first style";
    EXPECT_EQ(Symbol(read, 1, 2), "DM_A");
}

TEST_F(ComponentRecordTest, AComponentWithoutPinsHasNoPinList)
{
    Component bare(1);
    bare.SetName("MOUNT");
    // Even with nothing to list, the count record 129 and both end records are written. The first
    // empty record closes the pins, the second the tables.
    const Bytes expected = Cat({
        Record(12, Cat({{1, 65, 0}, kMarker, Short(0), Short(0), Str(""), {1}, Short(0), Str(""), Long(0)})),
        Record(129, Short(0)),
        Record(29, Cat({Short(1), Str("MOUNT")})),
        Empty(),
        Empty(),
    });
    EXPECT_EQ(Written(bare), expected);
    Component read(0);
    ASSERT_TRUE(ReadFrom(expected, read));
    // With a pin count of 0 no list is created, so code that uses pins directly has to expect
    // null.
    EXPECT_EQ(read.pins, nullptr);
    EXPECT_EQ(read.GetMapCount(), 0);
    EXPECT_TRUE(bare.IsSameAs(&read));
}

// A part count and views that call for names, without a table: the names are written
// empty, so that the reader finds as many as the count says.
TEST_F(ComponentRecordTest, ASymbolCountWithoutATableIsWrittenReadable)
{
    Component component(1);
    component.SetName("R");
    // Both fields are set directly, past SetPartCountAndViews, so that the count asks for 2 * 1
    // names while no table has been made.
    component.partCount = 2;
    component.altFlags = 1;
    const Bytes expected = Cat({
        Record(12, Cat({{1, 65, 1}, kMarker, Short(0), Short(0), Str(""), {1}, Short(0), Str(""), Long(2)})),
        Record(129, Short(2)),
        Record(130, Str("")),
        Record(130, Str("")),
        Record(29, Cat({Short(1), Str("R")})),
        Empty(),
        Empty(),
    });
    EXPECT_EQ(Written(component), expected);
    Component read(0);
    ASSERT_TRUE(ReadFrom(expected, read));
    // The component that was read has two empty names where the original has no table, and the
    // comparison treats the two as the same.
    EXPECT_TRUE(component.IsSameAs(&read));
    EXPECT_EQ(Symbol(read, 2, 0), "");
}

// The symbol table is stored with an int16 count: a part count whose table could not be
// stored again is damage, refused on reading with no failed check.
TEST_F(ComponentRecordTest, APartCountBeyondWhatTheSymbolTableCanNameIsRefused)
{
    // The group has no record 129: the reader accepts a header followed directly by the set
    // record, so the part count alone decides the size of the symbol table.
    const auto group = [](std::int32_t parts) {
        return Cat({
            Record(12, Cat({{1, 65, 3}, kMarker, Short(0), Short(0), Str(""), {1}, Short(0), Str(""), Long(parts)})),
            Record(29, Cat({Short(1), Str("R")})),
            Empty(),
            Empty(),
        });
    };
    Component read(0);
    EXPECT_FALSE(ReadFrom(group(16384), read));  // two views: 32768 names
    Component fits(0);
    // The largest count that passes with two views: 2 * 16383 = 32766 names, and an int16 goes up
    // to 32767.
    ASSERT_TRUE(ReadFrom(group(16383), fits));
    EXPECT_EQ(fits.GetSymbolEntryCount(), 32766);
}

// A pin record in its short form, which ends after the electrical type and has no 16-bit copies.
// The index counts from 0, the pin number and the symbol pin number from 1.
Bytes OldPin(int i)
{
    const std::string number = std::to_string(i + 1);
    return Record(23, Cat({Str(number.c_str()), Str(""), {1}, Short(static_cast<std::int16_t>(i + 1)), {0}, {0}, Short(4)}));
}

TEST_F(ComponentRecordTest, TheOlderHeaderNamesItsPatternAndGetsAnIdentityTable)
{
    // The header brings the pattern name "DIP14" and a pin count of 14 but no pad table. There is
    // a single empty record at the end, because this layout has no section for tables.
    Bytes bytes = Record(12, Cat({{1, 1, 1}, Str("DIP14"), Short(0), Short(14), Str("U")}));
    bytes = Cat({bytes, Record(29, Cat({Short(5), Str("7400")}))});
    for (int i = 0; i < 14; ++i)
        bytes = Cat({bytes, OldPin(i)});
    bytes = Cat({bytes, Empty()});

    Component read(0);
    ASSERT_TRUE(ReadFrom(bytes, read));
    ASSERT_EQ(read.GetMapCount(), 1);
    EXPECT_EQ(TableName(read), "DIP14");
    EXPECT_EQ(read.GetCurrentPadCount(), 14);
    // The table is made up by the reader: as many pads as pins, each pad leading to the pin with
    // the same index.
    for (int pad = 0; pad < 14; ++pad)
        EXPECT_EQ(read.PinIndexForPad(pad), pad);
    EXPECT_EQ(read.GetPinCount(), 14);
    EXPECT_EQ(read.GetPin(13)->symbolPinNumber, 14);
}

TEST_F(ComponentRecordTest, AHeaderEndingAfterThePrefixKeepsDefaults)
{
    // The older layout with an empty pattern name and two symbol names in the header.
    const Bytes bytes = Cat({
        Record(12, Cat({{0, 3, 1}, Str(""), Short(2), Str("SYM_A"), Str(""), Short(0), Str("R")})),
        Record(29, Cat({Short(5), Str("RES")})),
        Empty(),
    });
    Component read(0);
    // The fields are given values beforehand to tell apart what a short header resets and what it
    // leaves alone. Numbering and type return to 1 and 0, while the library keeps its text.
    read.SetSourceLibrary("KEEP");
    read.componentType = 2;
    read.alphaPartNumbering = 0;
    // Only the lowest byte of the part count comes from the layout byte.
    read.partCount = 0x300;
    ASSERT_TRUE(ReadFrom(bytes, read));
    EXPECT_EQ(read.alphaPartNumbering, 1);
    EXPECT_EQ(read.componentType, 0);
    EXPECT_STREQ(read.sourceLibrary.GetString(), "KEEP");
    // The second header byte is 3, and it replaces the low byte of 0x300, which gives 0x303.
    EXPECT_EQ(read.partCount, 0x303);
    EXPECT_EQ(read.GetMapCount(), 0);
    ASSERT_EQ(read.GetSymbolTable().size(), 2u);
    EXPECT_STREQ(read.GetSymbolTable()[0].get(), "SYM_A");
    // An empty name in the header becomes a null entry and not an empty text, so the entry has to
    // be checked before it is used as a string.
    EXPECT_EQ(read.GetSymbolTable()[1], nullptr);
    char prefix[8];
    read.GetRefDesPrefix(prefix, sizeof prefix);
    EXPECT_STREQ(prefix, "R");
}

// The shortest header used with the newer layout: it ends after the prefix and announces no symbol
// names and no pins. Tests that are about the later records start with it.
const Bytes kSmallHeader = Record(12, Cat({{1, 65, 1}, kMarker, Short(0), Short(0), Str("J")}));

TEST_F(ComponentRecordTest, OfTwoTablesTheSecondIsKept)
{
    const Bytes bytes = Cat({
        kSmallHeader,
        Record(29, Cat({Short(2), Str("CONN")})),
        Empty(),
        Record(127, Short(2)), Record(128, Short(0)), Record(128, Short(0)), Record(29, Cat({Short(8), Str("FIRST")})),
        Record(127, Short(3)), Record(128, Short(-1)), Record(128, Short(-1)), Record(128, Short(-1)),
        Record(29, Cat({Short(9), Str("SECOND")})),
        Empty(),
    });
    Component read(0);
    ASSERT_TRUE(ReadFrom(bytes, read));
    // The second table replaces the first instead of joining it, so the count is 1, and the three
    // pads are all unused.
    EXPECT_EQ(read.GetMapCount(), 1);
    EXPECT_EQ(TableName(read), "SECOND");
    EXPECT_EQ(read.GetCurrentPadCount(), 3);
    EXPECT_EQ(read.PinIndexForPad(0), -1);
}

TEST_F(ComponentRecordTest, TheOlderTableRecordHoldsItsEntries)
{
    // Record 63 holds the pad count and the entries together, where the newer form has a record
    // 127 and then one record 128 for each pad. Name and id follow in a record 29 in both forms.
    const Bytes bytes = Cat({
        kSmallHeader,
        Record(29, Cat({Short(2), Str("CONN")})),
        Empty(),
        Record(63, Cat({Short(3), Short(2), Short(-1), Short(0)})),
        Record(29, Cat({Short(4), Str("HDR3")})),
        Empty(),
    });
    Component read(0);
    ASSERT_TRUE(ReadFrom(bytes, read));
    EXPECT_EQ(TableName(read), "HDR3");
    EXPECT_EQ(read.GetCurrentMap()->id, 4);
    EXPECT_EQ(read.PinIndexForPad(0), 2);
    EXPECT_EQ(read.PinIndexForPad(1), -1);
    EXPECT_EQ(read.PinIndexForPad(2), 0);
    EXPECT_EQ(read.GetCurrentPadCount(), 3);
}

TEST_F(ComponentRecordTest, ShortPinRecordsKeepTheirByteValues)
{
    struct Case {
        Bytes payload;
        int part;
        int pinEquivalence;
        int gateEquivalence;
    };
    // The bytes are read as unsigned, so 0x80 is 128 and 0xFE is 254; 0xFF as a part is the
    // exception and means -1. Where the 16-bit numbers follow, they win over the bytes: part 5
    // becomes 300, which a byte could not hold, and pin equivalence 1 becomes -4.
    const Case kCases[] = {
        // A shared pin's part is stored as the byte 0xFF.
        {Cat({Str("1"), Str(""), {0xFF}, Short(1), {0x80}, {2}, Short(3)}), -1, 128, 2},
        {Cat({Str("1"), Str(""), {0xFE}, Short(1), {0}, {0}, Short(3)}), 254, 0, 0},
        {Cat({Str("1"), Str(""), {5}, Short(1), {0}, {0}, Short(3), Short(300)}), 300, 0, 0},
        {Cat({Str("1"), Str(""), {5}, Short(1), {1}, {0}, Short(3), Short(300), Short(-4)}), 300, -4, 0},
    };
    for (const Case& c : kCases) {
        store.blocks = {Record(23, c.payload)};
        store.blocks[0].push_back(FileObj::kEndOfBlock);
        store.Open("", FileObj::kRead);
        // ComponentPin::Read works on the current record, so the record has to be loaded before
        // the call.
        ASSERT_TRUE(store.ReadRecord(23));
        ComponentPin pin;
        ASSERT_TRUE(pin.Read(&store));
        EXPECT_EQ(pin.partNumber, c.part);
        EXPECT_EQ(pin.pinEquivalence, c.pinEquivalence);
        EXPECT_EQ(pin.gateEquivalence, c.gateEquivalence);
        EXPECT_EQ(pin.electricalType, 3);
        // An empty name in the record comes back as null.
        EXPECT_EQ(pin.GetPinName(), nullptr);
    }
}

TEST_F(ComponentRecordTest, LongTextsAreCutToTheirBuffers)
{
    const std::string longText(100, 'x');
    const std::string longLibrary(300, 'L');
    const Bytes bytes = Cat({
        Record(12, Cat({{1, 65, 1}, kMarker, Short(0), Short(1), Str(longText.c_str()), {1}, Short(0),
                        Str(longLibrary.c_str()), Long(1)})),
        Record(29, Cat({Short(1), Str(longText.c_str())})),
        Record(23, Cat({Str(longText.c_str()), Str(longText.c_str()), {1}, Short(1), {0}, {0}, Short(0)})),
        Empty(),
        Empty(),
    });
    Component read(0);
    ASSERT_TRUE(ReadFrom(bytes, read));
    EXPECT_EQ(std::string(read.refDesPrefix.get()), std::string(79, 'x'));
    EXPECT_EQ(std::string(read.sourceLibrary.GetString()), std::string(257, 'L'));
    char name[64];
    read.GetName(name, sizeof name, 0);
    // The buffer here has room for 63 characters, so the cut to 30 comes from the component and
    // not from this copy.
    EXPECT_EQ(std::string(name), std::string(30, 'x'));
    EXPECT_EQ(std::string(read.GetPin(0)->GetPinNumber()), std::string(79, 'x'));
    EXPECT_EQ(std::string(read.GetPin(0)->GetPinName()), std::string(79, 'x'));
    // The part count is stored behind the 300 characters of the library. Reading it correctly
    // shows that a text is skipped at its full length even though less of it is kept.
    EXPECT_EQ(read.GetPartCount(), 1);
}

TEST_F(ComponentRecordTest, BrokenGroupsAreRefused)
{
    // A complete rest of a group without pins: set record, end of pins, end of tables. Cases that
    // break something earlier add it, so that the earlier fault is the one cause of the refusal.
    const Bytes pinAndEnd = Cat({Record(29, Cat({Short(2), Str("CONN")})), Empty(), Empty()});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Each case breaks one rule of the group: a count that promises more records than follow, a
    // payload that ends too soon, or a wrong record where an end record or a table is due. In "a
    // pin missing", for example, the header announces one pin and the empty record comes at once.
    const Case kCases[] = {
        {"another header type", Cat({Record(13, {}), pinAndEnd})},
        {"a cut header", Record(12, Cat({{1, 65, 1}, kMarker, Short(0)}))},
        {"too few symbol names",
         Cat({kSmallHeader, Record(129, Short(2)), Record(130, Str("A")), pinAndEnd})},
        {"no set record", Cat({kSmallHeader, Empty(), Empty()})},
        {"a pin missing", Cat({Record(12, Cat({{1, 65, 1}, kMarker, Short(0), Short(1), Str("J")})), pinAndEnd})},
        {"a pin cut before its type",
         Cat({Record(12, Cat({{1, 65, 1}, kMarker, Short(0), Short(1), Str("J")})),
              Record(29, Cat({Short(2), Str("CONN")})), Record(23, Cat({Str("1"), Str(""), {1}, Short(1)})), Empty(),
              Empty()})},
        {"no end of pins", Cat({kSmallHeader, Record(29, Cat({Short(2), Str("CONN")})), Record(5, {}), Empty()})},
        {"a table entry missing",
         Cat({kSmallHeader, Record(29, Cat({Short(2), Str("CONN")})), Empty(), Record(127, Short(2)),
              Record(128, Short(0)), Record(29, Cat({Short(8), Str("T")})), Empty()})},
        {"no end of tables", Cat({kSmallHeader, Record(29, Cat({Short(2), Str("CONN")})), Empty()})},
        {"something else after the pins", Cat({kSmallHeader, Record(29, Cat({Short(2), Str("CONN")})), Empty(),
                                               Record(23, {}), Empty()})},
    };
    for (const Case& c : kCases) {
        // A new component for each case, since a refused read may leave it partly filled.
        Component read(0);
        EXPECT_FALSE(ReadFrom(c.bytes, read)) << c.what;
        (void)testsupport::TakeAsserts();
    }
}

TEST_F(ComponentRecordTest, AHomogeneousComponentReadsPartOnesSymbols)
{
    // The first header byte is 1, which marks the component as homogeneous. The names of parts 2
    // and 3 are empty in the records.
    const Bytes bytes = Cat({
        Record(12, Cat({{1, 65, 1}, kMarker, Short(0), Short(0), Str(""), {1}, Short(0), Str(""), Long(3)})),
        Record(129, Short(3)), Record(130, Str("GATE")), Record(130, Str("")), Record(130, Str("")),
        Record(29, Cat({Short(1), Str("HEX")})), Empty(), Empty(),
    });
    Component read(0);
    ASSERT_TRUE(ReadFrom(bytes, read));
    // Part 3 has an empty name of its own; the lookup goes to part 1 and finds "GATE".
    EXPECT_EQ(Symbol(read, 3, 0), "GATE");
    // A header with bytes after the part count still reads.
    Bytes longer = bytes;
    // A record starts with its type and a 16-bit length, low byte first. The payload is far
    // shorter than 254 bytes, so adding 2 to the low byte cannot overflow into the high one.
    longer[1] = static_cast<std::uint8_t>(longer[1] + 2);
    // The two extra bytes go right behind the old payload: 3 bytes in front of it plus the length
    // taken from the unchanged bytes. The shift binds more tightly than the bitwise or, so the
    // length is put together correctly.
    longer.insert(longer.begin() + 3 + (bytes[1] | bytes[2] << 8), {7, 7});
    Component again(0);
    ASSERT_TRUE(ReadFrom(longer, again));
    EXPECT_EQ(again.GetPartCount(), 3);
}

}  // namespace
}  // namespace componenttest
