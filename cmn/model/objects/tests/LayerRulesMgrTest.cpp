/*
 * Exercises a manager that files rule objects under layer names and checks it through lookups,
 * counts, copies, stored bytes and report text. Rules are made on the heap and handed to the
 * manager, and the tests compare pointers to tell a handed-over object from a copy. The attribute
 * registry is started before each test and shut down after it, so rules exist only between those
 * two calls. The storage tests write into a store in memory, and a reader must have fetched the
 * first record before Read is called. The report tests use a second fixture that captures the
 * written lines.
 */
#include "cmn/model/objects/LayerRulesMgr.h"

#include "cmn/core/VaskoSList.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/tests/ReportCapture.h"
#include "platform/StringTable.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class LayerRulesMgrTest : public ::testing::Test {
protected:
    void SetUp() override { AttrReg::Initialize(); }
    void TearDown() override { AttrReg::Shutdown(); }

    // A rule without a text style, so that it needs no design.
    static Attr* Rule(const char* name, const char* value)
    {
        // The caller gets a bare pointer. The tests pass it on to AddRule or AttrMgr::Add and
        // delete a rule themselves only after RemoveRule has given it back.
        auto* attr = new Attr();
        attr->styleId = -1;
        attr->SetName(name);
        attr->SetValue(value);
        return attr;
    }

    static std::string Value(const Attr* attr)
    {
        if (!attr)
            return "<none>";
        AString text;
        // The std::string is built before text goes out of scope, so the returned value does not
        // depend on the local buffer.
        return attr->GetValueString(&text)->GetString();
    }

    static std::vector<std::string> Names(const LayerRulesMgr& rules)
    {
        std::vector<CString> names;
        rules.GetLayerNames(names);
        std::vector<std::string> out;
        for (const CString& name : names)
            out.push_back(name.GetString());
        return out;
    }
};

TEST_F(LayerRulesMgrTest, LayerNamesIgnoreCaseAndAreKeptInUpperCase)
{
    LayerRulesMgr rules;
    // The layer goes in as "Top" and is then looked up in three spellings. The rule's own name
    // ignores case too, since "WIDTH" is found as "width".
    ASSERT_TRUE(rules.AddRule("Top", Rule("WIDTH", "10")));
    for (const char* name : {"TOP", "top", "Top"}) {
        EXPECT_EQ(rules.GetRuleCount(name), 1) << name;
        EXPECT_EQ(Value(rules.FindRuleByName(name, "width")), "10") << name;
    }
    EXPECT_EQ(Names(rules), std::vector<std::string>{"TOP"});
    EXPECT_EQ(rules.GetRuleCount("BOTTOM"), 0);
    EXPECT_EQ(rules.GetLayerRules("BOTTOM"), nullptr);
}

TEST_F(LayerRulesMgrTest, AddRuleReplacesTheRuleOfTheSameName)
{
    LayerRulesMgr rules;
    rules.AddRule("TOP", Rule("WIDTH", "10"));
    rules.AddRule("TOP", Rule("GAP", "5"));
    // "Width" under "top" names the same rule as "WIDTH" under "TOP", so the count stays at 2 and
    // the lookup returns the new object. The pointer to the first WIDTH rule is not kept, because
    // it is no longer the layer's rule after this.
    Attr* replacement = Rule("Width", "12");
    ASSERT_TRUE(rules.AddRule("top", replacement));
    EXPECT_EQ(rules.GetRuleCount("TOP"), 2);
    EXPECT_EQ(rules.FindRuleByName("TOP", "WIDTH"), replacement);
    EXPECT_EQ(Value(rules.FindRuleByName("TOP", "GAP")), "5");

    // Adding the object that is already in place is a case of its own: a replacement that first
    // deleted the old rule would destroy the one being added.
    EXPECT_TRUE(rules.AddRule("TOP", replacement));
    EXPECT_EQ(rules.GetRuleCount("TOP"), 2);
}

// A rule replaces one of its own name only: a rule of 21 characters beside a longer one
// that begins with it, or two that differ after their first 21 characters, are two rules,
// and rules common to two layers are found by their whole names.
TEST_F(LayerRulesMgrTest, RulesOfNamesAlikeInTheirFirstCharactersAreTwo)
{
    for (const auto& [first, second] : {std::pair {"ClearanceToCopperPourMinim", "ClearanceToCopperPour"},
                                        std::pair {"ClearanceToCopperPourA", "ClearanceToCopperPourB"}}) {
        SCOPED_TRACE(std::string(first) + ", " + second);
        LayerRulesMgr rules;
        for (const char* layer : {"TOP", "BOTTOM"}) {
            // If names were compared by their first 21 characters only, the second AddRule would
            // replace the first rule, and the layer would hold one rule with the value 12.
            ASSERT_TRUE(rules.AddRule(layer, Rule(first, "11")));
            ASSERT_TRUE(rules.AddRule(layer, Rule(second, "12")));
            EXPECT_EQ(rules.GetRuleCount(layer), 2);
            EXPECT_EQ(Value(rules.FindRuleByName(layer, first)), "11");
            EXPECT_EQ(Value(rules.FindRuleByName(layer, second)), "12");
        }
        AttrMgr common;
        // Both layers hold the same two rules with the same values, so the common list has two
        // entries that keep their values 11 and 12.
        rules.GetCommonRules({CString("TOP"), CString("BOTTOM")}, &common);
        EXPECT_EQ(common.GetCount(), 2);
        EXPECT_EQ(Value(common.FindByName(first)), "11");
        EXPECT_EQ(Value(common.FindByName(second)), "12");
    }
}

TEST_F(LayerRulesMgrTest, RemovingTheLastRuleRemovesTheLayer)
{
    LayerRulesMgr rules;
    Attr* width = Rule("WIDTH", "10");
    Attr* gap = Rule("GAP", "5");
    rules.AddRule("TOP", width);
    rules.AddRule("TOP", gap);

    // Removal goes by the object, not by its name. A rule that is in no layer gives null, and so
    // does a rule looked for under the wrong layer; width must still be in TOP afterwards, as the
    // next removal shows.
    Attr stranger;
    EXPECT_EQ(rules.RemoveRule("TOP", &stranger), nullptr);
    EXPECT_EQ(rules.RemoveRule("INNER", width), nullptr);

    // RemoveRule hands the rule back to the caller, who must delete it. The later reset takes gap
    // out of the manager first and only then deletes width.
    std::unique_ptr<Attr> removed(rules.RemoveRule("TOP", width));
    EXPECT_EQ(removed.get(), width);
    EXPECT_EQ(rules.GetRuleCount("TOP"), 1);
    removed.reset(rules.RemoveRule("Top", gap));
    EXPECT_EQ(removed.get(), gap);
    EXPECT_EQ(rules.GetCount(), 0);
    EXPECT_EQ(rules.GetLayerRules("TOP"), nullptr);
}

TEST_F(LayerRulesMgrTest, FindsRulesByTypeAndNameId)
{
    LayerRulesMgr rules;
    Attr* plain = Rule("WIDTH", "10");
    Attr* typed = Rule("GAP", "5");
    // Only this rule is given type 7, so the lookup must pass over the plain rule added before it,
    // and a search for 8 finds neither.
    typed->valueType = 7;
    rules.AddRule("TOP", plain);
    rules.AddRule("TOP", typed);
    EXPECT_EQ(rules.FindRuleByTypeCode("top", 7), typed);
    EXPECT_EQ(rules.FindRuleByTypeCode("top", 8), nullptr);
    EXPECT_EQ(rules.FindRuleByTypeCode("BOTTOM", 7), nullptr);
    EXPECT_EQ(rules.FindRuleByNameId("TOP", Attr::kUserDefinedName), plain);
    EXPECT_EQ(rules.FindRuleByNameId("BOTTOM", Attr::kUserDefinedName), nullptr);
}

TEST_F(LayerRulesMgrTest, SetLayerRulesTakesTheListAndRefusesAnEmptyName)
{
    LayerRulesMgr rules;
    rules.AddRule("TOP", Rule("WIDTH", "10"));
    // The manager keeps this very list rather than a copy, as the pointer comparison shows. It
    // takes the place of the whole earlier set, so WIDTH is gone and not merged with GAP.
    auto* list = new AttrMgr();
    list->Add(Rule("GAP", "3"));
    ASSERT_TRUE(rules.SetLayerRules("top", list));
    EXPECT_EQ(rules.GetLayerRules("TOP"), list);
    EXPECT_EQ(rules.FindRuleByName("TOP", "WIDTH"), nullptr);

    // A refused list stays with the caller, which is why this one can live on the stack.
    AttrMgr orphan;
    EXPECT_ASSERTS(1, EXPECT_FALSE(rules.SetLayerRules("", &orphan)));
    // A null list raises an assertion yet returns true, and the layer keeps the list it had.
    // Callers cannot take true as a sign that the rules were changed.
    EXPECT_ASSERTS(1, EXPECT_TRUE(rules.SetLayerRules("TOP", nullptr)));
    EXPECT_EQ(rules.GetLayerRules("TOP"), list);
}

TEST_F(LayerRulesMgrTest, RemoveEmptyLayersKeepsLayersWithRules)
{
    LayerRulesMgr rules;
    rules.AddRule("TOP", Rule("WIDTH", "10"));
    // A layer may exist with an empty list when it is set this way, whereas RemoveRule drops the
    // layer along with its last rule.
    rules.SetLayerRules("INNER", new AttrMgr());
    rules.RemoveEmptyLayers();
    EXPECT_EQ(Names(rules), std::vector<std::string>{"TOP"});
    // The second call finds nothing to remove and must leave the remaining layer alone.
    rules.RemoveEmptyLayers();
    EXPECT_EQ(rules.GetRuleCount("TOP"), 1);

    rules.RemoveLayer("top");
    rules.RemoveLayer("absent");
    EXPECT_EQ(rules.GetCount(), 0);
}

TEST_F(LayerRulesMgrTest, CollectLayerRulesLendsTheRules)
{
    LayerRulesMgr rules;
    Attr* width = Rule("WIDTH", "10");
    rules.AddRule("TOP", width);
    // The list receives the manager's own pointers, so the popped rule must not be deleted here.
    // The failed call for BOTTOM adds nothing, which is why one entry is counted after both calls.
    VaskoSList out;
    EXPECT_FALSE(rules.CollectLayerRules("BOTTOM", &out));
    EXPECT_TRUE(rules.CollectLayerRules("Top", &out));
    EXPECT_EQ(out.GetCount(), 1);
    EXPECT_EQ(out.Pop(), width);
}

TEST_F(LayerRulesMgrTest, CopiesAreDeepAndIndependent)
{
    LayerRulesMgr rules;
    rules.AddRule("TOP", Rule("WIDTH", "10"));
    rules.AddRule("BOTTOM", Rule("GAP", "5"));

    std::unique_ptr<LayerRulesMgr> clone(rules.Clone());
    LayerRulesMgr copied(rules);
    LayerRulesMgr target;
    // The target starts with a layer the source does not have. CopyTo replaces the contents
    // instead of merging, so INNER must be gone at the end.
    target.AddRule("INNER", Rule("X", "1"));
    EXPECT_TRUE(rules.CopyTo(&target));

    for (LayerRulesMgr* copy : {clone.get(), &copied, &target}) {
        EXPECT_EQ(Names(*copy), Names(rules));
        EXPECT_NE(copy->FindRuleByName("TOP", "WIDTH"), rules.FindRuleByName("TOP", "WIDTH"));
        EXPECT_EQ(Value(copy->FindRuleByName("TOP", "WIDTH")), "10");
    }
    // The source is changed and then emptied after the copies were made. A copy that shared its
    // rules would now show 99 or point at a removed rule.
    rules.FindRuleByName("TOP", "WIDTH")->SetValue("99");
    rules.RemoveAll();
    EXPECT_EQ(Value(clone->FindRuleByName("TOP", "WIDTH")), "10");
    EXPECT_EQ(target.GetLayerRules("INNER"), nullptr);
}

TEST_F(LayerRulesMgrTest, CommonRulesOfSeveralLayers)
{
    LayerRulesMgr rules;
    rules.AddRule("TOP", Rule("WIDTH", "Ten"));
    rules.AddRule("TOP", Rule("GAP", "5"));
    rules.AddRule("TOP", Rule("ONLYTOP", "1"));
    rules.AddRule("BOTTOM", Rule("width", "TEN"));
    rules.AddRule("BOTTOM", Rule("GAP", "6"));
    rules.AddRule("INNER", Rule("WIDTH", "ten"));
    rules.AddRule("INNER", Rule("GAP", "5"));

    AttrMgr common;
    // WIDTH is Ten, TEN and ten, which count as equal because case is ignored, and the first
    // layer's spelling is reported. GAP is 5, 6 and 5, so it is mixed. ONLYTOP is missing from two
    // layers and is dropped, which leaves two rules.
    rules.GetCommonRules({"top", "BOTTOM", "INNER"}, &common);
    EXPECT_EQ(common.GetCount(), 2);
    EXPECT_EQ(Value(common.FindByName("WIDTH")), "Ten");
    // Once mixed, a value stays mixed even where a later layer agrees with the first.
    EXPECT_EQ(Value(common.FindByName("GAP")), *platform::FindString(2037));
    EXPECT_EQ(common.FindByName("ONLYTOP"), nullptr);
    EXPECT_NE(common.FindByName("WIDTH"), rules.FindRuleByName("TOP", "WIDTH"));

    AttrMgr none;
    // One unknown layer empties the result wherever it stands in the list, because no rule can
    // then be common to all the layers.
    rules.GetCommonRules({"TOP", "MISSING"}, &none);
    EXPECT_EQ(none.GetCount(), 0);
    rules.GetCommonRules({"MISSING", "TOP"}, &none);
    EXPECT_EQ(none.GetCount(), 0);
    rules.GetCommonRules({}, &none);
    EXPECT_EQ(none.GetCount(), 0);
}

// The block of a layer whose rule list is empty, byte for byte: the start record
// (0x91, no payload), the layer header (0x92, "TOP" and its zero), the empty attribute
// list (31, then the end-of-list record) and the block's end record.
TEST_F(LayerRulesMgrTest, WritesTheBlockRecords)
{
    LayerRulesMgr rules;
    rules.SetLayerRules("Top", new AttrMgr());
    testsupport::MemoryStore store(256, 64);
    store.Open(nullptr, FileObj::kWrite);
    ASSERT_TRUE(rules.Write(&store));
    ASSERT_TRUE(store.Close());
    ASSERT_EQ(store.blocks.size(), 1U);
    // Each record is a type byte, a two-byte length with the low byte first, and the payload. The
    // layer header has length 4 for the three letters and the zero, and the name is written in
    // upper case although the layer was set as "Top".
    const std::vector<std::uint8_t> expected = {
        0x91, 0x00, 0x00,                               // block start
        0x92, 0x04, 0x00, 'T', 'O', 'P', 0x00,          // layer header
        0x1F, 0x00, 0x00,                               // attribute list
        0x00, 0x00, 0x00,                               // end of the list
        0x00, 0x00, 0x00,                               // end of the block
        0xFF};                                          // end of the store block
    // Only the first 20 bytes are compared, the size of the expected data; whatever the store
    // block holds after them does not matter.
    const std::vector<std::uint8_t> written(store.blocks[0].begin(), store.blocks[0].begin() + expected.size());
    EXPECT_EQ(written, expected);
}

TEST_F(LayerRulesMgrTest, BlockReadsBackWithItsLayersRulesAndEmptySets)
{
    LayerRulesMgr rules;
    rules.AddRule("TOP", Rule("WIDTH", "10"));
    rules.AddRule("TOP", Rule("GAP", "5"));
    rules.AddRule("BOTTOM", Rule("WIDTH", "12"));
    rules.SetLayerRules("INNER", new AttrMgr());

    testsupport::MemoryStore store(1024, 4096);
    store.Open(nullptr, FileObj::kWrite);
    ASSERT_TRUE(rules.Write(&store));
    // This record stands for what an owner would write after the block. Read must stop just before
    // it, which the peek at the end confirms.
    ASSERT_TRUE(store.WriteEmptyRecord());
    ASSERT_TRUE(store.Close());

    store.Open(nullptr, FileObj::kRead);
    // Read starts from a record that has already been fetched, so the block's start record must be
    // the current one when it is called.
    ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
    LayerRulesMgr read;
    // The lists make their rules with text style 0, which no design here holds.
    ASSERT_TRUE(read.Read(&store));
    testsupport::TakeAsserts();
    EXPECT_EQ(Names(read), Names(rules));
    EXPECT_EQ(Value(read.FindRuleByName("TOP", "WIDTH")), "10");
    EXPECT_EQ(Value(read.FindRuleByName("TOP", "GAP")), "5");
    EXPECT_EQ(Value(read.FindRuleByName("BOTTOM", "WIDTH")), "12");
    // The pointer is checked as well as the count, because GetRuleCount also gives 0 for a layer
    // that does not exist.
    ASSERT_NE(read.GetLayerRules("INNER"), nullptr);
    EXPECT_EQ(read.GetRuleCount("INNER"), 0);
    // The owner's records go on after the block.
    EXPECT_EQ(store.PeekRecordType(), FileObj::kEndOfList);
}

TEST_F(LayerRulesMgrTest, ReadRefusesMalformedBlocks)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Each case breaks the sequence at one point. In the second, the header for layer A is
    // followed by a record of type 5 where 0x1F belongs; in the fourth, a list turns up directly
    // after the block start.
    const Case cases[] = {
        {"not a block start", {0x92, 0x00, 0x00, 0xFF}},
        {"header without an attribute list", {0x91, 0x00, 0x00, 0x92, 0x02, 0x00, 'A', 0x00, 0x05, 0x00, 0x00, 0xFF}},
        {"empty layer name", {0x91, 0x00, 0x00, 0x92, 0x01, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0xFF}},
        {"block not ended by an empty record", {0x91, 0x00, 0x00, 0x1F, 0x00, 0x00, 0xFF}},
        {"store ends inside the block", {0x91, 0x00, 0x00, 0xFF}},
    };
    for (const Case& c : cases) {
        testsupport::MemoryStore store(256, 64);
        store.blocks.push_back(c.bytes);
        store.Open(nullptr, FileObj::kRead);
        // Fetching the first record has to succeed, so that the refusal checked below comes from
        // Read itself and not from an unreadable store.
        ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord)) << c.what;
        LayerRulesMgr rules;
        EXPECT_FALSE(rules.Read(&store)) << c.what;
    }
}

class LayerRulesReportTest : public testsupport::ReportCapture {
protected:
    void SetUp() override { AttrReg::Initialize(); }
    void TearDown() override { AttrReg::Shutdown(); }
};

// Without a design the attribute lines cannot name their text style and fail: the
// layer's header stands, and the layers after it are left out.
TEST_F(LayerRulesReportTest, ReportStopsAtALayerWhoseRulesFail)
{
    LayerRulesMgr rules;
    for (const char* layer : {"bottom", "top"}) {
        auto* width = new Attr();
        width->styleId = -1;
        width->SetName("WIDTH");
        width->SetValue("10");
        rules.AddRule(layer, width);
    }
    rules.SetLayerRules("ALPHA", new AttrMgr());
    // The result is true although the report breaks off, so a caller cannot tell from it that
    // layers were left out.
    EXPECT_TRUE(rules.WriteReport(&m_writer, 0));
    const std::vector<std::string> lines = AllLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "(LAYER \"BOTTOM\" ");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("TOP"), std::string::npos) << line;
        EXPECT_EQ(line.find("ALPHA"), std::string::npos) << line;
    }
}

TEST_F(LayerRulesReportTest, LayerWithAnEmptySetReportsNothing)
{
    LayerRulesMgr rules;
    // The layer exists but has no rules, and then not even its header line is written.
    rules.SetLayerRules("INNER", new AttrMgr());
    EXPECT_TRUE(rules.WriteReport(&m_writer, 0));
    EXPECT_TRUE(AllLines().empty());
}

}  // namespace
