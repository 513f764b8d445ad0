#pragma once

#include "gen/GenRect.h"

#include <cstdint>
#include <span>

class APopupMenu;
class DrawObj;
class NetConnectivityGraph;

// What the drawable objects need of the design's managers (reached through the active
// DesignContext) and of the framework besides the current port (APort): the active
// view and the popup-menu maker. The framework fills the active context as views become
// active; every slot may be null, and the model copes with a null slot as each
// operation states.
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

// The active view.
class ViewLinks {
public:
    virtual ~ViewLinks() = default;
    // Marks a device rectangle for repainting.
    virtual void Invalidate(const GenRect& device, bool erase) = 0;
};

// Who a context-menu entry calls when it is chosen.
enum class MenuTarget : std::uint8_t {
    kCommandHandler,  // the select tool's command handler, with the entry's string id
    kSelectToolFirst,  // the first of the select tool's two own menu operations
    kSelectToolSecond,  // the second
};

struct MenuItem {
    int stringId;
    MenuTarget target;
};

// Builds popup menus; the caller owns the menu it answers, null when it cannot make one.
class PopupMenuBuilder {
public:
    virtual ~PopupMenuBuilder() = default;
    virtual APopupMenu* Build(std::span<const MenuItem> items) = 0;
};

struct ActiveContext {
    ViewLinks* view = nullptr;
    PopupMenuBuilder* menus = nullptr;
};

// The one process-wide context, kept by the framework.
ActiveContext& Active();

}  // namespace model
