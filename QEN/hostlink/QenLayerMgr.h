#pragma once

#include "cmn/model/objects/LayerMgr.h"

#include <array>
#include <string>
#include <vector>

class Design;
class QenLayer;

// The layers of a placement design, kept in ascending id order: the built-in layers of a
// new design and the layers the host adds. It owns its layers and finds them by id through
// a table indexed by id, since every pad asks for its layer each time it is drawn.
class QenLayerMgr : public LayerMgr {
public:
    static constexpr int kTopLayer = 1;
    static constexpr int kBottomLayer = 2;
    static constexpr int kBoardLayer = 3;

    QenLayerMgr();
    // Deletes the layers from last to first.
    ~QenLayerMgr() override;

    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }
    Layer* GetLayerById(int id) override;

    // The built-in layers 0..11 of the design, over its workspace, the current layer
    // becoming Top; the manager belongs to the design from then on. On failure no layer
    // is left.
    bool CreateDefaultLayers(Design& design);
    // Adds a layer (taking it) in id order; false, the layer still the caller's, when a
    // layer of that id exists or the manager is full.
    bool AddLayer(QenLayer* layer);
    QenLayer* GetQenLayerById(int id);

    int CountSignalLayers() const;
    int CountPlaneLayers() const;
    // Appends, in id order, the names of the layers that are not non-signal layers.
    void GetSignalAndPlaneLayerNames(std::vector<std::string>& out) const;

    // For each of the six rules the larger of its values on Top and Bottom.
    void StoreTopBottomRuleMaxima();
    // Rule k of 1..6 as stored by StoreTopBottomRuleMaxima (0 before).
    int GetRuleMaximum(int k) const;

private:
    int CountOfType(int layerType) const;
    void DeleteAllLayers();

    std::array<QenLayer*, kMaxLayerId + 1> byId{};
    // Some layer has an id outside 0..999, which only a walk finds.
    bool hasLayersBeyondTable = false;
    std::array<int, 6> ruleMaxima{};
};
