#include "cmn/model/objects/NetClass.h"

#include "cmn/core/VaskoSList.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/tests/NetClassTestDesign.h"
#include "cmn/model/objects/tests/ReportCapture.h"
#include "cmn/rules/EcoEvent.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using netclasstest::MakeAttr;
using Lines = std::vector<std::string>;

class NetClassTest : public testing::Test {
protected:
    // A net of the design's net manager, under its next free id.
    Net* AddNet(const char* name)
    {
        Net* net = design.netMgr.CreateNet();
        net->id = design.netMgr.GetFreeId();
        EXPECT_TRUE(net->SetName(name));
        EXPECT_TRUE(design.netMgr.Add(net));
        return net;
    }

    // The nets NET1 .. NETn, with ids 1 .. n.
    std::vector<Net*> AddNets(int count)
    {
        std::vector<Net*> nets{nullptr};
        for (int i = 1; i <= count; ++i)
            nets.push_back(AddNet(("NET" + std::to_string(i)).c_str()));
        design.Heard();
        return nets;
    }

    NetClass* AddClass(const char* name)
    {
        auto* netClass = new NetClass(design.classMgr.GetFreeId());
        EXPECT_TRUE(netClass->SetName(name));
        EXPECT_TRUE(design.classMgr.Add(netClass));
        design.Heard();
        return netClass;
    }

    static std::vector<int> Members(const NetClass& netClass)
    {
        std::vector<int> ids;
        for (int i = 0; i < netClass.GetNetCount(); ++i)
            ids.push_back(netClass.GetNetId(i));
        return ids;
    }

    netclasstest::Design design;
};

TEST_F(NetClassTest, NamesAreStoredUpperCaseAndAtMostThirtyCharacters)
{
    struct Case {
        const char* name;
        bool accepted;
        const char* stored;
    };
    const std::string thirty(30, 'x');
    const std::string thirtyUpper(30, 'X');
    const std::string thirtyOne(31, 'x');
    const Case cases[] = {
        {"hs_diff", true, "HS_DIFF"},
        {thirty.c_str(), true, thirtyUpper.c_str()},
        {thirtyOne.c_str(), false, "OLD"},
    };
    for (const Case& c : cases) {
        NetClass netClass(1);
        ASSERT_TRUE(netClass.SetName("old"));
        EXPECT_EQ(netClass.SetName(c.name), c.accepted) << c.name;
        char name[64];
        netClass.GetName(name, sizeof name, 0);
        EXPECT_STREQ(name, c.stored) << c.name;
    }
    NetClass netClass(1);
    EXPECT_ASSERTS(1, EXPECT_FALSE(netClass.SetName(nullptr)));
    EXPECT_EQ(netClass.GetMaxNameLength(), 31);
    EXPECT_EQ(netClass.kind, VaskoObj::kNetClass);
    EXPECT_ASSERTS(1, NetClass withoutId);
}

TEST_F(NetClassTest, MembersJoinAndLeaveWithTheirChangesRecorded)
{
    std::vector<Net*> nets = AddNets(9);
    NetClass* hs = AddClass("hs");

    for (int id : {4, 7, 9})
        EXPECT_TRUE(hs->AddNet(nets[static_cast<std::size_t>(id)]));
    EXPECT_EQ(Members(*hs), (std::vector<int>{4, 7, 9}));
    EXPECT_EQ(nets[7]->GetNetClassId(), hs->id);
    EXPECT_EQ(design.Heard(), (Lines{"NetClassNetAdd(HS,NET4)", "NetClassNetAdd(HS,NET7)", "NetClassNetAdd(HS,NET9)"}));

    // The last member takes the place of the one that leaves; the net keeps its class
    // id until the caller clears it.
    EXPECT_TRUE(hs->RemoveNet(nets[4]));
    EXPECT_EQ(Members(*hs), (std::vector<int>{9, 7}));
    EXPECT_EQ(nets[4]->GetNetClassId(), hs->id);
    EXPECT_EQ(design.Heard(), (Lines{"NetClassNetDelete(HS,NET4)"}));

    EXPECT_TRUE(hs->HasNetNamed("net7"));
    EXPECT_FALSE(hs->HasNetNamed("NET4"));

    std::vector<Net*> vector{nets[1]};
    hs->GetNetVector(&vector);
    EXPECT_EQ(vector, (std::vector<Net*>{nets[9], nets[7]}));
    VaskoSList list;
    EXPECT_EQ(hs->GetNets(&list), 2);
    EXPECT_EQ(VaskoCollection::GetFirst(list), nets[9]);
    EXPECT_EQ(VaskoCollection::GetNext(list), nets[7]);
    list.Truncate(nullptr);
}

TEST_F(NetClassTest, MembershipMistakesAreReportedAndStillRecorded)
{
    std::vector<Net*> nets = AddNets(3);
    NetClass* hs = AddClass("HS");
    NetClass* pwr = AddClass("PWR");
    ASSERT_TRUE(hs->AddNet(nets[1]));
    design.Heard();

    // A net of another class is reported, and added all the same.
    EXPECT_ASSERTS(1, EXPECT_TRUE(pwr->AddNet(nets[1])));
    EXPECT_EQ(Members(*pwr), (std::vector<int>{1}));
    EXPECT_EQ(nets[1]->GetNetClassId(), pwr->id);

    // A net that is not a member is reported (its class id and the missing member),
    // nothing is removed, and the deletion is still recorded.
    EXPECT_ASSERTS(2, EXPECT_TRUE(hs->RemoveNet(nets[2])));
    EXPECT_EQ(Members(*hs), (std::vector<int>{1}));
    EXPECT_EQ(design.Heard(), (Lines{"NetClassNetAdd(PWR,NET1)", "NetClassNetDelete(HS,NET2)"}));

    EXPECT_ASSERTS(1, EXPECT_FALSE(hs->AddNet(nullptr)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(hs->RemoveNet(nullptr)));

    // Clearing a class whose member went to another class reports it and leaves the
    // net with the class it now belongs to.
    EXPECT_ASSERTS(1, EXPECT_TRUE(hs->ClearNets()));
    EXPECT_EQ(hs->GetNetCount(), 0);
    EXPECT_EQ(nets[1]->GetNetClassId(), pwr->id);
}

// The changes an ECO manager keeps while it records, as its observers hear them.
Lines KeptChanges(const EcoMgr& eco)
{
    Lines kept;
    ecotest::EcoObserver listener{kept, ""};
    for (const EcoEvent* event : eco.GetEvents())
        event->Deliver(listener);
    return kept;
}

// A design that is not the active one keeps its nets and classes to itself: its class
// finds its members among the design's own nets, writes and reads them by the design's
// ids, and every change of its nets and classes is kept by the design's own ECO manager
// and marks it modified. The active design holds nets of the same ids under other names;
// its ECO manager keeps nothing.
TEST_F(NetClassTest, ADesignThatIsNotActiveKeepsItsNetsAndClassesToItself)
{
    std::vector<Net*> nets = AddNets(3);
    design.eco.SetRecording(true, false);
    netclasstest::Design other;
    ASSERT_EQ(DesignContext::GetActive(), static_cast<DesignContext*>(&other));
    std::vector<Net*> otherNets;
    for (const char* name : {"OTHER1", "OTHER2", "OTHER3"}) {
        Net* net = other.netMgr.CreateNet();
        net->id = other.netMgr.GetFreeId();
        ASSERT_TRUE(net->SetName(name));
        ASSERT_TRUE(other.netMgr.Add(net));
        otherNets.push_back(net);
    }
    other.eco.SetRecording(true, false);
    other.Heard();
    const int modifiedBefore = design.modifiedCount;
    const int otherModifiedBefore = other.modifiedCount;

    auto* hs = new NetClass(design.classMgr.GetFreeId());
    ASSERT_TRUE(hs->SetName("HS"));
    ASSERT_TRUE(design.classMgr.Add(hs));
    ASSERT_TRUE(hs->AddNet(nets[1]));
    ASSERT_TRUE(hs->AddNet(nets[3]));
    std::vector<Net*> members;
    hs->GetNetVector(&members);
    EXPECT_EQ(members, (std::vector<Net*>{nets[1], nets[3]}));
    EXPECT_TRUE(hs->HasNetNamed("NET3"));
    EXPECT_FALSE(hs->HasNetNamed("OTHER3"));
    ASSERT_TRUE(hs->RemoveNet(nets[1]));
    nets[1]->SetNetClassId(0);
    ASSERT_TRUE(design.classMgr.RenameNetClass(hs, "FAST"));
    // A net that names the class joins it as the design files it.
    Net* joining = design.netMgr.CreateNet();
    joining->id = design.netMgr.GetFreeId();
    ASSERT_TRUE(joining->SetName("NET4"));
    joining->SetNetClassId(hs->id);
    ASSERT_TRUE(design.netMgr.Add(joining));
    delete design.netMgr.DeleteById(2);
    EXPECT_EQ(KeptChanges(design.eco),
              (Lines{"NetClassAdd(HS)", "NetClassNetAdd(HS,NET1)", "NetClassNetAdd(HS,NET3)",
                     "NetClassNetDelete(HS,NET1)", "NetClassRename(HS,FAST)", "NetClassNetAdd(FAST,NET4)",
                     "NetAdd(NET4)", "NetDelete(NET2)"}));
    EXPECT_GT(design.modifiedCount, modifiedBefore);

    // Written and read back by the design's own ids.
    testsupport::MemoryStore out(256, 64);
    ASSERT_TRUE(out.Open(nullptr, FileObj::kWrite));
    ASSERT_TRUE(hs->Write(&out));
    ASSERT_TRUE(out.Close());
    ASSERT_TRUE(hs->ClearNets());
    testsupport::MemoryStore in(256, 64);
    in.blocks = out.blocks;
    ASSERT_TRUE(in.Open(nullptr, FileObj::kRead));
    ASSERT_TRUE(in.ReadRecord(NetClass::kRecordType));
    NetClass read(0);
    read.SetNetMgr(&design.netMgr);
    ASSERT_TRUE(read.Read(&in));
    EXPECT_EQ(Members(read), (std::vector<int>{3, 4}));
    EXPECT_EQ(nets[3]->GetNetClassId(), hs->id);
    EXPECT_EQ(joining->GetNetClassId(), hs->id);
    for (const Net* net : otherNets)
        EXPECT_EQ(net->GetNetClassId(), 0) << net->GetNameText();
    ASSERT_TRUE(read.ClearNets());

    EXPECT_TRUE(other.eco.GetEvents().empty());
    EXPECT_EQ(other.modifiedCount, otherModifiedBefore);
    design.eco.DeleteAllEvents();
    design.Heard();
    other.Heard();
}

TEST_F(NetClassTest, WithoutAnEcoManagerMembershipChangesStandUnrecorded)
{
    std::vector<Net*> nets = AddNets(1);
    NetClass* hs = AddClass("HS");
    design.ecoMgr = nullptr;
    EXPECT_ASSERTS(1, EXPECT_TRUE(hs->AddNet(nets[1])));
    EXPECT_EQ(nets[1]->GetNetClassId(), hs->id);
    EXPECT_ASSERTS(1, EXPECT_TRUE(hs->RemoveNet(nets[1])));
    EXPECT_EQ(hs->GetNetCount(), 0);
    EXPECT_TRUE(design.Heard().empty());
}

// Members leave one at a time as they always did, the last member taking the place of the
// one that leaves, however the joins, leaves, clears and copies interleave: compared on
// random sequences with a plain list searched from the front. A net that joins twice makes
// a class whose members name an id twice; it keeps leaving by the first of them.
TEST_F(NetClassTest, LeavingMembersKeepTheOrderOfASearchFromTheFront)
{
    constexpr int kNets = 60;
    std::vector<Net*> nets = AddNets(kNets);
    std::mt19937 random(20261217);
    for (int round = 0; round < 40; ++round) {
        NetClass* hs = AddClass(("HS" + std::to_string(round)).c_str());
        std::vector<int> expected;
        for (int step = 0; step < 400; ++step) {
            const int choice = static_cast<int>(random() % 100);
            Net* net = nets[1 + random() % kNets];
            if (choice < 45) {
                // A net of another class, or a member already, joins all the same
                // (reported); in a round in two the joins are only of nets of no class.
                const bool strict = round % 2 == 0;
                if (strict && net->GetNetClassId() != 0)
                    continue;
                (void)testsupport::TakeAsserts();
                EXPECT_TRUE(hs->AddNet(net));
                (void)testsupport::TakeAsserts();
                expected.push_back(net->id);
            } else if (choice < 95) {
                // A member, most of the time; a net that is not one leaves nothing changed.
                if (!expected.empty() && choice < 90)
                    net = nets[static_cast<std::size_t>(expected[random() % expected.size()])];
                (void)testsupport::TakeAsserts();
                EXPECT_TRUE(hs->RemoveNet(net));
                (void)testsupport::TakeAsserts();
                const auto at = std::find(expected.begin(), expected.end(), net->id);
                if (at != expected.end()) {
                    *at = expected.back();
                    expected.pop_back();
                }
                net->SetNetClassId(0);
            } else if (choice < 97) {
                // The members read back from a copy; the copy's members leave as the
                // original's would.
                NetClass copy(hs->id);
                ASSERT_TRUE(hs->CopyTo(&copy));
                ASSERT_EQ(Members(copy), expected);
                if (!expected.empty()) {
                    (void)testsupport::TakeAsserts();
                    copy.RemoveNet(nets[static_cast<std::size_t>(expected.front())]);
                    (void)testsupport::TakeAsserts();
                    std::vector<int> left = expected;
                    left.front() = left.back();
                    left.pop_back();
                    EXPECT_EQ(Members(copy), left);
                }
            } else {
                (void)testsupport::TakeAsserts();
                EXPECT_TRUE(hs->ClearNets());
                (void)testsupport::TakeAsserts();
                expected.clear();
            }
            ASSERT_EQ(Members(*hs), expected) << "round " << round << ", step " << step;
        }
        (void)testsupport::TakeAsserts();
        hs->ClearNets();
        (void)testsupport::TakeAsserts();
        for (std::size_t i = 1; i < nets.size(); ++i)
            nets[i]->SetNetClassId(0);
    }
    design.Heard();
}

TEST_F(NetClassTest, ClearNetsReleasesEveryMemberWithoutRecording)
{
    std::vector<Net*> nets = AddNets(3);
    NetClass* hs = AddClass("HS");
    for (int id : {1, 3})
        ASSERT_TRUE(hs->AddNet(nets[static_cast<std::size_t>(id)]));
    design.Heard();

    EXPECT_TRUE(hs->ClearNets());
    EXPECT_EQ(hs->GetNetCount(), 0);
    EXPECT_EQ(nets[1]->GetNetClassId(), 0);
    EXPECT_EQ(nets[3]->GetNetClassId(), 0);
    EXPECT_TRUE(design.Heard().empty());
}

TEST_F(NetClassTest, CopyToTakesNameMembersAndAttributesButNotLayerRules)
{
    std::vector<Net*> nets = AddNets(2);
    NetClass* hs = AddClass("HS");
    ASSERT_TRUE(hs->AddNet(nets[2]));
    ASSERT_TRUE(hs->AddAttr(MakeAttr("WIDTH", "8")));
    ASSERT_TRUE(hs->GetLayerRules().AddRule("TOP", MakeAttr("CLEARANCE", "5")));

    NetClass copy(9);
    EXPECT_TRUE(hs->CopyTo(&copy));
    EXPECT_EQ(copy.id, hs->id);
    EXPECT_STREQ(copy.GetNameText(), "HS");
    EXPECT_EQ(Members(copy), (std::vector<int>{2}));
    ASSERT_EQ(copy.GetAttrs().GetCount(), 1);
    EXPECT_NE(copy.GetAttrs().FindByName("WIDTH"), hs->GetAttrs().FindByName("WIDTH"));
    EXPECT_EQ(copy.GetLayerRules().GetCount(), 0);

    // The target must still be nameless.
    EXPECT_ASSERTS(1, EXPECT_FALSE(hs->CopyTo(&copy)));
}

TEST_F(NetClassTest, AttributesAreListedAddedAndRemoved)
{
    NetClass* hs = AddClass("HS");
    Attr* width = MakeAttr("WIDTH", "8");
    Attr* gap = MakeAttr("GAP", "4");
    ASSERT_TRUE(hs->AddAttr(width));
    ASSERT_TRUE(hs->AddAttr(gap));
    EXPECT_ASSERTS(1, EXPECT_FALSE(hs->AddAttr(nullptr)));

    VaskoSList list;
    hs->ForEachAttr(&list);
    EXPECT_EQ(VaskoCollection::GetFirst(list), width);
    EXPECT_EQ(VaskoCollection::GetNext(list), gap);
    list.Truncate(nullptr);

    EXPECT_TRUE(hs->RemoveAttr(width));
    EXPECT_FALSE(hs->RemoveAttr(width));
    delete width;
    EXPECT_EQ(hs->GetAttrs().GetCount(), 1);
}

TEST_F(NetClassTest, AcceptedAttributeEditsAreRecordedAddedDeletedThenModified)
{
    NetClass* hs = AddClass("HS");
    ASSERT_TRUE(hs->AddAttr(MakeAttr("WIDTH", "8")));
    ASSERT_TRUE(hs->AddAttr(MakeAttr("GAP", "4")));
    ASSERT_TRUE(hs->AddAttr(MakeAttr("LENGTH", "100")));
    design.dialogs.editList = [](AttrMgr* list) {
        delete list->Remove(list->FindByName("GAP"));
        list->FindByName("WIDTH")->SetValue("10");
        list->Add(MakeAttr("SHIELD", "YES"));
    };

    EXPECT_TRUE(hs->EditAttrsInSheet(nullptr, "Class HS"));
    EXPECT_EQ(design.dialogs.calls, (Lines{"sheet Class HS scope 3"}));
    EXPECT_EQ(design.rules.recalculations, 1);
    EXPECT_EQ(design.Heard(),
              (Lines{"NetClassAttrAdd(HS,SHIELD=YES)", "NetClassAttrDelete(HS,GAP)", "NetClassAttrModify(HS,WIDTH=10)"}));

    // A cancelled sheet records nothing and leaves the rules alone.
    design.dialogs.editList = nullptr;
    design.dialogs.answer = 2;
    EXPECT_FALSE(hs->EditAttrsInSheet(nullptr, nullptr));
    EXPECT_EQ(design.rules.recalculations, 1);
    EXPECT_TRUE(design.Heard().empty());
}

TEST_F(NetClassTest, OneAttributeIsEditedInItsDialog)
{
    NetClass* hs = AddClass("HS");
    ASSERT_TRUE(hs->AddAttr(MakeAttr("WIDTH", "8")));
    design.dialogs.editAttr = [](Attr* attr) { attr->SetValue("12"); };

    EXPECT_TRUE(hs->EditAttrDialog(nullptr, "WIDTH"));
    EXPECT_EQ(design.Heard(), (Lines{"NetClassAttrModify(HS,WIDTH=12)"}));

    design.dialogs.answer = 0;
    EXPECT_FALSE(hs->EditAttrDialog(nullptr, "WIDTH"));
    EXPECT_FALSE(hs->EditAttrDialog(nullptr, "MISSING"));
    EXPECT_ASSERTS(1, EXPECT_FALSE(hs->EditAttrDialog(nullptr, nullptr)));
    EXPECT_TRUE(design.Heard().empty());
}

// A class with id 3 named "HS", members 4 and 7, no attributes and no layer rules, as
// records: header 84, set object 29 (id, name), members 85 (count, ids), attribute list
// 31 and its end record, then the block's end byte.
const std::vector<unsigned char> kClassRecords = {
    0x54, 0x00, 0x00,                                           // 84: header
    0x1D, 0x05, 0x00, 0x03, 0x00, 'H', 'S', 0x00,               // 29: id 3, "HS"
    0x55, 0x06, 0x00, 0x02, 0x00, 0x04, 0x00, 0x07, 0x00,       // 85: 2 members, 4, 7
    0x1F, 0x00, 0x00,                                           // 31: attribute list
    0x00, 0x00, 0x00,                                           // its end
    0xFF,
};

// A class naming a net the design lacks is damage: refused with no failed check, whether
// or not its own record holds a later writer's byte.
TEST_F(NetClassTest, RecordsNamingAMissingNetAreRefused)
{
    AddNets(5);
    std::vector<unsigned char> withPayload = {0x54, 0x01, 0x00, 0x09};
    withPayload.insert(withPayload.end(), kClassRecords.begin() + 3, kClassRecords.end());
    for (const std::vector<unsigned char>& bytes : {kClassRecords, withPayload}) {
        testsupport::MemoryStore in(256, 64);
        in.blocks = {bytes};
        ASSERT_TRUE(in.Open(nullptr, FileObj::kRead));
        ASSERT_TRUE(in.ReadRecord(NetClass::kRecordType));
        NetClass read(0);
        read.SetNetMgr(&design.netMgr);
        EXPECT_FALSE(read.Read(&in));
    }
    design.Heard();
}

TEST_F(NetClassTest, RecordsWithoutLayerRules)
{
    std::vector<Net*> nets = AddNets(7);
    NetClass hs(3);
    hs.SetNetMgr(&design.netMgr);
    ASSERT_TRUE(hs.SetName("HS"));
    ASSERT_TRUE(hs.AddNet(nets[4]));
    ASSERT_TRUE(hs.AddNet(nets[7]));

    testsupport::MemoryStore out(256, 64);
    ASSERT_TRUE(out.Open(nullptr, FileObj::kWrite));
    ASSERT_TRUE(hs.Write(&out));
    ASSERT_TRUE(out.Close());
    ASSERT_EQ(out.blocks.size(), 1u);
    const std::vector<unsigned char> written(out.blocks[0].begin(), out.blocks[0].begin() + kClassRecords.size());
    EXPECT_EQ(written, kClassRecords);

    ASSERT_TRUE(hs.ClearNets());
    testsupport::MemoryStore in(256, 64);
    in.blocks = out.blocks;
    ASSERT_TRUE(in.Open(nullptr, FileObj::kRead));
    ASSERT_TRUE(in.ReadRecord(NetClass::kRecordType));
    NetClass read(0);
    read.SetNetMgr(&design.netMgr);
    ASSERT_TRUE(read.Read(&in));
    EXPECT_EQ(read.id, 3);
    EXPECT_STREQ(read.GetNameText(), "HS");
    EXPECT_EQ(Members(read), (std::vector<int>{4, 7}));
    EXPECT_EQ(nets[4]->GetNetClassId(), 3);
    EXPECT_EQ(nets[7]->GetNetClassId(), 3);
    EXPECT_EQ(nets[5]->GetNetClassId(), 0);
    ASSERT_TRUE(read.ClearNets());
    design.Heard();
}

TEST_F(NetClassTest, RecordsWithAttributesAndLayerRulesReadBack)
{
    std::vector<Net*> nets = AddNets(2);
    NetClass hs(5);
    hs.SetNetMgr(&design.netMgr);
    ASSERT_TRUE(hs.SetName("HS"));
    ASSERT_TRUE(hs.AddNet(nets[2]));
    ASSERT_TRUE(hs.AddAttr(MakeAttr("WIDTH", "8")));
    ASSERT_TRUE(hs.GetLayerRules().AddRule("TOP", MakeAttr("CLEARANCE", "5")));

    testsupport::MemoryStore store(512, 512);
    ASSERT_TRUE(store.Open(nullptr, FileObj::kWrite));
    ASSERT_TRUE(hs.Write(&store));
    ASSERT_TRUE(store.WriteEmptyRecord());
    ASSERT_TRUE(store.Close());
    ASSERT_TRUE(hs.ClearNets());

    ASSERT_TRUE(store.Open(nullptr, FileObj::kRead));
    ASSERT_TRUE(store.ReadRecord(NetClass::kRecordType));
    NetClass read(0);
    read.SetNetMgr(&design.netMgr);
    ASSERT_TRUE(read.Read(&store));
    // Attributes are read with text style 0, which this design does not hold.
    testsupport::TakeAsserts();
    EXPECT_EQ(Members(read), (std::vector<int>{2}));
    EXPECT_EQ(nets[2]->GetNetClassId(), 5);
    ASSERT_NE(read.GetAttrs().FindByName("WIDTH"), nullptr);
    EXPECT_NE(read.GetLayerRules().FindRuleByName("top", "CLEARANCE"), nullptr);
    // What follows the class is left for its reader.
    EXPECT_EQ(store.PeekRecordType(), 0);
    ASSERT_TRUE(read.ClearNets());
    design.Heard();
}

TEST_F(NetClassTest, DamagedRecordsAreRefused)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"no set object", {0x54, 0x00, 0x00, 0x1F, 0x00, 0x00, 0xFF}},
        {"negative member count", {0x54, 0x00, 0x00, 0x1D, 0x03, 0x00, 0x03, 0x00, 0x00, 0x55, 0x02, 0x00, 0xFF,
                                   0xFF, 0xFF}},
        {"members beyond the record", {0x54, 0x00, 0x00, 0x1D, 0x03, 0x00, 0x03, 0x00, 0x00, 0x55, 0x04, 0x00,
                                       0x02, 0x00, 0x01, 0x00, 0xFF}},
        {"no attribute list", {0x54, 0x00, 0x00, 0x1D, 0x03, 0x00, 0x03, 0x00, 0x00, 0x55, 0x02, 0x00, 0x00,
                               0x00, 0xFF}},
    };
    for (const Case& c : cases) {
        testsupport::MemoryStore in(256, 64);
        in.blocks.emplace_back(c.bytes.begin(), c.bytes.end());
        ASSERT_TRUE(in.Open(nullptr, FileObj::kRead));
        ASSERT_TRUE(in.ReadRecord(NetClass::kRecordType)) << c.what;
        NetClass read(0);
        read.SetNetMgr(&design.netMgr);
        EXPECT_FALSE(read.Read(&in)) << c.what;
        testsupport::TakeAsserts();
    }
}

TEST_F(NetClassTest, BytesInTheEndOfTheAttributeListArePassedOver)
{
    // A class without members whose attribute list ends with an end-of-list record
    // holding one byte; a record of layer rules could follow it.
    const std::vector<unsigned char> bytes = {0x54, 0x00, 0x00, 0x1D, 0x03, 0x00, 0x03, 0x00, 0x00, 0x55,
                                              0x02, 0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00, 0x01, 0x00,
                                              0x07, 0x00, 0x00, 0x00, 0xFF};
    testsupport::MemoryStore in(256, 64);
    in.blocks.emplace_back(bytes.begin(), bytes.end());
    ASSERT_TRUE(in.Open(nullptr, FileObj::kRead));
    ASSERT_TRUE(in.ReadRecord(NetClass::kRecordType));
    NetClass read(0);
    read.SetNetMgr(&design.netMgr);
    EXPECT_ASSERTS(0, EXPECT_TRUE(read.Read(&in)));
    EXPECT_EQ(read.id, 3);
    EXPECT_EQ(in.PeekRecordType(), 0);
}

class NetClassReportTest : public testsupport::ReportCapture {
protected:
    netclasstest::Design design;
};

TEST_F(NetClassReportTest, ClassLineMembersIndentedAndClosingLine)
{
    Net* net = design.netMgr.CreateNet();
    net->id = 1;
    ASSERT_TRUE(net->SetName("CLK\"A"));
    ASSERT_TRUE(design.netMgr.Add(net));
    NetClass hs(1);
    hs.SetNetMgr(&design.netMgr);
    ASSERT_TRUE(hs.SetName("HS"));
    ASSERT_TRUE(hs.AddNet(net));

    EXPECT_TRUE(hs.WriteReport(&m_writer, nullptr, 0));
    EXPECT_EQ(m_writer.indent, 1);
    EXPECT_EQ(AllLines(), (std::vector<std::string>{"(netClass \"HS\" ", "  (netNameRef \"CLK\\\"A\")", ")"}));
    ASSERT_TRUE(hs.ClearNets());
}

TEST_F(NetClassReportTest, AMemberWithoutANetStopsTheReport)
{
    Net* net = design.netMgr.CreateNet();
    net->id = 1;
    ASSERT_TRUE(net->SetName("CLK"));
    ASSERT_TRUE(design.netMgr.Add(net));
    NetClass hs(1);
    hs.SetNetMgr(&design.netMgr);
    ASSERT_TRUE(hs.SetName("HS"));
    ASSERT_TRUE(hs.AddAttr(MakeAttr("WIDTH", "8")));
    ASSERT_TRUE(hs.AddNet(net));
    net->SetNetClassId(0);
    delete design.netMgr.RemoveById(1);

    EXPECT_FALSE(hs.WriteReport(&m_writer, nullptr, 0));
    // The indent is given back, so the report's next lines are not shifted.
    EXPECT_EQ(m_writer.indent, 1);
    EXPECT_EQ(AllLines(), (std::vector<std::string>{"(netClass \"HS\" "}));
}

TEST_F(NetClassReportTest, AttributesThenLayerRulesBeforeTheClosingLine)
{
    NetClass hs(1);
    hs.SetNetMgr(&design.netMgr);
    ASSERT_TRUE(hs.SetName("HS"));
    ASSERT_TRUE(hs.AddAttr(MakeAttr("WIDTH", "8", 0)));
    ASSERT_TRUE(hs.GetLayerRules().AddRule("TOP", MakeAttr("CLEARANCE", "5", 0)));

    EXPECT_TRUE(hs.WriteReport(&m_writer, nullptr, 0));
    const std::vector<std::string> lines = AllLines();
    const std::vector<std::string> starts = {
        "(netClass \"HS\" ", "  (ATTR \"WIDTH\"", "  (LAYER \"TOP\"", "    (ATTR \"Clearance\"", "  )", ")",
    };
    ASSERT_EQ(lines.size(), starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i)
        EXPECT_EQ(lines[i].rfind(starts[i], 0), 0u) << lines[i];
}

}  // namespace
