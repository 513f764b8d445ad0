/*
 * Implements the recorded changes, mostly as mirrored pairs: what undoes an addition redoes the
 * matching deletion, both through the functions in UndoDesign. Ownership follows the state of the
 * change. Forget runs while the change is in effect, so a deletion frees its object and an
 * addition only drops the pointer; Purge runs while it is taken back, and the roles swap. The node
 * events own nothing, and the last few events here mainly capture their data at construction.
 */
#include "cmn/tools/UndoEvents.h"

#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/Line.h"
#include "cmn/tools/UndoDesign.h"
#include "gen/GenAssert.h"

#include <utility>

UndoMgr::AddObject::AddObject(DrawObj* added) : obj(added)
{
    // A null object is reported but the event is still built; Undo and Redo then report it again
    // and answer false.
    GEN_CHECK(obj);
}

bool UndoMgr::AddObject::Undo(model::DrawPort*)
{
    return GEN_CHECK(obj) && undo::RemoveObject(obj);
}

bool UndoMgr::AddObject::Redo(model::DrawPort*)
{
    return GEN_CHECK(obj) && undo::RestoreObject(obj);
}

void UndoMgr::AddObject::Forget()
{
    // The addition stands, so the design owns the object and only the pointer is dropped.
    obj = nullptr;
}

void UndoMgr::AddObject::Purge()
{
    // The addition was taken back, so the event is the last holder of the object and must free it.
    delete obj;
    obj = nullptr;
}

void UndoMgr::AddObject::SetStepTag(int id)
{
    // An addition stamps netJoinStamp and a deletion netLeaveStamp, so one object can carry the
    // ids of both steps. After Forget or Purge there is no object left to stamp.
    if (obj)
        obj->netJoinStamp = id;
}

UndoMgr::DeleteObject::DeleteObject(DrawObj* deleted) : obj(deleted)
{
    GEN_CHECK(obj);
}

bool UndoMgr::DeleteObject::Undo(model::DrawPort*)
{
    return GEN_CHECK(obj) && undo::RestoreObject(obj);
}

bool UndoMgr::DeleteObject::Redo(model::DrawPort*)
{
    return GEN_CHECK(obj) && undo::RemoveObject(obj);
}

void UndoMgr::DeleteObject::Forget()
{
    // The deletion stands and can no longer be undone, so nothing else will free the object.
    delete obj;
    obj = nullptr;
}

void UndoMgr::DeleteObject::Purge()
{
    if (GEN_CHECK(obj))
        obj->netLeaveStamp = 0;
    obj = nullptr;
}

void UndoMgr::DeleteObject::SetStepTag(int id)
{
    if (obj)
        obj->netLeaveStamp = id;
}

UndoMgr::AddNode::AddNode(DrawObj* added, std::int16_t net) : node(added), netId(net)
{
    GEN_CHECK(node);
}

bool UndoMgr::AddNode::Undo(model::DrawPort* port)
{
    // Net ids start at 1 here: an id of 0 is reported and answers false without touching the node.
    // Forget sets exactly that state, so a replay after it fails in the same way.
    return GEN_CHECK(node && netId >= 1) && undo::RemoveNodeFromNet(node, netId, port);
}

bool UndoMgr::AddNode::Redo(model::DrawPort* port)
{
    return GEN_CHECK(node && netId >= 1) && undo::AddNodeToNet(node, netId, port);
}

void UndoMgr::AddNode::Forget()
{
    node = nullptr;
    netId = 0;
}

void UndoMgr::AddNode::Purge()
{
    // Joining a net does not make the event an owner of the node, so both ways out of the history
    // only drop the reference.
    Forget();
}

UndoMgr::DeleteNode::DeleteNode(DrawObj* deleted, std::int16_t net) : node(deleted), netId(net)
{
    GEN_CHECK(node);
}

bool UndoMgr::DeleteNode::Undo(model::DrawPort* port)
{
    // The mirror of AddNode: undoing the removal enters the node in the net with the stored id
    // again.
    return GEN_CHECK(node && netId >= 1) && undo::AddNodeToNet(node, netId, port);
}

bool UndoMgr::DeleteNode::Redo(model::DrawPort* port)
{
    return GEN_CHECK(node && netId >= 1) && undo::RemoveNodeFromNet(node, netId, port);
}

void UndoMgr::DeleteNode::Forget()
{
    node = nullptr;
    netId = 0;
}

void UndoMgr::DeleteNode::Purge()
{
    Forget();
}

UndoMgr::AddNet::AddNet(Net* added) : net(added)
{
    GEN_CHECK(net);
}

bool UndoMgr::AddNet::Undo(model::DrawPort*)
{
    // RemoveNet leaves the net alive, so the same pointer serves a later Redo or Purge.
    return GEN_CHECK(net) && undo::RemoveNet(net);
}

bool UndoMgr::AddNet::Redo(model::DrawPort*)
{
    return GEN_CHECK(net) && undo::AddNet(net);
}

void UndoMgr::AddNet::Forget()
{
    net = nullptr;
}

void UndoMgr::AddNet::Purge()
{
    // The member is emptied before the net is freed, so it never points at a freed net; a second
    // Purge passes null, which FreeNet ignores.
    undo::FreeNet(std::exchange(net, nullptr));
}

UndoMgr::DeleteNet::DeleteNet(Net* deleted) : net(deleted)
{
    GEN_CHECK(net);
}

bool UndoMgr::DeleteNet::Undo(model::DrawPort*)
{
    return GEN_CHECK(net) && undo::AddNet(net);
}

bool UndoMgr::DeleteNet::Redo(model::DrawPort*)
{
    return GEN_CHECK(net) && undo::RemoveNet(net);
}

void UndoMgr::DeleteNet::Forget()
{
    // With the deletion in effect the net is outside the design, so it is freed here, while Purge
    // leaves it to the design.
    undo::FreeNet(std::exchange(net, nullptr));
}

void UndoMgr::DeleteNet::Purge()
{
    net = nullptr;
}

UndoMgr::AddEco::AddEco(EcoEvent* added) : event(added)
{
    GEN_CHECK(event);
}

bool UndoMgr::AddEco::Undo(model::DrawPort*)
{
    return GEN_CHECK(event) && undo::RemoveEcoEvent(event);
}

bool UndoMgr::AddEco::Redo(model::DrawPort*)
{
    return GEN_CHECK(event) && undo::AppendEcoEvent(event);
}

void UndoMgr::AddEco::Forget()
{
    event = nullptr;
}

void UndoMgr::AddEco::Purge()
{
    // The ECO event was taken out of the ECO manager by Undo, so this object holds it alone and
    // frees it.
    undo::FreeEcoEvent(std::exchange(event, nullptr));
}

UndoMgr::DeleteEco::DeleteEco(EcoEvent* deleted) : event(deleted)
{
    GEN_CHECK(event);
}

bool UndoMgr::DeleteEco::Undo(model::DrawPort*)
{
    return GEN_CHECK(event) && undo::AppendEcoEvent(event);
}

bool UndoMgr::DeleteEco::Redo(model::DrawPort*)
{
    return GEN_CHECK(event) && undo::RemoveEcoEvent(event);
}

void UndoMgr::DeleteEco::Forget()
{
    // The removed ECO event is freed only now, since until this point an Undo could append the
    // same one again.
    undo::FreeEcoEvent(std::exchange(event, nullptr));
}

void UndoMgr::DeleteEco::Purge()
{
    event = nullptr;
}

UndoMgr::AddComp::AddComp(DrawObj* added) : component(added)
{
    GEN_CHECK(component);
}

bool UndoMgr::AddComp::Undo(model::DrawPort*)
{
    return GEN_CHECK(component) && undo::RemoveComponent(component);
}

bool UndoMgr::AddComp::Redo(model::DrawPort*)
{
    return GEN_CHECK(component) && undo::AddComponent(component);
}

void UndoMgr::AddComp::Forget()
{
    component = nullptr;
}

void UndoMgr::AddComp::Purge()
{
    // Undo took the component out of the design, so it is freed here; after Forget the design
    // keeps it.
    delete component;
    component = nullptr;
}

UndoMgr::DeleteComp::DeleteComp(DrawObj* deleted) : component(deleted)
{
    GEN_CHECK(component);
}

bool UndoMgr::DeleteComp::Undo(model::DrawPort*)
{
    return GEN_CHECK(component) && undo::AddComponent(component);
}

bool UndoMgr::DeleteComp::Redo(model::DrawPort*)
{
    return GEN_CHECK(component) && undo::RemoveComponent(component);
}

void UndoMgr::DeleteComp::Forget()
{
    delete component;
    component = nullptr;
}

void UndoMgr::DeleteComp::Purge()
{
    // The component is in the design again and must survive this event.
    component = nullptr;
}

UndoMgr::AddObjectConnectedToObj::AddObjectConnectedToObj(DrawObj* object, DrawObj* other)
    : obj(object), connectedTo(other)
{
}

void UndoMgr::AddObjectConnectedToObj::Purge()
{
    // Of the two objects only connectedTo is freed; obj is left as it is. A null connectedTo is
    // ignored by delete.
    delete connectedTo;
    connectedTo = nullptr;
}

UndoMgr::ReplaceConnectedNetObjects::ReplaceConnectedNetObjects(std::vector<DrawObj*> firstList,
                                                                std::vector<DrawObj*> secondList,
                                                                std::vector<std::int32_t> thirdList,
                                                                std::vector<std::int32_t> fourthList,
                                                                std::int32_t extra)
    : first(std::move(firstList)),
      second(std::move(secondList)),
      third(std::move(thirdList)),
      fourth(std::move(fourthList)),
      value(extra)
{
}

void UndoMgr::ReplaceConnectedNetObjects::Purge()
{
    // Only the objects in second are freed; those in first are not touched. The same object must
    // not be listed twice, because setting one slot to null does not change another slot that
    // holds the same pointer. A null entry is reported and skipped.
    for (DrawObj*& obj : second) {
        if (!GEN_CHECK(obj))
            continue;
        delete obj;
        obj = nullptr;
    }
    second.clear();
}

UndoMgr::ModifyPadViaLocation::ModifyPadViaLocation(DrawObj* object) : obj(object)
{
    if (GEN_CHECK(obj))
        obj->GetSnapPoint(&location);
}

UndoMgr::MoveLineOneEndPoint::MoveLineOneEndPoint(Line* moved) : line(moved)
{
    if (GEN_CHECK(line))
        point = line->GetOneEndPoint();
}

UndoMgr::MoveLineOtherEndPoint::MoveLineOtherEndPoint(Line* moved) : line(moved)
{
    if (GEN_CHECK(line))
        point = line->GetOtherEndPoint();
}
