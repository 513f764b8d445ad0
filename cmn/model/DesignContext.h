#pragma once

namespace model {
class DimensionLinks;
class NetLinks;
class ReadSerialMap;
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
