/*
 * Tests the item codec and the conversions between the three item layouts by comparing whole byte
 * images. An expected image starts as a constant background and receives just the bytes that the
 * call should write, so a misplaced write and a missing one both fail. Offsets and sizes come from
 * three tables: one for unpacking, one for packing and one for the layout conversions. The
 * expected values are typed in as literals, so they do not follow a change in the record structs
 * by themselves. EXPECT_ASSERTS states how many reports a call must make.
 */
#include "protocol/CmnZubUtils.h"

#include "protocol/tests/ByteMap.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ByteLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

using bytemap::Bytes;
using testsupport::Put;

// Each size is the end of the last member listed in kMemberCases, kind 44: 9944 + 44 = 9988, 9504
// + 44 = 9548 and 9188 + 44 = 9232.
constexpr int kCurrentSize = 9988;
constexpr int kV15000Size = 9548;
constexpr int kV14000Size = 9232;

// Gives the lowest byte first whatever the machine's own order. The value is made unsigned before
// shifting, so -1 gives four 0xFF bytes.
Bytes Word(std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    return {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u >> 16),
            static_cast<unsigned char>(u >> 24)};
}

// Copies the object's raw memory, so a comparison also covers members that the kind under test
// does not use.
Bytes BytesOf(const ItemRecord& record)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    return Bytes(bytes, bytes + sizeof record);
}

// A record whose every byte is `fill`, so that any byte the codec writes shows.
ItemRecord FilledRecord(unsigned char fill)
{
    ItemRecord record;
    // The cast to void* marks the raw overwrite of a class object as intended. It replaces
    // whatever the default construction put there.
    std::memset(static_cast<void*>(&record), fill, sizeof record);
    return record;
}

// The wire form is the type word followed directly by the member, so a 60-byte member makes a
// 64-byte item.
Bytes WireItem(std::int32_t objectType, const Bytes& member)
{
    Bytes item = Word(objectType);
    item.insert(item.end(), member.begin(), member.end());
    return item;
}

TEST(ItemKindFromObjectType, MapsEveryHostObjectType)
{
    // Kinds of the object types 0 to 76, typed from the mapping's steps.
    const int expected[77] = {
        -1, -1, 39, 3,  4,  5,  6,  7,  8,  9,   // 0-9
        -1, 11, -1, 13, 14, 15, 16, 17, 18, 19,  // 10-19
        20, 21, -1, -1, 24, 25, 26, 27, 28, 29,  // 20-29
        -1, -1, -1, 33, 33, 35, 36, 33, -1, 39,  // 30-39
        40, -1, -1, -1, 44, 45, -1, -1, 16, -1,  // 40-49
        50, 51, 8,  51, 54, -1, -1, -1, 58, 59,  // 50-59
        -1, 58, 58, 58, 58, 58, 66, 67, 68, 69,  // 60-69
        70, -1, -1, 8,  74, 75, -1,              // 70-76
    };
    // Most types without a kind answer -1 silently, such as 1 or 12. Types 10 and 76 give the same
    // answer but also make one report, so the two cases must stay apart.
    for (int type = 0; type <= 76; ++type) {
        const bool unexpected = type == 10 || type == 76;
        EXPECT_ASSERTS(unexpected ? 1 : 0, EXPECT_EQ(ItemKindFromObjectType(type), expected[type]) << type);
    }
    // Types beyond the table and negative ones are reported. 901 to 903 are item kinds elsewhere
    // in these tests, yet they are not valid as host object types.
    for (int type : {901, 902, 903, 1000, -1, -7})
        EXPECT_ASSERTS(1, EXPECT_EQ(ItemKindFromObjectType(type), -1) << type);
}

// Host object type, the kind it is read as, and the member's current offset and size.
struct UnpackCase {
    std::int32_t objectType;
    std::int32_t kind;
    int offset;
    int size;
};

// Several object types can lead to one kind: 52 and 73 are read as 8, 34 and 37 as 33, 2 as 39 and
// 74 as 66. Different kinds can also share a member, as 5, 6 and 20 do at 6104.
const UnpackCase kUnpackCases[] = {
    {3, 3, 6420, 484},    {4, 4, 9892, 52},     {5, 5, 6104, 60},     {6, 6, 6104, 60},
    {20, 20, 6104, 60},   {7, 7, 4, 60},        {8, 8, 8016, 40},     {52, 8, 8016, 40},
    {73, 8, 8016, 40},    {21, 21, 8016, 40},   {29, 29, 8016, 40},   {51, 51, 8016, 40},
    {53, 51, 8016, 40},   {9, 9, 1620, 932},    {11, 11, 8100, 60},   {13, 13, 9356, 312},
    {14, 14, 64, 1212},   {15, 15, 4996, 300},  {16, 16, 7696, 320},  {48, 16, 7696, 320},
    {17, 17, 7696, 320},  {18, 18, 7696, 320},  {40, 40, 7696, 320},  {75, 75, 7696, 320},
    {24, 24, 6948, 136},  {25, 25, 6948, 136},  {26, 26, 9668, 224},  {33, 33, 5556, 148},
    {34, 33, 5556, 148},  {37, 33, 5556, 148},  {35, 35, 8588, 456},  {36, 36, 6196, 116},
    {2, 39, 7200, 496},   {39, 39, 7200, 496},  {44, 44, 9944, 44},   {45, 45, 1276, 136},
    {50, 50, 8056, 44},   {54, 54, 6312, 108},  {58, 58, 9044, 312},  {61, 58, 9044, 312},
    {65, 58, 9044, 312},  {59, 59, 6164, 32},   {66, 66, 4440, 556},  {74, 66, 4440, 556},
    {67, 67, 3636, 804},  {68, 68, 1412, 208},  {69, 69, 8424, 164},
};

TEST(UnpackItemRecord, FillsTheKindWordAndOnlyTheKindsMember)
{
    for (const UnpackCase& c : kUnpackCases) {
        // Seeding with the object type gives types that share a member different bytes.
        const Bytes member = bytemap::Pattern(c.size, c.objectType);
        const Bytes item = WireItem(c.objectType, member);
        ItemRecord record = FilledRecord(0xAB);
        ASSERT_TRUE(UnpackItemRecord(item.data(), static_cast<int>(item.size()), &record)) << c.objectType;

        Bytes expected(kCurrentSize, 0xAB);
        // One byte is enough for the kind here, because the largest kind in the table is 75.
        Put(expected, 0, {static_cast<unsigned char>(c.kind), 0, 0, 0});
        std::copy(member.begin(), member.end(), expected.begin() + c.offset);
        EXPECT_EQ(BytesOf(record), expected) << c.objectType;
    }
}

TEST(UnpackItemRecord, KindsWithoutAWireFormKeepOnlyTheirKindWord)
{
    // The first four types have a kind but no member to decode, so the kind is written and the
    // call still answers false. The last three have no kind, and -1 is written. Types 10 and 901
    // are reported when ItemKindFromObjectType is asked directly, but must cause no report here.
    struct Case {
        std::int32_t objectType;
        std::int32_t kind;
        int reports;
    };
    // Types the table does not list come from the other process: refused, never reported.
    const Case cases[] = {{19, 19, 0}, {27, 27, 0}, {28, 28, 0}, {70, 70, 0}, {0, -1, 0}, {10, -1, 0}, {901, -1, 0}};
    for (const Case& c : cases) {
        const Bytes item = WireItem(c.objectType, bytemap::Pattern(1000));
        ItemRecord record = FilledRecord(0xAB);
        // Starts as the opposite of the expected answer, so the check below cannot pass on the
        // initial value.
        bool decoded = true;
        EXPECT_ASSERTS(c.reports, decoded = UnpackItemRecord(item.data(), static_cast<int>(item.size()), &record));
        EXPECT_FALSE(decoded) << c.objectType;
        Bytes expected(kCurrentSize, 0xAB);
        const Bytes kind = Word(c.kind);
        std::copy(kind.begin(), kind.end(), expected.begin());
        EXPECT_EQ(BytesOf(record), expected) << c.objectType;
    }
}

// A host's item shorter than its member is refused before anything is copied: the codec
// never reads past the parameter.
TEST(UnpackItemRecord, ReadsNoFurtherThanTheBytesGiven)
{
    const ItemRecord untouched = FilledRecord(0xAB);
    for (const UnpackCase& c : kUnpackCases) {
        // One byte short: for type 7 the item has 4 + 59 = 63 bytes instead of 64. Unlike a type
        // without a wire form, a short item must leave even the kind word as it was.
        const Bytes item = WireItem(c.objectType, bytemap::Pattern(c.size - 1));
        ItemRecord record = untouched;
        EXPECT_FALSE(UnpackItemRecord(item.data(), static_cast<int>(item.size()), &record)) << c.objectType;
        EXPECT_EQ(BytesOf(record), BytesOf(untouched)) << c.objectType;
    }
    // The buffer holds four bytes, but the call is told three, which is less than the type word
    // itself.
    const Bytes typeOnly = Word(7);
    ItemRecord record = untouched;
    EXPECT_FALSE(UnpackItemRecord(typeOnly.data(), 3, &record));
    EXPECT_FALSE(UnpackItemRecord(nullptr, 64, &record));
    EXPECT_EQ(BytesOf(record), BytesOf(untouched));

    // Bytes beyond the member are not the member's.
    const Bytes longer = WireItem(7, bytemap::Pattern(68));
    EXPECT_TRUE(UnpackItemRecord(longer.data(), static_cast<int>(longer.size()), &record));
    const Bytes decoded = BytesOf(record);
    // The member of type 7 fills 4 to 63. The eight surplus bytes would land at 64 to 71 if the
    // copy followed the item's length instead of the member's size.
    EXPECT_EQ(Bytes(decoded.begin() + 64, decoded.begin() + 72), Bytes(8, 0xAB));
}

// Kind, wire length and the member's current offset.
struct PackCase {
    std::int32_t kind;
    // Counts the kind word too, so the member has length - 4 bytes.
    int length;
    int offset;
};

// Unlike the unpacking table, this one is keyed by kind and includes 901 and 902, which no host
// object type maps to. Kind 901 uses the same member as 16, giving 4 + 320 = 324 bytes.
const PackCase kPackCases[] = {
    {3, 488, 6420},   {4, 56, 9892},    {5, 64, 6104},    {6, 64, 6104},    {20, 64, 6104},   {7, 64, 4},
    {11, 64, 8100},   {8, 44, 8016},    {21, 44, 8016},   {29, 44, 8016},   {51, 44, 8016},   {9, 936, 1620},
    {13, 316, 9356},  {14, 1216, 64},   {15, 304, 4996},  {16, 324, 7696},  {17, 324, 7696},  {18, 324, 7696},
    {40, 324, 7696},  {75, 324, 7696},  {901, 324, 7696}, {24, 140, 6948},  {25, 140, 6948},  {26, 228, 9668},
    {33, 152, 5556},  {35, 460, 8588},  {36, 120, 6196},  {39, 500, 7200},  {44, 48, 9944},   {45, 140, 1276},
    {50, 48, 8056},   {54, 112, 6312},  {58, 316, 9044},  {59, 36, 6164},   {66, 560, 4440},  {74, 560, 4440},
    {67, 808, 3636},  {68, 212, 1412},  {69, 168, 8424},  {902, 48, 6904},
};

TEST(PackItemRecord, SendsTheKindAndItsMember)
{
    const Bytes pattern = bytemap::Pattern(kCurrentSize);
    for (const PackCase& c : kPackCases) {
        ItemRecord record;
        std::memcpy(static_cast<void*>(&record), pattern.data(), pattern.size());
        // Set after the pattern is copied in, which would otherwise overwrite the kind that
        // selects the member.
        record.kind = c.kind;
        std::unique_ptr<unsigned char[]> buffer;
        int length = 0;
        ASSERT_TRUE(PackItemRecord(record, &buffer, &length)) << c.kind;
        ASSERT_EQ(length, c.length) << c.kind;
        Bytes expected = Word(c.kind);
        // The slice is taken from the original pattern. It never includes the changed kind word,
        // because the lowest member offset is 4.
        expected.insert(expected.end(), pattern.begin() + c.offset, pattern.begin() + c.offset + c.length - 4);
        EXPECT_EQ(Bytes(buffer.get(), buffer.get() + length), expected) << c.kind;

        // Into a room of the longest wire item, the same bytes.
        std::vector<unsigned char> room(kLongestWireItem, 0xEE);
        // This form takes no room size, so the caller must provide kLongestWireItem bytes for any
        // kind. The answer is the number of bytes used.
        ASSERT_EQ(PackItemRecordInto(record, room.data()), c.length) << c.kind;
        EXPECT_EQ(Bytes(room.begin(), room.begin() + c.length), expected) << c.kind;
    }
}

TEST(PackItemRecord, KindsWithoutAWireFormAllocateNothing)
{
    // Kinds 19 and 903 do have a member in the record, as kMemberCases shows, but no wire form, so
    // they are refused like the unknown kinds.
    for (std::int32_t kind : {19, 903, 27, 28, 70, -1, 0, 10, 1000}) {
        ItemRecord record;
        record.kind = kind;
        std::unique_ptr<unsigned char[]> buffer;
        // An odd starting value shows that a refusal leaves the length alone, and not merely that
        // it ends up as zero.
        int length = -5;
        EXPECT_FALSE(PackItemRecord(record, &buffer, &length)) << kind;
        EXPECT_EQ(buffer, nullptr) << kind;
        EXPECT_EQ(length, -5) << kind;
        const Bytes untouched(kLongestWireItem, 0xEE);
        Bytes room = untouched;
        EXPECT_EQ(PackItemRecordInto(record, room.data()), 0) << kind;
        EXPECT_EQ(room, untouched) << kind;
    }
}

TEST(PackItemRecord, RefusesABufferThatIsAlreadyHeld)
{
    ItemRecord record;
    record.kind = ItemKindLine;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[1]);
    // Kept to prove that the refusal neither releases nor replaces the caller's buffer.
    // Overwriting it could lose data that the caller still needs.
    unsigned char* held = buffer.get();
    int length = 0;
    bool packed = true;
    EXPECT_ASSERTS(1, packed = PackItemRecord(record, &buffer, &length));
    EXPECT_FALSE(packed);
    EXPECT_EQ(buffer.get(), held);
}

// A host item of type 74 is read as a diagram of kind 66 and goes back as such.
TEST(PackItemRecord, ADiagramReadAsType74GoesBackAsKind66)
{
    const Bytes member = bytemap::Pattern(556);
    const Bytes item = WireItem(74, member);
    ItemRecord record;
    ASSERT_TRUE(UnpackItemRecord(item.data(), static_cast<int>(item.size()), &record));
    EXPECT_EQ(record.kind, 66);
    std::unique_ptr<unsigned char[]> buffer;
    int length = 0;
    ASSERT_TRUE(PackItemRecord(record, &buffer, &length));
    EXPECT_EQ(Bytes(buffer.get(), buffer.get() + length), WireItem(66, member));
}

// Each routine must size the buffer as its member plus four bytes, put the member at offset 4 and
// leave zero in the first word. A caller that forgets to fill in that word would send type 0,
// which has no kind.
TEST(PackItemRecord, MemberRoutinesLeaveTheTypeWordToTheCaller)
{
    const Bytes pattern = bytemap::Pattern(1000);
    // Takes a default-made record by value and returns it filled with the pattern. The 1000
    // pattern bytes must cover the largest record used here, the 804-byte detail.
    const auto from = [&](auto record) {
        std::memcpy(static_cast<void*>(&record), pattern.data(), sizeof record);
        return record;
    };
    using Packer = std::function<bool(std::unique_ptr<unsigned char[]>*, int*)>;
    struct Case {
        Packer pack;
        int length;
    };
    const Case cases[] = {
        {[&](auto* b, int* n) { return PackWireItem(b, n, from(WireRecord())); }, 48},
        {[&](auto* b, int* n) { return PackFieldItem(b, n, from(FieldRecord())); }, 304},
        {[&](auto* b, int* n) { return PackTableItem(b, n, from(TableRecord())); }, 316},
        {[&](auto* b, int* n) { return PackMetaFileItem(b, n, from(MetaFileRecord())); }, 36},
        {[&](auto* b, int* n) { return PackDetailItem(b, n, from(DetailRecord())); }, 808},
        {[&](auto* b, int* n) { return PackDiagramItem(b, n, from(DiagramRecord())); }, 560},
        {[&](auto* b, int* n) { return PackRoomItem(b, n, from(RoomRecord())); }, 168},
    };
    for (const Case& c : cases) {
        std::unique_ptr<unsigned char[]> buffer;
        int length = 0;
        ASSERT_TRUE(c.pack(&buffer, &length)) << c.length;
        ASSERT_EQ(length, c.length);
        // The zero type word is part of the expected result: the buffer starts with four cleared
        // bytes, not with undefined ones.
        Bytes wanted = Word(0);
        wanted.insert(wanted.end(), pattern.begin(), pattern.begin() + c.length - 4);
        EXPECT_EQ(Bytes(buffer.get(), buffer.get() + length), wanted) << c.length;
    }
}

TEST(ReadItemParameter, DecodesTheReplysItemOrAnswers32258)
{
    const Bytes line = bytemap::Pattern(60);
    const Bytes item = WireItem(5, line);
    const Bytes status = Word(0);

    ParameterBlock reply;
    // Another parameter comes first, so the item has to be found by its id, 19, and not by its
    // position.
    reply.AddItem(53, status.data(), 4);
    reply.AddItem(19, item.data(), static_cast<int>(item.size()));
    ItemRecord record;
    EXPECT_EQ(ReadItemParameter(reply, 19, &record), 0);
    EXPECT_EQ(record.kind, 5);
    const Bytes decoded = BytesOf(record);
    EXPECT_EQ(Bytes(decoded.begin() + 6104, decoded.begin() + 6164), line);

    const ItemRecord untouched = FilledRecord(0xAB);
    ParameterBlock noItem;
    noItem.AddItem(53, status.data(), 4);
    record = untouched;
    // A missing parameter gives 32258 and leaves the record as it was, kind word included.
    EXPECT_EQ(ReadItemParameter(noItem, 19, &record), 32258);
    EXPECT_EQ(BytesOf(record), BytesOf(untouched));

    ParameterBlock shortItem;
    // 63 of the 64 bytes: the type word is readable and maps to a kind, but the member is
    // incomplete.
    shortItem.AddItem(19, item.data(), static_cast<int>(item.size()) - 1);
    EXPECT_EQ(ReadItemParameter(shortItem, 19, &record), 32258);
    EXPECT_EQ(BytesOf(record), BytesOf(untouched));

    ParameterBlock emptyItem;
    emptyItem.AddItem(19, nullptr, 0);
    EXPECT_EQ(ReadItemParameter(emptyItem, 19, &record), 32258);

    // Bytes after the member are not read, however many there are.
    Bytes longLine = line;
    // The parameter becomes longer than the longest wire item, so this also covers a reply that
    // would not fit in a buffer of that size.
    longLine.resize(line.size() + kLongestWireItem, 0x5A);
    const Bytes longItem = WireItem(5, longLine);
    ParameterBlock longReply;
    longReply.AddItem(19, longItem.data(), static_cast<int>(longItem.size()));
    record = untouched;
    EXPECT_EQ(ReadItemParameter(longReply, 19, &record), 0);
    EXPECT_EQ(record.kind, 5);
    const Bytes decodedLong = BytesOf(record);
    EXPECT_EQ(Bytes(decodedLong.begin() + 6104, decodedLong.begin() + 6164), line);

    const Bytes noKind = WireItem(12, Bytes(60, 1));
    ParameterBlock unmapped;
    unmapped.AddItem(19, noKind.data(), static_cast<int>(noKind.size()));
    // Type 12 has no kind. The answer is the same 32258 as for a missing item, but the kind word
    // has already become -1, so a caller cannot rely on an unchanged record after this failure.
    EXPECT_EQ(ReadItemParameter(unmapped, 19, &record), 32258);
    EXPECT_EQ(record.kind, -1);
}

// How one member moves between an older layout and the current one.
enum class Shape { Same, LastWord, Layer, Point15000, Converted };

struct MemberCase {
    std::initializer_list<std::int32_t> kinds;
    int offsets[3];  // current, 15000, 14000
    // In the same order as the offsets: current, 15000, 14000. Direction and LayoutSize use the
    // same indexes.
    int sizes[3];
    Shape v15000;
    Shape v14000;
    // Set where v14000 is Shape::Converted and null elsewhere. The test dereferences the pointer
    // for that shape, so a new Converted row needs both maps.
    const bytemap::Map* toCurrent14000;
    const bytemap::Map* toV14000;
};

// A member that grows moves those after it. The pad of kind 3 ends at 6420 + 484 = 6904 in the
// current layout and at 5900 + 380 = 6280 in the 14000 one, which is where kind 902 starts in
// each. When a size changes, the later offsets in that column change as well.
const MemberCase kMemberCases[] = {
    {{7}, {4, 4, 4}, {60, 56, 56}, Shape::LastWord, Shape::LastWord, nullptr, nullptr},
    {{14}, {64, 60, 60}, {1212, 1212, 1212}, Shape::Same, Shape::Same, nullptr, nullptr},
    {{45}, {1276, 1272, 1272}, {136, 136, 136}, Shape::Same, Shape::Same, nullptr, nullptr},
    {{68}, {1412, 1408, 1408}, {208, 208, 208}, Shape::Same, Shape::Same, nullptr, nullptr},
    {{9}, {1620, 1616, 1616}, {932, 932, 932}, Shape::Same, Shape::Same, nullptr, nullptr},
    {{903}, {2780, 2776, 2776}, {856, 856, 752}, Shape::Same, Shape::Converted, &bytemap::kDesignInfoToCurrent,
     &bytemap::kDesignInfoToV14000},
    {{67}, {3636, 3632, 3528}, {804, 804, 804}, Shape::Same, Shape::Same, nullptr, nullptr},
    {{66, 74}, {4440, 4436, 4332}, {556, 556, 552}, Shape::Same, Shape::Converted, &bytemap::kDiagramToCurrent,
     &bytemap::kDiagramToV14000},
    {{15}, {4996, 4992, 4884}, {300, 300, 300}, Shape::Same, Shape::Same, nullptr, nullptr},
    {{33}, {5556, 5552, 5444}, {148, 144, 144}, Shape::Layer, Shape::Layer, nullptr, nullptr},
    {{5, 6, 20}, {6104, 5696, 5588}, {60, 56, 56}, Shape::LastWord, Shape::LastWord, nullptr, nullptr},
    {{59}, {6164, 5752, 5644}, {32, 32, 32}, Shape::Same, Shape::Same, nullptr, nullptr},
    {{36}, {6196, 5784, 5676}, {116, 116, 116}, Shape::Same, Shape::Same, nullptr, nullptr},
    {{54}, {6312, 5900, 5792}, {108, 108, 108}, Shape::Same, Shape::Same, nullptr, nullptr},
    {{3}, {6420, 6008, 5900}, {484, 480, 380}, Shape::LastWord, Shape::Converted, &bytemap::kPadToCurrent,
     &bytemap::kPadToV14000},
    {{902}, {6904, 6488, 6280}, {44, 44, 40}, Shape::Same, Shape::Converted, &bytemap::kPadShapeToCurrent,
     &bytemap::kPadShapeToV14000},
    {{24, 25}, {6948, 6532, 6320}, {136, 136, 136}, Shape::Same, Shape::Same, nullptr, nullptr},
    {{19}, {7084, 6668, 6456}, {116, 116, 116}, Shape::Same, Shape::Same, nullptr, nullptr},
    {{39}, {7200, 6784, 6572}, {496, 496, 396}, Shape::Same, Shape::Converted, &bytemap::kPinToCurrent,
     &bytemap::kPinToV14000},
    {{16, 17, 18, 40, 901}, {7696, 7280, 6968}, {320, 304, 300}, Shape::Point15000, Shape::Converted,
     &bytemap::kPointToCurrent, &bytemap::kPointToV14000},
    {{8, 21, 29, 51}, {8016, 7584, 7268}, {40, 40, 40}, Shape::Same, Shape::Same, nullptr, nullptr},
    {{50}, {8056, 7624, 7308}, {44, 44, 44}, Shape::Same, Shape::Same, nullptr, nullptr},
    {{11}, {8100, 7668, 7352}, {60, 56, 56}, Shape::LastWord, Shape::LastWord, nullptr, nullptr},
    {{69}, {8424, 7988, 7672}, {164, 164, 164}, Shape::Same, Shape::Same, nullptr, nullptr},
    {{35}, {8588, 8152, 7836}, {456, 456, 456}, Shape::Same, Shape::Same, nullptr, nullptr},
    {{58}, {9044, 8608, 8292}, {312, 312, 312}, Shape::Same, Shape::Same, nullptr, nullptr},
    {{13}, {9356, 8920, 8604}, {312, 312, 312}, Shape::Same, Shape::Same, nullptr, nullptr},
    {{26}, {9668, 9232, 8916}, {224, 224, 224}, Shape::Same, Shape::Same, nullptr, nullptr},
    {{4}, {9892, 9456, 9140}, {52, 48, 48}, Shape::LastWord, Shape::LastWord, nullptr, nullptr},
    {{44}, {9944, 9504, 9188}, {44, 44, 44}, Shape::Same, Shape::Same, nullptr, nullptr},
};

// The map of one member's conversion, `older` and `current` being its two sizes.
bytemap::Map MapOf(Shape shape, bool toCurrent, int older, int current)
{
    using bytemap::Copy;
    using bytemap::Zero;
    // Offsets in these maps count from the start of the member; the caller adds the member's place
    // in each layout.
    switch (shape) {
    case Shape::Same:
        return {Copy(0, current, 0)};
    case Shape::LastWord:
        // The older member is the current one without its last word: with sizes 56 and 60, bytes
        // 56 to 59 become zero on the way to the current layout and are dropped on the way back.
        return toCurrent ? bytemap::Map {Copy(0, older, 0), Zero(older, current)} : bytemap::Map {Copy(0, older, 0)};
    case Shape::Layer:
        // Like LastWord, except that the added word at 144 becomes -1 instead of zero.
        return toCurrent ? bytemap::Map {Copy(0, 144, 0), bytemap::Word(144, {0xFF, 0xFF, 0xFF, 0xFF})}
                         : bytemap::Map {Copy(0, 144, 0)};
    case Shape::Point15000:
        // Both layouts have bytes from 292 on, but none of them are carried over. The target is
        // zeroed up to its own end, 320 in the current layout and 304 in the 15000 one.
        return {Copy(0, 292, 0), Zero(292, toCurrent ? current : older)};
    case Shape::Converted:
        break;
    }
    // Reached for Converted, whose maps are written by hand. An empty map would expect no member
    // bytes at all, so the caller picks the other map before calling this.
    return {};
}

struct Direction {
    const char* name;
    int olderIndex;  // 1 for 15000, 2 for 14000
    bool toCurrent;
};

const Direction kDirections[] = {
    {"14000 to current", 2, true},
    {"current to 14000", 2, false},
    {"15000 to current", 1, true},
    {"current to 15000", 1, false},
};

// Runs one conversion into a target of exactly its layout's size, so that a write past
// an older client's record shows under the address sanitizer.
Bytes Convert(const Direction& d, const Bytes& source, Bytes target)
{
    ItemRecord current;
    if (d.toCurrent) {
        // Loads the background into the record first, so bytes that the conversion does not write
        // keep it and can be checked afterwards.
        std::memcpy(static_cast<void*>(&current), target.data(), target.size());
        if (d.olderIndex == 2)
            ConvertItemToCurrent(source.data(), &current);
        else
            ConvertItemV15000ToCurrent(source.data(), &current);
        return BytesOf(current);
    }
    std::memcpy(static_cast<void*>(&current), source.data(), source.size());
    if (d.olderIndex == 2)
        ConvertItemToV14000(&current, target.data());
    else
        ConvertItemToV15000(&current, target.data());
    return target;
}

int LayoutSize(int index)
{
    // The index must be 0, 1 or 2, for current, 15000 and 14000; it is not checked.
    const int sizes[] = {kCurrentSize, kV15000Size, kV14000Size};
    return sizes[index];
}

TEST(ItemConverters, EveryKindBothWaysBetweenEachLayout)
{
    for (const Direction& d : kDirections) {
        const int from = d.toCurrent ? d.olderIndex : 0;
        const int to = d.toCurrent ? 0 : d.olderIndex;
        for (const MemberCase& m : kMemberCases) {
            const Shape shape = d.olderIndex == 1 ? m.v15000 : m.v14000;
            // The 14000 maps are used just for Converted members. No row has that shape for 15000,
            // so those pointers never meet a 15000 direction.
            const bytemap::Map map = shape == Shape::Converted
                                         ? *(d.toCurrent ? m.toCurrent14000 : m.toV14000)
                                         : MapOf(shape, d.toCurrent, m.sizes[d.olderIndex], m.sizes[0]);
            for (std::int32_t kind : m.kinds) {
                Bytes source = bytemap::Pattern(LayoutSize(from), kind);
                const Bytes kindWord = Word(kind);
                // The conversion chooses the member by this word, so it replaces the start of the
                // pattern in the source and is expected unchanged in the target.
                std::copy(kindWord.begin(), kindWord.end(), source.begin());
                const Bytes before(static_cast<std::size_t>(LayoutSize(to)), 0xAB);

                // Nothing but the member and the kind word may change. For kind 5 from 14000 to
                // current, 56 bytes move from 5588 to 6104, bytes 6160 to 6163 become zero, and
                // the rest stays 0xAB.
                Bytes expected = bytemap::Apply(map, source, m.offsets[from], before, m.offsets[to]);
                std::copy(kindWord.begin(), kindWord.end(), expected.begin());
                EXPECT_EQ(Convert(d, source, before), expected) << d.name << ", kind " << kind;
            }
        }
    }
}

// The conversions serve no kind 75 point, nor a kind without a member: they report it and
// copy the kind word alone.
TEST(ItemConverters, UnservedKindsCopyOnlyTheKindWord)
{
    for (const Direction& d : kDirections) {
        // Kind 75 can be packed and unpacked through the point member, but the layout conversions
        // do not serve it. Adding it to their point case would break this test.
        for (std::int32_t kind : {75, 27, -1, 1000}) {
            const int from = d.toCurrent ? d.olderIndex : 0;
            const int to = d.toCurrent ? 0 : d.olderIndex;
            Bytes source = bytemap::Pattern(LayoutSize(from));
            const Bytes kindWord = Word(kind);
            std::copy(kindWord.begin(), kindWord.end(), source.begin());
            Bytes expected(static_cast<std::size_t>(LayoutSize(to)), 0xAB);
            std::copy(kindWord.begin(), kindWord.end(), expected.begin());
            Bytes converted;
            EXPECT_ASSERTS(1, converted = Convert(d, source, Bytes(expected.size(), 0xAB)));
            EXPECT_EQ(converted, expected) << d.name << ", kind " << kind;
        }
    }
}

TEST(ItemConverters, NullRecordsAreReportedAndNothingIsWritten)
{
    ItemRecord record = FilledRecord(0xAB);
    const ItemRecord untouched = record;
    // Sized for the smallest layout. That is enough because the calls that receive it have a null
    // partner and must not touch it.
    Bytes older(kV14000Size, 0xAB);
    EXPECT_ASSERTS(1, ConvertItemToCurrent(nullptr, &record));
    EXPECT_ASSERTS(1, ConvertItemV15000ToCurrent(nullptr, &record));
    EXPECT_ASSERTS(1, ConvertItemToCurrent(older.data(), nullptr));
    EXPECT_ASSERTS(1, ConvertItemToV14000(nullptr, older.data()));
    EXPECT_ASSERTS(1, ConvertItemToV15000(&record, nullptr));
    EXPECT_EQ(BytesOf(record), BytesOf(untouched));
    EXPECT_EQ(older, Bytes(kV14000Size, 0xAB));
}

// A copper line of a net as each client version holds it.
TEST(ItemConverters, ALineItemInEveryLayout)
{
    // The default-made record is all zero, which the golden image relies on for the bytes that are
    // not set here.
    ItemRecord record;
    record.kind = ItemKindLine;
    record.line.width = 2540;
    record.line.x1 = 100;
    record.line.y1 = -100;
    record.line.x2 = 300;
    record.line.y2 = 400;
    record.line.layerId = 2;
    record.line.reserved56 = 9;

    // width 2540, then x1 100, y1 -100, x2 300, y2 400; the layer id 12 words in.
    const unsigned char line[] = {0xEC, 0x09, 0, 0, 0x64, 0, 0, 0, 0x9C, 0xFF, 0xFF, 0xFF,
                                  0x2C, 0x01, 0, 0, 0x90, 0x01, 0, 0};
    // Builds the image for any layout from the place of its line member. The coordinates start 8
    // bytes into the member and the layer id is at 48. The word at 56 exists in the current layout
    // alone, since the older member ends after 56 bytes.
    const auto golden = [&](int size, int lineOffset, bool lastWord) {
        Bytes bytes(static_cast<std::size_t>(size), 0);
        Put(bytes, 0, {5, 0, 0, 0});
        std::copy(std::begin(line), std::end(line), bytes.begin() + lineOffset + 8);
        Put(bytes, lineOffset + 48, {2, 0, 0, 0});
        if (lastWord)
            Put(bytes, lineOffset + 56, {9, 0, 0, 0});
        return bytes;
    };
    EXPECT_EQ(BytesOf(record), golden(kCurrentSize, 6104, true));

    Bytes v15000(kV15000Size, 0);
    ConvertItemToV15000(&record, v15000.data());
    EXPECT_EQ(v15000, golden(kV15000Size, 5696, false));

    Bytes v14000(kV14000Size, 0);
    ConvertItemToV14000(&record, v14000.data());
    EXPECT_EQ(v14000, golden(kV14000Size, 5588, false));

    ItemRecord back;
    ConvertItemToCurrent(v14000.data(), &back);
    // The trip through 14000 loses reserved56: it was 9 and comes back as zero, while the width,
    // coordinates and layer id survive.
    EXPECT_EQ(BytesOf(back), golden(kCurrentSize, 6104, false));
}

// A 14000 client's layer item converted for the host carries -1 in its last word; going
// back it loses that word.
TEST(ItemConverters, ALayerItemGainsAndLosesItsLastWord)
{
    // The layer member starts at 5444 in the 14000 layout and at 5556 in the current one. Its 144
    // shared bytes end at 5556 + 144 = 5700, where the added word goes.
    Bytes v14000(kV14000Size, 0);
    Put(v14000, 0, {33, 0, 0, 0});
    Put(v14000, 5444, {2, 0, 0, 0});
    testsupport::PutText(v14000, 5448, "Bottom");
    Put(v14000, 5548, {0, 0, 0, 0});

    ItemRecord current;
    ConvertItemToCurrent(v14000.data(), &current);
    Bytes golden(kCurrentSize, 0);
    Put(golden, 0, {33, 0, 0, 0});
    Put(golden, 5556, {2, 0, 0, 0});
    testsupport::PutText(golden, 5560, "Bottom");
    Put(golden, 5700, {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(BytesOf(current), golden);

    Bytes back(kV14000Size, 0);
    ConvertItemToV14000(&current, back.data());
    // The added -1 has no place in the older layout, so the result equals the starting image byte
    // for byte.
    EXPECT_EQ(back, v14000);
}

}  // namespace
