#include "QEN/hostlink/HostPlacement.h"

#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostReaders.h"

namespace hostlink {

namespace {

constexpr std::int64_t kFullTurn = 3600;
constexpr std::int32_t kFlagBits = 0xFF;

}  // namespace

int NormalisedTurn(std::int64_t angle)
{
    const std::int64_t turn = angle % kFullTurn;
    return static_cast<int>(turn < 0 ? turn + kFullTurn : turn);
}

std::uint8_t OrientationGraphicsAsRead(std::int32_t hostField)
{
    return static_cast<std::uint8_t>(hostField & kFlagBits);
}

std::int32_t OrientationGraphicsToSend(std::int32_t hostField, std::int32_t qenField)
{
    const auto kept = static_cast<std::uint32_t>(hostField) & ~static_cast<std::uint32_t>(kFlagBits);
    return static_cast<std::int32_t>(kept | (static_cast<std::uint32_t>(qenField) & kFlagBits));
}

PlacementDifference ComparePlacement(const ComponentRecord& host, const ComponentRecord& form)
{
    PlacementDifference difference;
    difference.location = host.x != form.x || host.y != form.y;
    difference.rotation = NormalisedTurn(host.rotation) != NormalisedTurn(form.rotation);
    difference.flip = CompInstance::HostFlipAsRead(host.flipped) != form.flipped;
    difference.fixed = CompInstance::HostFixedAsRead(host.fixed) != form.fixed;
    difference.orientationGraphics =
        OrientationGraphicsAsRead(host.orientationGraphics) != OrientationGraphicsAsRead(form.orientationGraphics);
    difference.graphicsName = FieldText(host.graphicsName) != FieldText(form.graphicsName);
    return difference;
}

}  // namespace hostlink
