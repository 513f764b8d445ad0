/*
 * Answers how many bytes a record parameter occupies in a given client layout, and copies
 * fixed-width text fields. The sizes sit in one compile-time table, with a row per parameter id
 * and a column per layout, which RecordSize searches. CopyFixedText is independent of the table,
 * and neither function keeps state between calls.
 */
#include "protocol/ExchangeRecords.h"

#include "protocol/AttributeRecord.h"
#include "protocol/ComponentRecords.h"
#include "protocol/DesignRecords.h"
#include "protocol/DrawingRecords.h"
#include "protocol/NetRecords.h"
#include "protocol/OpenRecord.h"
#include "protocol/ZubParameterId.h"

namespace zubprotocol {

namespace {

// The record of each record parameter, by its size in the current, 15000 and 14000
// layouts; a record whose older layouts match the current one names its size thrice.
struct RecordSizes {
    int parameterId;
    int current;
    int v15000;
    // A smaller size does not imply a plain prefix of the current record: design information goes
    // from 856 to 752 bytes by losing text 8 (100 bytes) in the middle and the last word (4).
    int v14000;
};

// Growing a record listed through this helper changes its older sizes too, so a record that gains
// a member for the current layout only needs a row with its old sizes written out.
template <class Record>
constexpr RecordSizes SameInEveryLayout(int parameterId)
{
    constexpr int size = static_cast<int>(sizeof(Record));
    return {parameterId, size, size, size};
}

constexpr RecordSizes kRecordSizes[] = {
    {ParamArc, sizeof(ArcRecord), 56, 56},
    {ParamAttribute, AttributeRecord::kSize, AttributeRecord::kSize, AttributeRecord::kSize},
    SameInEveryLayout<BusRecord>(ParamBus),
    SameInEveryLayout<ClassToClassRecord>(ParamClassToClass),
    SameInEveryLayout<ComponentRecord>(ParamComponent),
    SameInEveryLayout<DetailRecord>(ParamDetail),
    {ParamDiagram, sizeof(DiagramRecord), sizeof(DiagramRecord), 552},
    {ParamDesignInfo, sizeof(DesignInfoRecord), sizeof(DesignInfoRecord), 752},
    SameInEveryLayout<FieldRecord>(ParamField),
    SameInEveryLayout<GridRecord>(ParamGrid),
    SameInEveryLayout<LayerRecord>(ParamLayer),
    {ParamLine, sizeof(LineRecord), 56, 56},
    SameInEveryLayout<MetaFileRecord>(ParamMetaFile),
    SameInEveryLayout<NetRecord>(ParamNet),
    SameInEveryLayout<NetClassRecord>(ParamNetClass),
    {ParamOpen, OpenRecord::kSize, OpenRecord::kSize, OpenRecord::kSize},
    {ParamPad, sizeof(PadRecord), 480, 380},
    {ParamPadShape, sizeof(PadShapeRecord), sizeof(PadShapeRecord), 40},
    SameInEveryLayout<PadStyleRecord>(ParamPadStyle),
    SameInEveryLayout<PatternRecord>(ParamPattern),
    {ParamPin, sizeof(PinRecord), sizeof(PinRecord), 396},
    {ParamPoint, sizeof(PointRecord), 304, 300},
    SameInEveryLayout<PolyRecord>(ParamPoly),
    {ParamPolyPoint, sizeof(PointRecord), 304, 300},
    SameInEveryLayout<PortRecord>(ParamPort),
    {ParamPour, sizeof(PourRecord), 56, 56},
    SameInEveryLayout<PrintJobRecord>(ParamPrintJob),
    SameInEveryLayout<RoomRecord>(ParamRoom),
    {ParamRoomPoint, sizeof(PointRecord), 304, 300},
    SameInEveryLayout<SymbolRecord>(ParamSymbol),
    SameInEveryLayout<TableRecord>(ParamTable),
    SameInEveryLayout<TextRecord>(ParamText),
    SameInEveryLayout<TextStyleRecord>(ParamTextStyle),
    {ParamVia, sizeof(ViaRecord), 48, 48},
    SameInEveryLayout<WireRecord>(ParamWire),
    SameInEveryLayout<CompGraphicRecord>(ParamCompGraphic),
    SameInEveryLayout<LayerStackupRecord>(ParamLayerStackup),
    SameInEveryLayout<VariantRecord>(ParamVariant),
    SameInEveryLayout<RegularPolyShapeRecord>(ParamRegularPolyShape),
    SameInEveryLayout<IrregularPolyShapeRecord>(ParamIrregularPolyShape),
};

}  // namespace

// Bytes after the first zero are cleared, so no stale source data reaches the target. A text that
// fills all `size` bytes is copied without a terminator: with size 4, "ab" becomes a, b, 0, 0, but
// "abcd" has no zero.
void CopyFixedText(unsigned char* target, const unsigned char* source, int size)
{
    int i = 0;
    // The bound is tested first, so an unterminated source is not read past `size`.
    for (; i < size && source[i] != '\0'; ++i)
        target[i] = source[i];
    for (; i < size; ++i)
        target[i] = '\0';
}

// For ParamPad the answers are 484, 480 and 380 for Current, V15000 and V14000.
int RecordSize(int parameterId, ClientLayout layout)
{
    for (const RecordSizes& sizes : kRecordSizes) {
        if (sizes.parameterId != parameterId)
            continue;
        switch (layout) {
        case ClientLayout::Current:
            return sizes.current;
        case ClientLayout::V15000:
            return sizes.v15000;
        case ClientLayout::V14000:
            return sizes.v14000;
        }
    }
    // An id without a row gives 0, which no listed record has as its size.
    return 0;
}

}  // namespace zubprotocol
