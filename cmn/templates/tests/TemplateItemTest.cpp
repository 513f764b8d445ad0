/*
 * Checks the stored form of template items byte by byte, and that their content survives writing
 * and reading back. The fixture registers the managers and creates a template with one group in a
 * temporary directory; tests add items through it, then read them in place, through a second
 * template, or as raw stream bytes. The raw reads and the second template come after Close, when
 * the file is complete. The block tests write records straight to a stream, and the last test
 * reads the file in another process and with libgsf alone.
 */
#include "cmn/docs/FontServices.h"
#include "cmn/docs/TTFont.h"
#include "cmn/docs/TextStyle.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/tests/AttrTestObjects.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "cmn/templates/TechnologyItems.h"
#include "cmn/templates/tests/TemplateTestSupport.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/model/objects/StyleMgr.h"
#include "gen/CompoundFile.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/TextStyleStandIn.h"
#include "testsupport/FakeDesign.h"

#include <gsf/gsf.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace templates;
using templatetest::Path;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Returns the whole stream as stored, its 16-byte class id included. An empty result stands for a
// file that did not open or an element that is not a stream, so a comparison with expected bytes
// then fails.
Bytes ReadStreamBytes(const std::string& file, const std::string& elementPath)
{
    CompoundFile compound;
    Bytes bytes;
    if (!compound.Open(file, platform::kStgmRead | platform::kStgmShareDenyWrite))
        return bytes;
    auto element = compound.OpenElement(elementPath);
    auto* stream = dynamic_cast<CompoundStream*>(element.get());
    if (stream) {
        std::uint8_t buffer[8192];
        std::uint32_t got = 0;
        while (stream->Read(buffer, sizeof buffer, &got) && got > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
    }
    element.reset();
    compound.Close();
    return bytes;
}

void Append(Bytes& bytes, std::initializer_list<int> values)
{
    for (int v : values)
        bytes.push_back(static_cast<std::uint8_t>(v));
}

void AppendText(Bytes& bytes, const char* text)
{
    bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
}

// A template with one group "G" holding the given sections, open for writing.
class ItemFixture : public testing::Test {
protected:
    void SetUp() override
    {
        SetConfigMgr(&config);
        ASSERT_TRUE(styles.InitWithBuiltInStyle(new testsupport::TestTextStyle("PLAIN")));
        design.textStyles = &styles;
        ASSERT_TRUE(designGrids.CreateDefaultGrids(false));
        design.grid = &designGrids;
        ASSERT_TRUE(tmpl.Create(path, true));
        auto root = tmpl.OpenRoot();
        ASSERT_TRUE(root->AddGroup("G"));
    }

    std::unique_ptr<TechnologyTemplateEntry> Section(int kind)
    {
        auto group = tmpl.OpenEntry(Path({"G"}));
        if (!group->OpenChild(TechnologyTemplate::SectionDisplayName(kind), false)) {
            EXPECT_TRUE(group->AddSection(kind));
        }
        return group->OpenChild(TechnologyTemplate::SectionDisplayName(kind), false);
    }

    // Adds an item and opens it as its concrete type. The item's kind is the section's kind plus
    // kSectionToItem, so the section kind chooses both, and T must be the class that belongs to it
    // or the result is null.
    template <typename T>
    std::unique_ptr<T> NewItem(int sectionKind, const std::string& name)
    {
        auto section = Section(sectionKind);
        EXPECT_TRUE(section->AddItem(name, sectionKind + kSectionToItem));
        auto entry = section->OpenChild(name, true);
        auto* typed = dynamic_cast<T*>(entry.get());
        if (!typed)
            return nullptr;
        // Ownership passes from entry to the typed pointer. It is released only after the cast
        // succeeded; on a failed cast entry still owns the object and deletes it.
        entry.release();
        return std::unique_ptr<T>(typed);
    }

    // The item again, through a template of its own on the file written so far.
    template <typename T>
    std::unique_ptr<T> Reread(const std::string& itemPath)
    {
        // Closing first leaves a finished file for the second template to open. Items still held
        // from tmpl have to be released before this call, as the callers do.
        EXPECT_TRUE(tmpl.Close());
        fresh = std::make_unique<TechnologyTemplate>();
        EXPECT_TRUE(fresh->Open(path, false));
        auto entry = fresh->OpenEntry(itemPath);
        auto* typed = dynamic_cast<T*>(entry.get());
        if (!typed)
            return nullptr;
        entry.release();
        return std::unique_ptr<T>(typed);
    }

    void TearDown() override { SetConfigMgr(nullptr); }

    ConfigMgr config;
    StyleMgr styles{&design};
    GridMngr designGrids;
    testsupport::FakeDesign design;
    modeltest::ActiveScope scope{&design};
    templatetest::TimeZone utc{"UTC0"};
    templatetest::FixedStamp stamp;
    // Members are destroyed in reverse order, so both templates are gone before the directory that
    // holds their file.
    testsupport::TempDir dir;
    std::string path = dir.File("items.dtp");
    TechnologyTemplate tmpl;
    std::unique_ptr<TechnologyTemplate> fresh;
};

TEST_F(ItemFixture, AClearanceItemStreamHasItsClassIdThenItsRecords)
{
    ASSERT_TRUE(NewItem<TechnologyItemLayerRules>(kLayerClearanceSection, "TOP"));
    ASSERT_TRUE(tmpl.Close());
    const std::string section = TechnologyTemplate::SectionDisplayName(kLayerClearanceSection);
    const Bytes bytes = ReadStreamBytes(path, "/G/" + section + "/TOP");

    // A record is a type byte, a 16-bit length with its low byte first, and that many payload
    // bytes. For record 94 the length is 2 + 2 * 4 + 2 * 12 + 10 = 44; for record 32 it is 47 for
    // the banner with its closing zero, then 2 + 4 + 2 + 4 + 11, which makes 70.
    Bytes expected;
    // {17B33B09-9C95-11D0-BEE5-000092900630}
    Append(expected, {0x09, 0x3B, 0xB3, 0x17, 0x95, 0x9C, 0xD0, 0x11, 0xBE, 0xE5, 0x00, 0x00, 0x92, 0x90, 0x06, 0x30});
    // Record 94: capacity 4096, "ann" twice, 2023-11-14 22:13:20 twice, ten empty strings.
    Append(expected, {0x5E, 44, 0, 0x00, 0x10});
    AppendText(expected, "ann");
    AppendText(expected, "ann");
    for (int twice = 0; twice < 2; ++twice)
        Append(expected, {0xE7, 0x07, 11, 0, 14, 0, 22, 0, 13, 0, 20, 0});
    Append(expected, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Record 32: banner, version 400, "1.0", revision 1, "1.0", ten user strings, no GUID.
    Append(expected, {0x20, 70, 0});
    AppendText(expected, "\r\n\r\n;TIRVO QEN V1.0\r\nTIRVO QEN 1.0 (Rev 1)\r\n\r\n");
    Append(expected, {0x90, 0x01});
    AppendText(expected, "1.0");
    Append(expected, {0x01, 0x00});
    AppendText(expected, "1.0");
    Append(expected, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Record 97: six clearances of 12 mil (30480 = 0x7710).
    Append(expected, {0x61, 24, 0});
    for (int i = 0; i < 6; ++i)
        Append(expected, {0x10, 0x77, 0x00, 0x00});
    // The last block is written up to its end byte.
    Append(expected, {0xFF});
    EXPECT_EQ(bytes, expected);
}

// Raw records in a stream of their own: the block rules.
class BlockFixture : public ItemFixture {
protected:
    // Writes one type 7 record per payload size and pushes one result for each, then returns the
    // bytes of the closed file. The payload counts 0 to 127 over and over, so it never contains
    // 0xFF and cannot be taken for an end byte.
    Bytes WriteRecords(const std::vector<int>& payloads, std::vector<bool>* results)
    {
        CompoundFile compound;
        EXPECT_TRUE(compound.Create(dir.File("blocks.cfb"), platform::kStgmReadWrite | platform::kStgmShareExclusive));
        EXPECT_TRUE(compound.CreateStream("/s", ClassId{}));
        auto element = compound.OpenElement("/s");
        auto* stream = dynamic_cast<CompoundStream*>(element.get());
        {
            TechnologyItemStream store(stream, true);
            // The class id goes straight to the stream, outside the blocks, so the first block
            // starts at offset 16.
            stream->WriteClassId(TechnologyTemplate::ClassIdFromKind(kGridItem));
            for (int size : payloads) {
                bool ok = store.BeginRecord(7);
                for (int i = 0; i < size && ok; ++i)
                    ok = store.WriteByte(static_cast<char>(i & 0x7F));
                results->push_back(ok && store.EndRecord());
            }
            EXPECT_TRUE(store.Flush());
        }
        element.reset();
        EXPECT_TRUE(compound.Close());
        return ReadStreamBytes(dir.File("blocks.cfb"), "/s");
    }
};

TEST_F(BlockFixture, ARecordOf4092BytesFillsAnEmptyBlockExactly)
{
    std::vector<bool> results;
    const Bytes bytes = WriteRecords({4092, 1}, &results);
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    // 4092 payload bytes, 3 for type and length and 1 end byte make 4096. The record of one byte
    // therefore opens a second block of 3 + 1 + 1 = 5 bytes.
    ASSERT_EQ(bytes.size(), 16u + 4096u + 5u);
    EXPECT_EQ(bytes[16], 7);
    EXPECT_EQ(bytes[17], 0xFC);
    EXPECT_EQ(bytes[18], 0x0F);
    EXPECT_EQ(bytes[16 + 4095], 0xFF);
    EXPECT_EQ(bytes[16 + 4096], 7);
    EXPECT_EQ(bytes.back(), 0xFF);
}

TEST_F(BlockFixture, ARecordThatDoesNotFitStartsANewBlockWithZerosBehind)
{
    std::vector<bool> results;
    // 3997 + 3 = 4000 bytes used; 100 more do not fit before the end byte.
    const Bytes bytes = WriteRecords({3997, 100}, &results);
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    // Placing the second record in the first block would take 4000 + 103 + 1 = 4104 bytes. It
    // moves on as a whole, and the last block is 3 + 100 + 1 = 104 bytes long.
    ASSERT_EQ(bytes.size(), 16u + 4096u + 104u);
    EXPECT_EQ(bytes[16 + 4000], 0xFF);
    // The rest of a block that is followed by another is filled with zeros, which keeps block
    // starts at multiples of 4096 behind the class id.
    for (int i = 4001; i < 4096; ++i)
        ASSERT_EQ(bytes[16 + i], 0) << i;
    EXPECT_EQ(bytes[16 + 4096], 7);
    EXPECT_EQ(bytes[16 + 4096 + 1], 100);
}

TEST_F(BlockFixture, ARecordOver4092BytesIsRefused)
{
    std::vector<bool> results;
    // 4093 + 3 + 1 is one byte more than a block holds. The refused record leaves nothing behind,
    // so the next one, 57 + 3 = 60 bytes, starts the block as if it were the first.
    const Bytes bytes = WriteRecords({4093, 60 - 3}, &results);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    // A single block of 60 used bytes: 61 bytes behind the class id.
    EXPECT_EQ(bytes.size(), 16u + 61u);
}

TEST_F(ItemFixture, TimesSurviveToTheSecondAcrossDaylightSaving)
{
    // The zone is one hour ahead of UTC, and two from the last Sunday of March to the last Sunday
    // of October. Times are stored as calendar fields, so an hour of summer time counted on one
    // side only would move a value by 3600 seconds.
    templatetest::TimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
    // 2024-07-01 12:00:00 (summer time) and 2024-01-15 08:30:45 (winter time), UTC.
    for (std::time_t when : {std::time_t{1719835200}, std::time_t{1705307445}}) {
        stamp.now = when;
        const std::string name = "T" + std::to_string(when);
        ASSERT_TRUE(NewItem<TechnologyItemLayerRules>(kLayerClearanceSection, name));
        auto item = tmpl.OpenEntry(Path({"G", TechnologyTemplate::SectionDisplayName(kLayerClearanceSection), name}));
        auto* typed = dynamic_cast<TechnologyTemplateItem*>(item.get());
        ASSERT_TRUE(typed);
        EXPECT_EQ(typed->header.created, when);
        EXPECT_EQ(typed->header.modified, when);
    }
}

TEST_F(ItemFixture, ARewrittenItemKeepsItsCreationAndExtraStrings)
{
    auto item = NewItem<TechnologyItemLayerRules>(kLayerClearanceSection, "L1");
    ASSERT_TRUE(item);
    item->header.extraStrings[3] = std::string(250, 'x');
    stamp.now += 3600;
    stamp.user = "bob";
    // WriteClearances stores the header along with the values and records the new time and user as
    // the modifier, while the creation fields stay as they were. The extra string set above goes
    // with it, cut from 250 characters to 199.
    ASSERT_TRUE(item->WriteClearances({1, 2, 3, 4, 5, -1}));
    item.reset();
    auto again = Reread<TechnologyItemLayerRules>(
        Path({"G", TechnologyTemplate::SectionDisplayName(kLayerClearanceSection), "L1"}));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->header.createdBy, "ann");
    EXPECT_EQ(again->header.modifiedBy, "bob");
    EXPECT_EQ(again->header.modified, again->header.created + 3600);
    EXPECT_EQ(again->header.extraStrings[3], std::string(199, 'x'));
    EXPECT_EQ(again->ReadClearances(), (TechnologyItemLayerRules::Clearances{1, 2, 3, 4, 5, -1}));
}

TEST_F(ItemFixture, NetNamesRoundTripAndFailOnBadInput)
{
    auto item = NewItem<TechnologyItemNetClassDefinition>(kNetClassDefinitionSection, "C1");
    ASSERT_TRUE(item);
    // A new item reads as an empty list, which differs from std::nullopt, the answer for a list
    // that could not be read.
    EXPECT_EQ(item->ReadNetNames(), std::vector<std::string>{});
    const std::string longName(31, 'N');
    ASSERT_TRUE(item->WriteNetNames({"GND", longName}));
    EXPECT_EQ(item->ReadNetNames(), (std::vector<std::string>{"GND", std::string(30, 'N')}));
    // An empty name is written without complaint but makes the whole list unreadable, GND
    // included.
    ASSERT_TRUE(item->WriteNetNames({"GND", ""}));
    EXPECT_EQ(item->ReadNetNames(), std::nullopt);
    // 200 names of 30 characters need 6200 bytes: more than one record holds.
    EXPECT_FALSE(item->WriteNetNames(std::vector<std::string>(200, std::string(30, 'A'))));
}

TEST_F(ItemFixture, RulesRoundTripWithAndWithoutLayerRules)
{
    auto item = NewItem<TechnologyItemRules>(kNetRulesSection, "GND");
    ASSERT_TRUE(item);
    item->Read();
    EXPECT_EQ(item->attributes->GetCount(), 0);
    item->attributes->Add(modeltest::NewAttr("WIDTH", "10"));
    ASSERT_TRUE(item->Write());
    auto plain = std::make_unique<TechnologyItemRules>(
        kNetRulesItem, &tmpl,
        tmpl.GetFile().OpenElement("/G/" + TechnologyTemplate::SectionDisplayName(kNetRulesSection) + "/GND"));
    plain->Read();
    ASSERT_EQ(plain->attributes->GetCount(), 1);
    EXPECT_EQ(plain->layerRules->GetCount(), 0);

    ASSERT_TRUE(item->layerRules->AddRule("top", modeltest::NewAttr("CLEARANCE", "8")));
    ASSERT_TRUE(item->Write());
    item.reset();
    plain.reset();
    auto again = Reread<TechnologyItemRules>(Path({"G", TechnologyTemplate::SectionDisplayName(kNetRulesSection), "GND"}));
    ASSERT_TRUE(again);
    again->Read();
    ASSERT_EQ(again->attributes->GetCount(), 1);
    ASSERT_EQ(again->layerRules->GetCount(), 1);
    ASSERT_TRUE(again->layerRules->FindRuleByName("TOP", "CLEARANCE"));
    // Written into a template opened for reading: nothing can be written.
    EXPECT_FALSE(again->Write());
}

// An attribute list whose end record holds a later writer's byte is read as one without
// it: the layer rules after it are read, and no check fails.
TEST_F(ItemFixture, ARulesListEndRecordHoldingMoreIsPassedOver)
{
    auto item = NewItem<TechnologyItemRules>(kNetRulesSection, "GND");
    ASSERT_TRUE(item);
    item->Read();
    ASSERT_TRUE(item->layerRules->AddRule("top", modeltest::NewAttr("CLEARANCE", "8")));
    ASSERT_TRUE(item->Write());
    item.reset();
    const std::string element = "/G/" + TechnologyTemplate::SectionDisplayName(kNetRulesSection) + "/GND";
    ASSERT_TRUE(tmpl.Close());
    Bytes bytes = ReadStreamBytes(path, element);
    // The item's empty list (its record, its end record) then the layer rules block: the
    // end record gets one byte.
    const Bytes list = {0x1F, 0, 0, 0, 0, 0, 0x91, 0, 0};
    const auto at = std::search(bytes.begin(), bytes.end(), list.begin(), list.end());
    ASSERT_NE(at, bytes.end());
    const auto offset = at - bytes.begin();
    // The end record is type 0 with the length bytes 0, 0. The insertion at offset 4 pushes those
    // two along, and the next line makes the inserted byte the low byte of the length: 0, 0, 0
    // becomes 0, 1, 0, 0, a record with one payload byte of 0.
    bytes.insert(bytes.begin() + offset + 4, 7);
    bytes[static_cast<std::size_t>(offset) + 4] = 1;

    ASSERT_TRUE(tmpl.Open(path, true));
    auto opened = tmpl.GetFile().OpenElement(element);
    auto* stream = dynamic_cast<CompoundStream*>(opened.get());
    ASSERT_TRUE(stream);
    ASSERT_TRUE(stream->Truncate());
    ASSERT_TRUE(stream->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    TechnologyItemRules longer(kNetRulesItem, &tmpl, std::move(opened));
    EXPECT_ASSERTS(0, longer.Read());
    EXPECT_EQ(longer.layerRules->GetCount(), 1);
    EXPECT_TRUE(longer.layerRules->FindRuleByName("TOP", "CLEARANCE"));
}

TEST_F(ItemFixture, TextStylesAndGridsRoundTrip)
{
    testsupport::StrokeFontFolder fonts;
    fonts.UseFontFolder();
    // The font maker is a hook shared by the whole process, so it is set back to null at the end
    // of the test.
    docs::GetFontServices().makeTrueTypeFont = TTFont::Make;

    auto text = NewItem<TechnologyItemText>(kTextStyleSection, "LABELS");
    ASSERT_TRUE(text);
    // A new style item can be read at once: the style carries the item's name and a stroke font
    // 254000 high, which is 100 mil at 2540 per mil.
    std::unique_ptr<TextStyle> style = text->ReadTextStyle();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->id, TechnologyItemText::kWorkingStyleId);
    EXPECT_STREQ(style->GetNameText(), "LABELS");
    ASSERT_TRUE(style->GetStrokeFont());
    EXPECT_EQ(style->GetStrokeFont()->GetHeight(), 254000);

    auto grids = NewItem<TechnologyItemGrid>(kGridSection, "Grids");
    ASSERT_TRUE(grids);
    std::unique_ptr<GridMngr> read = grids->ReadGrids();
    // A new grid item already holds one grid, so inserting the one parsed from "50" makes two.
    // That count is taken from a fresh ReadGrids, not from the manager that was changed.
    ASSERT_EQ(read->GetGridCount(), 1);
    GridDefinition* second = nullptr;
    ASSERT_TRUE(read->ParseGridText("50", &second, 0));
    int position = 0;
    ASSERT_TRUE(read->InsertGrid(second, &position));
    ASSERT_TRUE(grids->WriteGrids(read.get()));
    EXPECT_EQ(grids->ReadGrids()->GetGridCount(), 2);
    docs::GetFontServices().makeTrueTypeFont = nullptr;
}

TEST_F(ItemFixture, AStyleItemThatDoesNotStartWithItsHeaderDoesNotRead)
{
    Section(kTextStyleSection);
    // A stream of the style kind whose first record is a record 22.
    const std::string element = "/G/" + TechnologyTemplate::SectionDisplayName(kTextStyleSection) + "/BROKEN";
    ASSERT_TRUE(tmpl.GetFile().CreateStream(element, TechnologyTemplate::ClassIdFromKind(kTextStyleItem)));
    auto opened = tmpl.GetFile().OpenElement(element);
    auto* stream = dynamic_cast<CompoundStream*>(opened.get());
    ASSERT_TRUE(stream);
    // The class id is already there from CreateStream, so the record is appended behind it and
    // only the content is wrong, not the kind.
    ASSERT_TRUE(stream->SeekToEnd());
    const std::uint8_t record[] = {22, 2, 0, 0, 0, 0xFF};
    ASSERT_TRUE(stream->Write(record, sizeof record));
    TechnologyItemText item(kTextStyleItem, &tmpl, std::move(opened));
    EXPECT_FALSE(item.ReadTextStyle());
    EXPECT_FALSE(tmpl.OpenEntry(Path({"G", TechnologyTemplate::SectionDisplayName(kTextStyleSection), "BROKEN"})));
}

TEST_F(ItemFixture, ADamagedGridItemGivesAnEmptyManager)
{
    auto section = Section(kGridSection);
    ASSERT_TRUE(dynamic_cast<TechnologyTemplateSection*>(section.get()));
    ASSERT_TRUE(section->AddItem("Grids", kGridItem));
    auto element = tmpl.GetFile().OpenElement("/G/" + TechnologyTemplate::SectionDisplayName(kGridSection) + "/Grids");
    auto* stream = dynamic_cast<CompoundStream*>(element.get());
    ASSERT_TRUE(stream);
    // The three bytes written below are too few even for a class id. The item is built directly
    // from its kind and the element, not opened through the template.
    ASSERT_TRUE(stream->Truncate());
    const std::uint8_t junk[] = {1, 2, 3};
    ASSERT_TRUE(stream->Write(junk, sizeof junk));
    TechnologyItemGrid item(kGridItem, &tmpl, std::move(element));
    // Unlike ReadTextStyle, which gives null for the broken stream in the test above, ReadGrids
    // still returns a manager, one without grids.
    std::unique_ptr<GridMngr> grids = item.ReadGrids();
    ASSERT_TRUE(grids);
    EXPECT_EQ(grids->GetGridCount(), 0);
}

TEST_F(ItemFixture, AWrittenTemplateReadsInAFreshProcessAndInPlainLibgsf)
{
    auto names = NewItem<TechnologyItemNetClassDefinition>(kNetClassDefinitionSection, "A:B");
    ASSERT_TRUE(names);
    ASSERT_TRUE(names->WriteNetNames({"VCC", "GND"}));
    names.reset();
    ASSERT_TRUE(tmpl.Close());

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    // The child makes no gtest checks, as the parent would not see them. Its exit status carries
    // the result, 0 only if the file was recognised, opened and read with the right names.
    if (child == 0) {
        TechnologyTemplate other;
        int status = 1;
        if (other.IsTechnologyTemplate(path) && other.Open(path, false)) {
            auto entry = other.OpenEntry(
                Path({"G", TechnologyTemplate::SectionDisplayName(kNetClassDefinitionSection), "A:B"}));
            auto* item = dynamic_cast<TechnologyItemNetClassDefinition*>(entry.get());
            if (item && item->ReadNetNames() == std::vector<std::string>{"VCC", "GND"})
                status = 0;
        }
        // _exit leaves without running exit handlers or flushing the output buffers copied from
        // the parent, which would otherwise print twice.
        _exit(status);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // libgsf on its own: the root's class id, the path of escaped names, the stream.
    GError* error = nullptr;
    GsfInput* input = gsf_input_stdio_new(path.c_str(), &error);
    ASSERT_TRUE(input);
    GsfInfile* root = gsf_infile_msole_new(input, &error);
    g_object_unref(input);
    ASSERT_TRUE(root);
    std::uint8_t rootClass[16] = {};
    ASSERT_TRUE(gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(root), rootClass));
    const ClassId expectedRoot = TechnologyTemplate::ClassIdFromKind(kRootKind);
    EXPECT_EQ(0, std::memcmp(rootClass, expectedRoot.data(), 16));
    // The literal below is split after 0x7F because a hex escape takes every hex digit that
    // follows, and B is one.
    const std::string sectionName = TechnologyTemplate::SectionDisplayName(kNetClassDefinitionSection);
    // "A:B" is stored as "A" 0x7F "B".
    GsfInput* streamInput = gsf_infile_child_by_vname(root, "G", sectionName.c_str(), "A\x7F" "B", nullptr);
    ASSERT_TRUE(streamInput);
    const gsf_off_t size = gsf_input_size(streamInput);
    ASSERT_GT(size, 20);
    Bytes data(static_cast<std::size_t>(size));
    ASSERT_TRUE(gsf_input_read(streamInput, data.size(), data.data()));
    const ClassId itemClass = TechnologyTemplate::ClassIdFromKind(kNetClassDefinitionItem);
    EXPECT_TRUE(std::equal(itemClass.begin(), itemClass.end(), data.begin()));
    // The class id fills bytes 0 to 15, so the first record, the header of type 94, starts at 16.
    EXPECT_EQ(data[16], 94);
    EXPECT_EQ(data.back(), 0xFF);
    g_object_unref(streamInput);
    g_object_unref(root);
}

}  // namespace
