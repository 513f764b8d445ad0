#pragma once

#include "cmn/core/AString.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/VaskoLayerIterator.h"
#include "cmn/core/VaskoObj.h"
#include "gen/GenRect.h"

#include <cstdint>
#include <memory>
#include <vector>

// Keeps the layers of one design: the layers in creation order, found by id (never
// by index), the current layer, a cursor for walking them, and the workspace extent
// that every layer's locator covers. The application derives its own manager, which
// creates the layers, sets `initialised` once they exist, owns them and deletes them
// from last to first. A layer manager has no name and no record of its own.
//
// The manager's cursor moves through First, Next and Prev and the walks built on them
// (ComputeObjectsExtent, SetWorkspaceExtent): a walk with the cursor must not start
// another one inside it. CreateLayerIterator gives an independent walk.
class LayerMgr : public VaskoObj {
public:
    static constexpr int kMaxLayers = 1000;
    static constexpr int kMaxLayerId = 999;

    ~LayerMgr() override = default;

    bool Read(FileObj*) override { return false; }
    bool Write(FileObj*) override { return false; }

    // False for an id of 0 or below, above 999 or of no layer (the current layer is
    // then kept).
    virtual bool SetCurrentLayer(int id, int ignored);
    // Whether a horizontal, vertical or 45-degree line on the layer counts as such.
    virtual bool IsOctilinearLayer(short layerId) = 0;
    virtual int ReservedIdentity(int value) = 0;
    // Puts the cursor on the first layer and answers it.
    virtual Layer* First();
    // Advances the cursor and answers the layer there; null once past the last.
    virtual Layer* Next();
    virtual Layer* GetCurrentLayer();
    // The last layer; the cursor stays where it is.
    virtual Layer* Last();
    // Moves the cursor back and answers the layer there; null once before the first.
    virtual Layer* Prev();
    virtual Layer* GetLayerById(int id);

    // The type of the layer with that id; 0 when there is none.
    std::uint8_t GetLayerType(int id);
    // The first layer whose name equals `name` ignoring case.
    Layer* FindLayerByName(const char* name);
    AString GetLayerNameStringById(int id);
    int GetLayerCount() const { return static_cast<int>(layers.size()); }
    bool IsFull() const;
    std::unique_ptr<VaskoLayerIterator> CreateLayerIterator() const;
    // The lowest id above a gap in the sorted ids, else the one after the largest
    // (at most 998); -1 when there is none. Ids below the smallest are not searched.
    int GetFreeLayerId() const;
    // The union of the extents of the layers' objects (all zero when there are none),
    // leaving out the first layer unless includeFirstLayer.
    GenRect ComputeObjectsExtent(bool includeFirstLayer);
    // Moves every layer's locator to the new extent and sets the workspace size of the
    // manager's design (a manager of no design reports that it has none). False when an
    // object would fall outside, or a locator refuses (those asked before it keep the new
    // extent).
    bool SetWorkspaceExtent(const GenRect* extent);
    // Every layer's locator recomputes the extent of its objects.
    void UpdateLocatorExtents();

    const GenRect& GetWorkspaceExtent() const { return workspaceExtent; }
    int GetCurrentLayerId() const { return currentLayerId; }
    bool IsInitialised() const { return initialised; }
    // The design whose layers the manager keeps, set as its layers are made; null for a
    // manager of no design.
    void SetDesign(DesignContext* owner) { design = owner; }
    DesignContext* GetDesign() const { return design; }

protected:
    explicit LayerMgr(const GenRect& extent) : workspaceExtent(extent) {}
    LayerMgr(const LayerMgr&) = delete;
    LayerMgr& operator=(const LayerMgr&) = delete;

    // Soft checks of the walks and lookups: initialised, at most 1000 layers.
    void CheckState() const;

    std::int32_t cursor = 0;
    GenRect workspaceExtent;
    // Never holds null; owned by the derived manager.
    std::vector<Layer*> layers;
    bool initialised = false;
    // 0 while there is no current layer.
    std::int32_t currentLayerId = 0;

private:
    Layer* LayerAtCursor() const;

    DesignContext* design = nullptr;
};
