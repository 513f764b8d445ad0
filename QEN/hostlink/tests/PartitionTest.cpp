/*
 * Tests that a partition's member list and the partition attribute on the placed instances stay in
 * step through adding, removing, renaming and deleting. Each test places instances, makes
 * partitions through the manager, changes them and reads the attribute back from the instance
 * itself, not from the partition. Names are compared without regard to case, yet shown as they
 * were given. A manager keeps the partitions it accepts; one it refuses or hands back on removal
 * belongs to the test again.
 */
#include "QEN/hostlink/Partition.h"

#include "QEN/hostlink/tests/PlacementFixture.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using placementtest::PlacementFixture;

class PartitionTest : public PlacementFixture {
protected:
    // Returns the attribute's text, or one of two markers that keep a missing instance apart from
    // an instance without the attribute.
    std::string PartitionOf(const char* refDes)
    {
        const DrawObj* found = nets.FindPlacedObject(refDes);
        // The kind is checked first because the cast below does no checking of its own, and the
        // lookup can answer an object of another kind.
        if (!found || found->kind != VaskoObj::kCompInstance)
            return "(no instance)";
        const auto* instance = static_cast<const CompInstance*>(found);
        const Attr* attr = instance->FindAttribute(Partition::PartitionAttrName().GetString());
        if (!attr)
            return "(none)";
        AString value;
        attr->GetValueString(&value);
        return value.GetString();
    }

    Partition* AddPartition(const char* name)
    {
        // The partition stays with the unique_ptr until Add accepts it, so a refused one is
        // deleted here and the caller gets null.
        auto partition = std::make_unique<Partition>(name, mgr().GetFreeId());
        if (!mgr().Add(partition.get()))
            return nullptr;
        return partition.release();
    }

    PartitionMgr& mgr() { return placement.partitions; }
};

TEST_F(PartitionTest, MembersCarryThePartitionAttributeAndAreUniqueIgnoringCase)
{
    Make("R1", GenPoint(1000000, 1000000));
    Partition* power = AddPartition("Power");
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(design.modifiedCount, 1);
    EXPECT_TRUE(power->AddComponent("R1"));
    // A repeat in another case also answers true, but the list keeps the single entry in its first
    // spelling, R1.
    EXPECT_TRUE(power->AddComponent("r1"));
    EXPECT_EQ(power->GetMembers(), std::vector<AString>{"R1"});
    EXPECT_TRUE(power->HasComponent("r1"));
    EXPECT_EQ(PartitionOf("R1"), "Power");
    // A reference designator without an instance is still recorded.
    power->AddMember("C9");
    EXPECT_EQ(power->GetMembers().size(), 2u);
    EXPECT_TRUE(power->HasComponent("c9"));
}

// Many names added or removed at once, with case variants, repeats and names of no member
// or no instance, leave the members, the partition attributes and the failed checks as
// AddMember and RemoveComponentFromPartition a name at a time do.
TEST_F(PartitionTest, ManyMembersAtOnceEqualEachInTurn)
{
    // Places U0 to U11. The names drawn below run to number 13 and also use the stem R, so U12,
    // U13 and every R name have no instance.
    for (int i = 0; i < 12; ++i)
        Make(("U" + std::to_string(i)).c_str(), GenPoint(1000000 + 100000 * i, 1000000));
    // The fixed seed makes each run draw the same names, so a failing round can be repeated.
    std::mt19937 random(9);
    const char* const stems[] = {"U", "u", "R"};
    const auto names = [&](int most) {
        std::vector<AString> list;
        for (int i = 0; i < static_cast<int>(random() % most); ++i)
            list.emplace_back((stems[random() % 3] + std::to_string(random() % 14)).c_str());
        return list;
    };
    const auto attributes = [&] {
        std::vector<std::string> values;
        for (int i = 0; i < 12; ++i)
            values.push_back(PartitionOf(("U" + std::to_string(i)).c_str()));
        return values;
    };
    for (int round = 0; round < 30; ++round) {
        Partition* batch = AddPartition(("B" + std::to_string(round)).c_str());
        Partition* each = AddPartition(("E" + std::to_string(round)).c_str());
        ASSERT_NE(batch, nullptr);
        ASSERT_NE(each, nullptr);
        const std::vector<AString> added = names(30);
        const std::vector<AString> removed = names(30);

        // The batch partition does all its work first, and the attributes are read after the
        // adding and again after the removing. The other partition then repeats the same lists on
        // the same instances, which is why the results are stored and not compared at once.
        batch->AddMembers(added);
        const std::vector<std::string> batchAttributes = attributes();
        batch->RemoveComponentsFromPartition(removed);
        const std::vector<std::string> batchAfter = attributes();
        // Taking the count also resets it, so the later take covers just the one-at-a-time calls.
        const std::size_t batchChecks = testsupport::TakeAssertCount();
        for (const AString& name : added)
            each->AddMember(name.GetString());
        // The attribute names the partition: the other one's name stands in for the batch's.
        std::vector<std::string> eachAttributes = attributes();
        // An instance in the second partition reads E0 where the batch left B0 in round 0;
        // replacing the name makes the two lists comparable. Markers such as (none) pass through
        // unchanged.
        for (std::string& value : eachAttributes)
            if (value == each->GetPartitionName().GetString())
                value = batch->GetPartitionName().GetString();
        for (const AString& name : removed)
            each->RemoveComponentFromPartition(name.GetString());
        std::vector<std::string> eachAfter = attributes();
        for (std::string& value : eachAfter)
            if (value == each->GetPartitionName().GetString())
                value = batch->GetPartitionName().GetString();
        EXPECT_EQ(testsupport::TakeAssertCount(), batchChecks) << "round " << round;
        EXPECT_EQ(batchAttributes, eachAttributes) << "round " << round;
        EXPECT_EQ(batchAfter, eachAfter) << "round " << round;
        EXPECT_EQ(batch->GetMembers(), each->GetMembers()) << "round " << round;
        // Neither keeps a member for the next round.
        batch->RemoveComponentsFromPartition(std::vector<AString>(batch->GetMembers()));
        std::vector<AString> left = each->GetMembers();
        for (const AString& name : left)
            each->RemoveComponentFromPartition(name.GetString());
        // Discards any failed checks from the clean-up, which would otherwise be counted against
        // the next round's batch.
        testsupport::TakeAssertCount();
    }
}

TEST_F(PartitionTest, NamesAreFoundRegardlessOfCaseAndKeepTheirOwn)
{
    Partition* first = AddPartition("Partition1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mgr().FindByName("partition1"), first);
    EXPECT_EQ(first->GetPartitionName(), AString("Partition1"));
    char stored[32];
    first->GetName(stored, sizeof stored, 0);
    // The set's own name for the partition is in capitals, while GetPartitionName keeps the
    // spelling given. Lookups and clashes go by the former, so PARTITION1 is refused below and
    // stays owned by the test.
    EXPECT_STREQ(stored, "PARTITION1");
    std::unique_ptr<Partition> duplicate(new Partition("PARTITION1", mgr().GetFreeId()));
    EXPECT_FALSE(mgr().Add(duplicate.get()));
}

TEST_F(PartitionTest, GeneratedNamesReuseTheLowestNumberAfterADelete)
{
    AString name;
    EXPECT_EQ(*mgr().MakeUniqueName(&name), AString("Partition1"));
    ASSERT_NE(AddPartition(name.GetString()), nullptr);
    mgr().MakeUniqueName(&name);
    ASSERT_NE(AddPartition(name.GetString()), nullptr);
    // With numbers 1 and 2 taken, the next free one is 3. Only an added partition uses up a
    // number.
    EXPECT_EQ(*mgr().MakeUniqueName(&name), AString("Partition3"));
    // Asking again without adding gives the same name.
    EXPECT_EQ(*mgr().MakeUniqueName(&name), AString("Partition3"));
    std::unique_ptr<Partition> removed(mgr().RemoveObject(mgr().FindByName("Partition1")));
    ASSERT_NE(removed, nullptr);
    // The buffer still holds Partition3 from the call before, and the answer is the freed number
    // 1, so the old content has no influence.
    EXPECT_EQ(*mgr().MakeUniqueName(&name), AString("Partition1"));
}

TEST_F(PartitionTest, RemovingAPartitionTakesTheAttributeOffEveryMember)
{
    Make("R1", GenPoint(1000000, 1000000));
    Make("R2", GenPoint(3000000, 1000000));
    Partition* group = AddPartition("Group");
    group->AddComponent("R1");
    group->AddComponent("R2");
    const int modified = design.modifiedCount;
    std::unique_ptr<Partition> removed(mgr().RemoveById(group->id));
    ASSERT_EQ(removed.get(), group);
    EXPECT_EQ(mgr().FindByName("Group"), nullptr);
    EXPECT_EQ(PartitionOf("R1"), "(none)");
    EXPECT_EQ(PartitionOf("R2"), "(none)");
    // The removal counts as one modification although two instances lost their attribute.
    EXPECT_EQ(design.modifiedCount, modified + 1);
}

TEST_F(PartitionTest, RenamingUpdatesEveryMemberAndRefusesATakenName)
{
    Make("R1", GenPoint(1000000, 1000000));
    Partition* group = AddPartition("Group");
    ASSERT_NE(AddPartition("Other"), nullptr);
    group->AddComponent("R1");
    // The clash is found although only the case differs from Other, and a refused rename leaves
    // the member's attribute alone.
    EXPECT_FALSE(mgr().Rename("Group", "other"));
    EXPECT_EQ(PartitionOf("R1"), "Group");
    // The partition is named as it is shown, not as the set stores it.
    EXPECT_TRUE(mgr().Rename("Group", "Analog"));
    EXPECT_EQ(mgr().FindByName("ANALOG"), group);
    EXPECT_EQ(group->GetPartitionName(), AString("Analog"));
    EXPECT_EQ(PartitionOf("R1"), "Analog");
    // An unknown old name is treated as a caller's error: it raises one failed check as well as
    // answering false, unlike the taken name above.
    EXPECT_ASSERTS(1, EXPECT_FALSE(mgr().Rename("Missing", "Fresh")));
}

TEST_F(PartitionTest, RemovingOneMemberAndSettingTheListKeepTheAttributesInStep)
{
    Make("R1", GenPoint(1000000, 1000000));
    Make("R2", GenPoint(3000000, 1000000));
    Partition* group = AddPartition("Group");
    group->AddComponent("R1");
    EXPECT_TRUE(group->RemoveComponentFromPartition("r1"));
    EXPECT_TRUE(group->GetMembers().empty());
    EXPECT_EQ(PartitionOf("R1"), "(none)");

    group->SetMembers({"R1", "R2"});
    EXPECT_EQ(PartitionOf("R1"), "Group");
    EXPECT_EQ(PartitionOf("R2"), "Group");
    EXPECT_EQ(group->GetMembers().size(), 2u);

    // The name X and id 0 are placeholders that CopyTo must overwrite. The copy is never added to
    // a manager, so the test frees it.
    std::unique_ptr<Partition> copy(new Partition("X", 0));
    EXPECT_TRUE(group->CopyTo(copy.get()));
    EXPECT_EQ(copy->id, group->id);
    EXPECT_EQ(copy->GetPartitionName(), AString("Group"));
    EXPECT_EQ(copy->GetMembers(), group->GetMembers());
}

// The partitions of a design that is not the active one find their members in their own
// design and mark it modified; the active design, and its instance of the same name, stay
// as they were.
TEST_F(PartitionTest, PartitionsOfADesignThatIsNotActiveTouchOnlyTheirDesign)
{
    Make("R1", GenPoint(1000000, 1000000));
    placementtest::ActivePlacementDesign other;
    // Locals go in reverse order, so the instance outlives the nets it is placed in, and the
    // design outlives the instance built on it.
    CompInstance otherR1(other);
    otherR1.refDes = "R1";
    placementtest::PlacedObjects otherNets;
    otherNets.Place(&otherR1);
    other.nets = &otherNets;
    // The test means something only while the fixture's design is the active one; otherwise a
    // lookup through the active design would find the right instance by chance.
    ASSERT_EQ(DesignContext::GetActive(), static_cast<DesignContext*>(&design));
    const int activeModified = design.modifiedCount;
    const std::string attrName = Partition::PartitionAttrName().GetString();

    PartitionMgr& partitions = other.partitions;
    auto made = std::make_unique<Partition>("Power", partitions.GetFreeId());
    ASSERT_TRUE(partitions.Add(made.get()));
    Partition* power = made.release();
    EXPECT_TRUE(power->AddComponent("R1"));
    EXPECT_EQ(ValueOf(otherR1, attrName.c_str()), "Power");
    EXPECT_TRUE(partitions.Rename("Power", "Supply"));
    EXPECT_EQ(ValueOf(otherR1, attrName.c_str()), "Supply");
    // Both designs have an R1, so a lookup in the wrong design would succeed and show here as
    // Supply.
    EXPECT_EQ(PartitionOf("R1"), "(none)");
    std::unique_ptr<Partition> removed(partitions.RemoveObject(power));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(ValueOf(otherR1, attrName.c_str()), "(none)");
    // The whole sequence of add, member, rename and removal comes to three modifications, all on
    // the owning design.
    EXPECT_EQ(other.modifiedCount, 3);
    EXPECT_EQ(design.modifiedCount, activeModified);

    // The active design's partitions still work on its own instance.
    Partition* ground = AddPartition("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_TRUE(ground->AddComponent("R1"));
    EXPECT_EQ(PartitionOf("R1"), "Ground");
    EXPECT_EQ(ValueOf(otherR1, attrName.c_str()), "(none)");
    EXPECT_EQ(other.modifiedCount, 3);
}

}  // namespace
