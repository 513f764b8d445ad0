/*
 * Brings design changes to an observer's handlers by two routes. Queued events wait in m_pending
 * until ProcessPendingEvents lets each one call its handler and then announces the end of the
 * batch. The DeliverAttr methods skip the queue and call the handler for a design, component or
 * net attribute at once. The handlers are empty here, so a subclass overrides just those it wants
 * to hear.
 */
#include "cmn/rules/Observer.h"

#include "cmn/rules/DesignChangeEvent.h"
#include "gen/GenAssert.h"

namespace {

// The owners the attribute events serve.
enum ObjectKind { kDesignObject = 1, kComponentObject = 2, kNetObject = 3 };

}  // namespace

// Parameters are unnamed because the defaults ignore them. An override must match the signature
// exactly, as the event templates take the handler's member pointer with its full type.
void Observer::OnGateSwap(const char*, int, const char*, int) {}
void Observer::OnPinSwap(const char*, const char*, const char*, const char*) {}
void Observer::OnNetRename(const char*, const char*) {}
void Observer::OnNetAdd(const char*) {}
void Observer::OnNetDelete(const char*) {}
void Observer::OnNetNodeAdd(const char*, const char*, const char*) {}
void Observer::OnNetNodeDelete(const char*, const char*, const char*) {}
void Observer::OnNetMerge(const char*, const char*) {}
void Observer::OnNetSplit(const char*, const Net&) {}
void Observer::OnCompMove(const char*) {}
void Observer::OnCompAdd(const char*, const char*, const char*) {}
void Observer::OnCompDelete(const char*) {}
void Observer::OnCompReplace(const char*, const char*, const char*) {}
void Observer::OnWasIs(const char*, const char*) {}
void Observer::OnDesignAttrAdd(const Attr&) {}
void Observer::OnDesignAttrModify(const Attr&) {}
void Observer::OnDesignAttrDelete(const char*) {}
void Observer::OnDesignCleared() {}
void Observer::OnCompAttrAdd(const char*, const Attr&) {}
void Observer::OnCompAttrModify(const char*, const Attr&) {}
void Observer::OnCompAttrDelete(const char*, const char*) {}
void Observer::OnLayerAttrAdded(const char*, const Attr&) {}
void Observer::OnLayerAttrModified(const char*, const Attr&) {}
void Observer::OnLayerAttrDeleted(const char*, const char*) {}
void Observer::OnNetsChanged(const std::vector<std::string>&) {}
void Observer::OnNetAttrAdd(const char*, const Attr&) {}
void Observer::OnNetAttrModify(const char*, const Attr&) {}
void Observer::OnNetAttrDelete(const char*, const char*) {}
void Observer::OnNetClassAdd(const char*) {}
void Observer::OnNetClassDelete(const char*) {}
void Observer::OnNetClassRename(const char*, const char*) {}
void Observer::OnNetClassAttrAdd(const char*, const Attr&) {}
void Observer::OnNetClassAttrModify(const char*, const Attr&) {}
void Observer::OnNetClassAttrDelete(const char*, const char*) {}
void Observer::OnNetClassNetAdd(const char*, const char*) {}
void Observer::OnNetClassNetDelete(const char*, const char*) {}
void Observer::OnClassToClassAdd(const char*, const char*) {}
void Observer::OnClassToClassDelete(const char*, const char*) {}
void Observer::OnClassToClassAttrAdd(const char*, const char*, const Attr&) {}
void Observer::OnClassToClassAttrModify(const char*, const char*, const Attr&) {}
void Observer::OnClassToClassAttrDelete(const char*, const char*, const char*) {}
void Observer::OnRoomAdd(const char*) {}
void Observer::OnRoomDelete(const char*) {}
void Observer::OnRoomRename(const char*, const char*) {}
void Observer::OnRoomComponentAdd(const char*, const char*) {}
void Observer::OnRoomComponentDelete(const char*, const char*) {}
void Observer::OnRoomPlacementSideChange(const char*) {}
void Observer::OnRoomAttrAdded(const char*, const Attr&) {}
void Observer::OnRoomAttrModified(const char*, const Attr&) {}
void Observer::OnRoomAttrDeleted(const char*, const char*) {}
void Observer::OnPadPropertyChange(const char*) {}
void Observer::OnPadStyleChange(const char*) {}
void Observer::OnPadStyleRename(const char*, const char*) {}
void Observer::OnShowConnectionChanged(const char*) {}
void Observer::OnObjectSelectionChanged(DrawObj*) {}
void Observer::OnAllObjectSelectionChanged(bool) {}
void Observer::OnObjectRotated(std::uint32_t) {}
void Observer::OnObjectFlipped(std::uint32_t) {}
void Observer::OnObjectFixed(std::uint32_t) {}
// Called once for each run of ProcessPendingEvents, even when nothing was queued, so an override
// can gather work in the other handlers and finish it here.
void Observer::OnEndOfBatch() {}

// The pointer is stored without cloning, so the event must stay alive until it has been delivered.
// A null is accepted here and is reported only when the queue is processed.
void Observer::QueueEvent(DesignChangeEvent* event) { m_pending.push_back(event); }

void Observer::ProcessPendingEvents()
{
    // By index, reading the length each step: a handler may queue more on this observer.
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        // The pointer is taken out before the handler runs, because queuing from a handler can
        // move the vector's storage. If two events wait and the second one's handler queues
        // another, the length becomes 3 and the new event is delivered in this same run. A handler
        // must not call ProcessPendingEvents itself, since that run would begin again at index 0.
        const DesignChangeEvent* event = m_pending[i];
        if (!GEN_CHECK(event != nullptr))
            continue;
        event->Deliver(*this);
    }
    // The queue is emptied before OnEndOfBatch, so events queued from there wait for the next run
    // instead of being dropped.
    m_pending.clear();
    OnEndOfBatch();
}

// Names go through HandedName here just as in the queued events, so a handler gets them in the
// same form on both routes.
void Observer::DeliverAttrAdd(int objectKind, const char* objectName, const Attr& attr)
{
    switch (objectKind) {
    case kDesignObject:
        // The design has no name to pass on, so objectName is ignored for this kind.
        return OnDesignAttrAdd(attr);
    case kComponentObject:
        return OnCompAttrAdd(DesignChangeEvent::HandedName(objectName), attr);
    case kNetObject:
        return OnNetAttrAdd(DesignChangeEvent::HandedName(objectName), attr);
    default:
        // Any kind other than 1, 2 or 3 is reported and no handler is called; the modify and
        // delete versions do the same.
        GEN_CHECK(false);
    }
}

void Observer::DeliverAttrModify(int objectKind, const char* objectName, const Attr& attr)
{
    // The kinds must stay in step with those of DeliverAttrAdd: a kind added to one switch alone
    // would be reported as unknown by the others.
    switch (objectKind) {
    case kDesignObject:
        return OnDesignAttrModify(attr);
    case kComponentObject:
        return OnCompAttrModify(DesignChangeEvent::HandedName(objectName), attr);
    case kNetObject:
        return OnNetAttrModify(DesignChangeEvent::HandedName(objectName), attr);
    default:
        GEN_CHECK(false);
    }
}

void Observer::DeliverAttrDelete(int objectKind, const char* objectName, const char* attrName)
{
    switch (objectKind) {
    case kDesignObject:
        // The handler's single text is the attribute's name, not the object's; the other two kinds
        // take the object first and the attribute second.
        return OnDesignAttrDelete(DesignChangeEvent::HandedName(attrName));
    case kComponentObject:
        return OnCompAttrDelete(DesignChangeEvent::HandedName(objectName), DesignChangeEvent::HandedName(attrName));
    case kNetObject:
        return OnNetAttrDelete(DesignChangeEvent::HandedName(objectName), DesignChangeEvent::HandedName(attrName));
    default:
        GEN_CHECK(false);
    }
}
