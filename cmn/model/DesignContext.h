#pragma once

#include <cstdint>

class DrawObj;
class NetConnectivityGraph;

// The design's managers as far as drawable objects see them.
namespace model {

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
    // Told about an object that was read with dimension links.
    virtual void NoteMovedObject(DrawObj* obj) = 0;
};

// The design's net manager, as far as the members of nets see it.
class NetLinks {
public:
    virtual ~NetLinks() = default;
    virtual bool HasNet(std::int32_t netId) = 0;
    // The connectivity graph of a net; null when the net has none.
    virtual NetConnectivityGraph* GetConnectivityGraph(std::int32_t netId) = 0;
    // Has the net's connectivity graph rebuild itself when it is out of date.
    virtual void BringGraphUpToDate(std::int32_t netId) = 0;
    // Enters the object in the net its net id names; false when the net refuses it.
    virtual bool AddConnection(DrawObj* obj) = 0;
    // Takes the object out of its net; false when the net refuses.
    virtual bool RemoveConnection(DrawObj* obj, int option) = 0;
};

}  // namespace model

// What model objects ask of the active design and of the active drawing port. The
// design document installs itself here when one of its views becomes active; while
// none is installed, callers report the missing design and go on without it.
class DesignContext {
public:
    virtual ~DesignContext() = default;

    // Marks the design modified (its document flag, its changed flag, a new identity
    // pending).
    virtual void SetModified() = 0;
    // Drops the whole undo and redo history of the design's undo manager.
    virtual void ClearUndoHistory() = 0;
    // Stores the design's workspace width and height, in application units.
    virtual void SetWorkspaceSize(int width, int height) = 0;
    // Brackets a sequence of drawing on the active port; BeginDraw answers false when
    // there is no active port (EndDraw is then not called).
    virtual bool BeginDraw() = 0;
    virtual void EndDraw() = 0;
    // The design's net manager, dimension manager and read-serial map, as far as
    // drawable objects use them; null when the design has none.
    virtual model::NetLinks* GetNetMgr() { return nullptr; }
    virtual model::DimensionLinks* GetDimensionMgr() { return nullptr; }
    virtual model::ReadSerialMap* GetReadSerialMap() { return nullptr; }
    // Whether the design's undo manager is replaying an undo or redo step.
    virtual bool IsUndoReplaying() { return false; }

    // The active design, or null.
    static DesignContext* GetActive() { return s_active; }
    static void SetActive(DesignContext* context) { s_active = context; }

protected:
    DesignContext() = default;
    DesignContext(const DesignContext&) = default;
    DesignContext& operator=(const DesignContext&) = default;

private:
    static inline DesignContext* s_active = nullptr;
};
