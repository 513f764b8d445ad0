#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Attr;
class DesignChangeEvent;
class DrawObj;
class Net;

// Hears of design changes in batches. ObserverMgr queues each posted event on every
// enabled observer; at a flush the observer works through its queue in posting order,
// one handler call per event, and ends with OnEndOfBatch. Every handler is empty here:
// a subclass overrides the ones it needs. Names arrive as read-only texts, never null;
// attribute copies, name lists and nets as references to the event's own fields. All
// of them are valid only during the call.
class Observer {
public:
    Observer() = default;
    virtual ~Observer() = default;
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    virtual void OnGateSwap(const char* firstComponent, int firstGate, const char* secondComponent, int secondGate);
    virtual void OnPinSwap(const char* firstComponent, const char* firstPin, const char* secondComponent,
                           const char* secondPin);
    virtual void OnNetRename(const char* oldName, const char* newName);
    virtual void OnNetAdd(const char* netName);
    virtual void OnNetDelete(const char* netName);
    virtual void OnNetNodeAdd(const char* netName, const char* componentName, const char* pinName);
    virtual void OnNetNodeDelete(const char* netName, const char* componentName, const char* pinName);
    virtual void OnNetMerge(const char* firstNet, const char* secondNet);
    // Called once for each net split off, in the event's order.
    virtual void OnNetSplit(const char* splitNet, const Net& splitOff);
    virtual void OnCompMove(const char* componentName);
    // The third text is empty when the event has none.
    virtual void OnCompAdd(const char* first, const char* second, const char* third);
    virtual void OnCompDelete(const char* refDes);
    virtual void OnCompReplace(const char* first, const char* second, const char* third);
    virtual void OnWasIs(const char* oldRefDes, const char* newRefDes);
    virtual void OnDesignAttrAdd(const Attr& attr);
    virtual void OnDesignAttrModify(const Attr& attr);
    virtual void OnDesignAttrDelete(const char* attrName);
    virtual void OnDesignCleared();
    virtual void OnCompAttrAdd(const char* componentName, const Attr& attr);
    virtual void OnCompAttrModify(const char* componentName, const Attr& attr);
    virtual void OnCompAttrDelete(const char* componentName, const char* attrName);
    virtual void OnLayerAttrAdded(const char* layerName, const Attr& attr);
    virtual void OnLayerAttrModified(const char* layerName, const Attr& attr);
    virtual void OnLayerAttrDeleted(const char* layerName, const char* attrName);
    virtual void OnNetsChanged(const std::vector<std::string>& netNames);
    virtual void OnNetAttrAdd(const char* netName, const Attr& attr);
    virtual void OnNetAttrModify(const char* netName, const Attr& attr);
    virtual void OnNetAttrDelete(const char* netName, const char* attrName);
    virtual void OnNetClassAdd(const char* className);
    virtual void OnNetClassDelete(const char* className);
    virtual void OnNetClassRename(const char* oldName, const char* newName);
    virtual void OnNetClassAttrAdd(const char* className, const Attr& attr);
    virtual void OnNetClassAttrModify(const char* className, const Attr& attr);
    virtual void OnNetClassAttrDelete(const char* className, const char* attrName);
    virtual void OnNetClassNetAdd(const char* className, const char* netName);
    virtual void OnNetClassNetDelete(const char* className, const char* netName);
    virtual void OnClassToClassAdd(const char* firstClass, const char* secondClass);
    virtual void OnClassToClassDelete(const char* firstClass, const char* secondClass);
    virtual void OnClassToClassAttrAdd(const char* firstClass, const char* secondClass, const Attr& attr);
    virtual void OnClassToClassAttrModify(const char* firstClass, const char* secondClass, const Attr& attr);
    virtual void OnClassToClassAttrDelete(const char* firstClass, const char* secondClass, const char* attrName);
    virtual void OnRoomAdd(const char* roomName);
    virtual void OnRoomDelete(const char* roomName);
    virtual void OnRoomRename(const char* oldName, const char* newName);
    virtual void OnRoomComponentAdd(const char* roomName, const char* componentName);
    virtual void OnRoomComponentDelete(const char* roomName, const char* componentName);
    virtual void OnRoomPlacementSideChange(const char* roomName);
    virtual void OnRoomAttrAdded(const char* roomName, const Attr& attr);
    virtual void OnRoomAttrModified(const char* roomName, const Attr& attr);
    virtual void OnRoomAttrDeleted(const char* roomName, const char* attrName);
    virtual void OnPadPropertyChange(const char* name);
    virtual void OnPadStyleChange(const char* padStyleName);
    virtual void OnPadStyleRename(const char* oldName, const char* newName);
    virtual void OnShowConnectionChanged(const char* name);
    // Null when the selection of several objects changed.
    virtual void OnObjectSelectionChanged(DrawObj* obj);
    // True when everything was selected, false when everything was deselected.
    virtual void OnAllObjectSelectionChanged(bool selected);
    virtual void OnObjectRotated(std::uint32_t object);
    virtual void OnObjectFlipped(std::uint32_t object);
    virtual void OnObjectFixed(std::uint32_t object);
    // Ends every processing pass, also one that found the queue empty.
    virtual void OnEndOfBatch();

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // While false, the manager queues no new event on this observer.
    bool IsEnabled() const { return m_enabled; }

    void QueueEvent(DesignChangeEvent* event);
    // Delivers the queue in order, empties it and ends with OnEndOfBatch. An event
    // queued by a handler during the walk is delivered in the same walk.
    void ProcessPendingEvents();
    // Empties the queue without any handler call.
    void ClearPending() { m_pending.clear(); }

    // The attribute events serve three owners, told apart by the object kind: 1 the
    // design (no object name), 2 a component, 3 a net. These call the handler of the
    // kind; another kind is reported and reaches no handler.
    void DeliverAttrAdd(int objectKind, const char* objectName, const Attr& attr);
    void DeliverAttrModify(int objectKind, const char* objectName, const Attr& attr);
    void DeliverAttrDelete(int objectKind, const char* objectName, const char* attrName);

private:
    bool m_enabled = true;
    // Not owned: the manager owns the events.
    std::vector<DesignChangeEvent*> m_pending;
};
