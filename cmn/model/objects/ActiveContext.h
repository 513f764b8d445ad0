#pragma once

#include "gen/GenRect.h"

#include <cstdint>
#include <span>
#include <vector>

class APopupMenu;
class DesignContext;
class DrawObj;
class SelectTool;
class VaskoArray;
class VaskoText;
class ContextMgr;
namespace platform {
class DocumentView;
}
namespace testsupport {
class ActiveContextWriter;
}

// The program's active context: the active view, its port and its design, and what the
// drawable objects need of the framework besides them (the view's repaint links, the
// popup-menu maker, the display settings and the editing services). The framework fills it
// as views become active; every member may be null, and the model copes with a null member
// as each operation states.
namespace model {

class DrawPort;

// The active view.
class ViewLinks {
public:
    virtual ~ViewLinks() = default;
    // Marks a device rectangle for repainting.
    virtual void Invalidate(const GenRect& device, bool erase) = 0;
    // Shows or hides the view's drawing cursor and answers whether it was shown; a
    // view without a drawing cursor answers false.
    virtual bool ShowSoftwareCursor(bool show)
    {
        (void)show;
        return false;
    }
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

// The display manager's colours and drawing options. Colours are 0x00BBGGRR.
class DisplayLinks {
public:
    virtual ~DisplayLinks() = default;
    virtual std::uint32_t GetBackgroundColor() = 0;
    virtual std::uint32_t GetSelectionColor() = 0;
    virtual std::uint32_t GetFixedColor() = 0;
    // The colour of a 1-based highlight index.
    virtual std::uint32_t PaletteColor(int index) const = 0;
    // One of the seven display values of a layer (4 is its text colour).
    virtual std::uint32_t GetLayerColor(int layer, int entry) const = 0;
    // Whether fixed objects get the fixed-object colour.
    virtual bool UseFixedColor() = 0;
    virtual bool ThinLines() = 0;
    // Strokes are drawn at their width.
    virtual bool WideStrokes() = 0;
    // Objects draw with the XOR pen in dimmed colours, or with the XOR pen in their own.
    virtual bool UseDimmedColors() { return false; }
    virtual bool UseMergePen() { return false; }
    // Red, green and blue halved.
    virtual std::uint32_t DimColor(std::uint32_t colour) { return (colour >> 1) & 0x7F7F7F; }
    // Filled objects show their outline only.
    virtual bool OutlineOnly() { return false; }
    // Lines are drawn as wide segments with round ends rather than as wide paths.
    virtual bool DrawLinesAsSegments() { return false; }
    // Information points.
    // The colour of information points.
    virtual std::uint32_t GetInfoPointColor() { return GetSelectionColor(); }
    // Whether marked information points (type 3) are shown; off unless a program turns it on.
    virtual bool ShowMarkedInfoPoints() { return false; }
};

// The environment's prototypes of new objects, one per kind; the environment owns them.
class DefaultObjects {
public:
    virtual ~DefaultObjects() = default;
    virtual DrawObj* GetDefaultObject(int kind) = 0;
    // Takes ownership, replacing the prototype of the object's kind.
    virtual void SetDefaultObject(DrawObj* obj) = 0;
};

// The select tool's selection and the modify-text dialog.
class TextEditing {
public:
    virtual ~TextEditing() = default;
    // The tool's selection in its order.
    virtual std::vector<DrawObj*> GetSelection(SelectTool* tool) = 0;
    // Brings the tool's modeless text dialog to the front; false when it has none.
    virtual bool RaiseTextDialog(SelectTool* tool) = 0;
    // A new modeless modify-text dialog on the pattern with the working copies, kept by
    // the tool; the dialog takes ownership of the pattern and the copies.
    virtual void ShowTextDialog(VaskoText* pattern, std::vector<VaskoText*> copies, SelectTool* tool) = 0;
    // Runs the modal modify-text dialog on the pattern, which it edits in place.
    virtual int RunTextDialog(VaskoText* pattern) = 0;
};

// The select tool as the polygon objects see it, and the polygon dialog.
class PolygonEditing {
public:
    virtual ~PolygonEditing() = default;
    // The tool's selection in its order.
    virtual std::vector<DrawObj*> GetSelection(SelectTool* tool) = 0;
    // Every selected object has a layer (an id of 1 or more).
    virtual bool AllSelectedHaveLayer() = 0;
    // Runs the polygon dialog on the pattern: its vertices unless they differ among the
    // selection, its area unless the areas differ. Answers the dialog's result.
    virtual int RunPolygonDialog(DrawObj* pattern, bool verticesDiffer, bool areasDiffer) = 0;
};

// The highlight tool: lights up a placed object in the display manager's highlight
// colour, or puts it out, and tells the host through the named cross-probe topic.
class HighlightLinks {
public:
    virtual ~HighlightLinks() = default;
    virtual void Highlight(DrawObj* obj, bool on, const char* topicName) = 0;
};

struct ActiveContext {
    ViewLinks* view = nullptr;
    PopupMenuBuilder* menus = nullptr;
    DisplayLinks* display = nullptr;
    DefaultObjects* defaults = nullptr;
    TextEditing* textEditing = nullptr;
    PolygonEditing* polygonEditing = nullptr;
    HighlightLinks* highlighting = nullptr;
};

// The one process-wide context, kept by the framework.
ActiveContext& Active();

// The active view, its port and its design: the one record that every "active" getter of
// the program reads (DesignContext::GetActive, DrawPort::Current, AView::GetActive, the
// context manager, and the typed getters of the layers above, which ask the design for
// their own roles). The view is the framework's view, held as the platform's document view
// the model knows.
//
// Only the context manager writes it: as views become active and go (with its push and
// pop around a paint), as a design document opens and closes, and for the time a drawing
// goes into a port that is not a view's. Tests set it through their own writer.
class ActiveRecord {
public:
    static platform::DocumentView* View();
    static DrawPort* Port();
    static DesignContext* Design();

private:
    friend class ::ContextMgr;
    friend class ::testsupport::ActiveContextWriter;

    static void SetView(platform::DocumentView* view);
    static void SetPort(DrawPort* port);
    static void SetDesign(DesignContext* design);
};

}  // namespace model
