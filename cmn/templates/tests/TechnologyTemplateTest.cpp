/*
 * Tests the template file itself without the editor: names and their escaped form, kinds and class
 * ids, creating, opening, renaming and deleting entries, and the texts for storage errors. An
 * entry is reached by a display path from the root through group and section to the item, and the
 * entry objects are let go before the template closes. Where a test needs an element that the
 * template classes would not write, it makes it through CompoundFile first and then opens the file
 * as a template.
 */
#include "cmn/templates/TechnologyItems.h"
#include "cmn/templates/TechnologyTemplate.h"
#include "cmn/templates/tests/TemplateTestSupport.h"
#include "gen/CompoundFile.h"
#include "platform/StringTable.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace templates;
using templatetest::Path;

namespace {

// Worked out during static initialisation, before the first test runs, and shared by the tests as
// the section's name in paths.
const std::string kSections = TechnologyTemplate::SectionDisplayName(kNetClassDefinitionSection);

// A slash becomes 0x81, a colon 0x7F, an exclamation mark 0x80 and a backslash 0x82, while the
// letters stay as they are. Unescaping brings back the same name.
TEST(TemplateNames, EscapingTurnsForbiddenCharactersIntoBytesAndBack)
{
    const std::string display = "A/B:C!";
    const std::string stored = TechnologyTemplate::EscapeName(display);
    // The literals are split because B and C are hex digits: "\x81B" would be read as one longer
    // escape. The "y" further down is no hex digit and needs no split.
    EXPECT_EQ(stored, std::string("A\x81" "B\x7F" "C\x80"));
    EXPECT_EQ(TechnologyTemplate::UnescapeName(stored), display);
    EXPECT_EQ(TechnologyTemplate::EscapeName("x\\y"), std::string("x\x82y"));
    EXPECT_EQ(TechnologyTemplate::UnescapeName(std::string("x\x82y")), "x\\y");
}

// A display path puts the byte 0xFF before each name, an element path a slash. A slash inside a
// name turns into 0x81, so "N/2" stays one name and is not taken for two levels.
TEST(TemplateNames, DisplayPathsAreElementPathsWithEscapedNames)
{
    const std::string display = Path({"G:1", "Net Rules", "N/2"});
    EXPECT_EQ(display, std::string("\xFFG:1\xFFNet Rules\xFFN/2"));
    const std::string element = TechnologyTemplate::EscapeName(display);
    EXPECT_EQ(element, std::string("/G\x7F" "1/Net Rules/N\x81" "2"));
    EXPECT_EQ(TechnologyTemplate::UnescapeName(element), display);
    EXPECT_EQ(TechnologyTemplate::EscapeName(Path({})), "/");
}

TEST(TemplateNames, ClassIdsAndKindsMapBothWays)
{
    // The kinds run from 0 up to but not including kNoTemplateKind, which stands for "no kind" and
    // has no class id of its own.
    for (int kind = 0; kind < kNoTemplateKind; ++kind)
        EXPECT_EQ(TechnologyTemplate::KindFromClassId(TechnologyTemplate::ClassIdFromKind(kind)), kind) << kind;
    EXPECT_EQ(TechnologyTemplate::KindFromClassId(ClassId{}), kNoTemplateKind);
    // The root's class id in the order OLE stores it: Data1-3 little-endian.
    const ClassId root = TechnologyTemplate::ClassIdFromKind(kRootKind);
    const ClassId expected = {0x0F, 0x3B, 0xB3, 0x17, 0x95, 0x9C, 0xD0, 0x11,
                              0xBE, 0xE5, 0x00, 0x00, 0x92, 0x90, 0x06, 0x30};
    EXPECT_EQ(root, expected);
    ClassId id{};
    // The bad kind fails one check, and the call still returns a usable value, the root's class
    // id.
    EXPECT_ASSERTS(1, id = TechnologyTemplate::ClassIdFromKind(kNoTemplateKind));
    EXPECT_EQ(id, root);
    std::string name;
    // A group has no section name: one failed check, and an empty string comes back.
    EXPECT_ASSERTS(1, name = TechnologyTemplate::SectionDisplayName(kGroupKind));
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(TechnologyTemplate::SectionDisplayName(kGridSection), *platform::FindString(25156));
}

// Length decides first, so "c" comes before "ab". Names of equal length compare by their upper
// case: AB, BA, BB, where a plain byte comparison would put "Ba" before "ab".
TEST(TemplateNames, ChildrenAreListedShortNamesFirstThenByUpperCase)
{
    std::vector<std::string> names = {"bb", "A", "ab", "c", "Ba"};
    std::sort(names.begin(), names.end(), TechnologyTemplate::ElementNameLess);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "c", "ab", "Ba", "bb"}));
}

// Gives each test its own folder, a path in it and a closed template object. MakeTemplate fills
// the file and closes it again, so a test has to open it itself, with the access it needs.
class TemplateFileTest : public testing::Test {
protected:
    // A template with group G, its net-class definition section and item N1.
    void MakeTemplate()
    {
        ASSERT_TRUE(tmpl.Create(path, true));
        auto root = tmpl.OpenRoot();
        ASSERT_TRUE(root);
        ASSERT_TRUE(root->AddGroup("G"));
        auto group = root->OpenChild("G", false);
        ASSERT_TRUE(group);
        ASSERT_TRUE(group->AddSection(kNetClassDefinitionSection));
        auto section = group->OpenChild(kSections, false);
        ASSERT_TRUE(section);
        ASSERT_TRUE(section->AddItem("N1", kNetClassDefinitionItem));
        // Child before parent, and all entries before Close.
        section.reset();
        group.reset();
        root.reset();
        ASSERT_TRUE(tmpl.Close());
    }

    templatetest::FixedStamp stamp;
    testsupport::TempDir dir;
    // Built from dir, which therefore has to be declared first. tmpl comes last, so it is
    // destroyed before the folder object.
    std::string path = dir.File("t.dtp");
    TechnologyTemplate tmpl;
};

// Reads everything back through a second object, so the answers come from the file and not from
// the state of the one that wrote it.
TEST_F(TemplateFileTest, CreatedTemplateReopensWithItsTree)
{
    MakeTemplate();
    TechnologyTemplate fresh;
    EXPECT_TRUE(fresh.IsTechnologyTemplate(path));
    ASSERT_TRUE(fresh.Open(path, false));
    // A template that is already open refuses to be opened again, even with the same path.
    EXPECT_FALSE(fresh.Open(path, false));
    EXPECT_EQ(fresh.GetKind(Path({})), kRootKind);
    EXPECT_EQ(fresh.GetKind(Path({"G"})), kGroupKind);
    EXPECT_EQ(fresh.GetKind(Path({"G", kSections})), kNetClassDefinitionSection);
    EXPECT_EQ(fresh.GetKind(Path({"G", kSections, "N1"})), kNetClassDefinitionItem);
    // A path that leads nowhere is answered with a kind, not with a failure.
    EXPECT_EQ(fresh.GetKind(Path({"G", "missing"})), kNoTemplateKind);
    std::vector<std::string> names;
    ASSERT_TRUE(fresh.ListChildren(Path({"G"}), &names));
    EXPECT_EQ(names, std::vector<std::string>{kSections});
    auto item = fresh.OpenEntry(Path({"G", kSections, "N1"}));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetPath(), Path({"G", kSections, "N1"}));
    EXPECT_EQ(item->GetName(), "N1");
    auto* typed = dynamic_cast<TechnologyItemNetClassDefinition*>(item.get());
    ASSERT_TRUE(typed);
    // AddItem wrote this header: the name and time come from the fixed stamp, and a new item
    // starts at revision 1.
    EXPECT_EQ(typed->header.createdBy, "ann");
    EXPECT_EQ(typed->header.created, stamp.now);
    EXPECT_EQ(typed->header.capacity, 4096);
    EXPECT_EQ(typed->header.GetFormatVersion(), 400);
    EXPECT_EQ(typed->header.GetRevision(), 1);
    item.reset();
    EXPECT_TRUE(fresh.Close());
    // Nothing is open any more, so a second Close reports failure.
    EXPECT_FALSE(fresh.Close());
}

TEST_F(TemplateFileTest, CreateFailsOnAnExistingFileAndKeepsItsCode)
{
    MakeTemplate();
    TechnologyTemplate other;
    EXPECT_FALSE(other.Create(path, true));
    EXPECT_EQ(other.GetLastResult(), platform::kStgFileAlreadyExists);
    std::string text;
    other.GetErrorText(&text, "x");
    // For this code the text names the template's path, not the "x" passed in.
    EXPECT_NE(text.find(path), std::string::npos);
}

// Four files are refused: plain text, a compound file with a foreign root, one whose root is
// marked as a group, and a path with no file. The two compound files can still be opened, and it
// is OpenRoot that turns them down.
TEST_F(TemplateFileTest, OnlyCompoundFilesWithATemplateRootAreTemplates)
{
    const std::string textFile = dir.File("plain.dtp");
    std::ofstream(textFile) << "not a compound file\r\n";
    // A compound file of another program, and one whose root is typed as a group.
    const std::string foreign = dir.File("foreign.dtp");
    const std::string groupRoot = dir.File("group.dtp");
    // -1 is no kind; it picks the foreign class id below.
    for (const auto& [file, kind] : {std::pair{foreign, -1}, std::pair{groupRoot, int(kGroupKind)}}) {
        CompoundFile compound;
        ASSERT_TRUE(compound.Create(file, platform::kStgmReadWrite | platform::kStgmShareExclusive));
        auto root = compound.GetRoot();
        ClassId id{};
        id[0] = 1;
        ASSERT_TRUE(root->WriteClassId(kind < 0 ? id : TechnologyTemplate::ClassIdFromKind(kind)));
        root.reset();
        ASSERT_TRUE(compound.Close());
    }
    for (const std::string& file : {textFile, foreign, groupRoot, dir.File("missing.dtp")}) {
        EXPECT_FALSE(tmpl.IsTechnologyTemplate(file)) << file;
        // The look into the file must leave the object closed, or the Open below would be refused.
        EXPECT_FALSE(tmpl.IsOpen());
        // Nothing holds the file: it opens for writing at once. Opened without that look,
        // its root is refused as no template's, with the reason, and no failed check.
        if (file != textFile && file != dir.File("missing.dtp")) {
            EXPECT_TRUE(tmpl.Open(file, true)) << file;
            EXPECT_FALSE(tmpl.OpenRoot()) << file;
            EXPECT_EQ(tmpl.GetLastResult(), platform::kStgInvalidHeader) << file;
            std::string text;
            tmpl.GetErrorText(&text, "x");
            EXPECT_NE(text.find("is not a valid technology template"), std::string::npos) << text;
            EXPECT_TRUE(tmpl.Close());
            EXPECT_FALSE(tmpl.HasSeveralGroups(file)) << file;
            EXPECT_FALSE(tmpl.IsOpen());
        }
    }
}

// One group is not enough; after H is added the answer changes. Both calls are made while tmpl is
// closed, and they leave it closed.
TEST_F(TemplateFileTest, SeveralGroupsNeedsTwo)
{
    MakeTemplate();
    EXPECT_FALSE(tmpl.HasSeveralGroups(path));
    ASSERT_TRUE(tmpl.Open(path, true));
    ASSERT_TRUE(tmpl.OpenRoot()->AddGroup("H"));
    ASSERT_TRUE(tmpl.Close());
    EXPECT_TRUE(tmpl.HasSeveralGroups(path));
    EXPECT_FALSE(tmpl.IsOpen());
}

TEST_F(TemplateFileTest, ItemsWithoutPayloadStayEmptyAndDoNotOpen)
{
    ASSERT_TRUE(tmpl.Create(path, true));
    auto root = tmpl.OpenRoot();
    ASSERT_TRUE(root->AddGroup("G"));
    auto group = root->OpenChild("G", false);
    for (int section : {2, 5, 9, 10, 12}) {
        ASSERT_TRUE(group->AddSection(section)) << section;
        auto entry = group->OpenChild(TechnologyTemplate::SectionDisplayName(section), false);
        ASSERT_TRUE(entry) << section;
        EXPECT_EQ(entry->GetKind(), section);
        ASSERT_TRUE(entry->AddItem("I", section + kSectionToItem)) << section;
        // The element exists but holds no header, so opening it as its own type fails, while
        // opening it with false gives a plain entry that still knows its kind.
        EXPECT_FALSE(entry->OpenChild("I", true)) << section;
        auto plain = entry->OpenChild("I", false);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->GetKind(), section + kSectionToItem);
        // OpenEntry behaves like OpenChild with true here and refuses the empty item.
        EXPECT_FALSE(tmpl.OpenEntry(Path({"G", entry->GetName(), "I"}))) << section;
    }
    // A second section of a kind, a second group or item of one name: refused.
    EXPECT_FALSE(group->AddSection(2));
    EXPECT_EQ(tmpl.GetLastResult(), platform::kStgFileAlreadyExists);
    // "g" collides with "G": names that differ only in case count as the same.
    EXPECT_FALSE(root->AddGroup("g"));
}

TEST_F(TemplateFileTest, AnElementOfAnUnknownClassIdIsAPlainItemOfKind28)
{
    MakeTemplate();
    CompoundFile compound;
    ASSERT_TRUE(compound.Open(path, platform::kStgmReadWrite | platform::kStgmShareExclusive));
    ClassId foreign{};
    // One byte set is enough for an id that belongs to no kind.
    foreign[15] = 7;
    // CompoundFile takes element paths, with slashes and escaped names. The section's name is used
    // as it stands, which holds as long as it has no character that needs escaping.
    ASSERT_TRUE(compound.CreateStream("/G/" + kSections + "/odd", foreign));
    ASSERT_TRUE(compound.CreateStorage("/G/" + kSections + "/box", foreign));
    ASSERT_TRUE(compound.Close());
    ASSERT_TRUE(tmpl.Open(path, false));
    auto section = tmpl.OpenEntry(Path({"G", kSections}));
    ASSERT_TRUE(section);
    auto odd = section->OpenChild("odd", false);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->GetKind(), kNoTemplateKind);
    EXPECT_TRUE(dynamic_cast<TechnologyTemplateItem*>(odd.get()));
    // With true, the stream and the storage of unknown type are both refused; the stream opens
    // only as a plain item.
    EXPECT_FALSE(section->OpenChild("odd", true));
    EXPECT_FALSE(section->OpenChild("box", true));
}

// Groups and sections hold entries: a stream marked as one is no entry, and no check fails.
TEST_F(TemplateFileTest, AStreamMarkedAsAGroupOrSectionIsNoEntry)
{
    MakeTemplate();
    CompoundFile compound;
    ASSERT_TRUE(compound.Open(path, platform::kStgmReadWrite | platform::kStgmShareExclusive));
    ASSERT_TRUE(compound.CreateStream("/G/" + kSections + "/group", TechnologyTemplate::ClassIdFromKind(kGroupKind)));
    ASSERT_TRUE(compound.CreateStream("/G/" + kSections + "/section", TechnologyTemplate::ClassIdFromKind(2)));
    ASSERT_TRUE(compound.Close());
    ASSERT_TRUE(tmpl.Open(path, false));
    auto section = tmpl.OpenEntry(Path({"G", kSections}));
    ASSERT_TRUE(section);
    for (const char* name : {"group", "section"}) {
        // Refused even with false, unlike a stream with an unknown class id, which opens as a
        // plain item.
        EXPECT_FALSE(section->OpenChild(name, false)) << name;
        EXPECT_FALSE(section->OpenChild(name, true)) << name;
    }
}

TEST_F(TemplateFileTest, RenameAndDeleteWorkOnDisplayPaths)
{
    MakeTemplate();
    ASSERT_TRUE(tmpl.Open(path, true));
    // The new name holds three characters that are stored escaped, yet the paths below use it as
    // it is displayed.
    ASSERT_TRUE(tmpl.Rename(Path({"G"}), "A/B:C!"));
    EXPECT_EQ(tmpl.GetKind(Path({"A/B:C!"})), kGroupKind);
    // Changing only the case is allowed: the item does not collide with itself.
    ASSERT_TRUE(tmpl.Rename(Path({"A/B:C!", kSections, "N1"}), "n1"));
    std::vector<std::string> names;
    ASSERT_TRUE(tmpl.ListChildren(Path({"A/B:C!", kSections}), &names));
    EXPECT_EQ(names, std::vector<std::string>{"n1"});
    ASSERT_TRUE(tmpl.Delete(Path({"A/B:C!"})));
    // Still holds "n1" from the listing above; cleared so that the check below speaks of the
    // root's children alone.
    names.clear();
    ASSERT_TRUE(tmpl.ListChildren(Path({}), &names));
    EXPECT_TRUE(names.empty());
    // The group is gone, with everything in it, so deleting it again fails.
    EXPECT_FALSE(tmpl.Delete(Path({"A/B:C!"})));
    ASSERT_TRUE(tmpl.Close());
}

// KeepResult plants a code as if a storage call had returned it, and GetErrorText turns it into a
// text. Codes in the table use a string of the program, filled with either the name passed in or
// the template's path.
TEST(TemplateErrorText, EachStorageResultHasItsText)
{
    TechnologyTemplate tmpl;
    // The Open fails, but the object remembers the path, which the texts naming the template need.
    tmpl.Open("/no/such/folder/x.dtp", false);
    struct Case {
        platform::HResult code;
        int id;
        std::string argument;
    };
    const std::string templatePath = "/no/such/folder/x.dtp";
    const Case cases[] = {
        {static_cast<platform::HResult>(0x80030002), 5924, "NAME"},
        {static_cast<platform::HResult>(0x80030003), 5925, "NAME"},
        {static_cast<platform::HResult>(0x80030005), 5926, ""},
        {static_cast<platform::HResult>(0x80030021), 5927, ""},
        {static_cast<platform::HResult>(0x80030050), 5928, templatePath},
        {static_cast<platform::HResult>(0x800300FB), 5929, templatePath},
        {static_cast<platform::HResult>(0x800300FC), 5930, "NAME"},
        {static_cast<platform::HResult>(0x80030104), 5931, templatePath},
        {static_cast<platform::HResult>(0x80030105), 5932, templatePath},
    };
    for (const Case& c : cases) {
        tmpl.KeepResult(c.code);
        std::string text;
        tmpl.GetErrorText(&text, "NAME");
        std::string expected = *platform::FindString(c.id);
        // The expected text is filled in by hand; a string without "%s" is compared as it stands.
        if (const auto at = expected.find("%s"); at != std::string::npos)
            expected.replace(at, 2, c.argument);
        EXPECT_EQ(text, expected) << c.id;
    }
    // Starts non-empty, to show that a code of 0 clears the text and does not leave the old one.
    std::string text = "x";
    tmpl.KeepResult(0);
    tmpl.GetErrorText(&text, "NAME");
    EXPECT_EQ(text, "");
    // This code is not in the table and gets the system's own message. The next one is unknown to
    // both, so its number in hex becomes the text.
    tmpl.KeepResult(static_cast<platform::HResult>(0x8003001D));
    tmpl.GetErrorText(&text, "NAME");
    EXPECT_EQ(text, "A disk error occurred during a write operation.");
    tmpl.KeepResult(static_cast<platform::HResult>(0x80031234));
    tmpl.GetErrorText(&text, "NAME");
    EXPECT_EQ(text, "error 0x80031234");
    // A name holding a conversion stays as it is.
    tmpl.KeepResult(static_cast<platform::HResult>(0x80030002));
    // The name is inserted as data and not read as a format, so its own "%s" and "%n" come out
    // unchanged.
    tmpl.GetErrorText(&text, "%s%n");
    EXPECT_NE(text.find("%s%n"), std::string::npos);
}

}  // namespace
