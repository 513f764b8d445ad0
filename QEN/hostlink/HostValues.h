#pragma once

#include "cmn/core/ResourceString.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class AttrMgr;
class QenPattern;
class SetMgr;
struct ArcRecord;
struct AttributeRecord;
struct ComponentRecord;
struct DesignInfoRecord;
struct LineRecord;
struct PadRecord;
struct PinRecord;
struct RoomRecord;

// The values of host records that the design is built from. Bytes from the host are
// input: a value the design cannot hold (an id its sets cannot take, a coordinate outside
// the workspace, an angle or a count out of range) ends the load here, where the record is
// taken, before any object holds it, with a message that names the object, the value and
// the limit.
namespace hostlink {

class LoadSession;

// Sizes (widths, radii, pad sizes) and the workspace's extent are kept to this, so that a
// coordinate plus a size, or turned about a point of the workspace, stays within 32 bits.
inline constexpr std::int32_t kMaxHostExtent = 1 << 29;
// The pads of one component: each has a slot in its pad-to-pin table.
inline constexpr std::int32_t kMaxHostPads = 1 << 16;

// The objects a refusal names: the text `whatId` (one of the kObject... texts) formatted
// with the object's name or id ("net GND", "pad 3 of component U1").
template <typename... Args>
std::string HostObject(int whatId, Args... args)
{
    return FormattedText(whatId, args...);
}
// Names the object a refusal is about; asked only when the load refuses it.
using HostObjectName = std::function<std::string()>;
// A coordinate or size as a refusal shows it: in the display unit, with its suffix.
std::string ShownLength(std::int32_t appUnits);

inline constexpr int kObjectNet = 21230;
inline constexpr int kObjectNetClass = 21231;
inline constexpr int kObjectPattern = 21232;
inline constexpr int kObjectComponent = 21233;
inline constexpr int kObjectLayer = 21235;
inline constexpr int kObjectRoom = 21236;
inline constexpr int kObjectPadStyle = 21237;
inline constexpr int kObjectKeepout = 21238;
inline constexpr int kObjectPartition = 21239;
inline constexpr int kObjectPad = 21240;
inline constexpr int kObjectClassPair = 21241;
inline constexpr int kObjectGraphics = 21243;
inline constexpr int kObjectPin = 21244;
inline constexpr int kObjectFreePad = 21245;
inline constexpr int kObjectOutlineLine = 21246;
inline constexpr int kObjectOutlineArc = 21247;
inline constexpr int kObjectPadShape = 21248;
inline constexpr int kObjectDesign = 21249;
inline constexpr int kObjectNetOfId = 21250;
inline constexpr int kObjectMemberOf = 21251;
inline constexpr int kObjectLayerRuleOf = 21252;
inline constexpr int kObjectComponentOf = 21253;
inline constexpr int kObjectLineOf = 21256;
inline constexpr int kObjectArcOf = 21257;
inline constexpr int kObjectAttributeNamed = 21260;
inline constexpr int kObjectLayerRuleNamed = 21261;
inline constexpr int kObjectLayerOfRule = 21262;
inline constexpr int kObjectClassPairOfIds = 21263;
inline constexpr int kObjectComponentType = 21264;
inline constexpr int kObjectComponentTypeAs = 21265;
inline constexpr int kObjectItemLineOf = 21266;
inline constexpr int kObjectItemArcOf = 21267;

// The values of a record a refusal names.
inline constexpr int kValueRotation = 21270;
inline constexpr int kValueWidth = 21271;
inline constexpr int kValueRadius = 21272;
inline constexpr int kValueStartAngle = 21273;
inline constexpr int kValueEndAngle = 21274;
inline constexpr int kValuePadCount = 21275;
inline constexpr int kValueElectricalType = 21276;
inline constexpr int kValuePartNumber = 21277;
inline constexpr int kValueSymbolPinNumber = 21278;
inline constexpr int kValuePadNumber = 21279;
inline constexpr int kValueId = 21280;
inline constexpr int kValueSize = 21281;
inline constexpr int kValuePadStyleId = 21283;

// The refusals of a load: each ends it (FailureKind::kValueRefused, or kObjectRefused
// where the design did not take an object) with a message that names the object, the
// value and, where one applies, the limit.
[[noreturn]] void RefuseDesignUnit(std::int32_t code);
[[noreturn]] void RefuseLayerCount(int hostLayers, int limit);
[[noreturn]] void RefuseLongName(const std::string& what, std::size_t length, std::size_t limit);
[[noreturn]] void RefuseNameless(const std::string& what);
[[noreturn]] void RefuseRepeated(const std::string& what);
// A record whose name field of `fieldSize` characters holds no end of the name.
[[noreturn]] void RefuseUnendedName(const std::string& what, std::size_t fieldSize);
// A text field of an attribute or rule record that a reader takes and that holds no end
// of its text: `fieldId` (one of kField...) says which, `fieldSize` how long it is.
struct UnendedField {
    int fieldId;
    std::size_t fieldSize;
};
inline constexpr int kFieldName = 21287;
inline constexpr int kFieldValue = 21284;
inline constexpr int kFieldFormula = 21285;
inline constexpr int kFieldAuxiliary = 21286;
// A text of an attribute or rule record as QEN reads it, the load and the write alike, so
// that a write compares with the host's record what the load took from it: `fieldId` (one
// of kField...) says which. The name runs to its NUL. The value, the formula and the
// auxiliary text run to the length the host gives each, or to a NUL before it: the length
// word is the host's, and a sound host may leave old bytes after the text it bounds. A
// length word the field cannot hold (below 0, or the field's size or more) bounds nothing,
// and the text runs to its NUL. A text with no end within its field is the whole field.
std::string RecordText(const AttributeRecord& record, int fieldId);
// The first field of the record whose text, read as RecordText reads it, has no end within
// the field. None when every text the record gives ends within its field.
std::optional<UnendedField> FindUnendedField(const AttributeRecord& record);
// The message that names the record `what` (as DescribeHostEntry names it) and its field
// without an end: `messageId` is the load's or the write's.
std::string UnendedFieldText(int messageId, const std::string& what, const UnendedField& field);
// Ends the load at a record whose name, value, formula or auxiliary text runs to the end of
// its field: read whole, it would be written back to the host cut to leave room for the end.
// `what` names the record.
void RequireEndedTexts(const AttributeRecord& record, const HostObjectName& what);
[[noreturn]] void RefuseValue(const std::string& what, int valueId, const std::string& value, const std::string& low,
                              const std::string& high);
[[noreturn]] void RefuseValue(const std::string& what, int valueId, long long value, long long low, long long high);
[[noreturn]] void RefuseUnknownLayer(const std::string& what, std::int32_t layerId);
[[noreturn]] void RefuseNotTaken(const std::string& what);
// A net the host puts in a second class.
[[noreturn]] void RefuseSecondClass(const std::string& net, const std::string& netClass, const std::string& held);
// A class-to-class rule naming a class the host does not list under that name and id.
[[noreturn]] void RefuseUnlistedClass(const std::string& what, const std::string& netClass, std::int32_t id);
// A net the host does not give by its id; `pad` names the pad that names it.
[[noreturn]] void RaiseNetNotFetched(std::int32_t hostNetId, const std::string& pad);
// The rooms the load left out, named in one warning once the design is loaded.
void WarnRoomsLeftOut(LoadSession& load, const std::vector<std::string>& names);
// A grid index (of the primary grid or the alternate) the host's grids do not give.
[[noreturn]] void RefuseGridIndex(bool primary, std::int32_t index);

// The value when it lies within low..high; otherwise the load ends naming it.
void RequireInRange(const HostObjectName& what, int valueId, long long value, long long low, long long high);
// An object the design refused would leave the design loaded in part: the load ends.
void RequireTaken(bool taken, const HostObjectName& what);

bool IsHostSize(std::int32_t size);
// A point inside the workspace of the design being loaded (its edges included).
bool IsInWorkspace(const LoadSession& load, std::int32_t x, std::int32_t y);
void RequireInWorkspace(const LoadSession& load, std::int32_t x, std::int32_t y, const HostObjectName& what);

void RequireHostWorkspace(const DesignInfoRecord& record);
void RequireHostLine(const LoadSession& load, const LineRecord& line, const HostObjectName& what);
void RequireHostArc(const LoadSession& load, const ArcRecord& arc, const HostObjectName& what);
void RequireHostComponent(const LoadSession& load, const ComponentRecord& record);
void RequireHostPad(const LoadSession& load, const PadRecord& pad, const HostObjectName& what);
void RequireHostPinValues(std::int32_t electricalType, std::int32_t partNumber, std::int32_t symbolPinNumber,
                          const HostObjectName& what);
void RequireHostRoom(const LoadSession& load, const RoomRecord& room);
// A layer the design has, by an id of 16 bits.
void RequireHostLayer(const LoadSession& load, std::int32_t layerId, const HostObjectName& what);
// An id in the set's range, and one it can take for a new object: in range and not held.
void RequireSetId(const SetMgr& set, std::int32_t id, const HostObjectName& what);
void RequireNewSetId(const SetMgr& set, std::int32_t id, const HostObjectName& what);
// A graphics of a name the pattern does not have yet.
void RequireNewGraphicsName(const QenPattern& pattern, const char* name, const HostObjectName& what);
// The pattern holds the graphics its component shows, and every pad of its graphics is
// numbered within the pads of the largest; `what` names the component.
void RequireHostGraphics(const QenPattern& pattern, const HostObjectName& what);
// The design's clearance, which every layer rule falls back to.
void RequireDesignClearance(AttrMgr& attributes);

}  // namespace hostlink
