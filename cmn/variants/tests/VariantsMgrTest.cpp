/*
 * Drives a variants manager over the fixture's three parts R1, R2 and C1, and checks the answers,
 * the list order and the stored values. Edits reach the manager directly by variant name, through
 * design events such as a component's rename or deletion, or through the ECO manager, which gets
 * to it by way of the active design. The record tests write the list into a memory store and load
 * it back from hand-built bytes. The undo tests need an open undo step on the net manager before a
 * change is recorded, and then replay it through the history.
 */
#include "cmn/variants/VariantsMgr.h"

#include "cmn/core/FileObj.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/variants/ChangeVariantComponentList.h"
#include "cmn/variants/tests/VariantTestDesign.h"
#include "platform/StringTable.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"
#include "testsupport/RecordBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::MemoryStore;
using testsupport::records::Bytes;
using testsupport::records::Cat;
using testsupport::records::Record;
using testsupport::records::Short;
using testsupport::records::Str;
using varianttest::MakeAttr;
using varianttest::Texts;
using varianttest::Values;

// googletest builds a new fixture for each test, so each one starts with no variants and the same
// three parts.
class VariantsMgrTest : public varianttest::VariantFixture {
protected:
    // The names come out in list order as plain strings, so comparisons are case-sensitive
    // although the manager's own lookups are not. That is how a test can tell "a" from "A" after a
    // rename or a replacement.
    std::vector<std::string> Names()
    {
        std::vector<AString> names;
        manager.GetVariantNames(&names);
        return Texts(names);
    }
};

TEST_F(VariantsMgrTest, NamesAreUniqueIgnoringCase)
{
    EXPECT_TRUE(manager.AddVariant("ALPHA"));
    EXPECT_FALSE(manager.AddVariant("Alpha"));
    EXPECT_TRUE(manager.HasVariant("alpha"));
    EXPECT_FALSE(manager.IsNameFree("Alpha"));
    // An empty name counts as not free although no variant bears it, so callers need no separate
    // check for it.
    EXPECT_FALSE(manager.IsNameFree(""));
    EXPECT_EQ(manager.GetVariantCount(), 1);
}

TEST_F(VariantsMgrTest, AGeneratedNameSkipsTheTakenOnes)
{
    ASSERT_TRUE(manager.AddVariant("Variant1"));
    // The upper-case spelling still takes number 2. With 1 and 2 gone, 3 is the first gap, and the
    // later "Variant4" plays no part.
    ASSERT_TRUE(manager.AddVariant("VARIANT2"));
    ASSERT_TRUE(manager.AddVariant("Variant4"));
    EXPECT_STREQ(manager.MakeUniqueName().GetString(), "Variant3");
}

TEST_F(VariantsMgrTest, AFormatWithoutItsNumberGivesNoNameInsteadOfLoopingForever)
{
    // With no place for a number, each attempt formats to the same "Variant", which is added below
    // and so is taken. The manager has to notice this, assert once and return an empty name.
    const platform::StringTableMap table = {{VariantsMgr::kUniqueNameFormatId, "Variant"}};
    platform::InstallStringTable(&table);
    ASSERT_TRUE(manager.AddVariant("Variant"));
    AString name;
    EXPECT_ASSERTS(1, name = manager.MakeUniqueName());
    // The installed table is a local of this test, so it has to be taken out before the function
    // ends and leaves the pointer dangling.
    platform::InstallStringTable(nullptr);
    EXPECT_TRUE(name.IsEmpty());
}

TEST_F(VariantsMgrTest, RenamingMovesTheVariantToTheEndAndRefusesATakenName)
{
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(manager.AddVariant(name));
    // "a" finds A regardless of case. The renamed variant leaves the front and goes to the back,
    // so A, B, C becomes B, C, D.
    EXPECT_TRUE(manager.RenameVariant("a", "D"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "C", "D"}));
    // Its own name in another case still moves it (and, the case switch being on,
    // renames it).
    EXPECT_TRUE(manager.RenameVariant("B", "b"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"C", "D", "b"}));

    // Another variant's name, and a missing variant, are refused; nothing moves.
    EXPECT_FALSE(manager.RenameVariant("C", "d"));
    EXPECT_FALSE(manager.RenameVariant("X", "Y"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"C", "D", "b"}));
}

TEST_F(VariantsMgrTest, ReplacingAndDeletingFindTheVariantByName)
{
    for (const char* name : {"A", "B"})
        ASSERT_TRUE(manager.AddVariant(name));
    // The variant passed in carries the name that is looked up. No Z exists, so the call answers
    // false and does not add it.
    EXPECT_FALSE(manager.ReplaceVariant(std::make_unique<Variant>("Z", "new")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));

    // The replacement goes to the end of the list and brings its own spelling: A, B becomes B, a.
    EXPECT_TRUE(manager.ReplaceVariant(std::make_unique<Variant>("a", "new")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "a"}));
    EXPECT_STREQ(manager.FindVariant("A")->GetDescription().GetString(), "new");

    EXPECT_TRUE(manager.DeleteVariant("b"));
    EXPECT_FALSE(manager.DeleteVariant("b"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
}

TEST_F(VariantsMgrTest, ComponentOperationsAnswerFalseForAMissingVariant)
{
    ASSERT_TRUE(manager.AddVariant("Lite"));
    EXPECT_FALSE(manager.ExcludeComponent("Full", "R1"));
    EXPECT_FALSE(manager.IncludeComponent("Full", "R1"));
    EXPECT_FALSE(manager.SetVariantDescription("Full", "x"));
    EXPECT_FALSE(manager.SetComponentAttribute("Full", "R1", "Value", "1k"));

    EXPECT_TRUE(manager.ExcludeComponent("Lite", "R1"));
    // R1 is already excluded, so a false answer can also mean that there was nothing to change.
    EXPECT_FALSE(manager.ExcludeComponent("Lite", "R1"));
    EXPECT_TRUE(manager.SetVariantDescription("lite", "small"));
    EXPECT_STREQ(manager.FindVariant("Lite")->GetDescription().GetString(), "small");
}

TEST_F(VariantsMgrTest, SetComponentAttributeStoresTheFirstValueAndDropsADesignValueLater)
{
    ASSERT_TRUE(manager.AddVariant("Lite"));
    Variant* lite = manager.FindVariant("Lite");

    // The design's own value is stored as the component's first value of that name.
    EXPECT_TRUE(manager.SetComponentAttribute("Lite", "R1", "Value", "10k"));
    ASSERT_TRUE(lite->HasComponent("R1"));
    EXPECT_EQ(Values(*lite->FindComponent("R1")), (std::vector<std::string>{"Value=10k"}));

    EXPECT_TRUE(manager.SetComponentAttribute("Lite", "R1", "Value", "22k"));
    EXPECT_EQ(Values(*lite->FindComponent("R1")), (std::vector<std::string>{"Value=22k"}));
    // 10k is R1's value in the design, so the stored 22k is dropped rather than overwritten. It
    // was the component's only value, so R1 leaves the variant as well.
    EXPECT_TRUE(manager.SetComponentAttribute("Lite", "R1", "Value", "10k"));
    EXPECT_FALSE(lite->HasComponent("R1"));

    // Excluded components and components the design lacks take no values.
    ASSERT_TRUE(manager.ExcludeComponent("Lite", "R2"));
    // R2 is a design part with a Value of its own. Only its exclusion from Lite makes this call
    // fail.
    EXPECT_FALSE(manager.SetComponentAttribute("Lite", "R2", "Value", "2k"));
    EXPECT_FALSE(manager.SetComponentAttribute("Lite", "U9", "Value", "2k"));
    // C1 is in the design but has only Value, so POWER is no attribute of it. The call asserts
    // once, answers false and leaves no empty component entry behind.
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.SetComponentAttribute("Lite", "C1", "POWER", "1W")));
    EXPECT_FALSE(lite->HasComponent("C1"));
}

TEST_F(VariantsMgrTest, ADeletedComponentLeavesTheVariantsOnlyWhenItIsGone)
{
    ASSERT_TRUE(manager.AddVariant("Lite"));
    Variant* lite = manager.FindVariant("Lite");
    lite->ExcludeComponent("R2");
    lite->AddComponent("R1");
    lite->SetComponentValue("R1", MakeAttr("Value", "22k"));

    // Still in the design: nothing changes.
    manager.OnCompDelete("R1");
    manager.OnCompDelete("R2");
    EXPECT_TRUE(lite->HasComponent("R1"));
    EXPECT_TRUE(lite->IsExcluded("R2"));

    // Gone from the design's object table.
    ASSERT_TRUE(nets.Forget(parts[0].get()));
    ASSERT_TRUE(nets.Forget(parts[1].get()));
    manager.OnCompDelete("R1");
    manager.OnCompDelete("R2");
    EXPECT_FALSE(lite->HasComponent("R1"));
    EXPECT_FALSE(lite->IsExcluded("R2"));
}

TEST_F(VariantsMgrTest, RenamesAndAttributeDeletionsReachEveryVariant)
{
    for (const char* name : {"A", "B"}) {
        ASSERT_TRUE(manager.AddVariant(name));
        Variant* variant = manager.FindVariant(name);
        // Both variants exclude R1 and C1 and hold R2 with Value=2k. B alone gets a second value
        // for R2, so that deleting Value has a different outcome in each.
        variant->SetExcludedComponents({"R1", "C1"});
        variant->AddComponent("R2");
        variant->SetComponentValue("R2", MakeAttr("Value", "2k"));
    }
    manager.FindVariant("B")->SetComponentValue("R2", MakeAttr("TOL", "1%"));

    manager.OnWasIs("R1", "R10");
    // The suffix "_3" is ignored when the old name is looked up, so the entry for R2 becomes R20.
    // The attribute deletion that follows therefore has to use the new name.
    manager.OnSuffixedWasIs("R2_3", "R20");
    manager.OnCompAttrDelete("R20", "Value");
    for (const char* name : {"A", "B"})
        EXPECT_EQ(Texts(manager.FindVariant(name)->GetExcludedComponents()), (std::vector<std::string>{"C1", "R10"}));
    // Its only value gone, A's component goes with it; B keeps its other value.
    EXPECT_FALSE(manager.FindVariant("A")->HasComponent("R20"));
    ASSERT_TRUE(manager.FindVariant("B")->HasComponent("R20"));
    EXPECT_EQ(Values(*manager.FindVariant("B")->FindComponent("R20")), (std::vector<std::string>{"TOL=1%"}));
}

TEST_F(VariantsMgrTest, ACopyOfTheManagerIsDeep)
{
    ASSERT_TRUE(manager.AddVariant("Lite"));
    varianttest::PartVariantsMgr copy{&parts};
    {
        const VariantsMgr& source = manager;
        VariantList variants;
        // The manager keeps its variants. Each one is copy-constructed here, and the copies are
        // then moved into the second manager, so excluding R1 there must not show in the first.
        for (Variant* variant : source.GetVariants())
            variants.push_back(std::make_unique<Variant>(*variant));
        copy.SetVariants(std::move(variants));
    }
    copy.ExcludeComponent("Lite", "R1");
    EXPECT_FALSE(manager.FindVariant("Lite")->IsExcluded("R1"));
}

// The stored list.
class VariantsMgrRecordTest : public VariantsMgrTest {
protected:
    // Puts the records and the end marker into a single block, then opens the store for reading.
    // Blocks from an earlier write are replaced.
    void Load(const Bytes& records)
    {
        store.blocks = {Cat({records, {FileObj::kEndOfBlock}})};
        store.Open("", FileObj::kRead);
    }

    // Serves both directions: Write leaves its blocks here for comparison, and Load fills it for
    // Read.
    MemoryStore store{4096, 4096};
};

TEST_F(VariantsMgrRecordTest, TheListIsACountRecordThenEachVariant)
{
    ASSERT_TRUE(manager.AddVariant("Lite"));
    ASSERT_TRUE(manager.AddVariant("Full"));
    manager.ExcludeComponent("Lite", "R1");
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(manager.Write(&store));
    store.Close();

    // The count record holds 2. Each variant follows with its name, its description, the number of
    // excluded components and their names, then a second number, which is 0 in both. Lite has 1
    // and "R1"; Full has 0 and no names.
    const Bytes expected = Cat({Record(0xA0, Short(2)),
                                Record(0xA1, Cat({Str("Lite"), Str(""), Short(1), Str("R1"), Short(0)})),
                                Record(0xA1, Cat({Str("Full"), Str(""), Short(0), Short(0)}))});
    ASSERT_EQ(store.blocks.size(), 1u);
    // Only the front of the block is compared, because more bytes may follow the records.
    EXPECT_EQ(Bytes(store.blocks[0].begin(), store.blocks[0].begin() + static_cast<long>(expected.size())), expected);

    varianttest::PartVariantsMgr read{&parts};
    Load(expected);
    // Read expects the count record to be the current one already, so the caller fetches it and
    // checks its type first. As a signed char, 0xA0 is -96, hence the cast.
    ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
    ASSERT_EQ(static_cast<signed char>(store.recordType), VariantsMgr::kRecordType);
    ASSERT_TRUE(read.Read(&store));
    ASSERT_EQ(read.GetVariantCount(), 2);
    EXPECT_TRUE(read.FindVariant("Lite")->IsExcluded("R1"));
    EXPECT_EQ(read.IndexOf(read.FindVariant("Full")), 1);
}

TEST_F(VariantsMgrRecordTest, AFailedVariantStopsTheReadAndADuplicateNameIsDropped)
{
    varianttest::PartVariantsMgr read{&parts};
    // The count announces three variants. "LITE" equals "Lite" when case is ignored and is not
    // added, and the single byte of the third record is no complete variant, so Read answers
    // false. The first variant stays in the list despite the failure.
    Load(Cat({Record(0xA0, Short(3)), Record(0xA1, Cat({Str("Lite"), Str(""), Short(0), Short(0)})),
              Record(0xA1, Cat({Str("LITE"), Str(""), Short(0), Short(0)})), Record(0xA1, {'X'})}));
    ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
    EXPECT_FALSE(read.Read(&store));
    ASSERT_EQ(read.GetVariantCount(), 1);
    EXPECT_STREQ(read.GetVariant(0)->GetName().GetString(), "Lite");
}

// The undo event of a variant change.
class VariantUndoTest : public VariantsMgrTest {};

TEST_F(VariantUndoTest, ARecordedChangeIsUndoneAndRedoneAndTheVariantEndsLast)
{
    for (const char* name : {"Lite", "Full"})
        ASSERT_TRUE(manager.AddVariant(name));
    // Switched on beforehand so that the check after recording can show that recording leaves the
    // setting on.
    eco.EnableChangeEvents(true);

    // No step open: nothing is recorded.
    manager.RecordVariantUndo(manager.FindVariant("Lite"));
    EXPECT_EQ(History().GetStepCount(), 0);

    ASSERT_TRUE(nets.BeginUndoStep());
    // Recording has to come before the edit, since undo brings back the state held at that moment.
    // The call returns the variant to change, here by excluding R1.
    manager.RecordVariantUndo(manager.FindVariant("Lite"))->ExcludeComponent("R1");
    EXPECT_TRUE(eco.AreChangeEventsEnabled());
    ASSERT_TRUE(nets.EndUndoStep(false));
    ASSERT_EQ(History().GetStepCount(), 1);

    History().Undo(model::DrawPort::Current());
    EXPECT_FALSE(manager.FindVariant("Lite")->IsExcluded("R1"));
    // The list was Lite, Full. Undo puts the restored variant at the end, as a replacement does.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Full", "Lite"}));
    History().Redo(model::DrawPort::Current());
    EXPECT_TRUE(manager.FindVariant("Lite")->IsExcluded("R1"));
    // A second round shows that undo and redo each leave the event ready for the other. The count
    // below stays 2, so the variant is swapped and not added again.
    History().Undo(model::DrawPort::Current());
    History().Redo(model::DrawPort::Current());
    EXPECT_TRUE(manager.FindVariant("Lite")->IsExcluded("R1"));
    EXPECT_EQ(manager.GetVariantCount(), 2);
}

TEST_F(VariantUndoTest, ChangesToComponentsRecordTheVariantsThatMentionThem)
{
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(manager.AddVariant(name));
    manager.ExcludeComponent("A", "R1");
    manager.FindVariant("B")->AddComponent("R1");
    manager.FindVariant("B")->SetComponentValue("R1", MakeAttr("Value", "22k"));

    ASSERT_TRUE(nets.BeginUndoStep());
    // "r1" matches R1 regardless of case. A mentions it as excluded and B through a value, so both
    // are recorded as events of one step, while C is left out.
    manager.OnComponentChanged("r1");
    ASSERT_TRUE(nets.EndUndoStep(false));
    ASSERT_EQ(History().GetStepCount(), 1);
    std::vector<std::string> recorded;
    for (const auto& event : History().GetStep(0)->events) {
        auto* change = dynamic_cast<UndoMgr::ChangeVariantComponentList*>(event.get());
        ASSERT_NE(change, nullptr);
        recorded.emplace_back(change->GetSnapshot()->GetName().GetString());
    }
    EXPECT_EQ(recorded, (std::vector<std::string>{"A", "B"}));
}

// The ECO manager's operations for imported variant records.
TEST_F(VariantsMgrTest, ImportedVariantRecordsAreAppliedThroughTheDesignsManager)
{
    EXPECT_TRUE(eco.ApplyVariantAdd("Lite"));
    EXPECT_FALSE(eco.ApplyVariantAdd("LITE"));
    EXPECT_TRUE(eco.ApplyVariantAdd("Full"));
    EXPECT_TRUE(eco.ApplyVariantDescription("Lite", "small"));
    EXPECT_TRUE(eco.ApplyVariantComponentExclude("Lite", "R2"));
    EXPECT_FALSE(eco.ApplyVariantComponentExclude("Lite", "R2"));
    EXPECT_TRUE(eco.ApplyVariantComponentAttrModify("Lite", "R1", "Value", "22k"));
    // R2 is excluded at this point and so takes no value. The include below lifts that, and
    // repeating the include answers false.
    EXPECT_FALSE(eco.ApplyVariantComponentAttrModify("Lite", "R2", "Value", "2k"));
    EXPECT_TRUE(eco.ApplyVariantComponentInclude("Lite", "R2"));
    EXPECT_FALSE(eco.ApplyVariantComponentInclude("Lite", "R2"));
    // "full" clashes with Full, so this refusal has to be tested before Full is deleted.
    EXPECT_FALSE(eco.ApplyVariantRename("Lite", "full"));
    EXPECT_TRUE(eco.ApplyVariantRename("Lite", "Small"));
    EXPECT_TRUE(eco.ApplyVariantDelete("Full"));
    EXPECT_FALSE(eco.ApplyVariantDelete("Full"));

    ASSERT_EQ(Names(), (std::vector<std::string>{"Small"}));
    const Variant* small = manager.FindVariant("Small");
    EXPECT_STREQ(small->GetDescription().GetString(), "small");
    // The value was set while the variant was still called Lite, so the rename has to carry the
    // contents along.
    EXPECT_EQ(Values(*small->FindComponent("R1")), (std::vector<std::string>{"Value=22k"}));
}

TEST_F(VariantsMgrTest, ADesignWithoutVariantsAppliesNoVariantRecord)
{
    // The manager still exists, but the design no longer points to it. The ECO operations have to
    // answer false instead of using the null pointer.
    design.variants = nullptr;
    EXPECT_FALSE(eco.ApplyVariantAdd("Lite"));
    EXPECT_FALSE(eco.ApplyVariantDelete("Lite"));
    EXPECT_FALSE(eco.ApplyVariantRename("Lite", "Full"));
    EXPECT_FALSE(eco.ApplyVariantDescription("Lite", "x"));
    EXPECT_FALSE(eco.ApplyVariantComponentInclude("Lite", "R1"));
    EXPECT_FALSE(eco.ApplyVariantComponentExclude("Lite", "R1"));
    EXPECT_FALSE(eco.ApplyVariantComponentAttrModify("Lite", "R1", "Value", "1k"));
}

}  // namespace
