/*
 * Lets rooms lie on non-signal placement layers; a layer of another class fails the cast and is
 * refused.
 */
#include "QEN/hostlink/QenRoomMgr.h"

#include "QEN/hostlink/QenLayer.h"
#include "gen/GenAssert.h"

bool QenRoomMgr::IsRoomLayer(Layer* layer)
{
    if (!GEN_CHECK(layer))
        return false;
    const auto* placementLayer = dynamic_cast<const QenLayer*>(layer);
    return placementLayer && placementLayer->GetLayerType() == QenLayer::kNonSignal;
}
