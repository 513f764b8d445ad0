// A record longer than its reader knows holds a later writer's fields: every reader of the
// design's net records passes over them and reads what follows as it would without them.
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/tests/NetClassTestDesign.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"
#include "testsupport/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace rec = testsupport::records;
using rec::Bytes;

// The record that follows the object read: what its reader must leave for the next one.
constexpr std::uint8_t kNextRecord = 0x07;

// Later fields: bytes that would pass for the header of an attribute list to a reader
// that took them for the next record.
const Bytes kLaterFields = {0x1F, 0x00, 0x00, 0x2A};

// The records laid one after the other with the record after the object and the block's
// end byte; the record at `longer` (counted from 0) carries the later fields.
Bytes Block(const std::vector<Bytes>& records, int longer)
{
    // Each record is taken apart and laid anew rather than having bytes appended, so that the
    // later fields become part of its payload. The first three bytes are the header, with the type
    // in front, so a record given here must be at least that long. A `longer` of -1 matches no
    // index and leaves the records as they are.
    Bytes block;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Bytes& record = records[i];
        Bytes payload(record.begin() + 3, record.end());
        if (static_cast<int>(i) == longer)
            payload.insert(payload.end(), kLaterFields.begin(), kLaterFields.end());
        const Bytes laid = rec::Record(record[0], payload);
        block.insert(block.end(), laid.begin(), laid.end());
    }
    const Bytes next = rec::Record(kNextRecord, {});
    block.insert(block.end(), next.begin(), next.end());
    block.push_back(0xFF);
    return block;
}

// Holds the design whose managers the readers use, and turns a read into one string, so that what
// was read and where the reader stopped are compared together.
class LongerRecordTest : public testing::Test {
protected:
    // Reads the block with the reader, which answers what it read ("" when it refused);
    // the next record's type follows.
    std::string ReadBlock(const Bytes& block, const std::function<std::string(FileObj&)>& reader)
    {
        testsupport::MemoryStore store(256, 256);
        store.blocks.push_back(block);
        EXPECT_TRUE(store.Open(nullptr, FileObj::kRead));
        // The readers expect their first record to have been read already, so this is done here
        // before they are called.
        if (!store.ReadRecord(FileObj::kAnyRecord))
            return "no first record";
        std::string read = reader(store);
        if (read.empty())
            return "refused";
        // Peeking shows where the reader stopped: 7 is the type of the record laid after the
        // object. A reader that stopped early or went too far would give another number.
        return read + " then " + std::to_string(store.PeekRecordType());
    }

    netclasstest::Design design;
};

TEST_F(LongerRecordTest, EveryRecordOfTheNetRecordsPassesOverLaterFields)
{
    // Classes 1 and 2 are the two that the class-to-class pair record below refers to.
    NetClass* first = new NetClass(1);
    ASSERT_TRUE(first->SetName("FAST"));
    ASSERT_TRUE(design.classMgr.Add(first));
    NetClass* second = new NetClass(2);
    ASSERT_TRUE(second->SetName("SLOW"));
    ASSERT_TRUE(design.classMgr.Add(second));

    // The net starts with id 0, so the 5 and the name in the result can come from the set record
    // alone.
    const auto readNet = [](FileObj& store) -> std::string {
        Net net(0);
        if (!net.Read(&store))
            return "";
        char name[40] = {};
        net.GetName(name, sizeof name, 0);
        return "net " + std::to_string(net.id) + " " + name;
    };
    // The class is given the design's net manager before it reads, as its records include a list
    // of member nets.
    const auto readClass = [this](FileObj& store) -> std::string {
        NetClass netClass(0);
        netClass.SetNetMgr(&design.netMgr);
        if (!netClass.Read(&store))
            return "";
        return "class " + std::to_string(netClass.id) + " of " + std::to_string(netClass.GetNetCount()) + " nets, " +
               std::to_string(netClass.GetLayerRules().GetCount()) + " layers";
    };
    const auto readLayerRules = [](FileObj& store) -> std::string {
        LayerRulesMgr rules;
        if (!rules.Read(&store))
            return "";
        return "rules of " + std::to_string(rules.GetCount()) + " layers";
    };
    NetClassMgr& classes = design.classMgr;
    const auto readPairs = [&classes](FileObj& store) -> std::string {
        const bool read = classes.ReadClassToClass(&store);
        // The rules go into the design's own manager, which lives through the whole test. The
        // count is noted first and the pairs are then removed, even after a failed read; otherwise
        // the second read would report 2 pairs instead of 1.
        const std::string pairs = "pairs " + std::to_string(classes.GetClassToClassCount());
        while (classes.GetClassToClassCount() > 0)
            classes.RemoveClassToClassAt(0);
        return read ? pairs : "";
    };

    const Bytes net = rec::Record(0x22, {});
    const Bytes setObj = rec::Record(0x1D, rec::Cat({rec::Short(5), rec::Str("DATA")}));
    // The same empty record closes a net, an attribute list and a layer block, so what it ends
    // depends on its place in the sequence.
    const Bytes end = rec::Empty();
    const Bytes netClass = rec::Record(0x54, {});
    const Bytes classSet = rec::Record(0x1D, rec::Cat({rec::Short(3), rec::Str("HS")}));
    // The number is the count of members; with 0 no member data follows, which gives the "0 nets"
    // expected below.
    const Bytes noMembers = rec::Record(0x55, rec::Short(0));
    const Bytes attrList = rec::Record(0x1F, {});
    const Bytes layerBlock = rec::Record(0x91, {});
    const Bytes layer = rec::Record(0x92, rec::Str("TOP"));
    const Bytes pairCount = rec::Record(0x56, rec::Short(1));
    const Bytes pair = rec::Record(0x57, rec::Cat({rec::Short(1), rec::Short(2)}));

    struct Case {
        const char* what;
        std::vector<Bytes> records;
        std::vector<int> longer;
        std::function<std::string(FileObj&)> reader;
        const char* read;
    };
    // The numbers in the third field are positions in the record list, and they cover the whole
    // list. In the net class case, position 4 ends the class's attribute list, 8 the layer's list
    // and 9 the layer block.
    const Case cases[] = {
        {"net: its own record, its set record, its end", {net, setObj, end}, {0, 1, 2}, readNet, "net 5 DATA then 7"},
        {"net class: its own record, its set record, its members, its list's end, its layer rules' records",
         {netClass, classSet, noMembers, attrList, end, layerBlock, layer, attrList, end, end},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         readClass,
         "class 3 of 0 nets, 1 layers then 7"},
        {"layer rules: the block's start, a layer's name, its list, its end, the block's end",
         {layerBlock, layer, attrList, end, end},
         {0, 1, 2, 3, 4},
         readLayerRules,
         "rules of 1 layers then 7"},
        {"class-to-class rules: the count, a pair, its list, its end",
         {pairCount, pair, attrList, end},
         {0, 1, 2, 3},
         readPairs,
         "pairs 1 then 7"},
    };
    for (const Case& c : cases) {
        // The plain block is read first, which shows that the expected text is right without later
        // fields. The same text must then come back with one record lengthened at a time, and no
        // read may raise an assertion.
        EXPECT_ASSERTS(0, EXPECT_EQ(ReadBlock(Block(c.records, -1), c.reader), c.read) << c.what);
        for (const int longer : c.longer) {
            EXPECT_ASSERTS(0, EXPECT_EQ(ReadBlock(Block(c.records, longer), c.reader), c.read)
                                  << c.what << ", record " << longer << " longer");
        }
    }
}

// A record too short for a field its reader needs is still refused.
TEST_F(LongerRecordTest, ARecordShortOfAFieldIsRefused)
{
    // The set record ends after the id, before the name. More records follow it, so the refusal
    // has to come from the record's own length and not from the end of the data.
    const Bytes shortSet = rec::Record(0x1D, rec::Short(5));
    // Announces two members but ends before naming either.
    const Bytes shortMembers = rec::Record(0x55, rec::Short(2));
    Bytes netBlock = Block({rec::Record(0x22, {}), shortSet, rec::Empty()}, -1);
    Bytes classBlock = Block({rec::Record(0x54, {}), rec::Record(0x1D, rec::Cat({rec::Short(3), rec::Str("HS")})),
                              shortMembers, rec::Record(0x1F, {}), rec::Empty()},
                             -1);
    // "refused" is the answer to a reader's empty string; a store that failed on the first record
    // would give "no first record" instead.
    EXPECT_EQ(ReadBlock(netBlock,
                        [](FileObj& store) {
                            Net read(0);
                            return read.Read(&store) ? std::string("read") : std::string();
                        }),
              "refused");
    EXPECT_EQ(ReadBlock(classBlock,
                        [this](FileObj& store) {
                            NetClass read(0);
                            read.SetNetMgr(&design.netMgr);
                            return read.Read(&store) ? std::string("read") : std::string();
                        }),
              "refused");
}

}  // namespace
