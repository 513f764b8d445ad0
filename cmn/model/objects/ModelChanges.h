#pragma once

// How the model announces its changes to those who listen from above: the ECO
// recorder, the design's observers and the rules that cache rule data. The model calls
// them through the design's roles (DesignContext); the rules subsystem implements them.
class Attr;

namespace model {

// The engineering-change recorder as the nets, net classes and rooms report to it.
// Every Record operation answers false when the change could not be kept (the change
// itself stays made); `undo` registers the kept change with the open undo step, so
// callers pass whether the net manager's undo step is open.
class ChangeRecorder {
public:
    virtual ~ChangeRecorder() = default;

    // While the change events are off nothing is recorded nor posted.
    virtual bool AreChangeEventsEnabled() const = 0;
    virtual void EnableChangeEvents(bool on) = 0;

    virtual bool RecordWasIs(const char* oldName, const char* newName, bool undo) = 0;
    virtual bool RecordNetAdd(const char* net, bool undo) = 0;
    virtual bool RecordNetDelete(const char* net, bool undo) = 0;
    virtual bool RecordNetAttrAdd(const char* net, const Attr* attr, bool undo) = 0;
    virtual bool RecordNetAttrModify(const char* net, const Attr* attr, bool undo) = 0;
    virtual bool RecordNetAttrDelete(const char* net, const char* attrName, bool undo) = 0;
    virtual bool RecordNetClassAdd(const char* netClass, bool undo) = 0;
    virtual bool RecordNetClassDelete(const char* netClass, bool undo) = 0;
    virtual bool RecordNetClassRename(const char* oldName, const char* newName, bool undo) = 0;
    virtual bool RecordNetClassAttrAdd(const char* netClass, const Attr* attr, bool undo) = 0;
    virtual bool RecordNetClassAttrModify(const char* netClass, const Attr* attr, bool undo) = 0;
    virtual bool RecordNetClassAttrDelete(const char* netClass, const char* attrName, bool undo) = 0;
    virtual bool RecordNetClassNetAdd(const char* netClass, const char* net, bool undo) = 0;
    virtual bool RecordNetClassNetDelete(const char* netClass, const char* net, bool undo) = 0;
    virtual bool RecordClassToClassAdd(const char* first, const char* second, bool undo) = 0;
    virtual bool RecordClassToClassDelete(const char* first, const char* second, bool undo) = 0;
    virtual bool RecordClassToClassAttrAdd(const char* first, const char* second, const Attr* attr, bool undo) = 0;
    virtual bool RecordClassToClassAttrModify(const char* first, const char* second, const Attr* attr,
                                              bool undo) = 0;
    virtual bool RecordClassToClassAttrDelete(const char* first, const char* second, const char* attrName,
                                              bool undo) = 0;

protected:
    ChangeRecorder() = default;
    ChangeRecorder(const ChangeRecorder&) = default;
    ChangeRecorder& operator=(const ChangeRecorder&) = default;
};

// The design's observers as the rooms tell them about changes; called only while the
// change recorder's change events are on. Names are handed on as the room gave them.
class RoomObserver {
public:
    virtual ~RoomObserver() = default;

    virtual void RoomAdded(const char* room) = 0;
    virtual void RoomDeleted(const char* room) = 0;
    virtual void RoomRenamed(const char* oldName, const char* newName) = 0;
    virtual void RoomComponentAdded(const char* room, const char* component) = 0;
    virtual void RoomComponentDeleted(const char* room, const char* component) = 0;
    virtual void RoomPlacementSideChanged(const char* room) = 0;

protected:
    RoomObserver() = default;
    RoomObserver(const RoomObserver&) = default;
    RoomObserver& operator=(const RoomObserver&) = default;
};

// The rules that cache data taken from rule attributes: told after the attributes of
// a net or a net class were edited.
class RuleRecalculation {
public:
    virtual ~RuleRecalculation() = default;
    virtual void Recalculate() = 0;

protected:
    RuleRecalculation() = default;
    RuleRecalculation(const RuleRecalculation&) = default;
    RuleRecalculation& operator=(const RuleRecalculation&) = default;
};

}  // namespace model
