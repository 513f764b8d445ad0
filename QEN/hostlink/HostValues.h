#pragma once

#include <cstdint>

class AttrMgr;
class QenPattern;
class SetMgr;
struct ArcRecord;
struct ComponentRecord;
struct DesignInfoRecord;
struct LineRecord;
struct PadRecord;
struct PinRecord;
struct RoomRecord;

// The values of host records that the design is built from. Bytes from the host are
// input: a value the design cannot hold (an id its sets cannot take, a coordinate outside
// the workspace, an angle or a count out of range) ends the load with the load's message
// here, where the record is taken, before any object holds it.
namespace hostlink {

// Sizes (widths, radii, pad sizes) and the workspace's extent are kept to this, so that a
// coordinate plus a size, or turned about a point of the workspace, stays within 32 bits.
inline constexpr std::int32_t kMaxHostExtent = 1 << 29;
// The pads of one component: each has a slot in its pad-to-pin table.
inline constexpr std::int32_t kMaxHostPads = 1 << 16;

// Ends the load (FailureKind::kValueRefused) when `valid` is false.
void RequireHostValue(bool valid);

bool IsHostSize(std::int32_t size);
// An angle of an arc, in tenths of a degree: 0 to a full turn.
bool IsHostAngle(std::int32_t angle);
// A rotation of a component or pad, in tenths of a degree, at most a turn either way.
bool IsHostRotation(std::int32_t rotation);
// A point inside the current design's workspace (its edges included).
bool IsInWorkspace(std::int32_t x, std::int32_t y);

void RequireHostWorkspace(const DesignInfoRecord& record);
void RequireHostLine(const LineRecord& line);
void RequireHostArc(const ArcRecord& arc);
void RequireHostComponent(const ComponentRecord& record);
void RequireHostPad(const PadRecord& pad);
void RequireHostPinValues(std::int32_t electricalType, std::int32_t partNumber, std::int32_t symbolPinNumber);
void RequireHostRoom(const RoomRecord& room);
// A layer the design has, by an id of 16 bits.
void RequireHostLayer(std::int32_t layerId);
// An id in the set's range, and one it can take for a new object: in range and not held.
void RequireSetId(const SetMgr& set, std::int32_t id);
void RequireNewSetId(const SetMgr& set, std::int32_t id);
// A graphics of a name the pattern does not have yet.
void RequireNewGraphicsName(const QenPattern& pattern, const char* name);
// The pattern holds the graphics its component shows, and every pad of its graphics is
// numbered within the pads of the largest.
void RequireHostGraphics(const QenPattern& pattern);
// The design's clearance, which every layer rule falls back to.
void RequireDesignClearance(AttrMgr& attributes);

}  // namespace hostlink
