#pragma once

class Design;
class QenView;

// What the placement view asks of the placement-area overlay: its program-wide switches,
// its dirty flag and its computation for a view. The overlay module installs itself here
// while the program runs; the view and the view manager leave the overlay alone while none
// is installed.
class QenViewOverlay {
public:
    // The painter switches, in the order the view keeps them.
    enum Painter { kClearance = 0, kNetDistance = 1, kRooms = 2, kPainterCount = 3 };
    // Auxiliary switches 0..7; the view keeps 0..6 (0 by itself, 1..6 handed back on restore).
    static constexpr int kAuxCount = 8;

    virtual ~QenViewOverlay() = default;

    virtual bool IsPainterOn(Painter painter) = 0;
    // Flips a painter switch and repaints the board area.
    virtual void TogglePainter(Painter painter) = 0;
    virtual void GetPainterSwitches(bool* clearance, bool* netDistance, bool* rooms) = 0;
    // No repaint.
    virtual void SetPainterSwitches(bool clearance, bool netDistance, bool rooms) = 0;
    virtual bool IsAuxOn(int index) = 0;
    // Flips auxiliary switch 0..7 and answers its new state; every switch but 0 repaints the
    // board area.
    virtual bool ToggleAux(int index) = 0;
    // Switches 1..6 through `on[1..6]`; no repaint.
    virtual void GetAuxSwitches(bool on[kAuxCount]) = 0;
    virtual void SetAuxSwitches(const bool on[kAuxCount]) = 0;

    // Set when the overlay must be computed again before it is drawn.
    virtual bool IsDirty() = 0;
    // Computes the placement area of the design for the view and hands it to the view's
    // rectangles.
    virtual void Recompute(QenView& view, Design& design) = 0;

    // The installed overlay; null when none is.
    static QenViewOverlay* Get() { return current; }
    static void Set(QenViewOverlay* overlay) { current = overlay; }

private:
    static inline QenViewOverlay* current = nullptr;
};
