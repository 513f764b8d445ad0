#include "QEN/hostlink/MergeComponents.h"

#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostPlacement.h"
#include "QEN/hostlink/MergeUpdaters.h"
#include "QEN/hostlink/QenComponent.h"
#include "QEN/hostlink/WriteBack.h"

#include "Zub32/Zub32.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/document/Design.h"
#include "platform/Window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

namespace hostlink {

namespace {

constexpr int kMoreHostComponents = 5522;
constexpr int kMoreLocalComponents = 5521;
constexpr int kDifferentComponents = 5523;
constexpr int kMembershipErrorNumber = 5537;

// A host key the other map lacks, the first in key order; empty when none.
template <typename Map>
AString FirstKeyMissingFrom(const Map& keys, const Map& other)
{
    for (const auto& entry : keys) {
        if (other.find(entry.first) == other.end())
            return entry.first;
    }
    return AString();
}

// The point about which a turn by delta (tenths of a degree, counter-clockwise) carries a
// component from `from` to `to`: one rotate then leaves it turned where the user put it,
// to the unit the host rounds to. None for a whole number of turns, or when the point
// lies beyond the coordinates the host takes.
bool PivotCarrying(const ZubPoint& from, const ZubPoint& to, std::int32_t delta, ZubPoint* pivot)
{
    const double angle = (delta % 3600) * std::numbers::pi / 1800.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double det = 2.0 - 2.0 * c;
    if (det < 1e-9)
        return false;
    // The pivot p solves (I - R) p = to - R from.
    const double rx = to.x - (c * from.x - s * from.y);
    const double ry = to.y - (s * from.x + c * from.y);
    const double px = std::round(((1.0 - c) * rx - s * ry) / det);
    const double py = std::round((s * rx + (1.0 - c) * ry) / det);
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    if (!(px >= kLow && px <= kHigh && py >= kLow && py <= kHigh))
        return false;
    pivot->x = static_cast<std::int32_t>(px);
    pivot->y = static_cast<std::int32_t>(py);
    return true;
}

// Whether two forms QEN made differ in what a write sends of a component's placement.
bool FormsPlacedOtherwise(const MComponent& a, const MComponent& b)
{
    return a.x != b.x || a.y != b.y || a.rotation != b.rotation || a.flipped != b.flipped || a.fixed != b.fixed ||
           a.orientationGraphics != b.orientationGraphics || FieldText(a.graphicsName) != FieldText(b.graphicsName);
}

}  // namespace

// The write compares QEN's form (a) with the host's record (b), whose placement reads as
// the load reads it.
bool ItemsDiffer(const MComponent& a, const MComponent& b)
{
    if (ComparePlacement(b, a).Any())
        return true;
    return FieldText(a.refDes) != FieldText(b.refDes) || FieldText(a.componentType) != FieldText(b.componentType) ||
           FieldText(a.componentValue) != FieldText(b.componentValue);
}

MergeComponentDataInterface::MergeComponentDataInterface(ZubContext* context, std::uint32_t flags, Updater* updater,
                                                         WriteSession& write)
    : MergeDataInterface(context, flags, updater), write(write), netMgr(write.Document().GetNetMgr())
{
    GEN_CHECK(netMgr != nullptr);
}

MergeComponentDataInterface::~MergeComponentDataInterface() = default;

std::int32_t MergeComponentDataInterface::GetFirstHost(MComponent* out)
{
    return TGetFirstComponent(context, out);
}

std::int32_t MergeComponentDataInterface::GetNextHost(MComponent* out)
{
    return TGetNextComponent(context, out);
}

bool MergeComponentDataInterface::GetFirstLocal(MComponent* out)
{
    if (netMgr == nullptr)
        return false;
    cursor = netMgr->CreateObjectIterator();
    return FillNextLocal(out);
}

bool MergeComponentDataInterface::GetNextLocal(MComponent* out)
{
    return FillNextLocal(out);
}

bool MergeComponentDataInterface::FillNextLocal(MComponent* out)
{
    if (cursor == nullptr)
        return false;
    while (DrawObj* object = cursor->Next()) {
        if (const auto* instance = dynamic_cast<const CompInstance*>(object)) {
            FillFromInstance(*instance, out);
            return true;
        }
    }
    return false;
}

void MergeComponentDataInterface::FillFromInstance(const CompInstance& instance, MComponent* out)
{
    out->componentId = instance.componentId;
    CopyField(out->refDes, instance.GetRefDes().GetString());
    // The name the host knows the definition by: the load tells apart definitions of one
    // host name by a suffix the host never saw, so the set name would differ from the
    // host's for an untouched component. The name is compared, never sent.
    const QenComponent* definition = instance.GetComponent();
    CopyField(out->componentType, definition != nullptr ? definition->GetHostName().GetString() : "");
    CopyField(out->componentValue, instance.compValue.GetString());
    out->x = instance.location.x;
    out->y = instance.location.y;
    out->rotation = instance.rotation;
    out->flipped = instance.GetHostFlip();
    out->fixed = instance.GetHostFixed();
    CopyField(out->graphicsName, instance.GetCurrentGraphicsName().GetString());
    out->orientationGraphics = static_cast<std::int8_t>(instance.useOrientationGraphics);
}

std::int32_t MergeComponentDataInterface::DeleteOnHost(MComponent* hostItem)
{
    return TDeleteComponent(context, hostItem);
}

std::int32_t MergeComponentDataInterface::AddOnHost(MComponent* localItem)
{
    return TPlaceComponent(context, localItem);
}

// Each request leaves the component in a placement the user made: a turn and a move go
// as one rotate about the point that carries the component to its new place, and a
// component that is still to be moved is moved before it is turned or flipped there. A
// write that stops between two requests never leaves a component turned at its old place.
std::int32_t MergeComponentDataInterface::ModifyOnHost(MComponent* hostItem, MComponent* localItem)
{
    // Texts alone that differ send the host's own values back: no placement changes. A
    // field QEN did not change goes back as the host has it, with the bits QEN does not hold.
    const PlacementDifference differs = ComparePlacement(*hostItem, *localItem);
    const bool placed = differs.Any();
    const auto moveFirst = [&]() -> std::int32_t {
        if (hostItem->x == localItem->x && hostItem->y == localItem->y)
            return 0;
        hostItem->x = localItem->x;
        hostItem->y = localItem->y;
        return TModifyComponent(context, hostItem);
    };
    if (differs.rotation) {
        const std::int32_t delta = localItem->rotation - hostItem->rotation;
        ZubPoint about {hostItem->x, hostItem->y};
        const bool moved = hostItem->x != localItem->x || hostItem->y != localItem->y;
        if (moved && !PivotCarrying(about, {localItem->x, localItem->y}, delta, &about)) {
            if (const std::int32_t status = moveFirst(); status != 0)
                return status;
            about = {hostItem->x, hostItem->y};
        }
        if (const std::int32_t status = TRotateComponent(context, delta, &about, hostItem); status != 0)
            return status;
    }
    if (differs.flip) {
        if (const std::int32_t status = moveFirst(); status != 0)
            return status;
        const ZubPoint about {hostItem->x, hostItem->y};
        if (const std::int32_t status = TFlipComponent(context, &about, hostItem); status != 0)
            return status;
    }
    if (differs.fixed)
        hostItem->fixed = localItem->fixed;
    hostItem->x = localItem->x;
    hostItem->y = localItem->y;
    std::memcpy(hostItem->graphicsName, localItem->graphicsName, sizeof hostItem->graphicsName);
    if (differs.orientationGraphics)
        hostItem->orientationGraphics =
            OrientationGraphicsToSend(hostItem->orientationGraphics, localItem->orientationGraphics);
    const std::int32_t status = TModifyComponent(context, hostItem);
    if (status == 0 && placed)
        write.CountComponent(FieldText(localItem->refDes));
    return status;
}

std::int32_t MergeComponentDataInterface::ReadAgainOnHost(MComponent* hostItem)
{
    const std::string refDes = FieldText(hostItem->refDes);
    MComponent now;
    const std::int32_t status = TGetCompByRefDes(context, refDes.c_str(), &now);
    if (status == ZubComponentNotFound)
        return kHostListsDisagree;
    if (status != 0)
        return status;
    if (MergeKeyOf(now) != MergeKeyOf(*hostItem))
        return kHostListsDisagree;
    *hostItem = now;
    return 0;
}

bool MergeComponentDataInterface::MayModifyOnHost(const MComponent& hostItem, const MComponent& localItem)
{
    const std::string refDes = FieldText(localItem.refDes);
    MComponent form;
    if (!write.inventory.FormOf(refDes, &form) || !ComparePlacement(hostItem, form).Any())
        return true;
    // The host already holds QEN's placement (a request of an earlier attempt that QEN
    // gave up on was carried out after all): there is nothing of another's to write over.
    if (!ComparePlacement(hostItem, localItem).Any())
        return true;
    const bool changedHere = FormsPlacedOtherwise(localItem, form);
    return !write.NotesComponentForQuestion(refDes, changedHere);
}

void MergeComponentDataInterface::MatchedOnHost(const MComponent& hostItem, const MComponent& localItem)
{
    const std::string refDes = FieldText(localItem.refDes);
    // The host holds QEN's placement where QEN last knew it held another: a request of an
    // earlier attempt of this write that QEN gave up on was carried out after all, and the
    // write counts the component among those it changed.
    MComponent form;
    if (write.inventory.FormOf(refDes, &form) && ComparePlacement(hostItem, form).Any())
        write.CountComponent(refDes);
    // The host now holds QEN's placement of the component.
    write.inventory.RememberForm(refDes, localItem);
}

bool MergeComponentDataInterface::CheckSameMembership()
{
    if (ReadHostList() != WalkEndStatus(HostWalk::kItems))
        return false;
    if (!ReadLocalList()) {
        if (updater != nullptr)
            updater->StepReadLocal();
        return false;
    }
    const AString hostOnly = FirstKeyMissingFrom(hostMap, localMap);
    const AString localOnly = FirstKeyMissingFrom(localMap, hostMap);
    std::string text;
    if (hostMap.size() > localMap.size())
        text = FormattedText(kMoreHostComponents, hostOnly.GetString());
    else if (hostMap.size() < localMap.size())
        text = FormattedText(kMoreLocalComponents, localOnly.GetString());
    else if (!hostOnly.IsEmpty() && !localOnly.IsEmpty())
        text = FormattedText(kDifferentComponents, localOnly.GetString(), hostOnly.GetString());
    else
        return true;
    // After an attempt of the write that failed part way, part of the design is on the host.
    if (const std::string written = WrittenBeforeText(write.Counts()); !written.empty())
        text += "\n\n" + written;
    ErrorBoxText(kButtonsOk, kMembershipErrorNumber, text.c_str(), platform::GetMainWindow());
    return false;
}

std::int32_t WriteComponents(WriteSession& write)
{
    if (!IsPcbTopic())
        return 0;
    MergeComponentDataInterfaceUpdater updater;
    MergeComponentDataInterface merge(&GetHostContext(), MergeComponentDataInterface::kFlags, &updater, write);
    return merge.MergeToHost();
}

}  // namespace hostlink
