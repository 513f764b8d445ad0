#pragma once

#include "gen/GenPoint.h"

#include <cstdint>

class AttrMgr;
class DrawObj;
struct EditHandles;
class ExchangeWriter;
class FieldMgr;
class LayerMgr;
class GenPoint;
class GenRect;
class NetClassMgr;
class NetConnectivityGraph;
class NetMgr;
class RoomMgr;
class StyleMgr;

// The design's managers as far as drawable objects see them.
namespace model {

class DrawPort;

// The design's read-serial map: while records are read, each drawable object enters
// the serial number it had in the file together with itself.
class ReadSerialMap {
public:
    virtual ~ReadSerialMap() = default;
    virtual void Enter(std::int32_t fileSerial, DrawObj* obj) = 0;
};

// The design's dimension manager, as far as the objects dimensions attach to see it.
class DimensionLinks {
public:
    virtual ~DimensionLinks() = default;
    // The link switch: whether objects write their dimension links.
    virtual bool LinksOn() const = 0;
    // Told about an object that was read with dimension links, or that an undo put back.
    virtual void NoteMovedObject(DrawObj* obj) = 0;
    // Empties the work lists (before an undo or redo replays a step).
    virtual void Reset() {}
    // Registers an object an undo put back into the design, or unregisters one it took
    // out.
    virtual bool AddObject(DrawObj*) { return true; }
    virtual bool RemoveObject(DrawObj*) { return true; }
    // Re-attaches the dimension links of every noted object, recomputing the
    // dimensions when asked.
    virtual void ReattachDimensions(bool recompute) { (void)recompute; }

    // Dimensions. What the select tool tells the manager around a move, a turn, a flip,
    // a delete and a property edit. The defaults are those of a manager that holds no
    // dimension: nothing to note, nothing to move, every answer "done".
    // An object or an associative dimension that the tool changed.
    virtual bool NoteChangedObject(DrawObj*) { return true; }
    virtual bool NoteChangedDimension(DrawObj*) { return true; }
    // Collects the dimensions attached to the changed objects; asks the user whether
    // they move too when `ask` is set. False when the user refuses.
    virtual bool CollectAttachedDimensions(bool ask)
    {
        (void)ask;
        return true;
    }
    // A turn or flip of the current drag: rotation in tenths of a degree, about offset.
    virtual void AccumulateTransform(int rotation, const GenPoint& offset, bool flip)
    {
        (void)rotation;
        (void)offset;
        (void)flip;
    }
    // The point about which the turns and flips of the current move are applied.
    virtual void SetMoveOffset(const GenPoint& point) { (void)point; }
    // The dimensions that move with the selection: how many, and the i-th of them (null
    // when it cannot be looked up).
    virtual int GetMovingDimensionCount() const { return 0; }
    virtual DrawObj* GetDimension(int i)
    {
        (void)i;
        return nullptr;
    }
    // After a move: every registered dimension follows by delta and the accumulated
    // turn; false when one could not follow. What changes on the screen is erased and
    // drawn on the port of the view the user works in.
    virtual bool MoveDimensions(model::DrawPort* port, const GenPoint& delta)
    {
        (void)port;
        (void)delta;
        return true;
    }
    virtual bool RecomputeMovedDimensions(model::DrawPort* port)
    {
        (void)port;
        return true;
    }
    virtual bool RecomputeUnselectedDimensions(model::DrawPort* port)
    {
        (void)port;
        return true;
    }
    virtual bool UpdateAttachedDimensions() { return true; }
    virtual bool RemoveInvalidDimensions(model::DrawPort* port)
    {
        (void)port;
        return true;
    }
};

// The design's net manager, as far as the members of nets see it.
class NetLinks {
public:
    virtual ~NetLinks() = default;
    virtual bool HasNet(std::int32_t netId) = 0;
    // The connectivity graph of a net; null when the net has none.
    virtual NetConnectivityGraph* GetConnectivityGraph(std::int32_t netId) = 0;
    // Has the net's connectivity graph rebuild itself when it is out of date, drawing
    // the lines it makes on the port while the port is in a drawing bracket.
    virtual void BringGraphUpToDate(std::int32_t netId, DrawPort* port) = 0;
    // Enters the object in the net its net id names; false when the net refuses it.
    virtual bool AddConnection(DrawObj* obj) = 0;
    // Takes the object out of its net; false when the net refuses.
    virtual bool RemoveConnection(DrawObj* obj, int option) = 0;
    // The net's name (at most length - 1 characters), answering its length; 0 for an
    // id that names no net.
    virtual int GetNetName(std::int32_t, char* buffer, int length)
    {
        if (buffer && length > 0)
            *buffer = '\0';
        return 0;
    }
    // The net's "RIPUP" attribute: 1 yes, 0 no, 255 unset (also for no net).
    virtual int GetRipupSetting(std::int32_t) { return 255; }
};

// The design's select tool, as far as the model asks it to select objects.
class SelectionLinks {
public:
    virtual ~SelectionLinks() = default;
    // Selects one more object (notify: raise a selection-changed event).
    virtual void SetObjectSelected(DrawObj* obj, bool selected, bool notify) = 0;
    // The number of selected objects, and deselecting them all.
    virtual int GetSelectionCount() = 0;
    virtual void ClearSelection() = 0;
    // The tool's align command is running: the objects it moves are not dragged.
    virtual bool IsAligning() = 0;
};

class ChangeRecorder;
class GridLinks;
class RoomObserver;
class RuleRecalculation;

// The design's exchange stream: items of typed integers handed to an exchange partner.
class ExchangeStream {
public:
    virtual ~ExchangeStream() = default;
    virtual bool BeginItem(int type) = 0;
    virtual bool Put(int value) = 0;
    virtual bool EndItem(int arg) = 0;
};

// The design document's own state and settings, as objects and managers use them.
class DesignDocument {
public:
    virtual ~DesignDocument() = default;

    // Marks the design modified (its document flag, its changed flag, a new identity
    // pending).
    virtual void SetModified() = 0;
    // Drops the whole undo and redo history of the design.
    virtual void ClearUndoHistory() = 0;
    // Whether the design's undo history is replaying an undo or redo step.
    virtual bool IsUndoReplaying() { return false; }
    // Stores the design's workspace width and height, in application units.
    virtual void SetWorkspaceSize(int width, int height) = 0;
    // The layer manager's workspace extent; null when the design has no layer manager.
    virtual const GenRect* GetWorkspaceExtent() { return nullptr; }
    // Brackets a sequence of drawing on the active port; BeginDraw answers false when
    // there is no active port (EndDraw is then not called).
    virtual bool BeginDraw() = 0;
    virtual void EndDraw() = 0;
    // The rip-up setting of nets that leave it unset: 1 yes, 0 no.
    virtual int GetDefaultRipup() { return 1; }
    // Grown and shrunk polygon outlines get round corners (otherwise they are built
    // from the outlines of the edges).
    virtual bool GetRoundCornerOption() { return false; }
    // 0 for a design whose changes are written as ECO files, 1 for Was/Is files.
    virtual int GetDesignType() const { return 0; }
    // The document's path name cut to length - 1 characters; answers its length, 0
    // (and an empty buffer) when the design has none.
    virtual int GetPathName(char* buffer, int length) const
    {
        if (buffer && length > 0)
            *buffer = '\0';
        return 0;
    }
    // Text entry.
    // While a macro is recorded the point becomes the origin of relative coordinates;
    // otherwise the origin is dropped.
    virtual void SetRelativeOrigin(const GenPoint* pt) { (void)pt; }
    // Writes the point's offsets from the relative origin into the macro being recorded;
    // false when no origin is set (a design that keeps none never has one).
    virtual bool RecordRelativeCoordinates(const GenPoint* pt)
    {
        (void)pt;
        return false;
    }
    // Point objects.
    // The size of one of the design's four markers (0: the selection reference point),
    // in application units.
    virtual int GetMarkerSize(int index) const
    {
        (void)index;
        return 254000;
    }
};

// The design's exchange mode: its state (0 while the design is handed to its exchange
// partner as routes) and its switch (on: arcs of a net at the grid width go out as
// segments, and nets that leave rip-up undecided may be ripped up).
class ExchangeMode {
public:
    virtual ~ExchangeMode() = default;
    virtual int GetState() = 0;
    virtual bool GetSwitch() = 0;
};

// The design's managers as objects reach them; each is null while the design has none
// (the application creates some of them after the design, and deletes them before it).
class DesignManagers {
public:
    virtual ~DesignManagers() = default;

    // The net manager as the members of nets see it, and the whole net manager.
    virtual NetLinks* GetNetLinks() { return nullptr; }
    virtual NetMgr* GetNetMgr() { return nullptr; }
    virtual NetClassMgr* GetNetClassMgr() { return nullptr; }
    virtual RoomMgr* GetRoomMgr() { return nullptr; }
    // The design's own attributes.
    virtual AttrMgr* GetAttrMgr() { return nullptr; }
    virtual LayerMgr* GetLayerMgr() { return nullptr; }
    // The design's text-style manager and its second (fallback) style manager.
    virtual StyleMgr* GetTextStyleMgr() { return nullptr; }
    virtual StyleMgr* GetSecondStyleMgr() { return nullptr; }
    virtual DimensionLinks* GetDimensionLinks() { return nullptr; }
    virtual ReadSerialMap* GetReadSerialMap() { return nullptr; }
    virtual GridLinks* GetGridLinks() { return nullptr; }
    virtual ExchangeWriter* GetExchangeWriter() { return nullptr; }
    // Null while no exchange partner has set one.
    virtual ExchangeStream* GetExchangeStream() { return nullptr; }
    // Null while the design has none.
    virtual ExchangeMode* GetExchangeMode() { return nullptr; }
    // The edit handles of the one object that shows them; null when the design keeps
    // none.
    virtual EditHandles* GetEditHandles() { return nullptr; }
    // The design's select tool.
    virtual SelectionLinks* GetSelectTool() { return nullptr; }
};

// Who hears of the model's changes (see ModelChanges.h); each is null while nobody
// listens.
class DesignListeners {
public:
    virtual ~DesignListeners() = default;

    virtual ChangeRecorder* GetChangeRecorder() { return nullptr; }
    virtual RoomObserver* GetRoomObserver() { return nullptr; }
    virtual RuleRecalculation* GetRuleRecalculation() { return nullptr; }
};

}  // namespace model

// The active design as the model reaches it: its roles as a document, as the holder of
// the managers and as the announcer of changes. A design document is installed here
// when it opens and when one of its views becomes active; while none is installed, callers report
// the missing design and go on without it. Layers above the model reach the roles they
// declare themselves by asking the active design for them.
class DesignContext : public model::DesignDocument, public model::DesignManagers, public model::DesignListeners {
public:
    // The design's field manager, for the design-file readers of the core.
    virtual FieldMgr* GetFieldMgr() { return nullptr; }

    // The active design of the active context (model::ActiveRecord), or null.
    static DesignContext* GetActive();

protected:
    DesignContext() = default;
    DesignContext(const DesignContext&) = default;
    DesignContext& operator=(const DesignContext&) = default;
};
