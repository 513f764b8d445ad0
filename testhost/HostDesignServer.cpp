/*
 * Answers named design commands from a HostDesign held in memory. Handle finds the command's row
 * in one table and runs its handler with the request, the reply and the walk cursors of the
 * calling connection. A walk's first call stores a list of steps in the cursor of its family and
 * replies with the first object; the next calls go on from that cursor, and Emit looks each object
 * up again, so a walk stands changes made between calls. Change handlers edit the design directly,
 * after which Handle may send the request's record back. Item replies share one scratch record,
 * m_item, which is refilled for each item.
 */
#include "testhost/HostDesignServer.h"

#include "protocol/CmnZubUtils.h"
#include "protocol/ItemRecord.h"
#include "protocol/ZubParameterId.h"
#include "protocol/ZubStatus.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>
#include <unordered_map>

namespace testsupport {

namespace {

using Family = HostDesignServer::Family;
using OwnerKind = HostDesignServer::OwnerKind;

// The status that ends each walk family.
int EndOf(Family family)
{
    // Families without a case of their own, such as attributes, grids and pins, end with
    // ZubNoMoreItems. ClassNet ends like Net because both walks hand out nets.
    switch (family) {
    case Family::Layer:
        return ZubNoMoreLayers;
    case Family::Net:
    case Family::ClassNet:
        return ZubNoMoreNets;
    case Family::NetClass:
        return ZubNoMoreNetClasses;
    case Family::ClassToClass:
        return ZubNoMoreClassToClassRules;
    case Family::Room:
        return ZubNoMoreRooms;
    default:
        return ZubNoMoreItems;
    }
}

// Parameters of the request.

// The length of parameter `id`, or -1 when the block has none.
int LengthOf(ParameterBlock& block, int id)
{
    // The -1 keeps a missing parameter apart from one that is present with length 0; ReadText
    // accepts the second and refuses the first.
    const int index = block.FindItem(id);
    return index >= 0 ? block.GetItemLengthAt(index) : -1;
}

// Decodes four little-endian bytes, whatever the byte order of the machine. On failure *value is
// left untouched, so a caller must not use it unless the result is true.
bool ReadInt(ParameterBlock& block, int id, std::int32_t* value)
{
    unsigned char bytes[4];
    if (block.GetItem(id, bytes, 4) != 0)
        return false;
    *value = platform::ReadLE32Signed(bytes);
    return true;
}

// A text parameter up to its NUL, bounded by its length.
bool ReadText(ParameterBlock& block, int id, std::string* text)
{
    // A length of 0 is a valid empty text; only a missing parameter or a failed GetItem gives
    // false.
    const int length = LengthOf(block, id);
    if (length < 0)
        return false;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    // GetItem is left out for length 0, where there is nothing to fetch and the empty string is
    // already the answer.
    if (length > 0 && block.GetItem(id, bytes.data(), length) != 0)
        return false;
    // Cuts at the first NUL: the five bytes A, B, NUL, C, D become "AB". A std::string ends its
    // data with a NUL of its own, so strlen stops inside the buffer even when the parameter holds
    // none.
    bytes.resize(std::strlen(bytes.c_str()));
    *text = std::move(bytes);
    return true;
}

// A record parameter: its bytes over a zeroed record, as many as both have. A client of
// an older layout sends a shorter record.
template <zubprotocol::ExchangeRecord Record>
bool ReadRecord(ParameterBlock& block, int id, Record* record)
{
    // Unlike a text, a record of length 0 is refused along with a missing one.
    const int length = LengthOf(block, id);
    if (length <= 0)
        return false;
    // The parameter is fetched whole at its own length first, because it may be longer than
    // Record; the copy below then cuts it down.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
    if (block.GetItem(id, bytes.data(), length) != 0)
        return false;
    *record = Record {};
    // With a Record of 100 bytes, a parameter of 60 fills the first 60 and leaves 40 zero, and one
    // of 120 has its last 20 bytes ignored.
    std::memcpy(record, bytes.data(), std::min(bytes.size(), sizeof(Record)));
    return true;
}

// Adds the record to the reply with the length the request carried it with (the
// record's own size when the request had none): a client reads back what it sent.
template <zubprotocol::ExchangeRecord Record>
void ReplyRecord(HostDesignServer::Call& call, int id, const Record& record)
{
    // The length is looked up in the request under the id the reply uses, so it has an effect only
    // when the client sent a parameter of that id along with its command.
    const int asked = LengthOf(call.request, id);
    // A missing parameter (-1) and an empty one (0) both get the whole record, as does a request
    // of exactly the record's size, which needs no buffer in between.
    if (asked <= 0 || asked == static_cast<int>(sizeof(Record))) {
        call.reply.AddItem(id, &record, static_cast<int>(sizeof(Record)));
        return;
    }
    // The buffer has the asked length and starts as zeros. For a record of 100 bytes, an asked
    // length of 60 sends the first 60, and 120 sends all 100 followed by 20 zeros.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(asked), 0);
    std::memcpy(bytes.data(), &record, std::min(bytes.size(), sizeof(Record)));
    call.reply.AddItem(id, bytes.data(), asked);
}

// Texts of records.

template <std::size_t Size>
void SetText(char (&field)[Size], const std::string& text)
{
    // At most Size - 1 bytes are copied, so the field keeps at least one NUL: in a field of 8,
    // "ABCDEFGHIJ" becomes "ABCDEFG" and a NUL. Clearing first means that no old bytes stay behind
    // a shorter text.
    std::memset(field, 0, Size);
    std::memcpy(field, text.data(), std::min(text.size(), Size - 1));
}

// A text as a faulty host sends it: filling its field without a NUL when it is as long.
template <std::size_t Size>
void SetUnendedText(char (&field)[Size], const std::string& text)
{
    // The bound is Size rather than Size - 1: in a field of 8, a text of 8 or more characters
    // leaves no NUL, while one of 7 or fewer still ends in a zero from the memset.
    std::memset(field, 0, Size);
    std::memcpy(field, text.data(), std::min(text.size(), Size));
}

// Counts up to the first NUL and gives Size when there is none, so a field filled by
// SetUnendedText can be measured without reading past its end.
template <std::size_t Size>
std::int32_t TextLength(const char (&field)[Size])
{
    const void* end = std::memchr(field, '\0', Size);
    return static_cast<std::int32_t>(end != nullptr ? static_cast<const char*>(end) - field : Size);
}

// Bytes a host left in a field after its text's NUL.
template <std::size_t Size>
void SetBytesAfter(char (&field)[Size], const std::string& bytes)
{
    // Starts one place past the NUL, which itself stays. For "AB" in a field of 8, from is 3 and
    // up to 5 bytes fit. For a text of 8 without a NUL the sum is 9, which min brings back to 8,
    // so nothing is copied.
    const std::size_t from = std::min(static_cast<std::size_t>(TextLength(field)) + 1, Size);
    std::memcpy(field + from, bytes.data(), std::min(bytes.size(), Size - from));
}

// Bounded like TextLength: a field without a NUL gives all of its Size characters, so texts from a
// client need not be ended.
template <std::size_t Size>
std::string GetText(const char (&field)[Size])
{
    const void* end = std::memchr(field, '\0', Size);
    return std::string(field, end != nullptr ? static_cast<const char*>(end) - field : Size);
}

// The record forms of the design's objects: the fields clients read are filled, the
// rest stays zero.

AttributeRecord AttributeRecordOf(const HostAttribute& attribute)
{
    // The steps below depend on their order: the texts go in first, then their lengths are
    // measured in the finished fields, and last the attribute's own extra bytes and length words
    // are laid over both.
    AttributeRecord record;
    record.serialNumber = attribute.id;
    // The auto parameter lets one lambda take fields of whatever array size. The unended flag
    // applies to all four texts of the attribute at once.
    const auto set = [&attribute](auto& field, const std::string& text) {
        if (attribute.unended)
            SetUnendedText(field, text);
        else
            SetText(field, text);
    };
    set(record.name, attribute.name);
    set(record.value, attribute.value);
    set(record.formula, attribute.formula);
    set(record.auxiliaryText, attribute.auxiliary);
    // Measured in the record and not in the source text, so a text cut to fit its field is
    // reported with its cut length: 10 characters put into a field of 8 by SetText count as 7.
    record.nameLength = TextLength(record.name);
    record.valueLength = TextLength(record.value);
    record.formulaLength = TextLength(record.formula);
    record.auxiliaryLength = TextLength(record.auxiliaryText);
    // The index `text` picks the same text in bytesAfter and lengthWords: 0 name, 1 value, 2
    // formula, 3 auxiliary text. A length word replaces the measured length even when it disagrees
    // with the field; without one, value_or keeps the measurement.
    const auto given = [&attribute](std::size_t text, auto& field, std::int32_t& length) {
        SetBytesAfter(field, attribute.bytesAfter[text]);
        length = attribute.lengthWords[text].value_or(length);
    };
    given(0, record.name, record.nameLength);
    given(1, record.value, record.valueLength);
    given(2, record.formula, record.formulaLength);
    given(3, record.auxiliaryText, record.auxiliaryLength);
    // The unit code travels in valueType, and AttributeOf reads it back from there.
    record.valueType = attribute.unitCode;
    return record;
}

// Reads what a client sent. The texts end at their NULs and the record's length fields are not
// consulted. The flags and extras that only shape a reply (unended, bytesAfter, lengthWords) keep
// their defaults, so an attribute replaced by a modify no longer has them.
HostAttribute AttributeOf(const AttributeRecord& record)
{
    HostAttribute attribute;
    attribute.id = record.serialNumber;
    attribute.name = GetText(record.name);
    attribute.value = GetText(record.value);
    attribute.formula = GetText(record.formula);
    attribute.auxiliary = GetText(record.auxiliaryText);
    attribute.unitCode = record.valueType;
    return attribute;
}

LayerRecord LayerRecordOf(const HostLayer& layer)
{
    LayerRecord record;
    record.id = layer.id;
    SetText(record.name, layer.name);
    record.type = layer.type;
    return record;
}

NetRecord NetRecordOf(const HostNet& net)
{
    NetRecord record;
    record.id = net.id;
    SetText(record.name, net.name);
    record.copperLength = net.copperLength;
    record.displayFlag = net.displayFlag;
    return record;
}

NetClassRecord NetClassRecordOf(const HostNetClass& netClass)
{
    NetClassRecord record;
    record.id = netClass.id;
    SetText(record.name, netClass.name);
    // Counted when the record is built, so it follows AddNetClassNet and DeleteNetClassNet without
    // a stored number to keep in step.
    record.memberCount = static_cast<std::int32_t>(netClass.nets.size());
    return record;
}

RoomRecord RoomRecordOf(const HostRoom& room)
{
    RoomRecord record;
    record.id = room.id;
    SetText(record.name, room.name);
    record.x1 = room.x1;
    record.y1 = room.y1;
    record.x2 = room.x2;
    record.y2 = room.y2;
    record.side = room.side;
    return record;
}

ComponentRecord ComponentRecordOf(const HostComponent& component)
{
    ComponentRecord record;
    record.componentId = component.componentId;
    SetText(record.refDes, component.refDes);
    SetText(record.componentType, component.typeName);
    SetText(record.componentValue, component.value);
    SetText(record.patternName, component.patternName);
    record.x = component.x;
    record.y = component.y;
    record.rotation = component.rotation;
    // Counted from the pads the component holds in the design. The padCount in a record a client
    // sends is not taken over by PlaceComponent or ModifyComponent.
    record.padCount = static_cast<std::int32_t>(component.pads.size());
    record.typeCount = component.typeCount;
    record.alphaPartNumbering = component.alphaPartNumbering;
    record.flipped = component.flipped;
    record.heterogeneous = component.heterogeneous;
    record.fixed = component.fixed;
    SetText(record.graphicsName, component.graphicName);
    SetText(record.defaultGraphicsName, component.defaultGraphicName);
    record.orientationGraphics = component.orientationGraphics;
    return record;
}

PadRecord PadRecordOf(const HostItem& pad)
{
    // A pad item keeps its centre in x1 and y1; the box below is laid around that point.
    PadRecord record;
    record.padStyleId = pad.padStyleId;
    record.x = pad.x1;
    record.y = pad.y1;
    record.flipped = pad.flipped;
    record.rotation = pad.rotation;
    record.netId = pad.netId;
    // A pad near the limits of 32 bits gets the wrapped box a 32-bit host would send.
    const auto edge = [](std::int32_t at, std::int32_t offset) {
        // The sum is formed in 64 bits because signed overflow in 32 is undefined; the cast then
        // wraps it. At 2147483647 with an offset of 10, the sum 2147483657 becomes -2147483639.
        return static_cast<std::int32_t>(static_cast<std::int64_t>(at) + offset);
    };
    // The box is a square around the centre, given as low x, low y, high x, high y. Halving an
    // integer drops the odd unit: a width of 5 at x 100 gives 98 to 102.
    record.box[0] = edge(pad.x1, -(pad.width / 2));
    record.box[1] = edge(pad.y1, -(pad.width / 2));
    record.box[2] = edge(pad.x1, pad.width / 2);
    record.box[3] = edge(pad.y1, pad.width / 2);
    SetText(record.pinNumber, pad.pinNumber);
    record.partNumber = pad.partNumber;
    record.symbolPinNumber = pad.symbolPinNumber;
    record.padNumber = pad.padNumber;
    record.gateEquivalence = pad.gateEquivalence;
    record.pinEquivalence = pad.pinEquivalence;
    record.electricalType = pad.electricalType;
    return record;
}

PinRecord PinRecordOf(const HostPin& pin)
{
    PinRecord record;
    SetText(record.pinDesignator, pin.designator);
    record.partNumber = pin.partNumber;
    record.symbolPinNumber = pin.symbolPinNumber;
    record.padNumber = pin.padNumber;
    record.gateEquivalence = pin.gateEquivalence;
    record.pinEquivalence = pin.pinEquivalence;
    record.electricalType = pin.electricalType;
    return record;
}

// Rules are keyed by layer name, compared with HostNamesEqual, and the first match wins. The
// pointer goes into the vector, so adding or erasing a rule makes it invalid.
HostLayerRule* FindRule(std::vector<HostLayerRule>& rules, const std::string& layerName)
{
    for (HostLayerRule& rule : rules)
        if (HostNamesEqual(rule.layerName, layerName))
            return &rule;
    return nullptr;
}

// Finds an attribute by id within one owner's list and gives null for an unknown id, which a walk
// takes as an attribute deleted in the meantime. The pointer holds only until the list changes.
HostAttribute* FindAttribute(std::vector<HostAttribute>& list, std::int32_t id)
{
    for (HostAttribute& attribute : list)
        if (attribute.id == id)
            return &attribute;
    return nullptr;
}

// Coordinates a client sends may be anywhere in 32 bits: results are computed wide
// and kept to what a coordinate can hold.
std::int32_t Clamp32(double value)
{
    // Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. The clamp has to come before
    // the cast, since converting a double outside the range of the integer type is undefined;
    // 3000000000.0 becomes 2147483647. Both limits are exact as doubles.
    return static_cast<std::int32_t>(std::clamp(std::round(value), -2147483648.0, 2147483647.0));
}

// Rotates a point about a centre by tenths of a degree, to the nearest unit.
void RotatePoint(std::int32_t* x, std::int32_t* y, std::int32_t cx, std::int32_t cy, std::int32_t tenths)
{
    // 1800 tenths are half a turn, or pi. The remainder drops whole turns and keeps the sign, so
    // 3700 turns by 100 and -900 by a quarter turn back. Turning the point (10, 0) about (0, 0) by
    // 900 gives (0, 10).
    const double angle = (tenths % 3600) * std::numbers::pi / 1800.0;
    // Both offsets are taken before *x is written, because the new y needs the old x too. They are
    // doubles since the distance between two 32-bit coordinates may not fit in 32 bits.
    const double dx = static_cast<double>(*x) - cx;
    const double dy = static_cast<double>(*y) - cy;
    *x = Clamp32(cx + dx * std::cos(angle) - dy * std::sin(angle));
    *y = Clamp32(cy + dx * std::sin(angle) + dy * std::cos(angle));
}

// An angle in tenths of a degree turned by another, in 0 to 3599.
std::int32_t Turned(std::int32_t angle, std::int32_t by)
{
    // The second remainder lifts negative sums into range: 100 turned by -900 is -800, plus 3600
    // is 2800. A sum past a full turn comes back round, as 3500 and 200 give 100. The 64-bit sum
    // cannot overflow.
    return static_cast<std::int32_t>(((static_cast<std::int64_t>(angle) + by) % 3600 + 3600) % 3600);
}

// The steps of a walk over the keys of a map, and over the places of a list.
template <typename Map>
std::vector<HostDesignServer::Step> KeySteps(const Map& map)
{
    // Steps hold keys and not pointers, so a stored walk survives changes to the map between two
    // calls. The order of the walk is the order in which the map iterates.
    std::vector<HostDesignServer::Step> steps;
    steps.reserve(map.size());
    for (const auto& entry : map)
        steps.push_back({entry.first, 0});
    return steps;
}

// A step here is a place in a list, and it stands for whatever element is at that place when Emit
// gets to it. Emit compares the place with the list's size at that moment.
std::vector<HostDesignServer::Step> IndexSteps(std::size_t count)
{
    std::vector<HostDesignServer::Step> steps;
    steps.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        steps.push_back({static_cast<std::int32_t>(i), 0});
    return steps;
}

}  // namespace

// SERVE(GetNetById) makes the row {"ZUB_TGetNetById", &HostDesignServer::GetNetById}, so a handler
// used with it has to be named as its command without the prefix.
#define SERVE(name) {"ZUB_T" #name, &HostDesignServer::name}
// A walk: its first call, served by a handler of its own, and its next call, which
// goes on with the cursor of the family.
#define SERVE_NEXT(name, family) {"ZUB_TGetNext" #name, &HostDesignServer::ContinueWalkOf<Family::family>}
// Gives two rows. SERVE_WALK(NetClassNet, ClassNet) serves ZUB_TGetFirstNetClassNet by
// GetFirstNetClassNet and ZUB_TGetNextNetClassNet by ContinueWalkOf for Family::ClassNet. The
// family must be the one the first handler passes to StartWalk, or the next call would look for
// another cursor.
#define SERVE_WALK(name, family) SERVE(GetFirst##name), SERVE_NEXT(name, family)
// The walks over an owner's attributes (of a layer rule with `rules`) and over the
// layer names of its rules.
#define SERVE_ATTRIBUTE_WALK(name, family, kind, rules)                                                   \
    {"ZUB_TGetFirst" #name, &HostDesignServer::StartAttributeWalkOf<Family::family, OwnerKind::kind, rules>}, \
        SERVE_NEXT(name, family)
// Takes no `rules` argument: the walk is over the owner's list of rules itself, not over the
// attributes inside one of them.
#define SERVE_RULE_LAYER_WALK(name, family, kind)                                                     \
    {"ZUB_TGetFirst" #name, &HostDesignServer::StartRuleLayerWalkOf<Family::family, OwnerKind::kind>}, \
        SERVE_NEXT(name, family)
// One use gives three rows that share ChangeAttributeOf and differ in the letter: for
// NetAttribute, ZUB_TAddNetAttribute gets 'a', ZUB_TDeleteNetAttribute 'd' and
// ZUB_TModifyNetAttribute 'm'.
#define SERVE_ATTRIBUTE(object, kind, rules)                                                          \
    {"ZUB_TAdd" #object, &HostDesignServer::ChangeAttributeOf<OwnerKind::kind, rules, 'a'>},          \
        {"ZUB_TDelete" #object, &HostDesignServer::ChangeAttributeOf<OwnerKind::kind, rules, 'd'>},   \
        {"ZUB_TModify" #object, &HostDesignServer::ChangeAttributeOf<OwnerKind::kind, rules, 'm'>}

// A row's place is the command's index, which CommandIndex hands out and Handle accepts, so
// reordering rows changes every index after the move. The name matters beyond the lookup:
// ChangesDesign goes by its prefix, and a new row starting with ZUB_TAdd, ZUB_TDelete or
// ZUB_TCreate makes Handle send the request's record back.
const HostDesignServer::Command HostDesignServer::kCommands[] = {
    SERVE(GetDesignInfo),
    SERVE_ATTRIBUTE_WALK(DesignAttribute, DesignAttribute, Design, false),
    {"ZUB_TAddDesignAttribute", &HostDesignServer::ChangeAttributeOf<OwnerKind::Design, false, 'a'>},
    {"ZUB_TDeleteDesignAttribute", &HostDesignServer::ChangeAttributeOf<OwnerKind::Design, false, 'd'>},
    {"ZUB_TModifyDesignAttribute", &HostDesignServer::ChangeAttributeOf<OwnerKind::Design, false, 'm'>},
    SERVE_WALK(Grid, Grid),
    SERVE_WALK(Layer, Layer),
    SERVE_ATTRIBUTE_WALK(LayerAttribute, LayerAttribute, Layer, false),
    SERVE_WALK(LayerItem, LayerItem),
    SERVE_WALK(PolyPoint, PolyPoint),
    SERVE_ATTRIBUTE_WALK(CompAttribute, CompAttribute, Component, false),
    SERVE_WALK(CompGraphic, CompGraphic),
    SERVE(GetCompGraphicByOrientation),
    SERVE_WALK(CompGraphicPad, GraphicPad),
    SERVE_WALK(CompGraphicItem, GraphicItem),
    SERVE(GetPadStyle),
    SERVE(GetPadShapeByLayer),
    SERVE(GetNetById),
    SERVE(GetNetByName),
    SERVE_ATTRIBUTE_WALK(NetAttribute, NetAttribute, Net, false),
    SERVE_RULE_LAYER_WALK(NetLayerRuleLayerName, NetRuleLayer, Net),
    SERVE_ATTRIBUTE_WALK(NetLayerRule, NetRule, Net, true),
    SERVE_WALK(Net, Net),
    SERVE_WALK(NetItem, NetItem),
    SERVE_WALK(Component, Component),
    SERVE(GetCompByRefDes),
    SERVE_WALK(CompPin, CompPin),
    SERVE_WALK(CompPad, CompPad),
    SERVE_WALK(NetClass, NetClass),
    SERVE_WALK(NetClassNet, ClassNet),
    SERVE_ATTRIBUTE_WALK(NetClassAttribute, ClassAttribute, NetClass, false),
    SERVE_RULE_LAYER_WALK(NetClassLayerRuleLayerName, ClassRuleLayer, NetClass),
    SERVE_ATTRIBUTE_WALK(NetClassLayerRule, ClassRule, NetClass, true),
    SERVE_WALK(ClassToClass, ClassToClass),
    SERVE_ATTRIBUTE_WALK(ClassToClassAttribute, ClassToClassAttribute, ClassToClass, false),
    SERVE_RULE_LAYER_WALK(ClassToClassLayerRuleLayerName, ClassToClassRuleLayer, ClassToClass),
    SERVE_ATTRIBUTE_WALK(ClassToClassLayerRule, ClassToClassRule, ClassToClass, true),
    SERVE_WALK(Room, Room),
    SERVE_WALK(IncludedRoomComponent, RoomComponent),
    SERVE_ATTRIBUTE_WALK(RoomAttribute, RoomAttribute, Room, false),
    SERVE_ATTRIBUTE(LayerAttribute, Layer, false),
    SERVE_ATTRIBUTE(CompAttribute, Component, false),
    SERVE_ATTRIBUTE(NetAttribute, Net, false),
    SERVE_ATTRIBUTE(NetClassAttribute, NetClass, false),
    SERVE_ATTRIBUTE(RoomAttribute, Room, false),
    SERVE_ATTRIBUTE(ClassToClassAttribute, ClassToClass, false),
    SERVE_ATTRIBUTE(NetLayerRule, Net, true),
    SERVE_ATTRIBUTE(NetClassLayerRule, NetClass, true),
    SERVE_ATTRIBUTE(ClassToClassLayerRule, ClassToClass, true),
    SERVE(PlaceComponent),
    SERVE(DeleteComponent),
    SERVE(ModifyComponent),
    SERVE(RotateComponent),
    SERVE(FlipComponent),
    SERVE(CreateNetClass),
    SERVE(DeleteNetClass),
    SERVE(AddNetClassNet),
    SERVE(DeleteNetClassNet),
    SERVE(CreateClassToClass),
    SERVE(DeleteClassToClass),
    SERVE(AddIncludedRoomComponent),
    SERVE(DeleteIncludedRoomComponent),
};

#undef SERVE
#undef SERVE_NEXT
#undef SERVE_WALK
#undef SERVE_ATTRIBUTE_WALK
#undef SERVE_RULE_LAYER_WALK
#undef SERVE_ATTRIBUTE

// The item record is allocated once here and then reused for each item reply.
HostDesignServer::HostDesignServer(HostDesign& design) : m_design(design), m_item(std::make_unique<ItemRecord>()) {}

// unique_ptr needs the complete ItemRecord to delete it, and its header is included here.
HostDesignServer::~HostDesignServer() = default;

int HostDesignServer::CommandIndex(const char* name)
{
    // Built on the first call and kept; the language runs the initialiser of a local static once,
    // even with several threads arriving together. The string_view keys point to the names in
    // kCommands, which last as long as the program.
    static const std::unordered_map<std::string_view, int> table = [] {
        std::unordered_map<std::string_view, int> built;
        for (std::size_t i = 0; i < std::size(kCommands); ++i)
            built.emplace(kCommands[i].name, static_cast<int>(i));
        return built;
    }();
    // A null name and an unknown one both give -1, which Handle turns into ZubIllegalOperation.
    if (name == nullptr)
        return -1;
    const auto found = table.find(name);
    return found != table.end() ? found->second : -1;
}

bool HostDesignServer::ChangesDesign(int command)
{
    // Tells whether Handle has to send the request's record back, by the prefix of the name.
    // Place, Modify, Rotate and Flip commands change the design too but give false here, because
    // their handlers add the changed record to the reply themselves.
    static const std::vector<bool> changes = [] {
        std::vector<bool> built;
        for (const Command& c : kCommands) {
            const std::string_view name(c.name);
            built.push_back(name.starts_with("ZUB_TAdd") || name.starts_with("ZUB_TDelete") ||
                            name.starts_with("ZUB_TCreate"));
        }
        return built;
    }();
    // There is no range check, so the index must belong to a row of the table. Handle tests it
    // before it calls.
    return changes[static_cast<std::size_t>(command)];
}

// The names come in table order, so the place of a name in the list is also its command index.
std::vector<std::string> HostDesignServer::Commands()
{
    std::vector<std::string> names;
    for (const Command& command : kCommands)
        names.emplace_back(command.name);
    return names;
}

int HostDesignServer::Handle(std::uint32_t connection, const char* command, ParameterBlock& request,
                             ParameterBlock& reply)
{
    // Looks the name up on each call. A caller that keeps the result of CommandIndex can use the
    // other overload and save the lookup.
    return Handle(connection, CommandIndex(command), request, reply);
}

int HostDesignServer::Handle(std::uint32_t connection, int command, ParameterBlock& request, ParameterBlock& reply)
{
    // Also catches the -1 that CommandIndex gives for an unknown name, before the index reaches
    // the table.
    if (command < 0 || static_cast<std::size_t>(command) >= std::size(kCommands))
        return ZubIllegalOperation;
    // The [] makes an empty set of cursors at a connection's first valid command. Cursors are kept
    // by connection, so two clients can walk the same family without moving each other on.
    Call call {request, reply, m_cursors[connection]};
    const int status = (this->*kCommands[command].handler)(call);
    // A change the host made answers its record back, as the host's own records do: the
    // changed one where the handler gave it, else the one the request carried.
    if (status == ZubStatusOk && ChangesDesign(command) && request.GetCount() > 0) {
        // The record is expected to be the last parameter of the request, whatever its id. For a
        // DeleteComponent that ends with its ComponentRecord, that record goes back, as the
        // handler adds nothing of its own.
        const int last = request.GetCount() - 1;
        const int length = request.GetItemLengthAt(last);
        // The max keeps a negative length from turning into an enormous size in the cast.
        std::vector<unsigned char> bytes(static_cast<std::size_t>(std::max(length, 0)));
        int id = 0;
        // The order of the tests matters: GetItemAt sets id, and only then can HasItem ask for it.
        // When the handler has already replied under that id, as an add of an attribute does with
        // the new id in it, its record stays and the request's is not added.
        if (length > 0 && request.GetItemAt(last, &id, bytes.data(), length) == 0 && !reply.HasItem(id))
            reply.AddItem(id, bytes.data(), length);
    }
    return status;
}

void HostDesignServer::ForgetConnection(std::uint32_t connection)
{
    // Drops the walks of the connection in every family. A next call after this gets
    // ZubGetFirstNotCalled until a first call starts a walk again; an unknown connection is no
    // error.
    m_cursors.erase(connection);
}

// Walks.

int HostDesignServer::StartWalk(Call& call, Family family, std::vector<Step> list)
{
    // For walks whose steps name their objects outright, such as nets or layer items, so that Emit
    // needs no owner to find them.
    return StartWalk(call, family, std::move(list), Owner {});
}

int HostDesignServer::StartWalk(Call& call, Family family, std::vector<Step> list, Owner owner)
{
    // There is one cursor per family: a first call replaces the running walk of its own family and
    // leaves the others alone, so a client can walk the items of each net inside a walk over the
    // nets. A first call that fails before it gets here leaves the earlier walk as it was.
    Cursor& cursor = call.cursors[family];
    cursor.list = std::move(list);
    cursor.next = 0;
    cursor.owner = std::move(owner);
    // The first call already hands out a record, so an empty list answers with the family's end
    // status at once.
    return Advance(call, family, cursor);
}

int HostDesignServer::ContinueWalk(Call& call, Family family)
{
    // Uses find because [] would make an empty cursor, and a next call without a first one would
    // then look like a walk at its end. A finished cursor is kept, so further next calls repeat
    // the end status.
    const auto found = call.cursors.find(family);
    if (found == call.cursors.end())
        return ZubGetFirstNotCalled;
    return Advance(call, family, found->second);
}

int HostDesignServer::Advance(Call& call, Family family, Cursor& cursor)
{
    // An object deleted since the walk began is passed over.
    while (cursor.next < cursor.list.size()) {
        // The place moves on before Emit runs, so a step that gives no record is not tried again.
        // With steps for nets 1, 2 and 3 and net 2 deleted after the first call, the second call
        // skips it and replies with net 3.
        const Step handle = cursor.list[cursor.next++];
        if (Emit(call, family, cursor, handle))
            return ZubStatusOk;
    }
    return EndOf(family);
}

// Turns one step into a reply record, or returns false and adds nothing when the object is gone.
// What handle.a means depends on the family: an id or serial, a place in a list, or for the item
// and pad walks a mark that tells what handle.b refers to. The code that builds the steps and the
// case here have to agree on this.
bool HostDesignServer::Emit(Call& call, Family family, const Cursor& cursor, const Step& handle)
{
    HostDesign& d = m_design;
    switch (family) {
    case Family::DesignAttribute:
    case Family::LayerAttribute:
    case Family::CompAttribute:
    case Family::NetAttribute:
    case Family::NetRule:
    case Family::ClassAttribute:
    case Family::ClassRule:
    case Family::ClassToClassAttribute:
    case Family::ClassToClassRule:
    case Family::RoomAttribute: {
        int status = 0;
        // The owner is looked up again as well, so deleting it turns all remaining steps into
        // misses and the walk ends normally. The status goes unused, since a miss is only passed
        // over.
        std::vector<HostAttribute>* list = Attributes(cursor.owner, &status);
        const HostAttribute* attribute = list != nullptr ? FindAttribute(*list, handle.a) : nullptr;
        if (attribute == nullptr)
            return false;
        ReplyRecord(call, ParamAttribute, AttributeRecordOf(*attribute));
        return true;
    }
    case Family::NetRuleLayer:
    case Family::ClassRuleLayer:
    case Family::ClassToClassRuleLayer: {
        int status = 0;
        std::vector<HostLayerRule>* rules = Rules(cursor.owner, &status);
        // Rules may have been deleted since the first call, so the stored place can lie past the
        // end by now.
        if (rules == nullptr || handle.a >= static_cast<int>(rules->size()))
            return false;
        // Only the name is filled in, taken from the rule; no layer is looked up in the design for
        // this reply.
        LayerRecord record;
        SetText(record.name, (*rules)[static_cast<std::size_t>(handle.a)].layerName);
        ReplyRecord(call, ParamLayer, record);
        return true;
    }
    case Family::Grid: {
        if (handle.a >= static_cast<int>(d.grids.size()))
            return false;
        const HostGrid& grid = d.grids[static_cast<std::size_t>(handle.a)];
        GridRecord record;
        // The index sent is the grid's own, which is separate from the place in the list that
        // drives the walk.
        record.index = grid.index;
        SetText(record.text, grid.text);
        ReplyRecord(call, ParamGrid, record);
        return true;
    }
    case Family::Layer: {
        const HostLayer* layer = d.FindLayer(handle.a);
        if (layer == nullptr)
            return false;
        ReplyRecord(call, ParamLayer, LayerRecordOf(*layer));
        return true;
    }
    case Family::LayerItem:
    case Family::NetItem:
    case Family::CompPad: {
        // In these families a 1 marks a component, which GetFirstLayerItem puts in for layer 0,
        // and a 0 marks an entry of d.items. The mark is needed because the two kinds are kept in
        // separate maps and a serial alone does not tell which one to search.
        if (handle.a == 1) {
            const auto found = d.components.find(handle.b);
            return found != d.components.end() && ReplyComponentItem(call, found->second);
        }
        const auto found = d.items.find(handle.b);
        if (found == d.items.end())
            return false;
        // The pads of a component go out as plain pad records under ParamPad, while items of
        // layers and nets go out in packed form under ParamItem.
        if (family == Family::CompPad) {
            ReplyRecord(call, ParamPad, PadRecordOf(found->second));
            return true;
        }
        return ReplyItem(call, found->second);
    }
    case Family::PolyPoint: {
        // For this family the owner's id1 holds the poly id that GetFirstPolyPoint read.
        const HostItem* poly = d.FindPoly(cursor.owner.id1);
        if (poly == nullptr || handle.a >= static_cast<int>(poly->points.size()))
            return false;
        PointRecord record;
        record.x = poly->points[static_cast<std::size_t>(handle.a)].x;
        record.y = poly->points[static_cast<std::size_t>(handle.a)].y;
        ReplyRecord(call, ParamPolyPoint, record);
        return true;
    }
    case Family::CompGraphic:
    case Family::GraphicPad:
    case Family::GraphicItem: {
        // The component is found by its reference designator on each call, so once it has been
        // deleted the remaining steps give nothing and the walk ends.
        const HostComponent* component = d.FindComponent(cursor.owner.name);
        if (component == nullptr)
            return false;
        if (family == Family::CompGraphic) {
            if (handle.a >= static_cast<int>(component->graphics.size()))
                return false;
            CompGraphicRecord record;
            SetText(record.name, component->graphics[static_cast<std::size_t>(handle.a)].name);
            ReplyRecord(call, ParamCompGraphic, record);
            return true;
        }
        const HostGraphic* graphic = FindGraphic(*component, cursor.owner.layerName);
        if (graphic == nullptr)
            return false;
        if (family == Family::GraphicItem)
            return handle.a < static_cast<int>(graphic->items.size()) &&
                   ReplyItem(call, graphic->items[static_cast<std::size_t>(handle.a)]);
        // A step {0, 2} is the third pad of the graphic itself, and {1, 57} is the pad with serial
        // 57 in d.items. The second sort comes from GetFirstCompGraphicPad when the graphic has no
        // pads of its own.
        const HostItem* pad = nullptr;
        if (handle.a == 0 && handle.b < static_cast<int>(graphic->pads.size()))
            pad = &graphic->pads[static_cast<std::size_t>(handle.b)];
        if (handle.a == 1)
            if (const auto found = d.items.find(handle.b); found != d.items.end())
                pad = &found->second;
        if (pad == nullptr)
            return false;
        ReplyRecord(call, ParamPad, PadRecordOf(*pad));
        return true;
    }
    case Family::Net:
    case Family::ClassNet: {
        const HostNet* net = d.FindNet(handle.a);
        if (net == nullptr)
            return false;
        // The net must still be a member as well as exist: one taken out of the class since the
        // first call is passed over, even though FindNet still finds it.
        if (family == Family::ClassNet) {
            const HostNetClass* netClass = d.FindNetClass(cursor.owner.id1);
            if (netClass == nullptr || std::find(netClass->nets.begin(), netClass->nets.end(), handle.a) ==
                                           netClass->nets.end())
                return false;
        }
        ReplyRecord(call, ParamNet, NetRecordOf(*net));
        return true;
    }
    case Family::Component:
    case Family::RoomComponent: {
        const auto found = d.components.find(handle.a);
        if (found == d.components.end())
            return false;
        // Membership is tested again as for ClassNet, since DeleteIncludedRoomComponent may have
        // run between two calls.
        if (family == Family::RoomComponent) {
            const HostRoom* room = d.FindRoom(cursor.owner.id1);
            if (room == nullptr ||
                std::find(room->components.begin(), room->components.end(), handle.a) == room->components.end())
                return false;
        }
        ReplyRecord(call, ParamComponent, ComponentRecordOf(found->second));
        return true;
    }
    case Family::CompPin: {
        const HostComponent* component = d.FindComponent(cursor.owner.name);
        if (component == nullptr || handle.a >= static_cast<int>(component->pins.size()))
            return false;
        ReplyRecord(call, ParamPin, PinRecordOf(component->pins[static_cast<std::size_t>(handle.a)]));
        return true;
    }
    case Family::NetClass: {
        const HostNetClass* netClass = d.FindNetClass(handle.a);
        if (netClass == nullptr)
            return false;
        ReplyRecord(call, ParamNetClass, NetClassRecordOf(*netClass));
        return true;
    }
    case Family::ClassToClass: {
        const auto found = d.classToClass.find(handle.a);
        if (found == d.classToClass.end())
            return false;
        ClassToClassRecord record;
        // The pair keeps only the ids of its classes. The names are looked up for each reply and
        // so are current; for a class that cannot be found, the name field is simply not set.
        record.netClassId1 = found->second.classId1;
        record.netClassId2 = found->second.classId2;
        if (const HostNetClass* first = d.FindNetClass(record.netClassId1))
            SetText(record.netClassName1, first->name);
        if (const HostNetClass* second = d.FindNetClass(record.netClassId2))
            SetText(record.netClassName2, second->name);
        ReplyRecord(call, ParamClassToClass, record);
        return true;
    }
    case Family::Room: {
        const HostRoom* room = d.FindRoom(handle.a);
        if (room == nullptr)
            return false;
        ReplyRecord(call, ParamRoom, RoomRecordOf(*room));
        return true;
    }
    }
    // Each case above returns, so only a family value without a case gets here.
    return false;
}

bool HostDesignServer::ReplyItem(Call& call, const HostItem& item)
{
    // This record still holds the item of the reply before, so each form first clears or
    // overwrites the member it is about to fill. Without that, old fields could show up in the new
    // item.
    ItemRecord& record = *m_item;
    record.kind = ItemKindFromObjectType(item.objectType);
    switch (item.form) {
    case HostItemForm::Pad:
        record.pad = PadRecordOf(item);
        break;
    case HostItemForm::Line:
        record.line = LineRecord {};
        record.line.width = item.width;
        record.line.x1 = item.x1;
        record.line.y1 = item.y1;
        record.line.x2 = item.x2;
        record.line.y2 = item.y2;
        record.line.layerId = item.layerId;
        break;
    case HostItemForm::Arc:
        record.arc = ArcRecord {};
        record.arc.width = item.width;
        record.arc.radius = item.radius;
        // An arc item keeps its centre in x1 and y1, the fields that hold a line's first end.
        record.arc.centerX = item.x1;
        record.arc.centerY = item.y1;
        record.arc.startAngle = item.startAngle;
        record.arc.endAngle = item.endAngle;
        // The arc member has the layer id where the line member has it.
        record.arc.reserved28[5] = item.layerId;
        break;
    case HostItemForm::Poly:
        record.poly = PolyRecord {};
        record.poly.id = item.polyId;
        record.poly.layerId = item.layerId;
        break;
    case HostItemForm::Other: {
        // Forms without a case above go by the table of kinds. A kind that is not in it, or is not
        // marked as travelling, gives no reply, and the walk moves on to the next step.
        const zubprotocol::ItemKindInfo* info = zubprotocol::FindItemKind(record.kind);
        if (info == nullptr || !info->travels)
            return false;
        // Which member to clear is known only at run time, so it is reached as raw bytes through
        // its offset and size in the table, without a case for each member type.
        const int offset = zubprotocol::ItemMemberOffset(info->member, zubprotocol::ClientLayout::Current);
        const int size = zubprotocol::ItemMemberSize(info->member, zubprotocol::ClientLayout::Current);
        std::memset(reinterpret_cast<unsigned char*>(&record) + offset, 0, static_cast<std::size_t>(size));
        // Of the members that reach this branch only a point gets values; any other goes out with
        // zeros in it.
        if (info->member == zubprotocol::ItemMember::Point) {
            record.point.x = item.x1;
            record.point.y = item.y1;
        }
        break;
    }
    }
    // The wire item starts with the host's object type, which may differ from the kind.
    return AddItemReply(call, record, item.objectType);
}

bool HostDesignServer::ReplyComponentItem(Call& call, const HostComponent& component)
{
    ItemRecord& record = *m_item;
    record.kind = ItemKindComponent;
    record.component = ComponentRecordOf(component);
    return AddItemReply(call, record, ItemKindComponent);
}

bool HostDesignServer::AddItemReply(Call& call, const ItemRecord& record, std::int32_t typeWord)
{
    unsigned char bytes[kLongestWireItem];
    const int length = PackItemRecordInto(record, bytes);
    // A length of 0 counts as having no wire form. The false makes Advance try the next step,
    // where adding an empty item would end the call.
    if (length == 0)
        return false;
    // Has to follow the packing, because it replaces the first four bytes that PackItemRecordInto
    // wrote.
    platform::WriteLE32(bytes, static_cast<std::uint32_t>(typeWord));
    call.reply.AddItem(ParamItem, bytes, length);
    return true;
}

// Takes the first graphic whose name matches. The pointer goes into the component's own list and
// holds only until that list changes.
const HostGraphic* HostDesignServer::FindGraphic(const HostComponent& component, const std::string& name) const
{
    for (const HostGraphic& graphic : component.graphics)
        if (HostNamesEqual(graphic.name, name))
            return &graphic;
    return nullptr;
}

// Attribute owners.

std::vector<HostLayerRule>* HostDesignServer::Rules(const Owner& owner, int* status)
{
    // Gives the live list inside the design, so a change made through the pointer changes the
    // design. On a miss it returns null and sets *status to the answer for the client; on success
    // *status is not touched. Only nets, net classes and class pairs have layer rules, and other
    // kinds get ZubIllegalOperation.
    switch (owner.kind) {
    case OwnerKind::Net:
        if (HostNet* net = m_design.FindNet(owner.id1))
            return &net->layerRules;
        *status = ZubNetNotFound;
        return nullptr;
    case OwnerKind::NetClass:
        if (HostNetClass* netClass = m_design.FindNetClass(owner.id1))
            return &netClass->layerRules;
        *status = ZubNetClassNotFound;
        return nullptr;
    case OwnerKind::ClassToClass:
        // FindClassToClass gives 0 for no pair, which the if takes as a miss. The serial was found
        // just now, so the [] reads an existing entry and adds none.
        if (const std::int32_t serial = m_design.FindClassToClass(owner.id1, owner.id2))
            return &m_design.classToClass[serial].layerRules;
        *status = ZubClassToClassNotFound;
        return nullptr;
    default:
        *status = ZubIllegalOperation;
        return nullptr;
    }
}

std::vector<HostAttribute>* HostDesignServer::Attributes(const Owner& owner, int* status)
{
    // With owner.rules set, the list wanted is the one inside the rule for owner.layerName. An
    // owner that exists but has no rule for that layer gives ZubInvalidLayerName, apart from the
    // status of an owner that is missing.
    if (owner.rules) {
        std::vector<HostLayerRule>* rules = Rules(owner, status);
        if (rules == nullptr)
            return nullptr;
        HostLayerRule* rule = FindRule(*rules, owner.layerName);
        if (rule == nullptr)
            *status = ZubInvalidLayerName;
        return rule != nullptr ? &rule->attributes : nullptr;
    }
    switch (owner.kind) {
    // The design is the one owner that needs no lookup and so cannot be missing.
    case OwnerKind::Design:
        return &m_design.attributes;
    case OwnerKind::Layer:
        if (HostLayer* layer = m_design.FindLayer(owner.id1))
            return &layer->attributes;
        *status = ZubInvalidLayerId;
        return nullptr;
    case OwnerKind::Component:
        if (HostComponent* component = m_design.FindComponent(owner.name))
            return &component->attributes;
        *status = ZubComponentNotFound;
        return nullptr;
    case OwnerKind::Net:
        if (HostNet* net = m_design.FindNet(owner.id1))
            return &net->attributes;
        *status = ZubNetNotFound;
        return nullptr;
    case OwnerKind::NetClass:
        if (HostNetClass* netClass = m_design.FindNetClass(owner.id1))
            return &netClass->attributes;
        *status = ZubNetClassNotFound;
        return nullptr;
    case OwnerKind::Room:
        if (HostRoom* room = m_design.FindRoom(owner.id1))
            return &room->attributes;
        *status = ZubRoomNotFound;
        return nullptr;
    case OwnerKind::ClassToClass:
        if (const std::int32_t serial = m_design.FindClassToClass(owner.id1, owner.id2))
            return &m_design.classToClass[serial].attributes;
        *status = ZubClassToClassNotFound;
        return nullptr;
    }
    return nullptr;
}

// Reads the parameters that name an owner: id1 for a layer, net, net class or room, id1 and id2
// for a class pair, the reference designator for a component, nothing for the design. Whether the
// owner exists is not tested here but later in Attributes or Rules. A parameter that cannot be
// read sets *status to ZubBadInput.
bool HostDesignServer::ReadOwner(Call& call, OwnerKind kind, bool rules, Owner* owner, int* status)
{
    owner->kind = kind;
    owner->rules = rules;
    bool read = true;
    switch (kind) {
    case OwnerKind::Design:
        break;
    case OwnerKind::Layer:
        read = ReadInt(call.request, ParamLayerId, &owner->id1);
        break;
    case OwnerKind::Component:
        read = ReadText(call.request, ParamRefDes, &owner->name);
        break;
    case OwnerKind::Net:
        read = ReadInt(call.request, ParamNetId, &owner->id1);
        break;
    case OwnerKind::NetClass:
        read = ReadInt(call.request, ParamNetClassId, &owner->id1);
        break;
    case OwnerKind::Room:
        read = ReadInt(call.request, ParamRoomId, &owner->id1);
        break;
    case OwnerKind::ClassToClass:
        read = ReadInt(call.request, ParamNetClassId1, &owner->id1) &&
               ReadInt(call.request, ParamNetClassId2, &owner->id2);
        break;
    }
    if (read && rules)
        read = ReadText(call.request, ParamLayerName, &owner->layerName);
    if (!read)
        *status = ZubBadInput;
    return read;
}

int HostDesignServer::StartAttributeWalk(Call& call, Family family, OwnerKind kind, bool rules)
{
    Owner owner;
    int status = ZubBadInput;
    if (!ReadOwner(call, kind, rules, &owner, &status))
        return status;
    std::vector<HostAttribute>* list = Attributes(owner, &status);
    if (list == nullptr)
        return status;
    // Steps hold attribute ids and not places, so deleting one attribute during the walk does not
    // shift the others. Attributes added after this call are not part of the walk.
    std::vector<Step> handles;
    for (const HostAttribute& attribute : *list)
        handles.push_back({attribute.id, 0});
    // The owner moves into the cursor because Emit has to find the same list again for each step.
    return StartWalk(call, family, std::move(handles), std::move(owner));
}

int HostDesignServer::StartRuleLayerWalk(Call& call, Family family, OwnerKind kind)
{
    Owner owner;
    int status = ZubBadInput;
    // The false means that no layer name is read: the request names only the owner, and the reply
    // tells the layers.
    if (!ReadOwner(call, kind, false, &owner, &status))
        return status;
    std::vector<HostLayerRule>* rules = Rules(owner, &status);
    if (rules == nullptr)
        return status;
    return StartWalk(call, family, IndexSteps(rules->size()), std::move(owner));
}

// Adds ('a'), deletes ('d') or modifies ('m') an attribute of an owner. A new attribute
// gets the host's id whatever id it came with; delete and modify find the attribute by
// its id, delete also by its name.
int HostDesignServer::ChangeAttribute(Call& call, OwnerKind kind, bool rules, char change)
{
    Owner owner;
    int status = ZubBadInput;
    AttributeRecord record;
    if (!ReadOwner(call, kind, rules, &owner, &status))
        return status;
    if (!ReadRecord(call.request, ParamAttribute, &record))
        return ZubBadInput;
    HostAttribute attribute = AttributeOf(record);
    // A name is required for all three changes, even for a delete or modify that would find its
    // attribute by id. The test comes before the owner is looked up, so an empty name is reported
    // first.
    if (attribute.name.empty())
        return ZubInvalidAttributeName;
    std::vector<HostAttribute>* list = nullptr;
    // Adding to a layer rule may have to create the rule, so it cannot go through Attributes,
    // which fails when the owner has no rule for that layer yet.
    if (rules && change == 'a') {
        std::vector<HostLayerRule>* ruleList = Rules(owner, &status);
        if (ruleList == nullptr)
            return status;
        // The layer must exist somewhere in the design, though the owner need not have a rule for
        // it. Otherwise a mistyped name would create a rule for a layer that does not exist.
        bool layerKnown = false;
        for (const auto& [id, layer] : m_design.layers)
            layerKnown = layerKnown || HostNamesEqual(layer.name, owner.layerName);
        if (!layerKnown)
            return ZubInvalidLayerName;
        HostLayerRule* rule = FindRule(*ruleList, owner.layerName);
        if (rule == nullptr) {
            // The push_back may move the rules to new memory, so the pointer is taken from back()
            // afterwards and not before.
            ruleList->push_back({owner.layerName, {}});
            rule = &ruleList->back();
        }
        list = &rule->attributes;
    } else {
        list = Attributes(owner, &status);
    }
    if (list == nullptr)
        return status;
    if (change == 'a') {
        // An id of 0 means that the attribute was refused as a duplicate. Otherwise the new one is
        // read from the end of the list, and the reply carries the id it was given.
        const std::int32_t id = m_design.AddAttribute(*list, attribute);
        if (id == 0)
            return ZubDuplicateAttribute;
        ReplyRecord(call, ParamAttribute, AttributeRecordOf(list->back()));
        return ZubStatusOk;
    }
    auto found = std::find_if(list->begin(), list->end(), [&](const HostAttribute& a) { return a.id == attribute.id; });
    // Only a delete falls back to the name. In a modify the name may be the new one, so matching
    // by it could hit a different attribute; an unknown id ends in ZubItemNotFound instead.
    if (found == list->end() && change == 'd')
        found = std::find_if(list->begin(), list->end(),
                             [&](const HostAttribute& a) { return HostNamesEqual(a.name, attribute.name); });
    if (found == list->end())
        return ZubItemNotFound;
    if (change == 'd') {
        list->erase(found);
        // Deleting the last attribute of a rule takes the rule away too, so its layer no longer
        // appears in the walk over the owner's rule layers. `list` points into that rule and must
        // not be used after the erase. The owner was found above, so Rules finds it again here.
        if (rules && list->empty()) {
            std::vector<HostLayerRule>* ruleList = Rules(owner, &status);
            std::erase_if(*ruleList, [&](const HostLayerRule& r) { return HostNamesEqual(r.layerName, owner.layerName); });
        }
        return ZubStatusOk;
    }
    // A rename may not take a name another attribute of the owner holds; a list that already
    // names two alike (another client's doing) takes a modify of either.
    if (!HostNamesEqual(found->name, attribute.name)) {
        // The attribute does not count as its own rival. With A as id 1 and B as id 2, renaming 1
        // to B gives ZubDuplicateAttribute, while a change of value under the same name does not
        // reach this loop.
        for (const HostAttribute& other : *list)
            if (other.id != found->id && HostNamesEqual(other.name, attribute.name))
                return ZubDuplicateAttribute;
    }
    *found = attribute;
    // A modify gets here only by a match of ids, so replacing the whole attribute has kept its id.
    // The reply is built from what is now stored.
    ReplyRecord(call, ParamAttribute, AttributeRecordOf(*found));
    return ZubStatusOk;
}

// Reads.

int HostDesignServer::GetDesignInfo(Call& call)
{
    const HostDesignInfo& info = m_design.info;
    DesignInfoRecord record;
    SetText(record.designName, info.name);
    record.workspaceWidth = info.width;
    record.workspaceHeight = info.height;
    record.primaryGrid = info.primaryGrid;
    record.alternateGrid = info.alternateGrid;
    record.primaryGridInUse = info.primaryGridInUse;
    record.unit = info.unitCode;
    record.gridOriginX = info.originX;
    record.gridOriginY = info.originY;
    record.viewRotation = info.viewRotation;
    ReplyRecord(call, ParamDesignInfo, record);
    return ZubStatusOk;
}

int HostDesignServer::GetFirstGrid(Call& call)
{
    return StartWalk(call, Family::Grid, IndexSteps(m_design.grids.size()));
}

int HostDesignServer::GetFirstLayer(Call& call)
{
    return StartWalk(call, Family::Layer, KeySteps(m_design.layers));
}

// Layer 0 stands for the whole board: its components, the pads of no component and
// the keepouts. Any other layer lists the items drawn on it.
int HostDesignServer::GetFirstLayerItem(Call& call)
{
    std::int32_t layerId = 0;
    if (!ReadInt(call.request, ParamLayerId, &layerId))
        return ZubBadInput;
    std::vector<Step> handles;
    if (layerId == 0) {
        // The three loops set the order of the walk: components, then pads, then keepouts. The
        // leading 1 or 0 of a step tells Emit whether the serial belongs to m_design.components or
        // to m_design.items.
        for (const auto& [serial, component] : m_design.components)
            handles.push_back({1, serial});
        // A component of 0 marks a pad that belongs to none. The pads of a component are listed by
        // GetFirstCompPad instead.
        for (const auto& [serial, item] : m_design.items)
            if (item.form == HostItemForm::Pad && item.component == 0)
                handles.push_back({0, serial});
        for (const auto& [serial, item] : m_design.items)
            if (item.form == HostItemForm::Poly && ItemKindFromObjectType(item.objectType) == ItemKindKeepout)
                handles.push_back({0, serial});
    } else {
        // An unknown layer gives ZubInvalidLayer here, whereas the attribute commands answer an
        // unknown layer id with ZubInvalidLayerId. A known layer without items ends at once with
        // ZubNoMoreItems.
        if (m_design.FindLayer(layerId) == nullptr)
            return ZubInvalidLayer;
        for (const auto& [serial, item] : m_design.items)
            if (item.layerId == layerId)
                handles.push_back({0, serial});
    }
    return StartWalk(call, Family::LayerItem, std::move(handles));
}

int HostDesignServer::GetFirstPolyPoint(Call& call)
{
    Owner owner;
    if (!ReadInt(call.request, ParamPolyId, &owner.id1))
        return ZubBadInput;
    // Looked up already here so that an unknown poly gives ZubItemNotFound, while one without
    // points starts an empty walk that ends with ZubNoMoreItems.
    const HostItem* poly = m_design.FindPoly(owner.id1);
    if (poly == nullptr)
        return ZubItemNotFound;
    return StartWalk(call, Family::PolyPoint, IndexSteps(poly->points.size()), std::move(owner));
}

int HostDesignServer::GetFirstCompGraphic(Call& call)
{
    Owner owner;
    if (!ReadText(call.request, ParamRefDes, &owner.name))
        return ZubBadInput;
    const HostComponent* component = m_design.FindComponent(owner.name);
    if (component == nullptr)
        return ZubComponentNotFound;
    return StartWalk(call, Family::CompGraphic, IndexSteps(component->graphics.size()), std::move(owner));
}

int HostDesignServer::GetCompGraphicByOrientation(Call& call)
{
    std::string refDes;
    std::int32_t orientation = 0;
    if (!ReadText(call.request, ParamRefDes, &refDes) || !ReadInt(call.request, ParamOrientation, &orientation))
        return ZubBadInput;
    const HostComponent* component = m_design.FindComponent(refDes);
    if (component == nullptr)
        return ZubComponentNotFound;
    // The map goes from an orientation to the name of a graphic. The name is sent as stored,
    // without checking that the component has a graphic of that name.
    const auto found = component->orientationGraphicNames.find(orientation);
    if (found == component->orientationGraphicNames.end())
        return ZubItemNotFound;
    CompGraphicRecord record;
    SetText(record.name, found->second);
    ReplyRecord(call, ParamCompGraphic, record);
    return ZubStatusOk;
}

// The component and graphic a graphic walk names, the graphic's name kept in the
// owner's layer name; the status.
int HostDesignServer::ReadGraphic(Call& call, Owner* owner, const HostComponent** component,
                                  const HostGraphic** graphic)
{
    // On failure one or both out pointers may still be null, so a caller has to return the status
    // before it uses them. An unknown component is reported before the graphic is looked for.
    if (!ReadText(call.request, ParamRefDes, &owner->name) ||
        !ReadText(call.request, ParamCompGraphicName, &owner->layerName))
        return ZubBadInput;
    *component = m_design.FindComponent(owner->name);
    if (*component == nullptr)
        return ZubComponentNotFound;
    *graphic = FindGraphic(**component, owner->layerName);
    if (*graphic == nullptr)
        return ZubItemNotFound;
    return ZubStatusOk;
}

int HostDesignServer::GetFirstCompGraphicPad(Call& call)
{
    Owner owner;
    const HostComponent* component = nullptr;
    const HostGraphic* graphic = nullptr;
    if (const int status = ReadGraphic(call, &owner, &component, &graphic); status != ZubStatusOk)
        return status;
    std::vector<Step> handles;
    for (std::size_t i = 0; i < graphic->pads.size(); ++i)
        handles.push_back({0, static_cast<std::int32_t>(i)});
    // A graphic without pads of its own falls back on the component's pads. The 1 in these steps
    // tells Emit that the second number is a serial in m_design.items and not a place in
    // graphic->pads.
    if (graphic->pads.empty())
        for (const std::int32_t pad : component->pads)
            handles.push_back({1, pad});
    return StartWalk(call, Family::GraphicPad, std::move(handles), std::move(owner));
}

int HostDesignServer::GetFirstCompGraphicItem(Call& call)
{
    Owner owner;
    const HostComponent* component = nullptr;
    const HostGraphic* graphic = nullptr;
    if (const int status = ReadGraphic(call, &owner, &component, &graphic); status != ZubStatusOk)
        return status;
    return StartWalk(call, Family::GraphicItem, IndexSteps(graphic->items.size()), std::move(owner));
}

int HostDesignServer::GetPadStyle(Call& call)
{
    std::int32_t id = 0;
    if (!ReadInt(call.request, ParamStyleId, &id))
        return ZubBadInput;
    const auto found = m_design.padStyles.find(id);
    if (found == m_design.padStyles.end())
        return ZubInvalidPadstyle;
    PadStyleRecord record;
    record.id = id;
    record.styleKind = found->second.styleKind;
    SetText(record.name, found->second.name);
    record.styleValue = found->second.value;
    ReplyRecord(call, ParamPadStyle, record);
    return ZubStatusOk;
}

int HostDesignServer::GetPadShapeByLayer(Call& call)
{
    std::int32_t id = 0;
    std::int32_t layerId = 0;
    if (!ReadInt(call.request, ParamStyleId, &id) || !ReadInt(call.request, ParamLayerId, &layerId))
        return ZubBadInput;
    const auto found = m_design.padStyles.find(id);
    if (found == m_design.padStyles.end())
        return ZubInvalidPadstyle;
    // A known style that has no shape for the layer answers with ZubNoMoreItems, the status that
    // also ends walks, so a client can tell it from an unknown style.
    const auto shape = found->second.shapes.find(layerId);
    if (shape == found->second.shapes.end())
        return ZubNoMoreItems;
    PadShapeRecord record;
    record.styleKind = found->second.styleKind;
    record.shapeType = shape->second.shapeType;
    record.width = shape->second.width;
    record.height = shape->second.height;
    record.size = shape->second.size;
    ReplyRecord(call, ParamPadShape, record);
    return ZubStatusOk;
}

int HostDesignServer::GetNetById(Call& call)
{
    std::int32_t id = 0;
    if (!ReadInt(call.request, ParamNetId, &id))
        return ZubBadInput;
    const HostNet* net = m_design.FindNet(id);
    if (net == nullptr)
        return ZubNetNotFound;
    ReplyRecord(call, ParamNet, NetRecordOf(*net));
    return ZubStatusOk;
}

int HostDesignServer::GetNetByName(Call& call)
{
    std::string name;
    if (!ReadText(call.request, ParamNetName, &name))
        return ZubBadInput;
    const HostNet* net = m_design.FindNetByName(name);
    if (net == nullptr)
        return ZubNetNotFound;
    ReplyRecord(call, ParamNet, NetRecordOf(*net));
    return ZubStatusOk;
}

int HostDesignServer::GetFirstNet(Call& call)
{
    return StartWalk(call, Family::Net, KeySteps(m_design.nets));
}

int HostDesignServer::GetFirstNetItem(Call& call)
{
    std::int32_t id = 0;
    if (!ReadInt(call.request, ParamNetId, &id))
        return ZubBadInput;
    const HostNet* net = m_design.FindNet(id);
    if (net == nullptr)
        return ZubNetNotFound;
    // net->items holds serials of m_design.items, and the 0 marks them as such for Emit. The list
    // is copied here, and Emit does not test again whether an item still belongs to the net, only
    // whether it exists.
    std::vector<Step> handles;
    handles.reserve(net->items.size());
    for (const std::int32_t serial : net->items)
        handles.push_back({0, serial});
    return StartWalk(call, Family::NetItem, std::move(handles));
}

int HostDesignServer::GetFirstComponent(Call& call)
{
    return StartWalk(call, Family::Component, KeySteps(m_design.components));
}

int HostDesignServer::GetCompByRefDes(Call& call)
{
    std::string refDes;
    if (!ReadText(call.request, ParamRefDes, &refDes))
        return ZubBadInput;
    const HostComponent* component = m_design.FindComponent(refDes);
    if (component == nullptr)
        return ZubComponentNotFound;
    ReplyRecord(call, ParamComponent, ComponentRecordOf(*component));
    return ZubStatusOk;
}

int HostDesignServer::GetFirstCompPin(Call& call)
{
    Owner owner;
    if (!ReadText(call.request, ParamRefDes, &owner.name))
        return ZubBadInput;
    const HostComponent* component = m_design.FindComponent(owner.name);
    if (component == nullptr)
        return ZubComponentNotFound;
    // Steps are places in the component's list of pins, so the reference designator has to go
    // along as the owner for Emit to find that list again.
    return StartWalk(call, Family::CompPin, IndexSteps(component->pins.size()), std::move(owner));
}

int HostDesignServer::GetFirstCompPad(Call& call)
{
    std::string refDes;
    if (!ReadText(call.request, ParamRefDes, &refDes))
        return ZubBadInput;
    const HostComponent* component = m_design.FindComponent(refDes);
    if (component == nullptr)
        return ZubComponentNotFound;
    // No owner is passed: each step holds the serial of a pad, which Emit finds in m_design.items
    // without the component.
    std::vector<Step> handles;
    for (const std::int32_t pad : component->pads)
        handles.push_back({0, pad});
    return StartWalk(call, Family::CompPad, std::move(handles));
}

int HostDesignServer::GetFirstNetClass(Call& call)
{
    return StartWalk(call, Family::NetClass, KeySteps(m_design.netClasses));
}

int HostDesignServer::GetFirstNetClassNet(Call& call)
{
    Owner owner;
    if (!ReadInt(call.request, ParamNetClassId, &owner.id1))
        return ZubBadInput;
    const HostNetClass* netClass = m_design.FindNetClass(owner.id1);
    if (netClass == nullptr)
        return ZubNetClassNotFound;
    // Steps hold net ids. The class id goes along in the owner, because Emit tests for each net
    // whether it is still a member.
    std::vector<Step> handles;
    for (const std::int32_t net : netClass->nets)
        handles.push_back({net, 0});
    return StartWalk(call, Family::ClassNet, std::move(handles), std::move(owner));
}

int HostDesignServer::GetFirstClassToClass(Call& call)
{
    return StartWalk(call, Family::ClassToClass, KeySteps(m_design.classToClass));
}

int HostDesignServer::GetFirstRoom(Call& call)
{
    return StartWalk(call, Family::Room, KeySteps(m_design.rooms));
}

int HostDesignServer::GetFirstIncludedRoomComponent(Call& call)
{
    Owner owner;
    if (!ReadInt(call.request, ParamRoomId, &owner.id1))
        return ZubBadInput;
    const HostRoom* room = m_design.FindRoom(owner.id1);
    if (room == nullptr)
        return ZubRoomNotFound;
    // Steps hold component serials, and the room id in the owner serves the same test of
    // membership as in a net class walk.
    std::vector<Step> handles;
    for (const std::int32_t serial : room->components)
        handles.push_back({serial, 0});
    return StartWalk(call, Family::RoomComponent, std::move(handles), std::move(owner));
}

// Components.

int HostDesignServer::PlaceComponent(Call& call)
{
    ComponentRecord record;
    if (!ReadRecord(call.request, ParamComponent, &record))
        return ZubBadInput;
    HostComponent component;
    // The component id is stored as the client sent it. It is separate from the serial that
    // AddComponent returns, which is the key in m_design.components.
    component.componentId = record.componentId;
    component.refDes = GetText(record.refDes);
    component.typeName = GetText(record.componentType);
    component.value = GetText(record.componentValue);
    component.patternName = GetText(record.patternName);
    component.x = record.x;
    component.y = record.y;
    component.rotation = record.rotation;
    component.typeCount = record.typeCount;
    component.alphaPartNumbering = record.alphaPartNumbering;
    component.flipped = record.flipped;
    component.heterogeneous = record.heterogeneous;
    component.fixed = record.fixed;
    component.graphicName = GetText(record.graphicsName);
    component.defaultGraphicName = GetText(record.defaultGraphicsName);
    component.orientationGraphics = record.orientationGraphics;
    // Tested on the decoded text, so a field that starts with a NUL counts as empty. Modify,
    // delete, rotate and flip find a component by this text alone, which is why it must be present
    // and not yet taken.
    if (component.refDes.empty())
        return ZubInvalidRefdes;
    if (m_design.FindComponent(component.refDes) != nullptr)
        return ZubDuplicateRefdes;
    // The component is moved from here and must not be read again. The reply is built from the
    // stored one, so it shows the state the design now holds.
    const std::int32_t serial = m_design.AddComponent(std::move(component));
    ReplyRecord(call, ParamComponent, ComponentRecordOf(m_design.components[serial]));
    return ZubStatusOk;
}

int HostDesignServer::DeleteComponent(Call& call)
{
    ComponentRecord record;
    if (!ReadRecord(call.request, ParamComponent, &record))
        return ZubBadInput;
    // Only the reference designator counts; the component id in the record is ignored. A serial of
    // 0 means that no component has that name.
    const std::int32_t serial = m_design.FindComponentSerial(GetText(record.refDes));
    if (serial == 0)
        return ZubComponentNotFound;
    m_design.DeleteComponent(serial);
    return ZubStatusOk;
}

// A modify takes the fixed state, the location, the graphics shown and the
// orientation-graphics byte; the pads move with the component.
int HostDesignServer::ModifyComponent(Call& call)
{
    ComponentRecord record;
    if (!ReadRecord(call.request, ParamComponent, &record))
        return ZubBadInput;
    // The reference designator only finds the component, so a modify cannot rename it.
    HostComponent* component = m_design.FindComponent(GetText(record.refDes));
    if (component == nullptr)
        return ZubComponentNotFound;
    // The shift has to be measured before x and y are overwritten below. Moving a component from x
    // 100 to 130 gives dx 30, and its pad at 110 goes to 140. The difference is a double because
    // it may not fit in 32 bits.
    const double dx = static_cast<double>(record.x) - component->x;
    const double dy = static_cast<double>(record.y) - component->y;
    for (const std::int32_t pad : component->pads) {
        // The serials in component->pads must exist in m_design.items: for any other the [] would
        // add an empty item to the design.
        HostItem& item = m_design.items[pad];
        item.x1 = Clamp32(item.x1 + dx);
        item.y1 = Clamp32(item.y1 + dy);
    }
    component->x = record.x;
    component->y = record.y;
    component->fixed = record.fixed;
    component->graphicName = GetText(record.graphicsName);
    // Only the low byte is kept, so 257 is stored as 1. PlaceComponent has no such mask.
    component->orientationGraphics = record.orientationGraphics & 0xFF;
    // The reply shows the stored component, so fields that a modify does not take, such as the
    // type name or the value, come back with their old contents.
    ReplyRecord(call, ParamComponent, ComponentRecordOf(*component));
    return ZubStatusOk;
}

int HostDesignServer::RotateComponent(Call& call)
{
    std::int32_t angle = 0;
    // The reference point is one parameter of eight bytes: x and then y, each a little-endian
    // 32-bit number.
    unsigned char point[8];
    ComponentRecord record;
    if (!ReadInt(call.request, ParamAngle, &angle) || call.request.GetItem(ParamReferencePoint, point, 8) != 0 ||
        !ReadRecord(call.request, ParamComponent, &record))
        return ZubBadInput;
    HostComponent* component = m_design.FindComponent(GetText(record.refDes));
    if (component == nullptr)
        return ZubComponentNotFound;
    const std::int32_t cx = platform::ReadLE32Signed(point);
    const std::int32_t cy = platform::ReadLE32Signed(point + 4);
    // The component and its pads turn about the same point, so they keep their places relative to
    // each other up to the rounding of each point. About (0, 0), an angle of 900 takes a component
    // from (100, 0) to (0, 100).
    RotatePoint(&component->x, &component->y, cx, cy, angle);
    for (const std::int32_t pad : component->pads) {
        HostItem& item = m_design.items[pad];
        RotatePoint(&item.x1, &item.y1, cx, cy, angle);
        // The pad's own angle turns by the same amount as its place: 3000 turned by 900 becomes
        // 300.
        item.rotation = Turned(item.rotation, angle);
    }
    component->rotation = Turned(component->rotation, angle);
    ReplyRecord(call, ParamComponent, ComponentRecordOf(*component));
    return ZubStatusOk;
}

// Mirrors the component about the vertical line through the reference point.
int HostDesignServer::FlipComponent(Call& call)
{
    unsigned char point[8];
    ComponentRecord record;
    if (call.request.GetItem(ParamReferencePoint, point, 8) != 0 || !ReadRecord(call.request, ParamComponent, &record))
        return ZubBadInput;
    HostComponent* component = m_design.FindComponent(GetText(record.refDes));
    if (component == nullptr)
        return ZubComponentNotFound;
    // Only the x of the reference point is used, as mirroring about a vertical line leaves y
    // unchanged.
    const std::int32_t cx = platform::ReadLE32Signed(point);
    // With the line at 50, an x of 30 goes to 70 and one of 70 back to 30. The 2.0 makes the sum a
    // double, since twice a 32-bit coordinate may not fit in 32 bits.
    component->x = Clamp32(2.0 * cx - component->x);
    // Any value but 0 counts as flipped, and the result is 0 or 1. This has to come before the
    // loop, because the pads take over the component's new state and do not toggle their own.
    component->flipped = component->flipped != 0 ? 0 : 1;
    for (const std::int32_t pad : component->pads) {
        HostItem& item = m_design.items[pad];
        item.x1 = Clamp32(2.0 * cx - item.x1);
        item.flipped = component->flipped;
    }
    ReplyRecord(call, ParamComponent, ComponentRecordOf(*component));
    return ZubStatusOk;
}

// Net classes, class pairs and rooms.

int HostDesignServer::CreateNetClass(Call& call)
{
    NetClassRecord record;
    if (!ReadRecord(call.request, ParamNetClass, &record))
        return ZubBadInput;
    // Only the name is taken from the record. The id comes from AddNetClass, and the member count
    // sent is ignored, as the class starts without nets.
    HostNetClass netClass;
    netClass.name = GetText(record.name);
    if (netClass.name.empty())
        return ZubInvalidNetClassName;
    if (m_design.FindNetClassByName(netClass.name) != nullptr)
        return ZubNetClassExists;
    const std::int32_t id = m_design.AddNetClass(std::move(netClass));
    // Replies with the stored class so that the client learns the new id. As ParamNetClass is then
    // in the reply, Handle does not add the request's record under that id.
    ReplyRecord(call, ParamNetClass, NetClassRecordOf(m_design.netClasses[id]));
    return ZubStatusOk;
}

int HostDesignServer::DeleteNetClass(Call& call)
{
    NetClassRecord record;
    if (!ReadRecord(call.request, ParamNetClass, &record))
        return ZubBadInput;
    // The id goes first, and the name is tried only when no class has that id. A record with a
    // valid id and another class's name therefore deletes the class of the id.
    const HostNetClass* netClass = m_design.FindNetClass(record.id);
    if (netClass == nullptr)
        netClass = m_design.FindNetClassByName(GetText(record.name));
    if (netClass == nullptr)
        return ZubNetClassNotFound;
    m_design.DeleteNetClass(netClass->id);
    return ZubStatusOk;
}

namespace {

// A client may name a net by id or by name. The id wins when it exists, and null means that
// neither matched.
HostNet* NetOfRecord(HostDesign& design, const NetRecord& record)
{
    HostNet* net = design.FindNet(record.id);
    return net != nullptr ? net : design.FindNetByName(GetText(record.name));
}

}  // namespace

// The net class a membership change names, and its net (null for none); the status.
int HostDesignServer::ReadClassMember(Call& call, HostNetClass** netClass, const HostNet** net)
{
    // An unknown class is reported before the net is looked up, so a request that is wrong in both
    // gets ZubNetClassNotFound. An unknown net still returns ZubStatusOk, so each caller has to
    // test the pointer itself.
    std::int32_t classId = 0;
    NetRecord record;
    if (!ReadInt(call.request, ParamNetClassId, &classId) || !ReadRecord(call.request, ParamNet, &record))
        return ZubBadInput;
    *netClass = m_design.FindNetClass(classId);
    if (*netClass == nullptr)
        return ZubNetClassNotFound;
    *net = NetOfRecord(m_design, record);
    return ZubStatusOk;
}

int HostDesignServer::AddNetClassNet(Call& call)
{
    HostNetClass* netClass = nullptr;
    const HostNet* net = nullptr;
    if (const int status = ReadClassMember(call, &netClass, &net); status != ZubStatusOk)
        return status;
    if (net == nullptr)
        return ZubNetNotFound;
    // Adding a net that is already a member succeeds and changes nothing, so the list gets no
    // second entry and the member count stays right.
    if (std::find(netClass->nets.begin(), netClass->nets.end(), net->id) == netClass->nets.end())
        netClass->nets.push_back(net->id);
    return ZubStatusOk;
}

int HostDesignServer::DeleteNetClassNet(Call& call)
{
    HostNetClass* netClass = nullptr;
    const HostNet* net = nullptr;
    if (const int status = ReadClassMember(call, &netClass, &net); status != ZubStatusOk)
        return status;
    // The end iterator stands for an unknown net as well as for one that is not a member, and both
    // are answered with ZubNetNotFound.
    const auto member = net != nullptr ? std::find(netClass->nets.begin(), netClass->nets.end(), net->id)
                                       : netClass->nets.end();
    if (member == netClass->nets.end())
        return ZubNetNotFound;
    netClass->nets.erase(member);
    return ZubStatusOk;
}

int HostDesignServer::CreateClassToClass(Call& call)
{
    ClassToClassRecord record;
    if (!ReadRecord(call.request, ParamClassToClass, &record))
        return ZubBadInput;
    // Both classes have to exist before the pair is looked for, so an unknown id is reported as
    // such and never as a duplicate.
    if (m_design.FindNetClass(record.netClassId1) == nullptr || m_design.FindNetClass(record.netClassId2) == nullptr)
        return ZubInvalidNetClassId;
    // FindClassToClass decides what counts as the same pair, including whether the order of the
    // two ids matters; the attribute commands find their pair through it too.
    if (m_design.FindClassToClass(record.netClassId1, record.netClassId2) != 0)
        return ZubDuplicateClassToClassName;
    // The new pair starts without attributes and without layer rules. Nothing is added to the
    // reply here, so Handle answers with the record the request carried.
    m_design.AddClassToClass({record.netClassId1, record.netClassId2, {}, {}});
    return ZubStatusOk;
}

int HostDesignServer::DeleteClassToClass(Call& call)
{
    ClassToClassRecord record;
    if (!ReadRecord(call.request, ParamClassToClass, &record))
        return ZubBadInput;
    const std::int32_t serial = m_design.FindClassToClass(record.netClassId1, record.netClassId2);
    if (serial == 0)
        return ZubClassToClassNotFound;
    // The attributes and layer rules of the pair are stored in its entry and go with it. A walk
    // over the pairs that still has this serial ahead passes over it.
    m_design.classToClass.erase(serial);
    return ZubStatusOk;
}

// The room a membership change names, and the serial of its component (0 for none);
// the status.
int HostDesignServer::ReadRoomMember(Call& call, HostRoom** room, std::int32_t* serial)
{
    // The component is found by its reference designator alone; its id in the record is not tried,
    // unlike the id of a net in ReadClassMember. An unknown room is reported before the component
    // is looked up.
    std::int32_t roomId = 0;
    ComponentRecord record;
    if (!ReadInt(call.request, ParamRoomId, &roomId) || !ReadRecord(call.request, ParamComponent, &record))
        return ZubBadInput;
    *room = m_design.FindRoom(roomId);
    if (*room == nullptr)
        return ZubRoomNotFound;
    *serial = m_design.FindComponentSerial(GetText(record.refDes));
    return ZubStatusOk;
}

int HostDesignServer::AddIncludedRoomComponent(Call& call)
{
    HostRoom* room = nullptr;
    std::int32_t serial = 0;
    if (const int status = ReadRoomMember(call, &room, &serial); status != ZubStatusOk)
        return status;
    if (serial == 0)
        return ZubComponentNotFound;
    // As with nets in a class, adding a component that is already in the room succeeds and leaves
    // the list as it is.
    if (std::find(room->components.begin(), room->components.end(), serial) == room->components.end())
        room->components.push_back(serial);
    return ZubStatusOk;
}

int HostDesignServer::DeleteIncludedRoomComponent(Call& call)
{
    HostRoom* room = nullptr;
    std::int32_t serial = 0;
    if (const int status = ReadRoomMember(call, &room, &serial); status != ZubStatusOk)
        return status;
    const auto member = std::find(room->components.begin(), room->components.end(), serial);
    // The test for 0 refuses an unknown component whatever the search found. A known component
    // that is not in the room gets the same status.
    if (serial == 0 || member == room->components.end())
        return ZubComponentNotFound;
    room->components.erase(member);
    return ZubStatusOk;
}

}  // namespace testsupport
