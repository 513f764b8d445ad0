#include "QEN/hostlink/HostValues.h"

#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostReaders.h"
#include "QEN/hostlink/HostWalk.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenPattern.h"
#include "QEN/hostlink/QenPatternGraphics.h"

#include "protocol/ComponentRecords.h"
#include "protocol/DesignRecords.h"
#include "protocol/DrawingRecords.h"
#include "protocol/NetRecords.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/SetMgr.h"
#include "cmn/model/objects/VaskoArc.h"
#include "gen/GenRect.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace hostlink {

namespace {

constexpr std::int32_t kFullTurn = 3600;

}  // namespace

void RequireHostValue(bool valid)
{
    if (!valid)
        RaiseFailure(FailureKind::kValueRefused);
}

bool IsHostSize(std::int32_t size)
{
    return size >= 0 && size <= kMaxHostExtent;
}

bool IsHostAngle(std::int32_t angle)
{
    return angle >= 0 && angle <= kFullTurn;
}

bool IsHostRotation(std::int32_t rotation)
{
    return rotation >= -kFullTurn && rotation <= kFullTurn;
}

bool IsInWorkspace(std::int32_t x, std::int32_t y)
{
    GenRect extent(0, 0, 0, kMaxHostExtent, kMaxHostExtent);
    if (const LayerMgr* layers = Document().GetLayerMgr())
        extent = layers->GetWorkspaceExtent();
    return x >= extent.x1 && x <= extent.x2 && y >= extent.y1 && y <= extent.y2;
}

void RequireHostWorkspace(const DesignInfoRecord& record)
{
    RequireHostValue(record.workspaceWidth > 0 && record.workspaceWidth <= kMaxHostExtent &&
                     record.workspaceHeight > 0 && record.workspaceHeight <= kMaxHostExtent);
}

void RequireHostLine(const LineRecord& line)
{
    RequireHostValue(IsInWorkspace(line.x1, line.y1) && IsInWorkspace(line.x2, line.y2) && IsHostSize(line.width));
}

void RequireHostArc(const ArcRecord& arc)
{
    // A radius of at least 1 keeps the chord step of the arc's outline positive.
    RequireHostValue(IsInWorkspace(arc.centerX, arc.centerY) && arc.radius >= 1 && IsHostSize(arc.radius) &&
                     IsHostAngle(arc.startAngle) && IsHostAngle(arc.endAngle) && arc.width >= 0 &&
                     arc.width <= VaskoArc::kMaxWidth);
}

void RequireHostComponent(const ComponentRecord& record)
{
    RequireHostValue(!FieldText(record.refDes).empty() && IsInWorkspace(record.x, record.y) &&
                     IsHostRotation(record.rotation) && record.padCount >= 0 && record.padCount <= kMaxHostPads);
}

void RequireHostPad(const PadRecord& pad)
{
    RequireHostValue(IsInWorkspace(pad.x, pad.y) && IsHostRotation(pad.rotation) && FitsSetId(pad.padStyleId));
}

void RequireHostPinValues(std::int32_t electricalType, std::int32_t partNumber, std::int32_t symbolPinNumber)
{
    RequireHostValue(electricalType >= 0 && electricalType <= ComponentPin::kMaxElectricalType &&
                     partNumber >= ComponentPin::kSharedPart && symbolPinNumber >= 0);
}

void RequireHostRoom(const RoomRecord& room)
{
    RequireHostValue(IsInWorkspace(room.x1, room.y1) && IsInWorkspace(room.x2, room.y2));
}

void RequireHostLayer(std::int32_t layerId)
{
    LayerMgr* layers = Document().GetLayerMgr();
    RequireHostValue(layerId >= std::numeric_limits<std::int16_t>::min() &&
                     layerId <= std::numeric_limits<std::int16_t>::max() && layers != nullptr &&
                     layers->GetLayerById(layerId) != nullptr);
}

void RequireSetId(const SetMgr& set, std::int32_t id)
{
    RequireHostValue(id >= (set.HasZeroBasedIds() ? 0 : 1) && FitsSetId(id));
}

void RequireNewSetId(const SetMgr& set, std::int32_t id)
{
    RequireSetId(set, id);
    RequireHostValue(set.GetById(static_cast<short>(id)) == nullptr);
}

void RequireNewGraphicsName(const QenPattern& pattern, const char* name)
{
    RequireHostValue(pattern.FindGraphics(name) == nullptr);
}

void RequireHostGraphics(const QenPattern& pattern)
{
    RequireHostValue(pattern.GetCurrentGraphics() != nullptr);
    std::size_t pads = 0;
    for (const QenPatternGraphics* graphics : pattern.GetGraphics())
        pads = std::max(pads, graphics->GetPads().size());
    for (const QenPatternGraphics* graphics : pattern.GetGraphics()) {
        for (const QenPad* pad : graphics->GetPads())
            RequireHostValue(pad->padNumber >= 1 && static_cast<std::size_t>(pad->padNumber) <= pads);
    }
}

void RequireDesignClearance(AttrMgr& attributes)
{
    RequireHostValue(attributes.FindByNameId(QenLayer::kDesignClearanceId) != nullptr);
}

}  // namespace hostlink
