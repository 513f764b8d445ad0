/*
 * Keeps the layers twice: in a list sorted by id, which owns them, and in a table of pointers for
 * lookup by id. CreateDefaultLayers fills both once, then AddLayer enters further layers; both
 * must change together, or lookup and iteration would disagree. The counts and the name list walk
 * the sorted list, while the rule maxima are a snapshot taken on request.
 */
#include "QEN/hostlink/QenLayerMgr.h"

#include "QEN/hostlink/QenLayer.h"
#include "cmn/document/Design.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <new>

QenLayerMgr::QenLayerMgr() : LayerMgr(GenRect())
{
    kind = kQenLayerMgr;
}

QenLayerMgr::~QenLayerMgr()
{
    DeleteAllLayers();
}

void QenLayerMgr::DeleteAllLayers()
{
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        GEN_CHECK(*it != nullptr);
        delete static_cast<QenLayer*>(*it);
    }
    layers.clear();
    // Cleared with the list, or GetLayerById would hand out deleted layers.
    byId.fill(nullptr);
    hasLayersBeyondTable = false;
}

Layer* QenLayerMgr::GetLayerById(int id)
{
    GEN_CHECK(layers.size() <= kMaxLayers);
    if (id >= 0 && id <= kMaxLayerId)
        return byId[static_cast<std::size_t>(id)];
    // Ids beyond the table are the host's business; look for them the long way, and only
    // when the host gave one.
    if (!hasLayersBeyondTable)
        return nullptr;
    for (Layer* layer : layers) {
        if (layer && layer->id == id)
            return layer;
    }
    return nullptr;
}

QenLayer* QenLayerMgr::GetQenLayerById(int id)
{
    return static_cast<QenLayer*>(GetLayerById(id));
}

bool QenLayerMgr::CreateDefaultLayers(Design& design)
{
    // A second set would stand beside the first under the same ids.
    if (!GEN_CHECK(!initialised))
        return false;
    workspaceExtent = GenRect(0, 0, design.GetWorkspaceWidth(), design.GetWorkspaceHeight());
    SetDesign(&design);
    bool ok = true;
    for (int id = 0; id < QenLayer::kBuiltInNameCount; ++id) {
        const bool signal = id == kTopLayer || id == kBottomLayer;
        const bool system = id == kTopLayer || id == kBottomLayer || id == kBoardLayer;
        auto* layer = new (std::nothrow) QenLayer(signal ? QenLayer::kSignal : QenLayer::kNonSignal, system, id);
        if (!layer || !layer->CreateLocatorAndName(&workspaceExtent, "", &design)) {
            // The failed layer is not in the list yet, so it goes here; DeleteAllLayers below
            // takes the ones made before it. Deleting null does nothing.
            delete layer;
            ok = false;
            break;
        }
        // The ids come in ascending order, so appending keeps the list sorted.
        layers.push_back(layer);
        byId[static_cast<std::size_t>(id)] = layer;
    }
    if (!ok) {
        DeleteAllLayers();
        return false;
    }
    // Set only on success, so that a failed call can be repeated.
    initialised = true;
    currentLayerId = kTopLayer;
    return true;
}

bool QenLayerMgr::AddLayer(QenLayer* layer)
{
    if (!GEN_CHECK(layer != nullptr))
        return false;
    GEN_CHECK(initialised);
    if (!GEN_CHECK(layers.size() < kMaxLayers))
        return false;
    if (GetLayerById(layer->id))
        return false;
    // Finds the first layer with a larger id: with 0..11 and 20 present, 15 goes in just before
    // 20. Equal ids were refused above.
    const auto at = std::upper_bound(layers.begin(), layers.end(), layer->id,
                                     [](int id, const Layer* other) { return id < other->id; });
    layers.insert(at, layer);
    if (layer->id >= 0 && layer->id <= kMaxLayerId)
        byId[static_cast<std::size_t>(layer->id)] = layer;
    else
        hasLayersBeyondTable = true;
    return true;
}

int QenLayerMgr::CountOfType(int layerType) const
{
    int count = 0;
    for (const Layer* layer : layers) {
        if (!GEN_CHECK(layer != nullptr))
            continue;
        if (static_cast<const QenLayer*>(layer)->layerType == layerType)
            ++count;
    }
    return count;
}

int QenLayerMgr::CountSignalLayers() const
{
    return CountOfType(QenLayer::kSignal);
}

int QenLayerMgr::CountPlaneLayers() const
{
    return CountOfType(QenLayer::kPlane);
}

void QenLayerMgr::GetSignalAndPlaneLayerNames(std::vector<std::string>& out) const
{
    for (const Layer* layer : layers) {
        const auto* qenLayer = static_cast<const QenLayer*>(layer);
        // Only kNonSignal is left out, so a layer of type kOutlineScratch is listed too.
        if (qenLayer && qenLayer->layerType != QenLayer::kNonSignal)
            out.emplace_back(qenLayer->GetLayerName().GetString());
    }
}

// Rule changes made later do not show in the maxima until this is called again.
void QenLayerMgr::StoreTopBottomRuleMaxima()
{
    QenLayer* top = GetQenLayerById(kTopLayer);
    QenLayer* bottom = GetQenLayerById(kBottomLayer);
    if (!GEN_CHECK(top != nullptr) || !GEN_CHECK(bottom != nullptr))
        return;
    // With 8 on Top and 10 on Bottom the entry becomes 10; the 0 keeps a negative value from being
    // stored.
    for (int k = 1; k <= QenLayer::kRuleCount; ++k)
        ruleMaxima[static_cast<std::size_t>(k - 1)] = std::max({0, top->GetLayerRuleK(k), bottom->GetLayerRuleK(k)});
}

int QenLayerMgr::GetRuleMaximum(int k) const
{
    if (!GEN_CHECK(k >= 1 && k <= QenLayer::kRuleCount))
        return 0;
    return ruleMaxima[static_cast<std::size_t>(k - 1)];
}
