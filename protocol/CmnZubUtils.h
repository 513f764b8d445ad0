#pragma once

#include "protocol/ItemRecord.h"
#include "protocol/ParameterBlock.h"

#include <cstdint>
#include <memory>

// The item codec: the wire form of an item (parameter 19: a 32-bit object type, then the
// member of that type's kind in the current layout) and the conversions of whole item
// records between client layouts.

// The item kind of a host object type, or -1. A type outside the mapping (10, negative
// types and every type above 75) is reported as unexpected.
std::int32_t ItemKindFromObjectType(std::int32_t objectType);

// Decodes a wire item of `length` bytes into the current-layout record: the mapped kind
// (74 stored as 66) and that kind's member. False when the kind has no wire form (the
// kind word then holds the mapped kind), and false with the record untouched when the
// bytes are fewer than the type word and the whole member.
bool UnpackItemRecord(const unsigned char* item, int length, ItemRecord* record);

// Decodes the reply's parameter `parameterId` into the record: 0, or 32258
// (ZubInternalParameterError) when the parameter is missing or cannot be decoded; a
// missing parameter leaves the record untouched.
std::int32_t ReadItemParameter(ParameterBlock& reply, int parameterId, ItemRecord* record);

// The longest wire item: the type word and the longest member.
inline constexpr int kLongestWireItem = 4 + zubprotocol::LongestItemMember();

// Writes the wire item of a current-layout record into `out`, which has room for
// kLongestWireItem bytes: its kind word, then the kind's member. Answers its length, or
// 0, with nothing written, for a kind without a wire form.
int PackItemRecordInto(const ItemRecord& record, unsigned char* out);

// Builds the wire item of a current-layout record: its kind word, then the kind's member.
// *buffer must be empty on entry; on success it owns the new bytes and *length is their
// count. False, and no buffer, for a kind without a wire form (19 and 903 among them) or
// when the memory cannot be had.
bool PackItemRecord(const ItemRecord& record, std::unique_ptr<unsigned char[]>* buffer, int* length);

// The member pack routines: each allocates the wire item of its member, the type word
// left 0 for the caller to fill; same contract as PackItemRecord.
bool PackWireItem(std::unique_ptr<unsigned char[]>* buffer, int* length, const WireRecord& wire);
bool PackFieldItem(std::unique_ptr<unsigned char[]>* buffer, int* length, const FieldRecord& field);
bool PackTableItem(std::unique_ptr<unsigned char[]>* buffer, int* length, const TableRecord& table);
bool PackMetaFileItem(std::unique_ptr<unsigned char[]>* buffer, int* length, const MetaFileRecord& metaFile);
bool PackDetailItem(std::unique_ptr<unsigned char[]>* buffer, int* length, const DetailRecord& detail);
bool PackDiagramItem(std::unique_ptr<unsigned char[]>* buffer, int* length, const DiagramRecord& diagram);
bool PackRoomItem(std::unique_ptr<unsigned char[]>* buffer, int* length, const RoomRecord& room);

// Whole-record conversions between an older client's item record (raw bytes of 9232 bytes
// for 14000, 9548 for 15000) and the current layout. The kind word is copied, then the
// member the kind selects is converted; every other member of the target is left as it
// was. A kind the conversions do not serve (75 among them) is reported and only its kind
// word is copied; a null record is reported and nothing is written.
void ConvertItemToCurrent(const unsigned char* source, ItemRecord* target);
void ConvertItemToV14000(const ItemRecord* source, unsigned char* target);
void ConvertItemV15000ToCurrent(const unsigned char* source, ItemRecord* target);
void ConvertItemToV15000(const ItemRecord* source, unsigned char* target);

namespace zubprotocol {

// What the codec knows of one item kind.
struct ItemKindInfo {
    std::int32_t kind;
    ItemMember member;
    // Has a wire form (parameter 19); the pattern and design information kinds have none.
    bool travels;
    // Converted between client layouts; kind 75 is not.
    bool converts;
    // The kind word a decoded item gets.
    std::int32_t readAs;
};

// The kind's row, or null for a kind that selects no member.
const ItemKindInfo* FindItemKind(std::int32_t kind);

}  // namespace zubprotocol
