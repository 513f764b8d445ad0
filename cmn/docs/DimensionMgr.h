#pragma once

#include "cmn/model/objects/DesignContext.h"
#include "gen/GenPoint.h"

#include <cstdint>
#include <vector>

class Dimension;
class DrawObj;

// The design's register of associative dimensions and of the objects they are attached
// to. Every attachment is kept twice: on the object as a dimension link (the
// dimension's index, the anchor) and on the dimension as the object at that anchor. The
// manager keeps both sides consistent while the select tool moves, turns and flips
// objects and while the undo manager replays steps, and it detaches or removes the
// dimensions that can no longer follow their objects.
//
// Slot i holds the dimension whose index is i; a removed dimension leaves a hole, so
// indexes never shift. The manager owns neither the dimensions nor the objects it lists.
// Only objects of kind 56 are associative; a plain dimension (kind 55) never follows.
class DimensionMgr : public model::DimensionLinks {
public:
    // Messages.
    static constexpr int kMessageAskMoveAttached = 5968;
    static constexpr int kMessageOutsideWorkspace = 6100;
    static constexpr int kMessageLinksCleared = 25174;
    static constexpr int kMessageCannotFollow = 59310;

    DimensionMgr();
    ~DimensionMgr() override;
    DimensionMgr(const DimensionMgr&) = delete;
    DimensionMgr& operator=(const DimensionMgr&) = delete;

    // The objects that dimensions attach to: kinds 3, 4, 5, 7 and 19.
    static bool IsAttachable(const DrawObj* obj);
    // A dimension (kind 55 or 56) of the centre-mark type.
    static bool IsCentreMark(const DrawObj* obj);

    // model::DimensionLinks.
    bool LinksOn() const override { return writeIndexes; }
    void NoteMovedObject(DrawObj* obj) override;
    void Reset() override;
    bool AddObject(DrawObj* obj) override;
    bool RemoveObject(DrawObj* obj) override;
    void ReattachDimensions(bool validate) override;
    bool NoteChangedObject(DrawObj* obj) override;
    bool NoteChangedDimension(DrawObj* dim) override;
    bool CollectAttachedDimensions(bool ask) override;
    void AccumulateTransform(int rotation, const GenPoint& offset, bool flip) override;
    bool MoveDimensions(model::DrawPort* port, const GenPoint& delta) override;
    bool RecomputeMovedDimensions(model::DrawPort* port) override;
    bool RecomputeUnselectedDimensions(model::DrawPort* port) override;
    bool UpdateAttachedDimensions() override;
    bool RemoveInvalidDimensions(model::DrawPort* port) override;

    void SetMoveOffset(const GenPoint& point) override { accumulatedOffset = point; }
    int GetMovingDimensionCount() const override { return static_cast<int>(movingDimensions.size()); }
    // The dimension of the i-th moving index; null when a lookup fails.
    DrawObj* GetDimension(int i) override;

    bool IsMovedWhole(DrawObj* obj);
    void EndReplayHook() {}

    bool AttachObject(int id, int anchor, DrawObj* obj, bool quiet);
    bool DetachObject(int id, int anchor, DrawObj* obj);
    bool AddDimension(Dimension* dim);
    bool PutDimensionAt(Dimension* dim);
    bool AttachDimensionToObjects(Dimension* dim);
    bool DetachDimension(Dimension* dim);
    bool DetachDimensionAt(int i);
    Dimension* FindDimensionByIndex(int i) const;
    bool ValidateAttachments();
    void Clear();

    void SetWriteIndexes(bool on) { writeIndexes = on; }
    int GetSlotCount() const { return static_cast<int>(dimensionSlots.size()); }
    Dimension* GetSlot(int i) const;
    int GetAccumulatedRotation() const { return accumulatedRotation; }
    GenPoint GetAccumulatedOffset() const { return accumulatedOffset; }
    bool GetAccumulatedFlip() const { return accumulatedFlip; }
    const std::vector<DrawObj*>& WorkObjects() const { return workObjects; }
    const std::vector<DrawObj*>& ChangedObjects() const { return changedObjects; }
    const std::vector<int>& MovingDimensions() const { return movingDimensions; }
    const std::vector<int>& DetachDimensions() const { return detachDimensions; }

private:
    // The dimension in slot id when it is associative (kind 56); null otherwise.
    Dimension* AssociativeAt(int id) const;
    void MakeHole(int index);
    void ZeroTransform();
    // Puts `copy` in the design in place of `old` (removed and added through the net
    // manager, both recorded for undo), and in the manager in place of `old`.
    bool ReplaceInDesign(DrawObj* old, DrawObj* copy);
    // Replaces each work object by a copy without links to any of the indexes.
    bool ReplaceWorkObjectsWithout(const std::vector<int>& indexes);
    bool NoteForMove(Dimension* dim, bool ask, bool* asked);
    bool RecomputeAll(model::DrawPort* port, bool unselectedOnly);

    std::vector<Dimension*> dimensionSlots;
    std::vector<DrawObj*> changedObjects;
    std::vector<int> movingDimensions;
    std::vector<DrawObj*> workObjects;
    std::vector<int> detachDimensions;
    bool writeIndexes = true;
    std::int32_t accumulatedRotation = 0;
    GenPoint accumulatedOffset;
    bool accumulatedFlip = false;
};
