/*
 * Checks the functions that turn records of the 14000 layout into the current one and back. Byte
 * maps give the expected result for each conversion, and further tests cover text fields, a round
 * trip and records filled by field name. The last test checks the lookup from a parameter id to
 * its pair of functions and sizes. The converters take bare pointers, so each test sizes the
 * source and target buffers itself from the layouts.
 */
#include "protocol/RecordConverters.h"

#include "protocol/ComponentRecords.h"
#include "protocol/DesignRecords.h"
#include "protocol/DrawingRecords.h"
#include "protocol/tests/ByteMap.h"
#include "testsupport/ByteLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using bytemap::Bytes;
using zubprotocol::RecordConversion;

// One direction of one record type. The sizes must match the layouts, as the converter is given no
// lengths and the buffers are made from these numbers.
struct Case {
    const char* name;
    RecordConversion convert;
    int sourceSize;
    int targetSize;
    const bytemap::Map* map;
};

// The rows come in pairs with the two sizes swapped. The layouts differ by 4 bytes for diagram and
// pad shape, 104 for design info and pad, 100 for pin and 20 for point.
const Case kCases[] = {
    {"diagram to current", ConvertDiagramToCurrent, 552, 556, &bytemap::kDiagramToCurrent},
    {"diagram to 14000", ConvertDiagramToV14000, 556, 552, &bytemap::kDiagramToV14000},
    {"design info to current", ConvertDesignInfoToCurrent, 752, 856, &bytemap::kDesignInfoToCurrent},
    {"design info to 14000", ConvertDesignInfoToV14000, 856, 752, &bytemap::kDesignInfoToV14000},
    {"pad shape to current", ConvertPadShapeToCurrent, 40, 44, &bytemap::kPadShapeToCurrent},
    {"pad shape to 14000", ConvertPadShapeToV14000, 44, 40, &bytemap::kPadShapeToV14000},
    {"pad to current", ConvertPadToCurrent, 380, 484, &bytemap::kPadToCurrent},
    {"pad to 14000", ConvertPadToV14000, 484, 380, &bytemap::kPadToV14000},
    {"pin to current", ConvertPinToCurrent, 396, 496, &bytemap::kPinToCurrent},
    {"pin to 14000", ConvertPinToV14000, 496, 396, &bytemap::kPinToV14000},
    {"point to current", ConvertPointToCurrent, 300, 320, &bytemap::kPointToCurrent},
    {"point to 14000", ConvertPointToV14000, 320, 300, &bytemap::kPointToV14000},
};

// Every target byte is the map's, whatever the target held before: the conversions to
// the current layout leave nothing of a reused buffer for the host to see.
TEST(RecordConverters, WriteEveryTargetByteByTheirMap)
{
    for (const Case& c : kCases) {
        const Bytes source = bytemap::Pattern(c.sourceSize);
        const Bytes before = source;
        // The converter's target starts as 0xCC and the map's as 0xEE. A byte that both leave
        // alone therefore still differs and fails the comparison.
        Bytes target(static_cast<std::size_t>(c.targetSize), 0xCC);
        c.convert(source.data(), target.data());
        EXPECT_EQ(target, bytemap::Apply(*c.map, source, 0, Bytes(target.size(), 0xEE))) << c.name;
        // A conversion must not change its source, which may still be in use by the caller.
        EXPECT_EQ(source, before) << c.name;
    }
}

// A text field: the converter, the layouts' sizes, and where the field sits in each.
struct TextCase {
    const char* name;
    RecordConversion convert;
    int sourceSize;
    int targetSize;
    // In these rows the field has the same offset in both layouts. The two numbers are kept apart
    // so that a field that moves can be added.
    int sourceOffset;
    int targetOffset;
    int fieldSize;
};

const TextCase kTextCases[] = {
    {"pad text 2 to current", ConvertPadToCurrent, 380, 484, 156, 156, 100},
    {"pad text 3 to 14000", ConvertPadToV14000, 484, 380, 268, 268, 100},
    {"pin designator to current", ConvertPinToCurrent, 396, 496, 172, 172, 100},
    {"pin designator to 14000", ConvertPinToV14000, 496, 396, 172, 172, 100},
    {"point text to current", ConvertPointToCurrent, 300, 320, 20, 20, 256},
    {"diagram text 2 to 14000", ConvertDiagramToV14000, 556, 552, 292, 292, 256},
    {"design name to current", ConvertDesignInfoToCurrent, 752, 856, 0, 0, 100},
    {"design text 7 to 14000", ConvertDesignInfoToV14000, 856, 752, 600, 600, 100},
};

// Texts copy as strncpy of the field: what follows the NUL becomes NULs, and a text that
// fills its field keeps no NUL and does not run into the next field.
TEST(RecordConverters, CopyTextsAsFixedFields)
{
    for (const TextCase& c : kTextCases) {
        Bytes source = bytemap::Pattern(c.sourceSize);
        // Ten bytes go in: AB, a NUL and seven letters. The letters and the pattern after them
        // must not reach the target.
        std::memcpy(source.data() + c.sourceOffset, "AB\0garbage", 10);
        Bytes target(static_cast<std::size_t>(c.targetSize), 0xCC);
        c.convert(source.data(), target.data());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.data() + c.targetOffset), 2), "AB") << c.name;
        // From the third byte to the end of the field there must be NULs: 98 of them in a 100-byte
        // field, 254 in a 256-byte one.
        EXPECT_EQ(Bytes(target.begin() + c.targetOffset + 2, target.begin() + c.targetOffset + c.fieldSize),
                  Bytes(static_cast<std::size_t>(c.fieldSize - 2), 0))
            << c.name;

        // The longest text that still keeps its NUL: 99 characters in a 100-byte field. The target
        // is reused from the run before, so old bytes would show.
        const std::string longest(static_cast<std::size_t>(c.fieldSize - 1), 'P');
        std::memcpy(source.data() + c.sourceOffset, longest.c_str(), longest.size() + 1);
        c.convert(source.data(), target.data());
        EXPECT_STREQ(reinterpret_cast<const char*>(target.data() + c.targetOffset), longest.c_str()) << c.name;

        // Now the field has no NUL at all. The comparison is over raw bytes, since a string
        // function would run on past the field.
        std::memset(source.data() + c.sourceOffset, 'Q', static_cast<std::size_t>(c.fieldSize));
        c.convert(source.data(), target.data());
        EXPECT_EQ(Bytes(target.begin() + c.targetOffset, target.begin() + c.targetOffset + c.fieldSize),
                  Bytes(static_cast<std::size_t>(c.fieldSize), 'Q'))
            << c.name;
    }
}

// A 14000 client's pad goes out in the current layout and comes back in its own: the
// fields survive, the words only the current layout has are 0 on the way out.
TEST(RecordConverters, PadSurvivesTheRoundTrip)
{
    Bytes pad(380, 0);
    const unsigned char x[] = {0x10, 0x27, 0x00, 0x00};  // 10000 at 108
    std::memcpy(pad.data() + 108, x, 4);
    std::memcpy(pad.data() + 156, "12", 3);
    const unsigned char electricalType[] = {0x07, 0x00, 0x00, 0x00};
    std::memcpy(pad.data() + 376, electricalType, 4);

    Bytes sent(484, 0xCC);
    ConvertPadToCurrent(pad.data(), sent.data());
    // The words at 380 and 480 lie beyond the 14000 record and have no source. The 0xCC filler
    // proves that the zeros were written.
    EXPECT_EQ(Bytes(sent.begin() + 380, sent.begin() + 384), Bytes(4, 0));
    EXPECT_EQ(Bytes(sent.begin() + 480, sent.end()), Bytes(4, 0));

    Bytes back(380, 0xCC);
    ConvertPadToV14000(sent.data(), back.data());
    // Compares all 380 bytes, so the zero bytes between the chosen fields must come back as well.
    EXPECT_EQ(back, pad);
}

// Gives the record in its wire form. The buffer takes sizeof(Record) bytes, so the encoded size
// must not exceed the size in memory.
template <class Record>
Bytes Encoded(const Record& record)
{
    Bytes bytes(sizeof(Record));
    zubprotocol::EncodeRecord(record, bytes.data());
    return bytes;
}

// Representative records as a 14000 client holds them.
TEST(RecordConverters, RecordsInThe14000Layout)
{
    using testsupport::Put;
    using testsupport::PutText;

    // The 14000 layout has no room for text8 or viewRotation, so neither appears in the expected
    // bytes. With the 100 bytes of text8 gone, later words move down: reserved848 lands at 748.
    DesignInfoRecord info;
    std::strcpy(info.designName, "demo");
    std::strcpy(info.text8, "dropped");
    info.workspaceWidth = 1;
    info.primaryGrid = 2;
    info.unit = 2;
    info.reserved848 = 4;
    info.viewRotation = 3;
    Bytes infoBytes(752, 0);
    PutText(infoBytes, 0, "demo");
    Put(infoBytes, 700, {1, 0, 0, 0});
    Put(infoBytes, 724, {2, 0, 0, 0});
    Put(infoBytes, 736, {2, 0, 0, 0});
    Put(infoBytes, 748, {4, 0, 0, 0});
    Bytes info14000(752, 0xCC);
    ConvertDesignInfoToV14000(Encoded(info).data(), info14000.data());
    EXPECT_EQ(info14000, infoBytes);

    PadRecord pad;
    std::strcpy(pad.text1, "T1");
    pad.x = 10;
    std::strcpy(pad.pinNumber, "7");
    pad.padNumber = 3;
    pad.electricalType = 2;
    // These two words exist only in the current layout. Values other than 0 show that they are
    // dropped and do not spill into a neighbouring field.
    pad.reserved380 = 5;
    pad.reserved480 = 6;
    Bytes padBytes(380, 0);
    PutText(padBytes, 4, "T1");
    Put(padBytes, 108, {10, 0, 0, 0});
    PutText(padBytes, 156, "7");
    Put(padBytes, 264, {3, 0, 0, 0});
    Put(padBytes, 376, {2, 0, 0, 0});
    Bytes pad14000(380, 0xCC);
    ConvertPadToV14000(Encoded(pad).data(), pad14000.data());
    EXPECT_EQ(pad14000, padBytes);

    PointRecord point;
    point.x = 5;
    point.y = 6;
    std::strcpy(point.text, "P");
    point.reserved312 = 8;
    Bytes pointBytes(300, 0);
    Put(pointBytes, 4, {5, 0, 0, 0, 6, 0, 0, 0});
    PutText(pointBytes, 20, "P");
    // The test sets nothing for these eight bytes. They are two words of -1 that must be there
    // although no field was filled in, while reserved312 leaves no trace.
    Put(pointBytes, 292, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    Bytes point14000(300, 0xCC);
    ConvertPointToV14000(Encoded(point).data(), point14000.data());
    EXPECT_EQ(point14000, pointBytes);
}

TEST(RecordConverters, OnlyTheSixRecordParametersOfA14000ClientConvert)
{
    struct Expected {
        int parameterId;
        RecordConversion toCurrent;
        RecordConversion toV14000;
        int currentSize;
        int v14000Size;
    };
    // The function pointers are compared as well as the sizes. toCurrent reads v14000Size bytes
    // and writes currentSize, so a swapped pair would run past the smaller buffer.
    const Expected converted[] = {
        {12, ConvertDiagramToCurrent, ConvertDiagramToV14000, 556, 552},
        {14, ConvertDesignInfoToCurrent, ConvertDesignInfoToV14000, 856, 752},
        {34, ConvertPadToCurrent, ConvertPadToV14000, 484, 380},
        {35, ConvertPadShapeToCurrent, ConvertPadShapeToV14000, 44, 40},
        {40, ConvertPinToCurrent, ConvertPinToV14000, 496, 396},
        {41, ConvertPointToCurrent, ConvertPointToV14000, 320, 300},
    };
    for (const Expected& e : converted) {
        const zubprotocol::RecordConverter* converter = zubprotocol::FindRecordConverter(e.parameterId);
        ASSERT_NE(converter, nullptr) << e.parameterId;
        EXPECT_EQ(converter->toCurrent, e.toCurrent) << e.parameterId;
        EXPECT_EQ(converter->toV14000, e.toV14000) << e.parameterId;
        EXPECT_EQ(converter->currentSize, e.currentSize) << e.parameterId;
        EXPECT_EQ(converter->v14000Size, e.v14000Size) << e.parameterId;
    }
    // Polygon and room vertices, and the records whose 14000 layout only lacks a last word,
    // travel in the client's own layout.
    for (int parameterId : {1, 23, 44, 46, 52, 60, 19, 2})
        EXPECT_EQ(zubprotocol::FindRecordConverter(parameterId), nullptr) << parameterId;
}

}  // namespace
