/*
 * Gives the tests a design whose locators and undo steps really work, while drawing, file access
 * and rotation do nothing. An object goes in through Nets::AddObject, which may refuse it by
 * label, then through LocatorNets, which picks the layer by the object's layerId, inserts into
 * that layer's locator and records the change if an undo step is open. Removal runs the same way
 * in reverse. LocatorNets keeps a reference to the layer manager, so the layers must outlive the
 * nets. A layer has to be added before objects with its id can be entered.
 */
#pragma once

// The parts of a small design for the select tool: blocks that move with the drag, layers
// with their locators, a net manager that enters objects into the locators and records
// them for undo, a 100-unit grid and a listener for the selection's announcements.

#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/GridLinks.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/DesignChangeEvent.h"
#include "cmn/rules/Observer.h"
#include "cmn/tools/UndoMgr.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace seltest {

// A rectangle that moves with the drag; its own rectangle test is its box.
class Block : public DrawObj {
public:
    // The box is set directly because ComputeBoundingBox does nothing here. The layer number
    // decides which locator LocatorNets puts the block in.
    Block(std::string name, const GenRect& rect, int layer = 1) : label(std::move(name))
    {
        box = rect;
        layerId = static_cast<std::int16_t>(layer);
    }
    // The handle pointer is not copied, so a clone shows no handle even when its original does.
    Block(const Block& other) : DrawObj(other), label(other.label), netless(other.netless) {}
    // Clones count too, whoever deletes them.
    ~Block() override { ++Deletions(); }

    // One count serves all blocks of the process. It is returned by reference, so a caller can
    // also set it back.
    static int& Deletions()
    {
        static int count = 0;
        return count;
    }

    bool Read(FileObj*) override { return false; }
    bool Write(FileObj*) override { return false; }
    // Its label is its name; an empty label gives none.
    int GetName(char* buffer, int length, int) override
    {
        if (!buffer || length <= 0)
            return 0;
        // One place is kept for the terminator: "ROOM" with a length of 3 gives "RO" and the
        // result 2.
        const std::string name = label.substr(0, static_cast<std::size_t>(length - 1));
        std::copy(name.begin(), name.end(), buffer);
        buffer[name.size()] = '\0';
        return static_cast<int>(name.size());
    }
    void ComputeBoundingBox() override {}
    // Touching edges count as meeting: a box that begins at x = 400 intersects a rectangle that
    // ends there. A null rectangle meets nothing.
    bool IntersectsRect(const GenRect* r) override
    {
        return r && box.x1 <= r->x2 && box.x2 >= r->x1 && box.y1 <= r->y2 && box.y2 >= r->y1;
    }
    bool HitTest(const GenPoint* p) override { return p && box.Contains(*p); }
    DrawObj* Clone() override { return new Block(*this); }
    DrawObj* CloneWithoutNet() override
    {
        auto* copy = new Block(*this);
        copy->netId = 0;
        // Lets a test tell this kind of copy from one made by Clone.
        copy->netless = true;
        return copy;
    }
    void Draw(model::DrawPort*, int, std::uint32_t) override {}
    void Erase(model::DrawPort*) override {}
    bool BeginPlace(model::DrawPort*, const GenPoint*) override { return true; }
    bool TrackPlace(model::DrawPort*, const GenPoint*) override { return true; }
    bool EndPlace(model::DrawPort*, const GenPoint*) override { return true; }
    // Beginning a move only sets the dragging mark. TrackMove, EndMove and CommitMove each add
    // their offset to the box as it then stands, so a caller must pass increments and not the
    // total since the press.
    bool BeginMove(const GenPoint*, DrawObj*, const GenRect*) override
    {
        SetDragging(true);
        return true;
    }
    bool TrackMove(int, const GenPoint* offset, const GenRect*) override { return Shift(offset); }
    bool EndMove(int, const GenPoint* offset, const GenRect*) override
    {
        SetDragging(false);
        return Shift(offset);
    }
    bool CommitMove(int, const GenPoint* offset, const GenRect*) override
    {
        SetDragging(false);
        return Shift(offset);
    }
    bool MoveBy(const GenPoint* offset, const GenRect*) override { return Shift(offset); }
    bool Rotate(int, const GenPoint*, const GenRect*) override { return true; }
    bool Rotate90(const GenPoint*, const GenRect*) override { return true; }
    bool GetSnapPoint(GenPoint*) override { return false; }
    // The point must be equal to the handle; there is no tolerance around it.
    bool HitHandle(const GenPoint* pt) override { return handle && pt && *pt == *handle; }

    std::string label;
    bool netless = false;
    // The one point where the block shows a handle; none when null.
    const GenPoint* handle = nullptr;

private:
    // A null offset leaves the box alone and still counts as success.
    bool Shift(const GenPoint* offset)
    {
        if (offset)
            box = GenRect(box.x1 + offset->x, box.y1 + offset->y, box.x2 + offset->x, box.y2 + offset->y);
        return true;
    }
};

class Layers : public LayerMgr {
public:
    explicit Layers(const GenRect& extent) : LayerMgr(extent) { initialised = true; }
    ~Layers() override
    {
        // The layers are owned through plain pointers and go in the reverse of the order in which
        // they were added.
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            delete *it;
    }
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }

    // The locator is created before the layer is listed, because LocatorNets uses it without a
    // check for null. The returned layer still belongs to this manager.
    Layer* AddLayer(int id)
    {
        auto* layer = new PlainLayer(id);
        layer->CreateLocator(&workspaceExtent, DesignContext::GetActive());
        layers.push_back(layer);
        return layer;
    }

private:
    class PlainLayer : public Layer {
    public:
        explicit PlainLayer(int id) : Layer(id, 1) {}
        bool Read(FileObj*) override { return false; }
        bool Write(FileObj*) override { return false; }
    };
};

// Enters any object into its layer's locator, recording it while an undo step is open.
class LocatorNets : public NetMgr {
public:
    // The undo manager handed to the base here is what makes the cast in Undo() valid.
    explicit LocatorNets(LayerMgr& layers, int buckets = kNetBuckets)
        : NetMgr(std::make_unique<UndoMgr>()), layerMgr(layers)
    {
        Init(buckets, false);
    }

    // The insertion comes first, so an object that gets into no locator is not recorded either.
    // Additions are recorded as 0, removals as 1.
    bool AddObject(DrawObj* obj, int, int) override
    {
        if (!ReinsertObject(obj))
            return false;
        if (IsRecordingUndo())
            RecordUndoObject(0, obj);
        return true;
    }
    bool RemoveObject(DrawObj* obj, int, int, int, int record) override
    {
        if (!WithdrawObject(obj, 0, 0, 0))
            return false;
        // With record at 0 the object leaves its locator and an open undo step learns nothing of
        // it.
        if (record && IsRecordingUndo())
            RecordUndoObject(1, obj);
        return true;
    }
    // Bypasses the undo record and the refusal by label in Nets. The result is false when no layer
    // has the object's layerId or the locator does not take the object.
    bool ReinsertObject(DrawObj* obj) override
    {
        Layer* layer = layerMgr.GetLayerById(obj->layerId);
        return layer && layer->locator->Insert(obj);
    }
    bool WithdrawObject(DrawObj* obj, int, int, int) override
    {
        Layer* layer = layerMgr.GetLayerById(obj->layerId);
        return layer && layer->locator->Remove(obj);
    }

    UndoMgr& Undo() { return *static_cast<UndoMgr*>(GetUndoRecorder()); }

    LayerMgr& layerMgr;
};

// The locator nets of the select tool's blocks: refuses to add a block whose label is in
// `refused`, and notes the last-of-selection flag of every removal.
class Nets : public LocatorNets {
public:
    explicit Nets(Layers& layers) : LocatorNets(layers) {}

    bool AddObject(DrawObj* obj, int flags, int mode) override
    {
        const auto* block = static_cast<const Block*>(obj);
        // Refusing before the base call leaves both the locator and the undo step untouched. The
        // cast above requires that the objects added are Blocks.
        if (std::find(refused.begin(), refused.end(), block->label) != refused.end())
            return false;
        return LocatorNets::AddObject(obj, flags, mode);
    }
    bool RemoveObject(DrawObj* obj, int a, int b, int lastOfSelection, int record) override
    {
        // Noted before the removal is tried, so a removal that fails leaves its flag here too.
        lastFlags.push_back(lastOfSelection);
        return LocatorNets::RemoveObject(obj, a, b, lastOfSelection, record);
    }

    std::vector<std::string> refused;
    std::vector<int> lastFlags;
};

// A grid of 100 units from (0, 0).
class Grid : public model::GridLinks {
public:
    // Rounds to the nearest multiple of 100 with halves going up: 249 gives 200 and 250 gives 300.
    // Negative values give 0.
    static int Snap(int v) { return v < 0 ? 0 : (v + 50) / 100 * 100; }
    bool IsOnGrid(const GenPoint* p) override { return p->x % 100 == 0 && p->y % 100 == 0; }
    void SnapToGrid(GenPoint* p, int) override { *p = GenPoint(Snap(p->x), Snap(p->y)); }
    void StepPoint(GenPoint*, int, int, int) override {}
    int GridPeriod(int) override { return 100; }
    GenPoint GetOrigin() override { return GenPoint(0, 0); }
    bool IsOriginOff() override { return true; }
    // Ignores the direction arguments and snaps both coordinates in place; the result is the
    // caller's own point.
    GenPoint* SnapAlong(GenPoint* p, int, int, int) override
    {
        SnapToGrid(p, -1);
        return p;
    }
};

// Keeps the announcements in the order they arrive. A change posted without an object is kept as a
// null entry, so tests can tell it from no change.
class SelectionListener : public Observer {
public:
    void OnObjectSelectionChanged(DrawObj* obj) override { changed.push_back(obj); }
    void OnAllObjectSelectionChanged(bool selected) override { all.push_back(selected); }

    std::vector<DrawObj*> changed;
    std::vector<bool> all;
};

}  // namespace seltest
