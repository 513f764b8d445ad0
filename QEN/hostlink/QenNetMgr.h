#pragma once

#include "cmn/core/VaskoSList.h"
#include "cmn/model/objects/NetMgr.h"
#include "gen/BitArray.h"
#include "gen/GenPoint.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class AString;
class CompInstance;
class CString;
class DrawObj;
class Layer;
class QenNet;
class QenPad;

// The net manager of a placement design. Every drawable object enters and leaves the
// design through it: into its layer's locator, a component instance also into the
// table of placed objects (found by reference designator) with its pads into their
// nets, a from-to line into its net, with undo records where asked. It also runs the
// nets through a drag of components and through a change of a dragged component's
// pattern graphics.
class QenNetMgr : public NetMgr {
public:
    // Ready for nets at once: ids from 1, names in 1009 buckets.
    explicit QenNetMgr(std::unique_ptr<model::UndoRecorder> undo = nullptr);
    // The pending list must be empty by now.
    ~QenNetMgr() override;
    QenNetMgr(const QenNetMgr&) = delete;
    QenNetMgr& operator=(const QenNetMgr&) = delete;

    // Enters a new object, recording the addition while an undo step is open. False
    // for a line of zero length, a component instance whose reference designator is
    // already placed, or an object its layer's locator refuses; the object is then in
    // no locator.
    bool AddObject(DrawObj* obj, int a, int b) override;
    // Takes an object out of the design; record asks for undo records.
    bool RemoveObject(DrawObj* obj, int a, int b, int c, int record) override;
    // Enter and take out without undo records (the load, undo and redo). A withdrawn
    // instance keeps its pads in their nets.
    bool ReinsertObject(DrawObj* obj) override;
    bool WithdrawObject(DrawObj* obj, int a, int b, int c) override;
    // After an undo or redo: the board flags of the instances withdrawn meanwhile.
    void RefreshPendingComponents() override;
    // The from-to lines: each net makes them between its pads and remakes them as they move.
    bool IsMadeByNet(const DrawObj* obj) const override;

    // The drag of components (see QenNet's drag transaction).
    void BeginFeedbackEraseAll(DrawObj* obj, model::DrawPort* port) override;
    void EndFeedbackEraseAll(DrawObj* obj, model::DrawPort* port) override;
    bool BeginComponentDrag(DrawObj* copy, DrawObj* real, const GenPoint* point) override;
    void ShowDragStart(model::DrawPort* port) override;
    void DragStep(const GenPoint& point, model::DrawPort* port) override;
    void DragRotateStep(int a, int b, model::DrawPort* port) override;
    void DragRotate90(int a, model::DrawPort* port) override;
    void DragFlip(int a, model::DrawPort* port) override;
    void CommitDrag(model::DrawPort* port) override;
    void CancelDrag(model::DrawPort* port) override;
    void ChangeComponentGraphics(DrawObj* instance, int angle, bool flip, model::DrawPort* port) override;

    // The nets a drag touches; null while no drag runs.
    const BitArray* GetDragNets() const { return dragNets.get(); }
    // The reference designators of instances withdrawn while they lay on the board.
    int GetPendingCount() const { return pendingComponents.GetCount(); }
    QenNet* GetQenNet(int netId) const;

private:
    // The layer of the object, asserted to exist with a locator; null otherwise.
    Layer* LayerOf(const DrawObj* obj);
    bool IsZeroLengthLine(DrawObj* obj) const;
    bool IsNameTaken(DrawObj* obj);
    void EnterPadsIntoNets(CompInstance* instance);
    void TakePadsOutOfNets(CompInstance* instance, bool record);
    // The marked nets in ascending id order.
    std::vector<QenNet*> MarkedNets();
    void ForEachMarkedNet(void (QenNet::*step)(model::DrawPort*), model::DrawPort* port);

    // Whether a reference designator is on the pending list, in the same time however
    // long the list is (an undo of a move of every component enters them all).
    bool IsPending(const AString& refDes) const;
    void AddPending(const char* refDes);

    std::unique_ptr<BitArray> dragNets;
    VaskoSList pendingComponents;
    // The names of the pending list by their letters in lower case: a name of the list
    // equals a reference designator only where these keys are the same.
    std::unordered_multimap<std::string, const CString*> pendingByKey;
};
