/*
 * Checks set objects, which carry an id and a name, and style objects, which add a description:
 * their text limits, copying, hand-over of text buffers and stored form. Written turns an object
 * into raw record bytes, and LoadedStore plays such bytes back. A caller has to make the first
 * record current with ReadRecord before calling Read. A style is stored as a description record
 * followed by the set object's own record, and is read back in that order.
 */
#include "cmn/model/objects/SetObj.h"
#include "cmn/model/objects/StyleObj.h"

#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::MemoryStore;
using Block = MemoryStore::Block;

// Gives the style questions fixed answers so that a style can be created at all; the tests here
// are about names, descriptions and records.
class PlainStyle : public StyleObj {
public:
    explicit PlainStyle(short id) : StyleObj(id) {}
    bool IsEquivalent(const StyleObj*) const override { return true; }
    bool IsInUse() const override { return false; }
    bool IsUsableByAll() const override { return true; }
    void ReplaceUses(StyleObj*) override {}
};

// A member whose names may be as long as a net's.
class LongNamed : public SetObj {
public:
    LongNamed() : SetObj(0) {}
    // The terminating zero is included, so 30 characters of a longer name survive a read.
    int GetMaxNameLength() const override { return 31; }
};

// Shows at most 255 characters, since the buffer also holds the terminating zero; longer names
// come back cut.
std::string NameOf(SetObj& obj)
{
    char buffer[256];
    obj.GetName(buffer, sizeof buffer, 0);
    return buffer;
}

// A store holding the given records in one block, positioned before the first.
class LoadedStore : public MemoryStore {
public:
    // The records must be shorter than blockBytes, since the end mark takes one byte after them.
    // Longer input needs a bigger block.
    explicit LoadedStore(const Block& records, int blockBytes = 64) : MemoryStore(512, blockBytes)
    {
        Block block(static_cast<std::size_t>(blockBytes), 0);
        std::copy(records.begin(), records.end(), block.begin());
        // 0xFF after the last record marks the end of the block's content; Written looks for the
        // same byte.
        block[records.size()] = 0xFF;
        blocks.push_back(block);
        Open("", kRead);
    }
};

// Answers an empty block unless exactly one block was written, so a comparison with expected bytes
// then fails. The record is cut at the first 0xFF, so it suits only objects whose bytes contain
// none: an id of -2 is stored as FE FF and would be cut short.
Block Written(VaskoObj& obj)
{
    MemoryStore store(256, 64);
    store.Open("", FileObj::kWrite);
    EXPECT_TRUE(obj.Write(&store));
    EXPECT_TRUE(store.Close());
    if (store.blocks.size() != 1)
        return {};
    const Block& block = store.blocks[0];
    const auto end = std::find(block.begin(), block.end(), 0xFF);
    return Block(block.begin(), end);
}

TEST(SetObj, KindsAndNames)
{
    SetObj set(4);
    PlainStyle style(2);
    EXPECT_EQ(set.kind, 22);
    EXPECT_EQ(style.kind, 23);
    EXPECT_EQ(set.id, 4);
    EXPECT_FALSE(set.HasName());

    char buffer[8] = "junk";
    // With no name the buffer is emptied, not left holding its old text.
    EXPECT_EQ(set.GetName(buffer, sizeof buffer, 0), 0);
    EXPECT_STREQ(buffer, "");

    ASSERT_TRUE(set.SetName("ABCDEFGHIJ"));
    // The size includes the terminating zero, so 5 bytes take 4 characters.
    EXPECT_EQ(set.GetName(buffer, 5, 0), 4);
    EXPECT_STREQ(buffer, "ABCD");
    // One byte is still a valid size and holds just the zero; a size of 0, below, is misuse and
    // asserts.
    EXPECT_EQ(set.GetName(buffer, 1, 0), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_ASSERTS(1, EXPECT_EQ(set.GetName(nullptr, 5, 0), 0));
    EXPECT_ASSERTS(1, EXPECT_EQ(set.GetName(buffer, 0, 0), 0));

    EXPECT_ASSERTS(1, EXPECT_FALSE(set.SetName(nullptr)));
    // Refusing a null name must keep the old one, so it may not be freed before the check.
    EXPECT_EQ(NameOf(set), "ABCDEFGHIJ");
    // A set object's name has no length limit; a style's is 20 characters.
    const std::string longName(300, 'n');
    EXPECT_TRUE(set.SetName(longName.c_str()));
    // The 300 characters were accepted; NameOf's buffer shows only the first 255.
    EXPECT_EQ(NameOf(set), std::string(255, 'n'));
    EXPECT_TRUE(style.SetName(std::string(20, 's').c_str()));
    EXPECT_FALSE(style.SetName(std::string(21, 't').c_str()));
    // The 21-character name was refused, and the 20-character one before it is still there.
    EXPECT_EQ(NameOf(style), std::string(20, 's'));

    // Renaming from the object's own text must not read freed memory.
    ASSERT_TRUE(set.SetName("self"));
    EXPECT_TRUE(set.SetName(set.GetNameText()));
    EXPECT_EQ(NameOf(set), "self");
}

TEST(SetObj, CopyToAndClone)
{
    SetObj source(7);
    ASSERT_TRUE(source.SetName("VCC"));

    SetObj target(0);
    EXPECT_TRUE(source.CopyTo(&target));
    EXPECT_EQ(target.id, 7);
    EXPECT_EQ(NameOf(target), "VCC");
    // A target that already has a name is refused.
    SetObj named(1);
    named.SetName("old");
    EXPECT_ASSERTS(1, EXPECT_FALSE(source.CopyTo(&named)));
    EXPECT_EQ(NameOf(named), "old");
    // The target is checked before anything is written, so a refused copy leaves the id alone as
    // well as the name.
    EXPECT_EQ(named.id, 1);

    // The copy goes through the target's own SetName: a style refuses a long name.
    SetObj longSource(3);
    longSource.SetName(std::string(25, 'x').c_str());
    PlainStyle style(0);
    // 25 characters are fine for a set object but over the style's 20, so copying fails with no
    // assertion expected.
    EXPECT_FALSE(longSource.CopyTo(&style));

    std::unique_ptr<SetObj> clone(source.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->kind, 22);
    EXPECT_EQ(clone->id, 7);
    EXPECT_EQ(NameOf(*clone), "VCC");
    // A clone has the same id and name but is a separate object with its own serial number.
    EXPECT_NE(clone->serialNumber, source.serialNumber);
    // The text is copied, not shared; each object can free its own.
    EXPECT_NE(clone->GetNameText(), source.GetNameText());

    SetObj unnamed(2);
    // Only a named object can be cloned; without a name the answer is null, with an assertion.
    EXPECT_ASSERTS(1, EXPECT_EQ(unnamed.Clone(), nullptr));
}

TEST(SetObj, HandingTheNameOver)
{
    SetObj set(1);
    set.SetName("kept");
    // Takes over the object's own buffer, so the const has to be cast away. The array form of
    // unique_ptr matters, as it frees with delete[].
    std::unique_ptr<char[]> handed(const_cast<char*>(set.GetNameText()));
    // Drops the pointer without freeing the text. Without this call the object would keep pointing
    // at a buffer that handed frees.
    set.ForgetName();
    EXPECT_FALSE(set.HasName());
    EXPECT_STREQ(handed.get(), "kept");

    set.SetName("freed");
    set.FreeName();
    EXPECT_FALSE(set.HasName());
}

TEST(SetObj, RecordIsIdAndTerminatedName)
{
    SetObj set(0x0102);
    set.SetName("GND");
    // Type 29, then a 16-bit length and the id, both low byte first. The length counts what
    // follows it: 2 id bytes, 3 letters and the zero make 6.
    const Block expected = {29, 6, 0, 0x02, 0x01, 'G', 'N', 'D', 0};
    EXPECT_EQ(Written(set), expected);

    SetObj unnamed(1);
    MemoryStore store(256, 64);
    store.Open("", FileObj::kWrite);
    // An object without a name has no valid record, so writing it asserts and fails.
    EXPECT_ASSERTS(1, EXPECT_FALSE(unnamed.Write(&store)));
}

TEST(SetObj, ReadCutsTheNameToTheBufferSize)
{
    struct Case {
        const char* name;
        bool longNamed;
        const char* expected;
    };
    // The two limits include the terminating zero: 21 keeps 20 of the 26 letters, and 31 keeps 30
    // of the 36 characters. An over-long name is cut and the read still succeeds; an empty name is
    // accepted too.
    const Case kCases[] = {
        {"GND", false, "GND"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", false, "ABCDEFGHIJKLMNOPQRST"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"},
        {"", false, ""},
    };
    for (const Case& c : kCases) {
        const std::size_t length = std::strlen(c.name);
        // The length is 2 id bytes plus the name and its zero, so "GND" gives 6. FE FF is the id
        // 0xFFFE, which must come back as -2 and not as 65534.
        Block record = {29, static_cast<std::uint8_t>(3 + length), 0, 0xFE, 0xFF};
        record.insert(record.end(), c.name, c.name + length + 1);
        LoadedStore store(record);
        ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
        std::unique_ptr<SetObj> set = c.longNamed ? std::make_unique<LongNamed>() : std::make_unique<SetObj>(0);
        EXPECT_TRUE(set->Read(&store)) << c.name;
        EXPECT_EQ(set->id, -2);
        EXPECT_EQ(NameOf(*set), c.expected);
    }
}

TEST(SetObj, ReadRefusals)
{
    {
        // Another record type.
        LoadedStore store({30, 2, 0, 'a', 0});
        ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
        SetObj set(9);
        EXPECT_FALSE(set.Read(&store));
        // The record type is checked before any field is stored, so the old id survives.
        EXPECT_EQ(set.id, 9);
    }
    {
        // The name has no terminating zero inside the record.
        LoadedStore store({29, 4, 0, 1, 0, 'a', 'b', 0});
        ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
        SetObj set(9);
        EXPECT_FALSE(set.Read(&store));
        EXPECT_FALSE(set.HasName());
    }
    {
        // A record too short for the id.
        LoadedStore store({29, 1, 0, 1});
        ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
        SetObj set(9);
        EXPECT_FALSE(set.Read(&store));
    }
    {
        // A style refuses a name read into a bigger buffer than its own limit allows.
        class WideStyle : public PlainStyle {
        public:
            WideStyle() : PlainStyle(0) {}
            // Lets all 25 characters through uncut. The read must still fail, because the style's
            // limit of 20 is not raised by this override.
            int GetMaxNameLength() const override { return 31; }
        };
        const std::string name(25, 'w');
        Block record = {29, static_cast<std::uint8_t>(3 + name.size()), 0, 1, 0};
        record.insert(record.end(), name.begin(), name.end());
        record.push_back(0);
        LoadedStore store(record);
        ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
        WideStyle style;
        EXPECT_FALSE(style.Read(&store));
    }
    SetObj set(1);
    EXPECT_ASSERTS(1, EXPECT_FALSE(set.Read(nullptr)));
}

TEST(StyleObj, DescriptionOperations)
{
    PlainStyle style(1);
    char buffer[8] = "junk";
    EXPECT_EQ(style.GetDescription(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    const std::string longText(500, 'd');
    EXPECT_TRUE(style.SetDescription(longText.c_str()));
    // The 500 characters are cut to the buffer, 7 and the terminating zero.
    EXPECT_EQ(style.GetDescription(buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "ddddddd");
    style.FreeDescription();
    EXPECT_FALSE(style.HasDescription());

    PlainStyle both(2);
    EXPECT_TRUE(both.SetNameAndDescription("Name", "Text"));
    EXPECT_EQ(NameOf(both), "Name");
    EXPECT_STREQ(both.GetDescriptionText(), "Text");
    // A second description is refused, but the new name stays.
    EXPECT_ASSERTS(1, EXPECT_FALSE(both.SetNameAndDescription("Other", "More")));
    EXPECT_EQ(NameOf(both), "Other");
    EXPECT_STREQ(both.GetDescriptionText(), "Text");
    // A refused name ends it before the description.
    PlainStyle refused(3);
    // One character over the style's limit of 20.
    EXPECT_FALSE(refused.SetNameAndDescription(std::string(21, 'x').c_str(), "Text"));
    EXPECT_FALSE(refused.HasDescription());
    PlainStyle nodesc(4);
    EXPECT_ASSERTS(1, EXPECT_FALSE(nodesc.SetNameAndDescription("N", nullptr)));
}

TEST(StyleObj, CopyToCopiesTheDescriptionIntoAnEmptyTarget)
{
    PlainStyle source(5);
    source.SetNameAndDescription("Big", "Large text");
    PlainStyle target(0);
    EXPECT_TRUE(source.CopyTo(&target));
    EXPECT_EQ(target.id, 5);
    EXPECT_EQ(NameOf(target), "Big");
    EXPECT_STREQ(target.GetDescriptionText(), "Large text");

    PlainStyle described(0);
    described.SetDescription("Mine");
    // The target has no name, so it is the description that gets the copy refused.
    EXPECT_FALSE(source.CopyTo(&described));
    EXPECT_STREQ(described.GetDescriptionText(), "Mine");

    // Clone is the set object's: a plain set object, not a style.
    std::unique_ptr<SetObj> clone(source.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->kind, 22);
    EXPECT_EQ(NameOf(*clone), "Big");
}

TEST(StyleObj, ResetFieldsHandsBothTextsOver)
{
    PlainStyle style(1);
    style.SetNameAndDescription("A", "B");
    // Both buffers have to be picked up before ResetFields, which clears the pointers without
    // freeing; afterwards the object no longer knows them.
    std::unique_ptr<char[]> name(const_cast<char*>(style.GetNameText()));
    std::unique_ptr<char[]> description(const_cast<char*>(style.GetDescriptionText()));
    style.ResetFields();
    EXPECT_FALSE(style.HasName());
    EXPECT_FALSE(style.HasDescription());
    EXPECT_STREQ(name.get(), "A");
    EXPECT_STREQ(description.get(), "B");
}

TEST(StyleObj, MakeNameUnique)
{
    struct Case {
        const char* name;
        const char* expected;
    };
    // A closing number in brackets goes up by one; anything else, such as "[]", "[0x]" or a lone
    // "]", counts as plain text and gets " [1]". When the result would pass 20 characters the
    // front is cut: "ABCDEFGHIJKLMNOP[99]" becomes 14 letters plus " [100]", exactly 20, with a
    // space put in. Eleven digits still work, and their result does not fit in 32 bits.
    const Case kCases[] = {
        {"Style", "Style [1]"},
        {"Style [1]", "Style [2]"},
        {"Style [3]", "Style [4]"},
        {"Style[7]", "Style[8]"},
        {"Style [9]", "Style [10]"},
        {"Style []", "Style [] [1]"},
        {"[5]", "[6]"},
        {"12]", "12] [1]"},
        {"Style [0x]", "Style [0x] [1]"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP [1]"},
        {"ABCDEFGHIJKLMNOP [9]", "ABCDEFGHIJKLMNO [10]"},
        {"ABCDEFGHIJKLMNOP[99]", "ABCDEFGHIJKLMN [100]"},
        {"AB [99999999999]", "AB [100000000000]"},
    };
    for (const Case& c : kCases) {
        PlainStyle style(1);
        ASSERT_TRUE(style.SetName(c.name)) << c.name;
        EXPECT_TRUE(style.MakeNameUnique()) << c.name;
        EXPECT_EQ(NameOf(style), c.expected) << c.name;
        EXPECT_LE(NameOf(style).size(), 20u);
    }

    PlainStyle unnamed(1);
    // Without a name there is nothing to number, and no assertion is expected.
    EXPECT_FALSE(unnamed.MakeNameUnique());
    PlainStyle tooManyDigits(1);
    tooManyDigits.SetName("A [123456789012]");
    // Twelve digits are refused, and the name stays as it was.
    EXPECT_ASSERTS(1, EXPECT_FALSE(tooManyDigits.MakeNameUnique()));
    EXPECT_EQ(NameOf(tooManyDigits), "A [123456789012]");
}

TEST(StyleObj, RecordsAreDescriptionThenSetObject)
{
    PlainStyle style(3);
    style.SetNameAndDescription("Big", "Large");
    // Each length counts its own data only: 5 letters and a zero for the description, 2 id bytes,
    // 3 letters and a zero for the name, so both are 6.
    const Block expected = {
        30, 6, 0, 'L', 'a', 'r', 'g', 'e', 0,  // description
        29, 6, 0, 3, 0, 'B', 'i', 'g', 0,      // id and name
    };
    EXPECT_EQ(Written(style), expected);

    LoadedStore store(expected);
    // Only the description record is made current here. Read moves on to the set object's record
    // by itself.
    ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
    PlainStyle back(0);
    EXPECT_TRUE(back.Read(&store));
    EXPECT_EQ(back.id, 3);
    EXPECT_EQ(NameOf(back), "Big");
    EXPECT_STREQ(back.GetDescriptionText(), "Large");

    PlainStyle undescribed(1);
    undescribed.SetName("X");
    MemoryStore out(256, 64);
    out.Open("", FileObj::kWrite);
    // A name alone is not enough: a style without a description cannot be written.
    EXPECT_ASSERTS(1, EXPECT_FALSE(undescribed.Write(&out)));
}

TEST(StyleObj, ReadCutsTheDescriptionAndNeedsTheSetObjectRecord)
{
    const std::string text(300, 'q');
    Block records = {30, 0x2D, 0x01};  // length 301
    records.insert(records.end(), text.begin(), text.end());
    records.push_back(0);
    const Block name = {29, 4, 0, 1, 0, 'A', 0};
    records.insert(records.end(), name.begin(), name.end());
    // The records take 311 bytes: 304 for the description and 7 for the name. The default block of
    // 64 could not hold them.
    LoadedStore store(records, 512);
    ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
    PlainStyle style(0);
    EXPECT_TRUE(style.Read(&store));
    // The description is cut to 255 characters, and the read must still find the name record after
    // the uncut 301 bytes.
    EXPECT_EQ(std::string(style.GetDescriptionText()), std::string(255, 'q'));
    EXPECT_EQ(NameOf(style), "A");

    struct Case {
        Block records;
    };
    // Each entry breaks one step of the read: the first record's type, the presence of a second
    // record, the second record's type, and the zero that ends the description.
    const Case kRefused[] = {
        {{29, 4, 0, 1, 0, 'A', 0}},                  // not a style record
        {{30, 2, 0, 'D', 0}},                        // no set-object record follows
        {{30, 2, 0, 'D', 0, 30, 2, 0, 'E', 0}},      // another style record follows
        {{30, 2, 0, 'D', 'x'}},                      // unterminated description
    };
    for (const Case& c : kRefused) {
        LoadedStore refused(c.records);
        ASSERT_TRUE(refused.ReadRecord(FileObj::kAnyRecord));
        PlainStyle target(0);
        EXPECT_FALSE(target.Read(&refused));
        // None of these failures may leave a name behind, not even the first, where a valid name
        // record is the current one.
        EXPECT_FALSE(target.HasName());
    }
}

}  // namespace
