/*
 * Drives NetClassMgr through a test design that notes every change announced to it, and checks
 * both the resulting table and the notices. Classes are filed by id and name; on top of them lies
 * a table of class pairs, each with its own attributes and layer rules. Most tests add classes and
 * pairs through the fixture, which empties the notices after each step, then make one change and
 * compare what Heard returns. Heard hands over the notices and clears them, so each call covers
 * only what happened since the last one. Later tests send the pair table through an in-memory
 * store and through the report writer.
 */
#include "cmn/model/objects/NetClassMgr.h"

#include "cmn/core/VaskoSList.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/tests/NetClassTestDesign.h"
#include "cmn/model/objects/tests/ReportCapture.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using netclasstest::MakeAttr;
using Lines = std::vector<std::string>;

std::string ValueOf(AttrMgr* list, const char* name)
{
    Attr* attr = list ? list->FindByName(name) : nullptr;
    if (!attr)
        return "<none>";
    AString value;
    attr->GetValueString(&value);
    return value.GetString();
}

std::string RuleOf(const LayerRulesMgr& rules, const char* layer, const char* name)
{
    Attr* attr = rules.FindRuleByName(layer, name);
    if (!attr)
        return "<none>";
    AString value;
    attr->GetValueString(&value);
    return value.GetString();
}

class NetClassMgrTest : public testing::Test {
protected:
    netclasstest::Design design;
    // Bound to a member of `design`, which must therefore be declared before it.
    NetClassMgr& classes = design.classMgr;

    // The manager owns the class once Add succeeds; the returned pointer is for use in the test
    // only. The notice of the addition is dropped, so that a test hears only its own changes.
    NetClass* AddClass(short id, const char* name)
    {
        auto* netClass = new NetClass(id);
        EXPECT_TRUE(netClass->SetName(name));
        EXPECT_TRUE(classes.Add(netClass));
        design.Heard();
        return netClass;
    }

    Net* AddNet(short id, const char* name)
    {
        Net* net = design.netMgr.CreateNet();
        // The id is set before Add, so that the net is filed under the number the test asked for.
        net->id = id;
        EXPECT_TRUE(net->SetName(name));
        EXPECT_TRUE(design.netMgr.Add(net));
        design.Heard();
        return net;
    }

    // Adds the pair with one attribute NAME=value and one rule on layer TOP.
    void AddPair(NetClass* a, NetClass* b, const char* value)
    {
        Attr* attr = MakeAttr("GAP", value);
        VaskoSList attrs;
        attrs.Add(attr);
        VaskoSList rules;
        rules.Add(MakeAttr("CLEARANCE", value));
        model::LayerRuleItem top{"TOP", &rules};
        VaskoSList layers;
        layers.Add(&top);
        EXPECT_TRUE(classes.AddClassToClass(a, b, &attrs, &layers));
        // The pair holds a clone of the attribute, so the original is taken off the list and
        // deleted here. The layer rule is not deleted, because the pair has taken over that very
        // object.
        attrs.Truncate(nullptr);
        delete attr;
        design.Heard();
    }

    // Each pair as "first-second GAP/CLEARANCE" in table order.
    Lines Pairs()
    {
        // Table order is not id order: pairs are appended, and removing one moves the last into
        // the gap. Tests that compare this list also pin down that behaviour.
        Lines pairs;
        for (int i = 0; i < classes.GetClassToClassCount(); ++i) {
            ClassToClassRule& pair = classes.GetClassToClassAt(i);
            pairs.push_back(std::to_string(pair.firstId) + "-" + std::to_string(pair.secondId) + " " +
                            ValueOf(pair.attributes.get(), "GAP") + "/" + RuleOf(*pair.layerRules, "TOP", "CLEARANCE"));
        }
        return pairs;
    }
};

TEST_F(NetClassMgrTest, AddRecordsTheClassAndMarksTheDesignModified)
{
    auto* hs = new NetClass(classes.GetFreeId());
    ASSERT_TRUE(hs->SetName("hs"));
    EXPECT_TRUE(classes.Add(hs));
    EXPECT_EQ(design.modifiedCount, 1);
    // SetName turned "hs" into "HS", and FindByName ignores case as well.
    EXPECT_EQ(design.Heard(), (Lines{"NetClassAdd(HS)"}));
    EXPECT_EQ(classes.FindByName("Hs"), hs);
    EXPECT_EQ(classes.GetFreeId(), 2);

    // A name in use is refused: nothing recorded, but the design is marked all the same.
    auto* again = new NetClass(classes.GetFreeId());
    ASSERT_TRUE(again->SetName("HS"));
    EXPECT_FALSE(classes.Add(again));
    // A refused class remains the caller's to delete.
    delete again;
    EXPECT_EQ(design.modifiedCount, 2);
    EXPECT_TRUE(design.Heard().empty());

    EXPECT_ASSERTS(1, EXPECT_EQ(classes.FindByName(nullptr), nullptr));
}

// A pair is stored with the lower id first, whichever way round it was given, so 5 with 2 and 2
// with 5 are the same record. The notice keeps the caller's order instead: FIVE, then TWO.
TEST_F(NetClassMgrTest, PairsAreUnorderedAndUnique)
{
    NetClass* two = AddClass(2, "TWO");
    NetClass* five = AddClass(5, "FIVE");

    EXPECT_TRUE(classes.AddClassToClass(five, two, nullptr, nullptr));
    EXPECT_EQ(design.Heard(), (Lines{"ClassToClassAdd(FIVE,TWO)"}));
    ClassToClassRule* pair = classes.GetClassToClassRecord(2, 5);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->firstId, 2);
    EXPECT_EQ(pair->secondId, 5);
    int index = -1;
    EXPECT_TRUE(classes.FindClassPairIndex(5, 2, &index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(classes.FindClassPairIndex(2, 5, &index));

    EXPECT_FALSE(classes.AddClassToClass(two, five, nullptr, nullptr));
    EXPECT_TRUE(design.Heard().empty());

    // A class paired with itself is one record with equal ids.
    EXPECT_TRUE(classes.AddClassToClass(five, five, nullptr, nullptr));
    EXPECT_FALSE(classes.AddClassToClass(five, five, nullptr, nullptr));
    EXPECT_EQ(classes.GetClassToClassCount(), 2);
    EXPECT_TRUE(classes.FindClassPairIndex(5, 5, &index));
    EXPECT_EQ(index, 1);

    EXPECT_FALSE(classes.FindClassPairIndex(2, 2, &index));
    // A miss writes the index too: it held 1 from the search before and is now 0, which is also
    // the position of a real pair. Only the return value tells a hit from a miss.
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(classes.IsClassInAnyPair(2));
    EXPECT_FALSE(classes.IsClassInAnyPair(3));
    EXPECT_EQ(classes.GetClassToClassRecord(3, 2), nullptr);
}

TEST_F(NetClassMgrTest, NewPairsCloneAttributesAndTakeTheLayerRules)
{
    NetClass* a = AddClass(1, "A");
    NetClass* b = AddClass(2, "B");
    Attr* gap = MakeAttr("GAP", "6");
    Attr* width = MakeAttr("WIDTH", "9");
    VaskoSList attrs;
    attrs.Add(gap);
    attrs.Add(width);
    Attr* clearance = MakeAttr("CLEARANCE", "7");
    VaskoSList rules;
    rules.Add(clearance);
    model::LayerRuleItem top{"top", &rules};
    VaskoSList layers;
    layers.Add(&top);

    EXPECT_TRUE(classes.AddClassToClass(b, a, &attrs, &layers));
    // The pair is announced first, then each attribute in list order, all with the classes in the
    // order the caller named them.
    EXPECT_EQ(design.Heard(), (Lines{"ClassToClassAdd(B,A)", "ClassToClassAttrAdd(B,A,GAP=6)",
                                     "ClassToClassAttrAdd(B,A,WIDTH=9)"}));
    AttrMgr* pairAttrs = classes.GetClassToClassAttrMgr("A", "B");
    ASSERT_NE(pairAttrs, nullptr);
    EXPECT_EQ(pairAttrs->GetCount(), 2);
    // A different object under the same name: attributes are cloned, and the caller's list keeps
    // both of its own.
    EXPECT_NE(pairAttrs->FindByName("GAP"), gap);
    EXPECT_EQ(attrs.GetCount(), 2);

    // The rule objects themselves now belong to the pair; the caller's lists are empty.
    LayerRulesMgr* pairRules = classes.GetClassToClassLayerRules("B", "A");
    ASSERT_NE(pairRules, nullptr);
    // The layer was given as "top" and is found as "TOP". The rule is the same object that was
    // passed in, so the caller must not delete it.
    EXPECT_EQ(pairRules->FindRuleByName("TOP", "CLEARANCE"), clearance);
    EXPECT_EQ(rules.GetCount(), 0);
    EXPECT_EQ(layers.GetCount(), 0);

    // The list is emptied before its attributes are deleted so that it never holds dangling
    // pointers. Truncate with a null argument leaves the objects themselves alone.
    attrs.Truncate(nullptr);
    delete gap;
    delete width;
}

TEST_F(NetClassMgrTest, PairAttributesAreHandedOutAndLayerRulesReplaced)
{
    NetClass* a = AddClass(1, "A");
    NetClass* b = AddClass(2, "B");
    AddPair(a, b, "6");

    VaskoSList list;
    EXPECT_TRUE(classes.GetClassToClassAttrs(2, 1, &list));
    // The list receives the pair's own attributes and not copies, so it has to be truncated
    // without deleting them.
    EXPECT_EQ(VaskoCollection::GetFirst(list), classes.GetClassToClassAttrMgr("A", "B")->FindByName("GAP"));
    list.Truncate(nullptr);
    // Valid ids without a pair give a plain false, whereas id 0 is reported as a misuse.
    EXPECT_FALSE(classes.GetClassToClassAttrs(1, 1, &list));
    EXPECT_ASSERTS(1, EXPECT_FALSE(classes.GetClassToClassAttrs(0, 1, &list)));

    // Lookups by name compare exactly.
    EXPECT_EQ(classes.GetClassToClassAttrMgr("a", "B"), nullptr);
    EXPECT_EQ(classes.GetClassToClassLayerRules("A", "C"), nullptr);
    EXPECT_ASSERTS(1, EXPECT_EQ(classes.GetClassToClassLayerRules("", "B"), nullptr));

    // The new rules replace the whole set, so the TOP rule is gone afterwards. They are copied in:
    // the pair's rule is a different object, and `replacement` keeps its own.
    LayerRulesMgr replacement;
    ASSERT_TRUE(replacement.AddRule("BOTTOM", MakeAttr("CLEARANCE", "3")));
    classes.SetClassToClassLayerRules("B", "A", replacement);
    LayerRulesMgr* rules = classes.GetClassToClassLayerRules("A", "B");
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(RuleOf(*rules, "BOTTOM", "CLEARANCE"), "3");
    EXPECT_EQ(RuleOf(*rules, "TOP", "CLEARANCE"), "<none>");
    EXPECT_NE(rules->FindRuleByName("BOTTOM", "CLEARANCE"), replacement.FindRuleByName("BOTTOM", "CLEARANCE"));
}

TEST_F(NetClassMgrTest, NonAttributesInANewPairAreReported)
{
    NetClass* a = AddClass(1, "A");
    NetClass* b = AddClass(2, "B");
    NetClass notAnAttr(9);
    VaskoSList attrs;
    attrs.Add(&notAnAttr);
    // The list holds a NetClass where an Attr is expected. It is reported and skipped, but the
    // pair is still added, without attributes.
    EXPECT_ASSERTS(1, EXPECT_TRUE(classes.AddClassToClass(a, b, &attrs, nullptr)));
    EXPECT_EQ(classes.GetClassToClassAttrMgr("A", "B")->GetCount(), 0);
    attrs.Truncate(nullptr);
    EXPECT_ASSERTS(1, EXPECT_FALSE(classes.AddClassToClass(a, nullptr, nullptr, nullptr)));
}

// The removed class goes back to the caller, who deletes it. Its nets are released without notices
// of their own, and the pair notices come before that of the class.
TEST_F(NetClassMgrTest, DeletingAClassTakesItsPairsAndReleasesItsNets)
{
    NetClass* a = AddClass(1, "A");
    NetClass* b = AddClass(2, "B");
    NetClass* c = AddClass(3, "C");
    NetClass* d = AddClass(4, "D");
    Net* clk = AddNet(1, "CLK");
    Net* data = AddNet(2, "DATA");
    ASSERT_TRUE(b->AddNet(clk));
    ASSERT_TRUE(b->AddNet(data));
    AddPair(a, b, "1");
    AddPair(c, d, "2");
    AddPair(b, c, "3");
    AddPair(a, d, "4");
    AddPair(b, b, "5");

    NetClass* removed = classes.DeleteNetClassById(2);
    ASSERT_EQ(removed, b);
    // The table is walked from its end, and each removal moves the last pair into the gap. From
    // 1-2, 3-4, 2-3, 1-4, 2-2 first 2-2 goes, then 2-3, whose slot 1-4 fills, then 1-2, whose slot
    // 1-4 fills in turn. That leaves 1-4, 3-4. Going backwards, a pair that moves has already been
    // looked at, so none is missed.
    EXPECT_EQ(Pairs(), (Lines{"1-4 4/4", "3-4 2/2"}));
    EXPECT_EQ(clk->GetNetClassId(), 0);
    EXPECT_EQ(data->GetNetClassId(), 0);
    EXPECT_EQ(b->GetNetCount(), 0);
    EXPECT_EQ(classes.FindByName("B"), nullptr);
    EXPECT_EQ(design.Heard(), (Lines{"ClassToClassDelete(B,B)", "ClassToClassDelete(B,C)", "ClassToClassDelete(A,B)",
                                     "NetClassDelete(B)"}));
    delete removed;

    // An id that is not there is an ordinary null result; a null class is reported.
    EXPECT_EQ(classes.DeleteNetClassById(2), nullptr);
    EXPECT_ASSERTS(1, EXPECT_EQ(classes.DeleteNetClass(nullptr), nullptr));
}

TEST_F(NetClassMgrTest, RemovingAPairMovesTheLastIntoItsPlace)
{
    NetClass* a = AddClass(1, "A");
    NetClass* b = AddClass(2, "B");
    NetClass* c = AddClass(3, "C");
    AddPair(a, b, "1");
    AddPair(b, c, "2");
    AddPair(a, c, "3");

    EXPECT_TRUE(classes.RemoveClassToClassAt(0));
    // Pair 1-3 was last and now stands at index 0, so an index kept across a removal may refer to
    // another pair.
    EXPECT_EQ(Pairs(), (Lines{"1-3 3/3", "2-3 2/2"}));
    EXPECT_EQ(design.Heard(), (Lines{"ClassToClassDelete(A,B)"}));

    // The classes may be given in either order, but the notice names them as stored, lower id
    // first. Asking again for the deleted pair just gives false, while an index past the end is
    // reported.
    EXPECT_TRUE(classes.DeleteClassToClass(c, b));
    EXPECT_EQ(Pairs(), (Lines{"1-3 3/3"}));
    EXPECT_FALSE(classes.DeleteClassToClass(c, b));
    EXPECT_ASSERTS(1, EXPECT_FALSE(classes.RemoveClassToClassAt(1)));
    EXPECT_EQ(design.Heard(), (Lines{"ClassToClassDelete(B,C)"}));
}

TEST_F(NetClassMgrTest, RenamingRefilesTheClassUnderItsNewName)
{
    NetClass* hs = AddClass(1, "HS");
    NetClass* pwr = AddClass(2, "PWR");

    EXPECT_TRUE(classes.RenameNetClass(hs, "fast"));
    EXPECT_EQ(classes.FindByName("FAST"), hs);
    EXPECT_EQ(classes.FindByName("HS"), nullptr);
    EXPECT_EQ(hs->id, 1);
    EXPECT_EQ(design.Heard(), (Lines{"NetClassRename(HS,FAST)"}));

    // Too long a name: refused, still filed under the old one.
    EXPECT_FALSE(classes.RenameNetClass(hs, std::string(31, 'N').c_str()));
    EXPECT_EQ(classes.FindByName("FAST"), hs);

    // The name of another class: refused, and the class stays in the manager under
    // its old name rather than dropping out of it.
    EXPECT_FALSE(classes.RenameNetClass(hs, "pwr"));
    EXPECT_EQ(classes.FindByName("FAST"), hs);
    EXPECT_EQ(classes.GetById(1), hs);
    EXPECT_EQ(classes.FindByName("PWR"), pwr);
    EXPECT_EQ(classes.GetCount(), 2);
    EXPECT_TRUE(design.Heard().empty());

    // This class has the same id as HS but is not in the manager. The rename must therefore go by
    // the object and not by its id, or HS would be refiled in its place.
    NetClass stray(1);
    ASSERT_TRUE(stray.SetName("STRAY"));
    EXPECT_FALSE(classes.RenameNetClass(&stray, "OTHER"));
    EXPECT_EQ(classes.GetById(1), hs);
}

TEST_F(NetClassMgrTest, NetsJoinAndLeaveTheClassTheyName)
{
    NetClass* hs = AddClass(1, "HS");
    Net* clk = AddNet(1, "CLK");
    // Only notes the class number in the net; the class does not count the net until
    // AddNetToItsClass.
    clk->SetNetClassId(1);
    classes.AddNetToItsClass(clk);
    EXPECT_EQ(hs->GetNetCount(), 1);
    EXPECT_EQ(clk->GetNetClassId(), 1);
    EXPECT_EQ(design.Heard(), (Lines{"NetClassNetAdd(HS,CLK)"}));

    classes.RemoveNetFromItsClass(clk);
    EXPECT_EQ(hs->GetNetCount(), 0);
    EXPECT_EQ(design.Heard(), (Lines{"NetClassNetDelete(HS,CLK)"}));

    // A net without a class is left alone; one naming a missing class is reported.
    clk->SetNetClassId(0);
    classes.AddNetToItsClass(clk);
    clk->SetNetClassId(7);
    EXPECT_ASSERTS(1, classes.AddNetToItsClass(clk));
    EXPECT_ASSERTS(1, classes.RemoveNetFromItsClass(clk));
    clk->SetNetClassId(0);
    EXPECT_TRUE(design.Heard().empty());
}

TEST_F(NetClassMgrTest, PairNamesAreFormattedLowerIdFirst)
{
    NetClass* a = AddClass(1, "ALPHA");
    NetClass* b = AddClass(2, "BETA");
    AddClass(3, "GAMMA");
    AddPair(b, a, "6");

    AString name("stale");
    // A found pair overwrites the old text, and a missing pair (1 and 3) empties it, so "stale"
    // never survives.
    EXPECT_STREQ(classes.GetClassToClassName(&name, 2, 1, "%s:%s")->GetString(), "ALPHA:BETA");
    EXPECT_STREQ(classes.GetClassToClassName(&name, 1, 3, "%s:%s")->GetString(), "");
    // Only the two names are put in; other conversions stay as they are.
    EXPECT_STREQ(classes.GetClassToClassName(&name, 1, 2, "%d%% %s-%s %s")->GetString(), "%d% ALPHA-BETA %s");

    ClassToClassRule found;
    // The text is compared with the formatted name without regard to case, but the order counts:
    // "BETA ALPHA" finds nothing because the pair reads ALPHA BETA.
    EXPECT_TRUE(classes.FindClassToClassByName("%s %s", "alpha beta", &found));
    EXPECT_EQ(found.firstId, 1);
    EXPECT_EQ(found.secondId, 2);
    EXPECT_EQ(ValueOf(found.attributes.get(), "GAP"), "6");
    // The result holds copies, so changing or destroying `found` does not touch the pair in the
    // table.
    EXPECT_NE(found.attributes->FindByName("GAP"), classes.GetClassToClassAttrMgr("ALPHA", "BETA")->FindByName("GAP"));
    EXPECT_EQ(RuleOf(*found.layerRules, "TOP", "CLEARANCE"), "6");

    ClassToClassRule missing;
    EXPECT_FALSE(classes.FindClassToClassByName("%s %s", "BETA ALPHA", &missing));
}

TEST_F(NetClassMgrTest, PairNamesSplitAtTheFirstBlank)
{
    struct Case {
        const char* pairName;
        bool split;
        const char* first;
        const char* second;
        // Number of assertion reports expected; each name that cannot be split raises one.
        int asserts;
    };
    // Only the first blank splits, so the second name may contain blanks itself. Both halves must
    // be non-empty, yet the half that was found is handed out even on failure: "HS " gives false
    // with "HS" in the first string.
    const Case cases[] = {
        {"HS PWR", true, "HS", "PWR", 0},
        {"HS PWR GND", true, "HS", "PWR GND", 0},
        {"HSPWR", false, "", "", 1},
        {" PWR", false, "", "PWR", 1},
        {"HS ", false, "HS", "", 1},
        {"", false, "", "", 1},
    };
    for (const Case& c : cases) {
        AString first;
        AString second;
        EXPECT_ASSERTS(c.asserts, EXPECT_EQ(NetClassMgr::SplitClassPairName(c.pairName, &first, &second), c.split));
        EXPECT_STREQ(first.GetString(), c.first) << c.pairName;
        EXPECT_STREQ(second.GetString(), c.second) << c.pairName;
    }
}

TEST_F(NetClassMgrTest, ForEachClassToClassListsThePairsInOrder)
{
    NetClass* a = AddClass(1, "A");
    NetClass* b = AddClass(2, "B");
    AddPair(a, b, "1");
    AddPair(a, a, "2");
    VaskoSList list;
    classes.ForEachClassToClass(&list);
    // The list points straight at the table's records, so it is good only until the table changes,
    // and it is truncated without deleting them.
    EXPECT_EQ(VaskoCollection::GetFirst(list), &classes.GetClassToClassAt(0));
    EXPECT_EQ(VaskoCollection::GetNext(list), &classes.GetClassToClassAt(1));
    EXPECT_EQ(VaskoCollection::GetNext(list), nullptr);
    list.Truncate(nullptr);
}

TEST_F(NetClassMgrTest, DeleteAllDeletesEveryClassAndPair)
{
    NetClass* a = AddClass(1, "A");
    NetClass* b = AddClass(2, "B");
    AddPair(a, b, "1");
    EXPECT_TRUE(classes.DeleteAll(false));
    EXPECT_EQ(classes.GetCount(), 0);
    EXPECT_EQ(classes.GetClassToClassCount(), 0);
    // The pair goes together with its first class, ahead of that class's own notice; by the time B
    // is deleted no pair is left to announce.
    EXPECT_EQ(design.Heard(), (Lines{"ClassToClassDelete(A,B)", "NetClassDelete(A)", "NetClassDelete(B)"}));
}

TEST_F(NetClassMgrTest, PairAttributeEditsAreRecorded)
{
    NetClass* a = AddClass(1, "A");
    NetClass* b = AddClass(2, "B");
    AddPair(b, a, "6");
    // Stands in for the user: this function changes the pair's list while the attribute sheet is
    // open.
    design.dialogs.editList = [](AttrMgr* list) {
        list->FindByName("GAP")->SetValue("8");
        list->Add(MakeAttr("WIDTH", "3"));
    };

    EXPECT_TRUE(classes.EditClassToClassAttrs(2, 1, nullptr, "A to B"));
    EXPECT_EQ(design.dialogs.calls, (Lines{"sheet A to B scope 3"}));
    EXPECT_EQ(design.rules.recalculations, 1);
    // The edit changed GAP before adding WIDTH, but the notices list additions ahead of
    // modifications. The ids 2 and 1 still give the stored order A, B, and the sheet leads to one
    // recalculation of the rules.
    EXPECT_EQ(design.Heard(), (Lines{"ClassToClassAttrAdd(A,B,WIDTH=3)", "ClassToClassAttrModify(A,B,GAP=8)"}));

    design.dialogs.editAttr = [](Attr* attr) { attr->SetValue("9"); };
    EXPECT_ASSERTS(1, EXPECT_TRUE(classes.EditClassToClassAttr(1, 2, nullptr, "WIDTH")));
    EXPECT_EQ(design.Heard(), (Lines{"ClassToClassAttrModify(A,B,WIDTH=9)"}));

    design.dialogs.answer = 2;
    // With this answer from the dialog the edit counts as not made: false, and no notice. Classes
    // 1 and 1 have no pair and give false as well.
    EXPECT_FALSE(classes.EditClassToClassAttrs(1, 2, nullptr, nullptr));
    EXPECT_FALSE(classes.EditClassToClassAttrs(1, 1, nullptr, nullptr));
    EXPECT_TRUE(design.Heard().empty());
}

// Classes 1 and 2 paired, without attributes or layer rules: the table header 86 (one
// pair), the pair 87 (ids 1 and 2), its attribute list 31 with its end record, then
// the block's end byte.
const std::vector<unsigned char> kPairRecords = {
    0x56, 0x02, 0x00, 0x01, 0x00,              // 86: one pair
    0x57, 0x04, 0x00, 0x01, 0x00, 0x02, 0x00,  // 87: classes 1 and 2
    0x1F, 0x00, 0x00,                          // 31: attribute list
    0x00, 0x00, 0x00,                          // its end
    0xFF,
};

TEST_F(NetClassMgrTest, PairRecords)
{
    NetClass* a = AddClass(1, "A");
    NetClass* b = AddClass(2, "B");
    ASSERT_TRUE(classes.AddClassToClass(b, a, nullptr, nullptr));

    testsupport::MemoryStore out(256, 64);
    ASSERT_TRUE(out.Open(nullptr, FileObj::kWrite));
    ASSERT_TRUE(classes.WriteClassToClass(&out));
    ASSERT_TRUE(out.Close());
    ASSERT_EQ(out.blocks.size(), 1u);
    // Only the leading bytes are compared, as the block may be longer than the records in it. The
    // pair was added as B, A and is still written with the lower id first.
    EXPECT_EQ(std::vector<unsigned char>(out.blocks[0].begin(), out.blocks[0].begin() + kPairRecords.size()),
              kPairRecords);
}

TEST_F(NetClassMgrTest, PairRecordsReadBackWithAttributesAndLayerRules)
{
    NetClass* a = AddClass(1, "A");
    NetClass* b = AddClass(2, "B");
    NetClass* c = AddClass(3, "C");
    AddPair(a, b, "1");
    ASSERT_TRUE(classes.AddClassToClass(c, c, nullptr, nullptr));
    AddPair(c, a, "3");

    testsupport::MemoryStore store(512, 256);
    ASSERT_TRUE(store.Open(nullptr, FileObj::kWrite));
    ASSERT_TRUE(classes.WriteClassToClass(&store));
    // Puts a record after the table, so that the read below can show where it stops.
    ASSERT_TRUE(store.WriteEmptyRecord());
    ASSERT_TRUE(store.Close());
    // Reading needs an empty table. Index 0 stays valid while any pair is left, because each
    // removal fills the gap from the end.
    while (classes.GetClassToClassCount() > 0)
        ASSERT_TRUE(classes.RemoveClassToClassAt(0));

    ASSERT_TRUE(store.Open(nullptr, FileObj::kRead));
    // The caller reads the table's first record; ReadClassToClass starts from that current record
    // and goes on from there.
    ASSERT_TRUE(store.ReadRecord(VaskoObj::kRecordClassPairCount));
    ASSERT_TRUE(classes.ReadClassToClass(&store));
    // The pairs return in the order they were written, and 3-3 without attributes or rules does
    // not disturb its neighbours.
    EXPECT_EQ(Pairs(), (Lines{"1-2 1/1", "3-3 <none>/<none>", "1-3 3/3"}));
    // The reader took exactly its own records and left the empty one behind them for whoever reads
    // next.
    EXPECT_EQ(store.PeekRecordType(), 0);

    // A second table is not read over the first.
    ASSERT_TRUE(store.Open(nullptr, FileObj::kRead));
    ASSERT_TRUE(store.ReadRecord(VaskoObj::kRecordClassPairCount));
    EXPECT_ASSERTS(1, EXPECT_FALSE(classes.ReadClassToClass(&store)));
    EXPECT_EQ(classes.GetClassToClassCount(), 3);
    design.Heard();
}

TEST_F(NetClassMgrTest, DamagedPairRecordsAreRefused)
{
    // Both classes exist, so a refusal comes from the damage and not from an unknown class.
    AddClass(1, "A");
    AddClass(2, "B");
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"not a pair table", {0x57, 0x04, 0x00, 0x01, 0x00, 0x02, 0x00, 0xFF}},
        {"negative count", {0x56, 0x02, 0x00, 0xFF, 0xFF, 0xFF}},
        {"pair missing", {0x56, 0x02, 0x00, 0x01, 0x00, 0x1F, 0x00, 0x00, 0xFF}},
        {"attributes missing", {0x56, 0x02, 0x00, 0x01, 0x00, 0x57, 0x04, 0x00, 0x01, 0x00, 0x02, 0x00, 0xFF}},
        {"ids cut short", {0x56, 0x02, 0x00, 0x01, 0x00, 0x57, 0x02, 0x00, 0x01, 0x00, 0xFF}},
    };
    for (const Case& c : cases) {
        testsupport::MemoryStore in(256, 64);
        in.blocks.emplace_back(c.bytes.begin(), c.bytes.end());
        ASSERT_TRUE(in.Open(nullptr, FileObj::kRead));
        // Any record type is accepted here because one case does not begin with a pair table, and
        // that has to reach ReadClassToClass.
        ASSERT_TRUE(in.ReadRecord(FileObj::kAnyRecord)) << c.what;
        EXPECT_FALSE(classes.ReadClassToClass(&in)) << c.what;
        // No half-read pair stays in the table. The next case depends on it, since a table that
        // already holds pairs is refused for that reason alone.
        EXPECT_EQ(classes.GetClassToClassCount(), 0) << c.what;
    }
}

TEST_F(NetClassMgrTest, PairsOfUnknownClassesAreReportedAndKeptAsRead)
{
    AddClass(1, "A");
    const std::vector<unsigned char> bytes = {0x56, 0x02, 0x00, 0x01, 0x00, 0x57, 0x04, 0x00, 0x01, 0x00, 0x09,
                                              0x00, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF};
    testsupport::MemoryStore in(256, 64);
    in.blocks.emplace_back(bytes.begin(), bytes.end());
    ASSERT_TRUE(in.Open(nullptr, FileObj::kRead));
    ASSERT_TRUE(in.ReadRecord(VaskoObj::kRecordClassPairCount));
    // No class has id 9. That is reported once, but the read succeeds and the pair stays with the
    // ids it had in the store.
    EXPECT_ASSERTS(1, EXPECT_TRUE(classes.ReadClassToClass(&in)));
    EXPECT_EQ(Pairs(), (Lines{"1-9 <none>/<none>"}));
}

TEST_F(NetClassMgrTest, BytesInTheEndOfAPairsAttributeListArePassedOver)
{
    AddClass(1, "A");
    AddClass(2, "B");
    // Pair 1-2 whose attribute list ends with an end-of-list record holding one byte.
    const std::vector<unsigned char> bytes = {0x56, 0x02, 0x00, 0x01, 0x00, 0x57, 0x04, 0x00, 0x01, 0x00, 0x02,
                                              0x00, 0x1F, 0x00, 0x00, 0x00, 0x01, 0x00, 0x07, 0xFF};
    testsupport::MemoryStore in(256, 64);
    in.blocks.emplace_back(bytes.begin(), bytes.end());
    ASSERT_TRUE(in.Open(nullptr, FileObj::kRead));
    ASSERT_TRUE(in.ReadRecord(VaskoObj::kRecordClassPairCount));
    // The extra byte is neither reported nor taken for an attribute, and the table still reads to
    // its end.
    EXPECT_ASSERTS(0, EXPECT_TRUE(classes.ReadClassToClass(&in)));
    EXPECT_EQ(Pairs(), (Lines{"1-2 <none>/<none>"}));
}

// Derives from the report capture and not from the fixture above, so these tests add their classes
// directly.
class NetClassMgrReportTest : public testsupport::ReportCapture {
protected:
    netclasstest::Design design;
};

TEST_F(NetClassMgrReportTest, EachPairWithItsClassesAttributesAndLayerRules)
{
    NetClassMgr& classes = design.classMgr;
    auto* a = new NetClass(1);
    auto* b = new NetClass(2);
    ASSERT_TRUE(a->SetName("A"));
    ASSERT_TRUE(b->SetName("B"));
    ASSERT_TRUE(classes.Add(a));
    ASSERT_TRUE(classes.Add(b));
    // Without pairs the report succeeds and writes nothing: the lines compared below come from the
    // second call alone.
    EXPECT_TRUE(classes.WriteClassToClassReport(&m_writer, 0, 0));

    ASSERT_TRUE(classes.AddClassToClass(b, a, nullptr, nullptr));
    ASSERT_TRUE(classes.AddClassToClass(b, b, nullptr, nullptr));
    EXPECT_TRUE(classes.WriteClassToClassReport(&m_writer, 0, 0));
    EXPECT_EQ(m_writer.indent, 1);
    // A class paired with itself is named twice, so every block has two class references.
    EXPECT_EQ(AllLines(), (std::vector<std::string>{"(classToClass", "  (netClassRef \"A\")", "  (netClassRef \"B\")", ")",
                                 "(classToClass", "  (netClassRef \"B\")", "  (netClassRef \"B\")", ")"}));
    design.Heard();
}

TEST_F(NetClassMgrReportTest, PairAttributesThenLayerRulesInsideThePair)
{
    NetClassMgr& classes = design.classMgr;
    auto* a = new NetClass(1);
    ASSERT_TRUE(a->SetName("A"));
    ASSERT_TRUE(classes.Add(a));
    Attr* gap = MakeAttr("GAP", "6", 0);
    VaskoSList attrs;
    attrs.Add(gap);
    VaskoSList rules;
    rules.Add(MakeAttr("CLEARANCE", "5", 0));
    model::LayerRuleItem top{"TOP", &rules};
    VaskoSList layers;
    layers.Add(&top);
    ASSERT_TRUE(classes.AddClassToClass(a, a, &attrs, &layers));
    attrs.Truncate(nullptr);
    delete gap;

    EXPECT_TRUE(classes.WriteClassToClassReport(&m_writer, 0, 0));
    const std::vector<std::string> lines = AllLines();
    const std::vector<std::string> starts = {
        "(classToClass", "  (netClassRef \"A\")", "  (netClassRef \"A\")", "  (ATTR \"GAP\"",
        "  (LAYER \"TOP\"", "    (ATTR \"Clearance\"", "  )", ")",
    };
    // Stops the test when the counts differ, as the loop below indexes both lists by the length of
    // `starts`.
    ASSERT_EQ(lines.size(), starts.size());
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test and the rest of each line is left open.
    for (std::size_t i = 0; i < starts.size(); ++i)
        EXPECT_EQ(lines[i].rfind(starts[i], 0), 0u) << lines[i];
    design.Heard();
}

}  // namespace
