#pragma once

// The conversions of the six records whose 14000 layout differs from the current one
// other than by a missing last word. Each reads the source's whole layout and writes the
// target's whole layout (sizes below); the source is left unchanged. Texts are copied as
// strncpy of their field size does, and bytes of the target that the source layout has
// no field for are zeroed, so a converted record never carries stale memory to the host.

// 552 to 556 bytes; the added word becomes 25400 (10 mil).
void ConvertDiagramToCurrent(const unsigned char* source, unsigned char* target);
// 556 to 552 bytes.
void ConvertDiagramToV14000(const unsigned char* source, unsigned char* target);
// 752 to 856 bytes; text 8 and the view rotation become empty.
void ConvertDesignInfoToCurrent(const unsigned char* source, unsigned char* target);
// 856 to 752 bytes.
void ConvertDesignInfoToV14000(const unsigned char* source, unsigned char* target);
// 40 to 44 bytes.
void ConvertPadShapeToCurrent(const unsigned char* source, unsigned char* target);
// 44 to 40 bytes.
void ConvertPadShapeToV14000(const unsigned char* source, unsigned char* target);
// 380 to 484 bytes.
void ConvertPadToCurrent(const unsigned char* source, unsigned char* target);
// 484 to 380 bytes.
void ConvertPadToV14000(const unsigned char* source, unsigned char* target);
// 396 to 496 bytes.
void ConvertPinToCurrent(const unsigned char* source, unsigned char* target);
// 496 to 396 bytes.
void ConvertPinToV14000(const unsigned char* source, unsigned char* target);
// 300 to 320 bytes; the words at 292 and 296 of the 14000 layout are not carried, the
// word at 312 becomes -1.
void ConvertPointToCurrent(const unsigned char* source, unsigned char* target);
// 320 to 300 bytes; the words at 292 and 296 become -1.
void ConvertPointToV14000(const unsigned char* source, unsigned char* target);

namespace zubprotocol {

using RecordConversion = void (*)(const unsigned char* source, unsigned char* target);

// The conversion pair of one record parameter of a 14000 client.
struct RecordConverter {
    int parameterId;
    int currentSize;
    int v14000Size;
    RecordConversion toCurrent;
    RecordConversion toV14000;
};

// The converter of a 14000 client's record parameter, or null when that parameter
// travels in the client's own layout. Only the parameter id chooses: a point record
// under the polygon or room vertex ids is never converted.
const RecordConverter* FindRecordConverter(int parameterId);

}  // namespace zubprotocol
