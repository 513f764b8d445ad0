// The merge framework over lists held in the test: which host operations a merge sends
// for each difference, and how flags, cancel and duplicate keys steer it.
#include "QEN/hostlink/MergeAttributes.h"
#include "QEN/hostlink/MergeData.h"
#include "QEN/hostlink/MergeGroups.h"
#include "QEN/hostlink/PackedRecord.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"

#include "cmn/model/objects/Attr.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using hostlink::MAttribute;
using hostlink::MComponent;

MAttribute Attribute(const char* name, const char* value)
{
    MAttribute record;
    std::strncpy(record.name, name, sizeof record.name - 1);
    std::strncpy(record.value, value, sizeof record.value - 1);
    record.nameLength = static_cast<std::int32_t>(std::strlen(record.name));
    record.valueLength = static_cast<std::int32_t>(std::strlen(record.value));
    return record;
}

class CountingUpdater : public hostlink::Updater {
public:
    bool StepReadHost() override { return ++readHost != cancelAtReadHost; }
    bool StepReadLocal() override { return ++readLocal != cancelAtReadLocal; }
    bool StepMerge() override
    {
        ++merge;
        return true;
    }
    int readHost = 0;
    int readLocal = 0;
    int merge = 0;
    int cancelAtReadHost = -1;
    int cancelAtReadLocal = -1;
};

// Lists in memory; every host operation is logged as "add NAME", "delete NAME" or
// "modify NAME".
class ListMerge : public hostlink::MergeDataInterface<AString, MAttribute> {
public:
    ListMerge(std::uint32_t flags, hostlink::Updater* updater) : MergeDataInterface(&context, flags, updater) {}

    std::int32_t GetFirstHost(MAttribute* out) override
    {
        hostAt = 0;
        return GetNextHost(out);
    }
    std::int32_t GetNextHost(MAttribute* out) override
    {
        if (hostAt >= host.size())
            return hostEnd;
        *out = host[hostAt++];
        return 0;
    }
    bool GetFirstLocal(MAttribute* out) override
    {
        localAt = 0;
        return GetNextLocal(out);
    }
    bool GetNextLocal(MAttribute* out) override
    {
        if (localAt >= local.size())
            return false;
        *out = local[localAt++];
        return true;
    }
    std::int32_t DeleteOnHost(MAttribute* item) override { return Log("delete", *item); }
    std::int32_t AddOnHost(MAttribute* item) override { return Log("add", *item); }
    std::int32_t ModifyOnHost(MAttribute* hostItem, MAttribute*) override { return Log("modify", *hostItem); }

    std::int32_t Log(const char* what, const MAttribute& item)
    {
        log.push_back(std::string(what) + " " + item.name + "=" + item.value);
        return log.size() == failAt ? 32014 : 0;
    }

    ZubContext context {};
    std::vector<MAttribute> host;
    std::vector<MAttribute> local;
    std::int32_t hostEnd = ZubNoMoreItems;
    std::size_t hostAt = 0;
    std::size_t localAt = 0;
    std::vector<std::string> log;
    std::size_t failAt = 0;
};

TEST(MergeData, BothListsEmptySendNothingAndNeverStepTheMerge)
{
    for (int driver = 0; driver < 2; ++driver) {
        CountingUpdater updater;
        ListMerge merge(hostlink::kAddFirstOnly | hostlink::kDeleteSecondOnly, &updater);
        const std::int32_t status = driver == 0 ? merge.MergeToHost() : merge.MergeToHostByLookup();
        EXPECT_EQ(status, 0) << driver;
        EXPECT_TRUE(merge.log.empty());
        EXPECT_EQ(updater.merge, 0);
    }
}

TEST(MergeData, AHostListThatEndsAbnormallyEndsTheMergeBeforeAnythingIsSent)
{
    ListMerge merge(hostlink::kAddFirstOnly | hostlink::kDeleteSecondOnly, nullptr);
    merge.local = {Attribute("A", "1")};
    merge.hostEnd = ZubConnectionError;
    EXPECT_EQ(merge.MergeToHostByLookup(), ZubConnectionError);
    EXPECT_EQ(merge.MergeToHost(), ZubConnectionError);
    EXPECT_TRUE(merge.log.empty());
}

TEST(MergeData, ByLookupTheHostEndsEqualToTheLocalListAndBothMapsStayFull)
{
    hostlink::ComparisonSwitchesOff switches;
    ListMerge merge(0, nullptr);
    merge.host = {Attribute("Keep", "1"), Attribute("Old", "x"), Attribute("WIDTH", "10")};
    merge.local = {Attribute("Keep", "1"), Attribute("New", "y"), Attribute("width", "12")};
    EXPECT_EQ(merge.MergeToHostByLookup(), 0);
    EXPECT_EQ(merge.log, (std::vector<std::string> {"add New=y", "modify WIDTH=10", "delete Old=x"}));
    EXPECT_EQ(merge.HostMap().size(), 3u);
    EXPECT_EQ(merge.LocalMap().size(), 3u);
}

TEST(MergeData, AValueChangedOnlyInLetterCaseIsSent)
{
    hostlink::ComparisonSwitchesOff switches;
    ListMerge merge(0, nullptr);
    merge.host = {Attribute("Net Type", "power")};
    merge.local = {Attribute("net type", "POWER")};
    EXPECT_EQ(merge.MergeToHostByLookup(), 0);
    EXPECT_EQ(merge.log, (std::vector<std::string> {"modify Net Type=power"}));
}

TEST(MergeData, TheFirstFailingHostOperationEndsTheMergeWithItsStatus)
{
    ListMerge merge(0, nullptr);
    merge.host = {Attribute("A", "1"), Attribute("B", "2")};
    merge.local = {Attribute("C", "3"), Attribute("D", "4")};
    merge.failAt = 2;
    EXPECT_EQ(merge.MergeToHostByLookup(), 32014);
    EXPECT_EQ(merge.log, (std::vector<std::string> {"add C=3", "add D=4"}));
}

// Under the component flags an entry that only one side holds means the host's list
// changed since the lists were compared: the merge ends there with a failure, nothing is
// checked and nothing more is sent.
TEST(MergeData, AOneSidedEntryEndsTheMergeUnderTheComponentFlags)
{
    hostlink::ComparisonSwitchesOff switches;
    struct Case {
        std::vector<MAttribute> host;
        std::vector<MAttribute> local;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {{Attribute("A", "1"), Attribute("B", "2")}, {}, {}},
        {{}, {Attribute("A", "1")}, {}},
        {{Attribute("A", "1"), Attribute("B", "2"), Attribute("D", "4")}, {Attribute("a", "1"), Attribute("D", "5")}, {}},
        {{Attribute("A", "1"), Attribute("C", "3")}, {Attribute("A", "2"), Attribute("B", "2"), Attribute("C", "3")},
         {"modify A=1"}},
    };
    for (const Case& c : cases) {
        ListMerge merge(hostlink::kRefuseFirstOnly | hostlink::kRefuseSecondOnly, nullptr);
        merge.host = c.host;
        merge.local = c.local;
        EXPECT_ASSERTS(0, EXPECT_EQ(merge.MergeToHost(), hostlink::kHostListsDisagree));
        EXPECT_EQ(merge.log, c.sent);
    }
    ListMerge same(hostlink::kRefuseFirstOnly | hostlink::kRefuseSecondOnly, nullptr);
    same.host = {Attribute("A", "1"), Attribute("B", "2")};
    same.local = {Attribute("a", "1"), Attribute("B", "3")};
    EXPECT_EQ(same.MergeToHost(), 0);
    EXPECT_EQ(same.log, (std::vector<std::string> {"modify B=2"}));
}

TEST(MergeData, MapsMergeAddsAndDeletesWhenTheFlagsSaySo)
{
    hostlink::ComparisonSwitchesOff switches;
    ListMerge merge(hostlink::kAddFirstOnly | hostlink::kDeleteSecondOnly, nullptr);
    merge.host = {Attribute("B", "2"), Attribute("D", "4")};
    merge.local = {Attribute("A", "1"), Attribute("B", "2"), Attribute("C", "3")};
    EXPECT_EQ(merge.MergeToHost(), 0);
    EXPECT_EQ(merge.log, (std::vector<std::string> {"add A=1", "add C=3", "delete D=4"}));
}

// A host list that names one entry twice, or one without a name, cannot say which entry a
// change is for where the later item does not stand for the name: the merge ends before
// anything is sent, without a failed check. A design that holds a name twice is refused
// the same way.
TEST(MergeData, AListThatNamesAnEntryTwiceOrWithoutANameEndsTheMergeBeforeAnythingIsSent)
{
    hostlink::ComparisonSwitchesOff switches;
    const std::vector<MAttribute> hostLists[] = {
        {Attribute("A", "1"), Attribute("a", "2")},
        {Attribute("A", "1"), Attribute("", "2")},
    };
    for (const std::vector<MAttribute>& host : hostLists) {
        for (int driver = 0; driver < 2; ++driver) {
            ListMerge merge(hostlink::kAddFirstOnly | hostlink::kDeleteSecondOnly, nullptr);
            merge.host = host;
            merge.local = {Attribute("B", "1")};
            EXPECT_ASSERTS(0, EXPECT_EQ(driver == 0 ? merge.MergeToHost() : merge.MergeToHostByLookup(),
                                        hostlink::kHostListsDisagree));
            EXPECT_TRUE(merge.log.empty());
        }
    }
    ListMerge merge(hostlink::kAddFirstOnly | hostlink::kDeleteSecondOnly, nullptr);
    merge.local = {Attribute("A", "1"), Attribute("a", "2")};
    EXPECT_ASSERTS(0, EXPECT_EQ(merge.MergeToHostByLookup(), ZubIllegalOperation));
    EXPECT_TRUE(merge.log.empty());
}

// Where the later item of a name stands for it (the attribute lists), two entries whose
// names differ only in letter case are no fault: the later is matched, the earlier host
// entry is neither changed nor deleted, and no check fails.
TEST(MergeData, TheLaterItemOfANameIsMatchedWhereItStandsForTheName)
{
    class LaterWins : public ListMerge {
    public:
        using ListMerge::ListMerge;
        bool LaterOfANameWins() const override { return true; }
    };
    hostlink::ComparisonSwitchesOff switches;
    struct Case {
        std::vector<MAttribute> host;
        std::vector<MAttribute> local;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {{Attribute("Width", "1"), Attribute("WIDTH", "2")}, {Attribute("WIDTH", "2")}, {}},
        {{Attribute("Width", "1"), Attribute("WIDTH", "2")}, {Attribute("WIDTH", "3")}, {"modify WIDTH=2"}},
        {{Attribute("Width", "1"), Attribute("WIDTH", "2")}, {}, {"delete WIDTH=2"}},
        {{Attribute("Width", "1")}, {Attribute("Width", "1"), Attribute("WIDTH", "4")}, {"modify Width=1"}},
    };
    for (const Case& c : cases) {
        for (int driver = 0; driver < 2; ++driver) {
            LaterWins merge(hostlink::kAddFirstOnly | hostlink::kDeleteSecondOnly, nullptr);
            merge.host = c.host;
            merge.local = c.local;
            EXPECT_ASSERTS(0, EXPECT_EQ(driver == 0 ? merge.MergeToHost() : merge.MergeToHostByLookup(), 0));
            EXPECT_EQ(merge.log, c.log) << "driver " << driver;
        }
    }
}

TEST(MergeData, CancelWhileReadingEndsWithTheCancelStatusBeforeAnyChange)
{
    {
        CountingUpdater updater;
        updater.cancelAtReadHost = 2;
        ListMerge merge(hostlink::kAddFirstOnly, &updater);
        merge.host = {Attribute("A", "1"), Attribute("B", "2")};
        merge.local = {Attribute("C", "3")};
        EXPECT_EQ(merge.MergeToHost(), ZubDisconnectError);
        EXPECT_TRUE(merge.log.empty());
    }
    {
        // A cancel while the local list is read is seen again by the updater's extra step.
        CountingUpdater updater;
        updater.cancelAtReadLocal = 1;
        ListMerge merge(hostlink::kAddFirstOnly, &updater);
        merge.local = {Attribute("C", "3")};
        EXPECT_EQ(merge.MergeToHostByLookup(), ZubIllegalOperation) << "the second step does not cancel";
        EXPECT_EQ(updater.readLocal, 2);
        EXPECT_TRUE(merge.log.empty());
    }
}

TEST(MergeData, ComponentItemsCompareTheirTextsExactly)
{
    MComponent host;
    std::strcpy(host.refDes, "R1");
    MComponent local = host;
    EXPECT_FALSE(hostlink::ItemsDiffer(host, local));
    std::strcpy(local.refDes, "r1");
    EXPECT_TRUE(hostlink::ItemsDiffer(host, local));
    local = host;
    local.fixed = 1;
    EXPECT_TRUE(hostlink::ItemsDiffer(host, local));
    local = host;
    local.padCount = 9;
    EXPECT_FALSE(hostlink::ItemsDiffer(host, local)) << "fields the write-back does not keep are not compared";
}

// A map keeps its items packed; every byte comes back, those after a text's end too, so
// a record sent back to the host is the one it gave.
TEST(MergeData, APackedItemComesBackByteForByte)
{
    MComponent usual;
    std::strcpy(usual.refDes, "U12");
    std::strcpy(usual.graphicsName, "Default");
    usual.x = 250000;
    usual.rotation = 900;
    MComponent leftovers = usual;
    std::memcpy(leftovers.componentType, "PART1\0stale", 11);
    MComponent full;
    std::memset(static_cast<void*>(&full), 0xA5, sizeof full);
    MComponent striped;
    auto* bytes = reinterpret_cast<unsigned char*>(&striped);
    for (std::size_t i = 0; i < sizeof striped; ++i)
        bytes[i] = i % 2 == 0 ? 0 : static_cast<unsigned char>(i);
    MComponent empty;
    for (const MComponent* original : {&empty, &usual, &leftovers, &full, &striped}) {
        const MComponent back = hostlink::PackedRecord<MComponent>(*original).Unpack();
        EXPECT_EQ(std::memcmp(&back, original, sizeof back), 0);
    }
    EXPECT_LT(hostlink::PackedRecord<MComponent>(usual).PackedSize(), sizeof(MComponent) / 10);

    MAttribute attribute = Attribute("Clearance", "8mil");
    hostlink::PackedRecord<MAttribute> packed(attribute);
    attribute.value[0] = '9';
    packed = attribute;
    EXPECT_STREQ(packed.Unpack().value, "9mil");
}

// The record of a local attribute: texts longer than their fields are cut and
// terminated; the further text 1 travels only when it differs from the value, except for
// the design's own attributes.
TEST(MergeData, TheRecordOfALocalAttribute)
{
    loadtest::LoadProgram program;
    loadtest::LoadTestDesign design;
    std::unique_ptr<Attr> attr(Attr::AttrWithStyle(0));
    attr->SetName("Net Type");
    attr->SetValue("Power");
    attr->SetFormula("POWER");
    attr->SetAuxiliaryText(std::string(300, 'x').c_str());
    MAttribute record;
    hostlink::MergeAttributeDataInterface::FillFromAttr(*attr, false, &record);
    EXPECT_EQ(record.serialNumber, -1);
    EXPECT_STREQ(record.name, "Net Type");
    EXPECT_EQ(record.nameLength, 8);
    EXPECT_EQ(record.valueLength, 5);
    EXPECT_EQ(record.formula[0], '\0') << "equal to the value but for case";
    EXPECT_EQ(record.formulaLength, 0);
    EXPECT_EQ(record.auxiliaryText[MAttribute::kAuxiliarySize - 1], '\0') << "a cut text is terminated";
    EXPECT_EQ(record.auxiliaryLength, MAttribute::kAuxiliarySize - 1);

    hostlink::MergeAttributeDataInterface::FillFromAttr(*attr, true, &record);
    EXPECT_STREQ(record.formula, "POWER");
    EXPECT_EQ(record.formulaLength, 5);

    attr->SetFormula(std::string(600, 'f').c_str());
    hostlink::MergeAttributeDataInterface::FillFromAttr(*attr, false, &record);
    EXPECT_EQ(record.formula[MAttribute::kFormulaSize - 1], '\0');
    EXPECT_EQ(std::strlen(record.formula), static_cast<std::size_t>(MAttribute::kFormulaSize - 1));
}

// Buckets worked out by hand: h starts at the first character and takes
// h ^ (c + h * 256) per further character, bytes signed, the magnitude mod 1009.
TEST(MergeData, TheNetNameHashBucket)
{
    struct Case {
        const char* name;
        unsigned bucket;
    };
    const Case cases[] = {
        {"A", 65},       // 65
        {"AB", 499},     // 65 ^ (66 + 16640) = 16643; 16643 mod 1009
        {"\xff", 1},     // -1: magnitude 1
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hostlink::NetNameHash::BucketOf(c.name), c.bucket) << c.name;

    hostlink::NetNameHash hash;
    hash.Add("AB", 2);
    hash.Add("A", 1);
    hash.Add("a", 3);
    EXPECT_TRUE(hash.Take("a"));
    EXPECT_FALSE(hash.Take("ab")) << "names compare exactly";
    hostlink::NetNameHash::Entry entry;
    ASSERT_TRUE(hash.TakeFirst(&entry));
    EXPECT_EQ(entry.name, "A") << "bucket 65 comes before bucket 499";
    ASSERT_TRUE(hash.TakeFirst(&entry));
    EXPECT_EQ(entry.name, "AB");
    EXPECT_TRUE(hash.IsEmpty());
}

}  // namespace
