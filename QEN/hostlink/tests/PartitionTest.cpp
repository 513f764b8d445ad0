#include "QEN/hostlink/Partition.h"

#include "QEN/hostlink/tests/PlacementFixture.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using placementtest::PlacementFixture;

class PartitionTest : public PlacementFixture {
protected:
    std::string PartitionOf(const char* refDes)
    {
        const DrawObj* found = nets.FindPlacedObject(refDes);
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
    EXPECT_TRUE(power->AddComponent("r1"));
    EXPECT_EQ(power->GetMembers(), std::vector<AString>{"R1"});
    EXPECT_TRUE(power->HasComponent("r1"));
    EXPECT_EQ(PartitionOf("R1"), "Power");
    // A reference designator without an instance is still recorded.
    power->AddMember("C9");
    EXPECT_EQ(power->GetMembers().size(), 2u);
    EXPECT_TRUE(power->HasComponent("c9"));
}

TEST_F(PartitionTest, NamesAreFoundRegardlessOfCaseAndKeepTheirOwn)
{
    Partition* first = AddPartition("Partition1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mgr().FindByName("partition1"), first);
    EXPECT_EQ(first->GetPartitionName(), AString("Partition1"));
    char stored[32];
    first->GetName(stored, sizeof stored, 0);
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
    EXPECT_EQ(*mgr().MakeUniqueName(&name), AString("Partition3"));
    // Asking again without adding gives the same name.
    EXPECT_EQ(*mgr().MakeUniqueName(&name), AString("Partition3"));
    std::unique_ptr<Partition> removed(mgr().RemoveObject(mgr().FindByName("Partition1")));
    ASSERT_NE(removed, nullptr);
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
    EXPECT_EQ(design.modifiedCount, modified + 1);
}

TEST_F(PartitionTest, RenamingUpdatesEveryMemberAndRefusesATakenName)
{
    Make("R1", GenPoint(1000000, 1000000));
    Partition* group = AddPartition("Group");
    ASSERT_NE(AddPartition("Other"), nullptr);
    group->AddComponent("R1");
    EXPECT_FALSE(mgr().Rename("Group", "other"));
    EXPECT_EQ(PartitionOf("R1"), "Group");
    // The partition is named as it is shown, not as the set stores it.
    EXPECT_TRUE(mgr().Rename("Group", "Analog"));
    EXPECT_EQ(mgr().FindByName("ANALOG"), group);
    EXPECT_EQ(group->GetPartitionName(), AString("Analog"));
    EXPECT_EQ(PartitionOf("R1"), "Analog");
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
    CompInstance otherR1(other);
    otherR1.refDes = "R1";
    placementtest::PlacedObjects otherNets;
    otherNets.Place(&otherR1);
    other.nets = &otherNets;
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
    EXPECT_EQ(PartitionOf("R1"), "(none)");
    std::unique_ptr<Partition> removed(partitions.RemoveObject(power));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(ValueOf(otherR1, attrName.c_str()), "(none)");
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
