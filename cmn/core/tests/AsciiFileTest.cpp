/*
 * Drives AsciiFile against a real file in a temporary folder and checks the names, progress
 * messages and header bytes it produces. Tests add a group, register objects under its base name,
 * then look up by an object's own name the unique name it was given. The group has to come first,
 * since registering under an unknown one fails a check. A derived writer decides which objects
 * count as equal, and that decides whether two names share one number. The header test also
 * installs process-wide settings and takes them down again, because the fixture does not manage
 * them.
 */
#include "cmn/core/AsciiFile.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/VaskoObj.h"
#include "testsupport/ActiveDesignStandIn.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/PlainReportSettings.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A named design object; two of equal `identity` are the same thing to the writer.
class Item : public VaskoObj {
public:
    Item(const char* itemName, int id) : name(itemName), identity(id) {}
    int GetName(char* buffer, int length, int) override
    {
        // snprintf cuts the name to fit, and strlen then counts what was stored, so the result is
        // the length in the buffer and not that of the full name.
        std::snprintf(buffer, static_cast<std::size_t>(length), "%s", name.c_str());
        return static_cast<int>(std::strlen(buffer));
    }
    bool Read(FileObj*) override { return false; }
    bool Write(FileObj*) override { return false; }
    std::string name;
    // Kept apart from the name so that differently named items can be equal: "U1" and "U4" below
    // both carry 1.
    int identity;
};

// Stands in for the progress window: it keeps each text it is shown, and `cancel` is the answer
// the next poll will give.
class ProgressStand : public AsciiProgressDialog {
public:
    void SetMessage(const char* text) override { messages.emplace_back(text); }
    bool PollCancel() override
    {
        ++polls;
        return cancel;
    }
    std::vector<std::string> messages;
    int polls = 0;
    bool cancel = false;
};

// Opens parts of AsciiFile to the tests and supplies the equality rule. The using-declarations in
// the public section let a test add groups and set marks directly.
class TestWriter : public AsciiFile {
public:
    using AsciiFile::AddComponentGroup;
    using AsciiFile::AddObjectGroup;
    using AsciiFile::SetObjectMark;

    // The writer supplies the indentation and the line ending: this text turns up as "
    // (extra)\r\n" in the header test, between the header string and the units.
    bool WriteHeaderExtras() override { return GetWriter()->Write("(extra)\n"); }
    void SetItems(int count) { itemCount = count; }
    void SetDialog(AsciiProgressDialog* dialog) { progressDialog = dialog; }

protected:
    // The casts hold because the tests register nothing but Items. Names are ignored, so equality
    // rests on `identity` alone.
    bool IsSameComponent(const VaskoObj* a, const VaskoObj* b) const override
    {
        return static_cast<const Item*>(a)->identity == static_cast<const Item*>(b)->identity;
    }
    bool IsSameObject(const VaskoObj* a, const VaskoObj* b) const override { return IsSameComponent(a, b); }
};

// Returns a new[] copy with its terminator. The tests pass it straight to RegisterObject and keep
// no pointer to it.
char* HeapText(const char* text)
{
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
}

class AsciiFileTest : public ::testing::Test {
protected:
    // The file is opened once all members exist. EXPECT is used because the ASSERT macros return
    // from the function, which a constructor does not permit.
    AsciiFileTest() { EXPECT_TRUE(writer.Open(dir.File("board.asc").c_str())); }

    // The buffer starts empty, so a name that is not registered reads as "" even if the lookup
    // writes nothing.
    std::string UniqueComponentName(const char* name)
    {
        char buffer[64] = "";
        writer.GetComponentUniqueName(name, buffer, sizeof buffer);
        return buffer;
    }
    std::string UniqueObjectName(const char* name, int kind = 0)
    {
        char buffer[64] = "";
        writer.GetObjectUniqueName(name, buffer, sizeof buffer, kind);
        return buffer;
    }

    // Members are built in this order and destroyed in reverse, so the writer goes before the
    // folder that holds its file.
    testsupport::PlainReportSettings plain;
    testsupport::TempDir dir;
    TestWriter writer;
};

// Numbers follow distinct objects and not registrations: four items under "R1" use three numbers,
// because U4 equals U1 and takes over R1_1.
TEST_F(AsciiFileTest, ComponentsOfOneBaseNameAreNumbered)
{
    ASSERT_TRUE(writer.AddComponentGroup("R1"));
    Item first("U1", 1);
    Item second("U2", 2);
    Item third("U3", 3);
    Item likeFirst("U4", 1);
    for (Item* item : {&first, &second, &third, &likeFirst})
        EXPECT_TRUE(writer.RegisterComponent(item, "R1"));
    EXPECT_EQ(UniqueComponentName("U1"), "R1_1");
    EXPECT_EQ(UniqueComponentName("U2"), "R1_2");
    EXPECT_EQ(UniqueComponentName("U3"), "R1_3");
    EXPECT_EQ(UniqueComponentName("U4"), "R1_1");
    // Looking up U4 gives the first object registered with that identity; `likeFirst` itself is
    // not the one returned.
    EXPECT_EQ(writer.GetComponent("U4"), &first);
    EXPECT_EQ(UniqueComponentName("U9"), "");

    // Starts non-null so that the null below can only have come from the call. Asking for an
    // unknown component fails a check, while asking for its unique name above just gave "".
    VaskoObj* missing = &first;
    EXPECT_ASSERTS(1, missing = writer.GetComponent("U9"));
    EXPECT_EQ(missing, nullptr);
    bool registered = true;
    EXPECT_ASSERTS(1, registered = writer.RegisterComponent(&first, "NOGROUP"));
    EXPECT_FALSE(registered);
}

// The finished name stays at 29 characters: 27 letters with "_1", or 26 with "_10". The base gives
// up one more letter when the number gains a digit, so the number itself is not cut.
TEST_F(AsciiFileTest, LongBaseNamesAreCutToLeaveRoomForTheNumber)
{
    const std::string base(30, 'B');
    ASSERT_TRUE(writer.AddComponentGroup(base.c_str()));
    // Held by pointer because the writer is given the addresses of the items; the vector may move
    // its elements as it grows, but the items stay where they are.
    std::vector<std::unique_ptr<Item>> items;
    for (int i = 1; i <= 10; ++i) {
        items.push_back(std::make_unique<Item>(("C" + std::to_string(i)).c_str(), i));
        ASSERT_TRUE(writer.RegisterComponent(items.back().get(), base.c_str()));
    }
    EXPECT_EQ(UniqueComponentName("C1"), std::string(27, 'B') + "_1");
    EXPECT_EQ(UniqueComponentName("C10"), std::string(26, 'B') + "_10");
}

// Follows one group while its entries change places. Round gets number 1 and square number 2, and
// the later equal objects must find those entries whatever their position.
TEST_F(AsciiFileTest, EqualObjectsShareTheirGroupEntryAndTheMostUsedComesFirst)
{
    ASSERT_TRUE(writer.AddObjectGroup("PAD", 0));
    Item round("a", 1);
    Item square("b", 2);
    Item squareAgain("c", 2);
    Item roundAgain("d", 1);
    EXPECT_TRUE(writer.RegisterObject(&round, "PAD", HeapText("pin1"), 0));
    EXPECT_TRUE(writer.RegisterObject(&square, "PAD", HeapText("pin2"), 0));
    EXPECT_TRUE(writer.RegisterObject(&squareAgain, "PAD", HeapText("pin3"), 0));
    EXPECT_EQ(UniqueObjectName("pin2"), "PAD_2");
    EXPECT_EQ(UniqueObjectName("pin3"), "PAD_2");
    EXPECT_EQ(writer.GetObject("pin3", 0), &square);
    // The square entry (used once more) moved ahead; a new equal object finds it first.
    Item squareThird("e", 2);
    EXPECT_TRUE(writer.RegisterObject(&squareThird, "PAD", HeapText("pin4"), 0));
    EXPECT_EQ(UniqueObjectName("pin4"), "PAD_2");
    // Round's entry now stands behind square's, yet it keeps PAD_1: a change of order does not
    // renumber anything.
    EXPECT_TRUE(writer.RegisterObject(&roundAgain, "PAD", HeapText("pin5"), 0));
    EXPECT_EQ(UniqueObjectName("pin5"), "PAD_1");
    // The other kind keeps its own names.
    EXPECT_EQ(UniqueObjectName("pin1", 1), "");
    bool registered = true;
    // "PAD" was added for kind 0 only, so the same base name under kind 1 counts as an unknown
    // group.
    EXPECT_ASSERTS(1, registered = writer.RegisterObject(&round, "PAD", HeapText("pin6"), 1));
    EXPECT_FALSE(registered);
}

// Tells two zero results apart: a marked entry gives 0 quietly, an unknown name gives 0 and fails
// a check. The 5 before marking is the length of "VIA_1".
TEST_F(AsciiFileTest, MarkedEntriesHaveNoUnmarkedName)
{
    ASSERT_TRUE(writer.AddObjectGroup("VIA", 1));
    Item via("v", 7);
    ASSERT_TRUE(writer.RegisterObject(&via, "VIA", HeapText("via1"), 1));
    char buffer[16];
    EXPECT_EQ(writer.GetUnmarkedObjectName("via1", buffer, sizeof buffer, 1), 5);
    EXPECT_STREQ(buffer, "VIA_1");
    ASSERT_TRUE(writer.SetObjectMark("via1", 1, true));
    EXPECT_EQ(writer.GetUnmarkedObjectName("via1", buffer, sizeof buffer, 1), 0);
    int length = -1;
    EXPECT_ASSERTS(1, length = writer.GetUnmarkedObjectName("via2", buffer, sizeof buffer, 1));
    EXPECT_EQ(length, 0);
}

// With 8 bytes, "ABCDE_1" takes 7 and its terminator the last one. "ABCDEF_1" would need 9, and
// the call then empties the buffer and returns 0 instead of shortening the name.
TEST_F(AsciiFileTest, FirstUniqueNameNeedsRoomForTheSuffix)
{
    char buffer[8];
    EXPECT_EQ(AsciiFile::MakeFirstUniqueName("ABCDE", buffer, 8), 7);
    EXPECT_STREQ(buffer, "ABCDE_1");
    int length = -1;
    EXPECT_ASSERTS(1, length = AsciiFile::MakeFirstUniqueName("ABCDEF", buffer, 8));
    EXPECT_EQ(length, 0);
    EXPECT_STREQ(buffer, "");
}

// A message depends on how much was written since the last one, but the cancel poll does not: the
// last two calls return false with no new lines or items.
TEST_F(AsciiFileTest, ProgressShowsEveryHundredLinesAndEveryTenItems)
{
    // With no dialog set there is nothing to show or to cancel, so the writer may go on.
    EXPECT_TRUE(writer.UpdateProgress());
    ProgressStand dialog;
    writer.SetDialog(&dialog);
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(writer.GetWriter()->Write("x\n"));
    EXPECT_TRUE(writer.UpdateProgress());
    // No line was added since the call before, so this one must not repeat the message. The text
    // is the exact count, 150, right-aligned in seven characters.
    EXPECT_TRUE(writer.UpdateProgress());
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0], "    150");

    writer.SetItems(20);
    EXPECT_TRUE(writer.UpdateProgressByItem());
    // One item past the message for 20 is too few for another, which leaves the total at two.
    writer.SetItems(21);
    EXPECT_TRUE(writer.UpdateProgressByItem());
    ASSERT_EQ(dialog.messages.size(), 2u);
    EXPECT_EQ(dialog.messages[1], "     20");

    dialog.cancel = true;
    EXPECT_FALSE(writer.UpdateProgress());
    EXPECT_FALSE(writer.UpdateProgressByItem());
}

// Compares the whole header byte for byte, after replacing the time stamp, the one part that
// changes from run to run.
TEST_F(AsciiFileTest, FileHeaderIsTheMagicLineAndTheHeaderBlock)
{
    ConfigMgr config;
    // Unit 2 is what makes the header say "mm".
    config.displayUnit = 2;
    SetConfigMgr(&config);
    AsciiFile::programVersionText = [] { return CString("V2.0"); };
    testsupport::ActiveDesignStandIn design;
    // The quotes in this text must come out escaped, as \"A\", so that they do not end the quoted
    // header string early.
    design.fields[{8005, 0}] = "Main \"A\"";
    design.guid = "{01234567-89AB-CDEF-0123-456789ABCDEF}";

    EXPECT_TRUE(writer.WriteFileHeader("board.asc", 0, 0, 0));
    RptWritr* out = writer.GetWriter();
    // Closing comes before reading back, so that text still buffered in the writer is in the file.
    ASSERT_TRUE(out->Close(false));
    // Both settings outlive this test, and the second points at a local object, so they are
    // cleared before the comparisons.
    AsciiFile::programVersionText = nullptr;
    SetConfigMgr(nullptr);

    std::string text = testsupport::ReadFileBytes(dir.File("board.asc"));
    const std::size_t stamp = text.find("  (timeStamp ");
    ASSERT_NE(stamp, std::string::npos);
    const std::size_t stampEnd = text.find(")\r\n", stamp);
    ASSERT_NE(stampEnd, std::string::npos);
    // 13 is the length of "  (timeStamp ", so this takes just the text between that and the
    // closing bracket.
    const std::string fields = text.substr(stamp + 13, stampEnd - stamp - 13);
    // Five spaces mean six fields in the stamp; their values are not checked.
    EXPECT_EQ(std::count(fields.begin(), fields.end(), ' '), 5) << fields;
    text.replace(stamp + 13, stampEnd - stamp - 13, "T");

    EXPECT_EQ(text,
              "TIRVO_ASCII \"board.asc\"\r\n"
              "\r\n"
              "(asciiHeader\r\n"
              "  (asciiVersion 3 0)\r\n"
              "  (timeStamp T)\r\n"
              "  (program \"V2.0\" \"1.0\")\r\n"
              "  (copyright \"Copyright Tirvo. All rights reserved.\")\r\n"
              "  (headerString \"Main \\\"A\\\"\")\r\n"
              "  (extra)\r\n"
              "  (fileUnits mm)\r\n"
              "  (guid \"{01234567-89AB-CDEF-0123-456789ABCDEF}\")\r\n"
              ")\r\n"
              "\r\n");
}

}  // namespace
