/*
 * Converts six kinds of record between the current layout and the 14000 one, driven by tables of
 * offsets. The move tables say which bytes go where, a LayoutMap joins them with the two sizes and
 * the constant words, and the small Convert functions hand their map to the shared routine for one
 * direction. One list of moves serves both directions, so an edited row changes both.
 * FindRecordConverter picks the functions and sizes by parameter id.
 */
#include "protocol/RecordConverters.h"

#include "protocol/ComponentRecords.h"
#include "protocol/DesignRecords.h"
#include "protocol/DrawingRecords.h"
#include "protocol/LayoutMap.h"
#include "protocol/ZubParameterId.h"

namespace zubprotocol {

namespace {

// Each move: current offset, 14000 offset, size, text.
constexpr FieldMove kDiagramMoves[] = {
    {0, 0, 36, false}, {36, 36, 256, true}, {292, 292, 256, true}, {548, 548, 4, false}};
// The moves end at 548 + 4 = 552, so the last word of the current record has no source and takes
// this constant instead of zero.
constexpr WordFill kDiagramAddedWord[] = {{552, 25400}};

// Seven texts keep their offsets, while the last 52 bytes shift from 700 to 800. Current bytes 700
// to 799 and 852 to 855 are in no row, so they are zeroed going to the current layout and dropped
// going back.
constexpr FieldMove kDesignInfoMoves[] = {
    {0, 0, 100, true},   {100, 100, 100, true}, {200, 200, 100, true}, {300, 300, 100, true},
    {400, 400, 100, true}, {500, 500, 100, true}, {600, 600, 100, true}, {800, 700, 52, false}};

constexpr FieldMove kPadShapeMoves[] = {{0, 0, 40, false}};

// The rows cover 0 to 380 without a gap and at equal offsets. Texts need rows of their own because
// what follows their NUL is cleared, not copied.
constexpr FieldMove kPadMoves[] = {
    {0, 0, 4, false},     {4, 4, 100, true},      {104, 104, 48, false}, {152, 152, 4, false},
    {156, 156, 100, true}, {256, 256, 12, false}, {268, 268, 100, true}, {368, 368, 12, false}};

constexpr FieldMove kPinMoves[] = {
    {0, 0, 4, false},      {4, 4, 100, true},      {104, 104, 64, false}, {168, 168, 4, false},
    {172, 172, 100, true}, {272, 272, 12, false}, {284, 284, 100, true}, {384, 384, 12, false}};

constexpr FieldMove kPointMoves[] = {{0, 0, 20, false}, {20, 20, 256, true}, {276, 276, 16, false}};
// Bytes 292 to 299 exist in both layouts, but no row carries them: a current record gets zeros
// there, a 14000 record gets -1 in both words.
constexpr WordFill kPointCurrentFills[] = {{312, -1}};
constexpr WordFill kPointV14000Fills[] = {{292, -1}, {296, -1}};

}  // namespace

// The current size follows the struct through sizeof, but the moves hold literal offsets: a field
// added to a record needs its table changed by hand.
constexpr LayoutMap kDiagramV14000 {sizeof(DiagramRecord), 552, kDiagramMoves, kDiagramAddedWord, {}};
constexpr LayoutMap kDesignInfoV14000 {sizeof(DesignInfoRecord), 752, kDesignInfoMoves, {}, {}};
constexpr LayoutMap kPadShapeV14000 {sizeof(PadShapeRecord), 40, kPadShapeMoves, {}, {}};
constexpr LayoutMap kPadV14000 {sizeof(PadRecord), 380, kPadMoves, {}, {}};
constexpr LayoutMap kPinV14000 {sizeof(PinRecord), 396, kPinMoves, {}, {}};
constexpr LayoutMap kPointV14000 {sizeof(PointRecord), 300, kPointMoves, kPointCurrentFills, kPointV14000Fills};

}  // namespace zubprotocol

using zubprotocol::ConvertToCurrentLayout;
using zubprotocol::ConvertToOlderLayout;

void ConvertDiagramToCurrent(const unsigned char* source, unsigned char* target)
{
    ConvertToCurrentLayout(zubprotocol::kDiagramV14000, source, target);
}

void ConvertDiagramToV14000(const unsigned char* source, unsigned char* target)
{
    ConvertToOlderLayout(zubprotocol::kDiagramV14000, source, target);
}

void ConvertDesignInfoToCurrent(const unsigned char* source, unsigned char* target)
{
    ConvertToCurrentLayout(zubprotocol::kDesignInfoV14000, source, target);
}

void ConvertDesignInfoToV14000(const unsigned char* source, unsigned char* target)
{
    ConvertToOlderLayout(zubprotocol::kDesignInfoV14000, source, target);
}

void ConvertPadShapeToCurrent(const unsigned char* source, unsigned char* target)
{
    ConvertToCurrentLayout(zubprotocol::kPadShapeV14000, source, target);
}

void ConvertPadShapeToV14000(const unsigned char* source, unsigned char* target)
{
    ConvertToOlderLayout(zubprotocol::kPadShapeV14000, source, target);
}

void ConvertPadToCurrent(const unsigned char* source, unsigned char* target)
{
    ConvertToCurrentLayout(zubprotocol::kPadV14000, source, target);
}

void ConvertPadToV14000(const unsigned char* source, unsigned char* target)
{
    ConvertToOlderLayout(zubprotocol::kPadV14000, source, target);
}

void ConvertPinToCurrent(const unsigned char* source, unsigned char* target)
{
    ConvertToCurrentLayout(zubprotocol::kPinV14000, source, target);
}

void ConvertPinToV14000(const unsigned char* source, unsigned char* target)
{
    ConvertToOlderLayout(zubprotocol::kPinV14000, source, target);
}

void ConvertPointToCurrent(const unsigned char* source, unsigned char* target)
{
    ConvertToCurrentLayout(zubprotocol::kPointV14000, source, target);
}

void ConvertPointToV14000(const unsigned char* source, unsigned char* target)
{
    ConvertToOlderLayout(zubprotocol::kPointV14000, source, target);
}

namespace zubprotocol {

namespace {

constexpr RecordConverter Converter(int parameterId, const LayoutMap& map, RecordConversion toCurrent,
                                    RecordConversion toV14000)
{
    // Both sizes come from the map that the conversions use, so the table cannot disagree with
    // them.
    return {parameterId, map.currentSize, map.olderSize, toCurrent, toV14000};
}

constexpr RecordConverter kRecordConverters[] = {
    Converter(ParamDiagram, kDiagramV14000, ConvertDiagramToCurrent, ConvertDiagramToV14000),
    Converter(ParamDesignInfo, kDesignInfoV14000, ConvertDesignInfoToCurrent, ConvertDesignInfoToV14000),
    Converter(ParamPad, kPadV14000, ConvertPadToCurrent, ConvertPadToV14000),
    Converter(ParamPadShape, kPadShapeV14000, ConvertPadShapeToCurrent, ConvertPadShapeToV14000),
    Converter(ParamPin, kPinV14000, ConvertPinToCurrent, ConvertPinToV14000),
    Converter(ParamPoint, kPointV14000, ConvertPointToCurrent, ConvertPointToV14000),
};

}  // namespace

const RecordConverter* FindRecordConverter(int parameterId)
{
    // The result points into this constant table, so it stays valid for the whole run and is not
    // the caller's to release.
    for (const RecordConverter& converter : kRecordConverters)
        if (converter.parameterId == parameterId)
            return &converter;
    return nullptr;
}

}  // namespace zubprotocol
