/*
 * Checks Variant and VariantComponent in memory, as binary records and as report text. The
 * fixture's design supplies the values that a variant's own are compared with, such as 10k and 5%
 * for R1, and these decide whether a value is kept or dropped. The record tests write to a
 * MemoryStore, compare bytes and read them back; the report tests write a temporary file through
 * RptWritr and compare its text. Both groups derive from the plain fixture, so they work on the
 * same design.
 */
#include "cmn/variants/Variant.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/variants/tests/VariantTestDesign.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"
#include "testsupport/PlainReportSettings.h"
#include "testsupport/RecordBytes.h"
#include "testsupport/TempDir.h"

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

class VariantTest : public varianttest::VariantFixture {};

// A component is either excluded or may have values, and excluding it loses them for good. After
// it is included again it has only the design's values. Names match ignoring case, so "r1"
// excludes R1.
TEST_F(VariantTest, ExcludingDropsTheValuesAndIncludingDoesNotBringThemBack)
{
    Variant variant("Lite");
    ASSERT_TRUE(variant.AddComponent("R1"));
    variant.SetComponentValue("R1", MakeAttr("Value", "22k"));

    EXPECT_TRUE(variant.ExcludeComponent("r1"));
    EXPECT_TRUE(variant.IsExcluded("R1"));
    EXPECT_FALSE(variant.HasComponent("R1"));
    // The second exclusion changes nothing and answers false; the count of 1 shows that no
    // duplicate entry was made.
    EXPECT_FALSE(variant.ExcludeComponent("R1"));
    EXPECT_EQ(variant.GetExcludedCount(), 1);

    EXPECT_TRUE(variant.IncludeComponent("R1"));
    EXPECT_FALSE(variant.IsExcluded("R1"));
    EXPECT_FALSE(variant.HasComponent("R1"));
    EXPECT_FALSE(variant.IncludeComponent("R1"));
}

TEST_F(VariantTest, ACaseOnlyChangeOfANameIsIgnoredWhileTheCaseSwitchIsOff)
{
    // The switch is global to AString, so its earlier value is saved here and put back as soon as
    // the three setters have run, before anything is compared.
    const bool previous = AString::CaseSensitive;
    AString::CaseSensitive = false;
    Variant variant("abc", "first");
    variant.SetName("ABC");
    variant.SetDescription("FIRST");
    VariantComponent component("r1");
    component.SetName("R1");
    AString::CaseSensitive = previous;
    EXPECT_STREQ(variant.GetName().GetString(), "abc");
    EXPECT_STREQ(variant.GetDescription().GetString(), "first");
    EXPECT_STREQ(component.GetName().GetString(), "r1");

    // "abd" differs from "abc" by more than case, so it is stored whatever the switch says.
    variant.SetName("abd");
    EXPECT_STREQ(variant.GetName().GetString(), "abd");
}

// The design's value matters only when the variant already has a value of that name. The first TOL
// of 5% is kept, while the same 5% set after 1% removes the entry.
TEST_F(VariantTest, AValueEqualToTheDesignsReplacesAnEarlierValueByNothing)
{
    Variant variant("Lite");
    ASSERT_TRUE(variant.AddComponent("R1"));
    // The first value of a name is kept even when it equals the design's.
    variant.SetComponentValue("R1", MakeAttr("TOL", "5%"));
    variant.SetComponentValue("R1", MakeAttr("Value", "22k"));
    ASSERT_NE(variant.FindComponent("R1"), nullptr);
    EXPECT_EQ(Values(*variant.FindComponent("R1")), (std::vector<std::string>{"TOL=5%", "Value=22k"}));

    // A different value replaces the old one and goes to the end.
    variant.SetComponentValue("R1", MakeAttr("TOL", "1%"));
    EXPECT_EQ(Values(*variant.FindComponent("R1")), (std::vector<std::string>{"Value=22k", "TOL=1%"}));

    // The design's own value (compared ignoring case) drops the value; the last one
    // going takes the variant component with it.
    variant.SetComponentValue("R1", MakeAttr("Value", "10K"));
    EXPECT_EQ(Values(*variant.FindComponent("R1")), (std::vector<std::string>{"TOL=1%"}));
    variant.SetComponentValue("R1", MakeAttr("TOL", "5%"));
    EXPECT_FALSE(variant.HasComponent("R1"));
}

// The same rule is checked on a component that belongs to no variant. Setting Value to 47k moves
// it behind TOL, and setting TOL to the design's 5% removes it, which leaves Value alone.
TEST_F(VariantTest, SetAttrValueKeepsOnlyValuesThatDifferFromTheDesign)
{
    VariantComponent component("R1");
    component.AddAttr(MakeAttr("Value", "22k"));
    component.AddAttr(MakeAttr("TOL", "1%"));
    component.SetAttrValue("Value", "47k");
    EXPECT_EQ(Values(component), (std::vector<std::string>{"TOL=1%", "Value=47k"}));
    component.SetAttrValue("TOL", "5%");
    EXPECT_EQ(Values(component), (std::vector<std::string>{"Value=47k"}));
    // No value of that name: nothing happens.
    component.SetAttrValue("POWER", "1W");
    EXPECT_EQ(Values(component), (std::vector<std::string>{"Value=47k"}));

    const auto designAttr = MakeAttr("Value", "10k");
    // The result is a new attribute with the component's value, 47k in place of 10k. For TOL the
    // answer is null, because its value was dropped above.
    const auto applied = component.ApplyValueTo(*designAttr);
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(varianttest::ValueOf(*applied), "47k");
    EXPECT_EQ(component.ApplyValueTo(*MakeAttr("TOL", "5%")), nullptr);
}

// A renaming removes the old entry and appends the new name, so R1, C1, R2 becomes C1, R2, R10.
// Code that relies on the order of the exclusions has to expect this.
TEST_F(VariantTest, RenamingAComponentMovesItsExcludedEntryToTheEnd)
{
    Variant variant("Lite");
    variant.SetExcludedComponents({"R1", "C1", "R2"});
    ASSERT_TRUE(variant.AddComponent("C1"));
    variant.RenameComponent("r1", "R10");
    EXPECT_EQ(Texts(variant.GetExcludedComponents()), (std::vector<std::string>{"C1", "R2", "R10"}));

    // A component's own name, given again, still finishes.
    variant.RenameComponent("R2", "R2");
    EXPECT_EQ(Texts(variant.GetExcludedComponents()), (std::vector<std::string>{"C1", "R10", "R2"}));
}

// The values go with the component: the old name finds nothing any more, and the new one has the
// 22k.
TEST_F(VariantTest, RenamingAComponentRenamesItsValues)
{
    Variant variant("Lite");
    ASSERT_TRUE(variant.AddComponent("R1"));
    variant.SetComponentValue("R1", MakeAttr("Value", "22k"));
    variant.RenameComponent("R1", "R10");
    EXPECT_FALSE(variant.HasComponent("R1"));
    ASSERT_NE(variant.FindComponent("R10"), nullptr);
    EXPECT_EQ(Values(*variant.FindComponent("R10")), (std::vector<std::string>{"Value=22k"}));
}

// The copied and the assigned variant are each changed in a different way, and the original must
// show none of it.
TEST_F(VariantTest, CopiesAreDeep)
{
    Variant original("Lite", "small");
    original.ExcludeComponent("C1");
    original.AddComponent("R1");
    original.SetComponentValue("R1", MakeAttr("Value", "22k"));

    Variant copy(original);
    Variant assigned;
    assigned = original;
    copy.FindComponent("R1")->SetAttrValue("Value", "33k");
    copy.IncludeComponent("C1");
    assigned.RemoveComponent("R1");

    EXPECT_EQ(Values(*original.FindComponent("R1")), (std::vector<std::string>{"Value=22k"}));
    EXPECT_TRUE(original.IsExcluded("C1"));
    EXPECT_STREQ(assigned.GetDescription().GetString(), "small");
    // Equal text alone would not prove a deep copy, so the attribute objects are compared by
    // address.
    EXPECT_NE(original.FindComponent("R1")->GetAttributes().front().get(),
              copy.FindComponent("R1")->GetAttributes().front().get());
}

// The design has R1, R2 and C1. Excluding R2 leaves two components in design order, and R1 shows
// the variant's 22k beside the design's own 5%.
TEST_F(VariantTest, ResolvedComponentsLeaveOutTheExcludedAndCarryTheVariantsValues)
{
    Variant variant("Lite");
    variant.ExcludeComponent("R2");
    variant.AddComponent("R1");
    variant.SetComponentValue("R1", MakeAttr("Value", "22k"));

    VariantComponentList included;
    variant.GetIncludedComponents(&included);
    ASSERT_EQ(included.size(), 2u);
    EXPECT_STREQ(included[0]->GetName().GetString(), "R1");
    EXPECT_STREQ(included[1]->GetName().GetString(), "C1");

    VariantComponentList resolved;
    variant.GetResolvedComponents(&resolved);
    ASSERT_EQ(resolved.size(), 2u);
    EXPECT_EQ(Values(*resolved[0]), (std::vector<std::string>{"TOL=5%", "Value=22k"}));
    EXPECT_EQ(Values(*resolved[1]), (std::vector<std::string>{"Value=100n"}));

    const auto one = variant.GetResolvedComponent("R1");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(Values(*one), (std::vector<std::string>{"TOL=5%", "Value=22k"}));
    // U9 is not in the design, so there is nothing to resolve and the answer is null.
    EXPECT_EQ(variant.GetResolvedComponent("U9"), nullptr);
}

// The records of a variant and its components.
class VariantRecordTest : public VariantTest {
protected:
    // Writes the variant and returns its records alone, joined over all blocks, so tests need not
    // know how a block is filled up.
    Bytes Written(const Variant& variant)
    {
        store.Open("", FileObj::kWrite);
        EXPECT_TRUE(variant.Write(&store));
        store.Close();
        Bytes out;
        for (const auto& block : store.blocks) {
            std::size_t at = 0;
            // A record is one type byte, a two-byte length with the low byte first, and the body.
            // Length bytes 44 and 1 mean 44 + 256 = 300, so the walk advances 303 bytes. It ends
            // at the end-of-block marker, or where fewer than three bytes remain.
            while (at + 3 <= block.size() && block[at] != FileObj::kEndOfBlock)
                at += 3 + (block[at + 1] | (block[at + 2] << 8));
            out.insert(out.end(), block.begin(), block.begin() + static_cast<long>(at));
        }
        return out;
    }

    void Load(const Bytes& records)
    {
        // The records become the store's only block, replacing what an earlier Written call left
        // there; the marker ends the data.
        store.blocks = {Cat({records, {FileObj::kEndOfBlock}})};
        store.Open("", FileObj::kRead);
    }

    MemoryStore store{4096, 4096};
};

// The body holds the name, the description, the number of excluded names, those names, and last
// the number of components with values, here 0. The quotes in the description are stored
// unescaped.
TEST_F(VariantRecordTest, AVariantIsOneRecordOfItsNamesAndCounts)
{
    Variant variant("Lite", "say \"small\"");
    variant.ExcludeComponent("R2");
    variant.ExcludeComponent("C1");
    const Bytes expected =
        Record(0xA1, Cat({Str("Lite"), Str("say \"small\""), Short(2), Str("R2"), Str("C1"), Short(0)}));
    EXPECT_EQ(Written(variant), expected);

    Load(expected);
    Variant read;
    ASSERT_TRUE(read.Read(&store));
    EXPECT_STREQ(read.GetName().GetString(), "Lite");
    EXPECT_STREQ(read.GetDescription().GetString(), "say \"small\"");
    EXPECT_EQ(Texts(read.GetExcludedComponents()), (std::vector<std::string>{"R2", "C1"}));
}

// The variant's record now ends with a component count of 1. A record for R1 with its value count
// of 2 follows, and after it come the values themselves.
TEST_F(VariantRecordTest, ComponentValuesFollowAsAttributeRecordsAndReadBackInOrder)
{
    Variant variant("Lite");
    variant.ExcludeComponent("R2");
    variant.ExcludeComponent("C1");
    variant.AddComponent("R1");
    variant.SetComponentValue("R1", MakeAttr("Value", "22k"));
    variant.SetComponentValue("R1", MakeAttr("TOL", "1%"));

    const Bytes written = Written(variant);
    const Bytes head = Cat({Record(0xA1, Cat({Str("Lite"), Str(""), Short(2), Str("R2"), Str("C1"), Short(1)})),
                            Record(0xA2, Cat({Str("R1"), Short(2)}))});
    // This must hold before the byte after the head is read. Of the value records only the type
    // byte, 15, is compared; their content is checked by reading them back.
    ASSERT_GT(written.size(), head.size());
    EXPECT_EQ(Bytes(written.begin(), written.begin() + static_cast<long>(head.size())), head);
    EXPECT_EQ(written[head.size()], 15);

    Load(written);
    Variant read;
    ASSERT_TRUE(read.Read(&store));
    EXPECT_EQ(Texts(read.GetExcludedComponents()), (std::vector<std::string>{"R2", "C1"}));
    ASSERT_EQ(read.GetComponents().size(), 1u);
    EXPECT_EQ(Values(*read.FindComponent("R1")), (std::vector<std::string>{"Value=22k", "TOL=1%"}));
}

TEST_F(VariantRecordTest, AListTooLongForItsCountIsNotWritten)
{
    Variant variant("Lite");
    const VariantComponent component("R1");
    // One component is listed 32768 times, one more than a signed 16-bit count can hold.
    variant.SetComponents(std::vector<const VariantComponent*>(32768, &component));
    store.Open("", FileObj::kWrite);
    EXPECT_FALSE(variant.Write(&store));
    store.Close();
    // The length is checked before the first byte goes out, so a refused variant leaves no partial
    // record.
    EXPECT_TRUE(store.blocks.empty());
}

// Each case must make Read fail, yet the excluded names read before the damage stay in the
// variant. With a count of 3 and one name present, that one name is kept; an empty name is not.
TEST_F(VariantRecordTest, DamagedRecordsFailAndKeepWhatWasRead)
{
    struct Case {
        const char* what;
        Bytes records;
        int excludedRead;
    };
    const Case kCases[] = {
        {"another record type", Record(0xA2, Cat({Str("R1"), Short(0)})), 0},
        {"the name cut off", Record(0xA1, {'L', 'i'}), 0},
        {"fewer names than counted", Record(0xA1, Cat({Str("Lite"), Str(""), Short(3), Str("R1")})), 1},
        {"an empty excluded name", Record(0xA1, Cat({Str("Lite"), Str(""), Short(1), Str(""), Short(0)})), 0},
        {"a component record missing",
         Record(0xA1, Cat({Str("Lite"), Str(""), Short(1), Str("R1"), Short(1)})), 1},
        {"a value record missing",
         Cat({Record(0xA1, Cat({Str("Lite"), Str(""), Short(0), Short(1)})), Record(0xA2, Cat({Str("R2"), Short(1)}))}),
         0},
    };
    for (const Case& c : kCases) {
        Load(c.records);
        // A new variant for each case makes the excluded count start from 0.
        Variant read;
        EXPECT_FALSE(read.Read(&store)) << c.what;
        EXPECT_EQ(read.GetExcludedCount(), c.excludedRead) << c.what;
        // Reports raised by this case are taken away, so they do not carry over into the next one.
        testsupport::TakeAsserts();
    }
}

class VariantAsciiTest : public VariantTest {
protected:
    void SetUp() override
    {
        VariantTest::SetUp();
        SetConfigMgr(&config);
    }
    void TearDown() override
    {
        // The configuration is a member of this fixture and is destroyed with it, so the global
        // pointer is cleared while the object still exists.
        SetConfigMgr(nullptr);
        VariantTest::TearDown();
    }

    // Without a written pointer the report has to succeed; a test that expects a failure passes
    // one and judges the result itself.
    std::string Ascii(const Variant& variant, int width = RptWritr::kDefaultWidth, bool* written = nullptr)
    {
        RptWritr report;
        const std::string path = dir.File("variant.txt");
        EXPECT_TRUE(report.Open(path.c_str(), 0, nullptr, true, false, nullptr));
        // Wrapping is off so that each entry stays on one line and can be compared as a whole.
        report.wrap = false;
        report.width = width;
        const bool ok = variant.WriteAscii(&report);
        if (written)
            *written = ok;
        else
            EXPECT_TRUE(ok);
        // The indent has to be back at 1 after a failure as well, so WriteAscii must undo its
        // nesting on every way out.
        EXPECT_EQ(report.indent, 1);
        // The file is closed before it is read, so that the whole text is in it.
        report.Close(false);
        return testsupport::ReadFileBytes(path);
    }

    testsupport::PlainReportSettings plain{0};
    ConfigMgr config;
    testsupport::TempDir dir;
};

// Quotes and backslashes get a backslash, and a line feed and a form feed become \n and \f, so the
// description stays on one line. Names are escaped in the same way.
TEST_F(VariantAsciiTest, NameDescriptionAndExcludedNamesAreEscaped)
{
    Variant variant("Lite \"A\"", "line one\nsays \"x\" \\ end\f");
    variant.ExcludeComponent("R\"2");
    EXPECT_EQ(Ascii(variant), "(variant\r\n"
                              "  (variantName \"Lite \\\"A\\\"\")\r\n"
                              "  (variantDescription \"line one\\nsays \\\"x\\\" \\\\ end\\f\")\r\n"
                              "  (excludedComp \"R\\\"2\")\r\n"
                              ")\r\n");
}

// With 25000 characters, any fixed buffer or line limit below that would show up as missing text.
TEST_F(VariantAsciiTest, ALongDescriptionIsWrittenWhole)
{
    const std::string description(25000, 'd');
    Variant variant("Lite", description.c_str());
    const std::string text = Ascii(variant);
    EXPECT_NE(text.find("(variantDescription \"" + description + "\")\r\n"), std::string::npos);
}

TEST_F(VariantAsciiTest, ComponentsNestTheirValues)
{
    Variant variant("Lite");
    variant.AddComponent("R1");
    variant.SetComponentValue("R1", MakeAttr("Value", "22k"));
    const std::string text = Ascii(variant);
    const std::string head = "(variant\r\n"
                             "  (variantName \"Lite\")\r\n"
                             "  (variantDescription \"\")\r\n"
                             "  (variantComp\r\n"
                             "    (compName \"R1\")\r\n"
                             "    (ATTR \"Value\" \"22k\"";
    // Only the start of the attribute line and the last eight characters are fixed: the two
    // closing brackets, one for the component and one for the variant. What the attribute writes
    // after its value is left open.
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.substr(text.size() - 8), "  )\r\n)\r\n");
}

// Component lines begin four columns in, as the nesting test shows, so a width of 4 leaves no room
// for them. The failure must reach the caller as false.
TEST_F(VariantAsciiTest, AnIndentThatWouldReachTheLineWidthFails)
{
    Variant variant("Lite");
    variant.AddComponent("R1");
    variant.SetComponentValue("R1", MakeAttr("Value", "22k"));
    bool written = true;
    Ascii(variant, 4, &written);
    EXPECT_FALSE(written);
}

}  // namespace
