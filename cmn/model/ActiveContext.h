#pragma once

#include "gen/GenRect.h"

#include <cstdint>
#include <span>

class APopupMenu;
class QWidget;

// What the drawable objects need of the framework besides the active design
// (DesignContext) and the current port (APort): the active view and the popup-menu
// maker. The framework fills the active context as views become active; every slot may
// be null, and the model copes with a null slot as each operation states.
namespace model {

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
    // The main window: owner of the clipboard while the program opens it.
    QWidget* mainFrame = nullptr;
};

// The one process-wide context, kept by the framework.
ActiveContext& Active();

}  // namespace model
