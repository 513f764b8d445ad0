#pragma once

class DrawObj;
class GenPoint;

// The modeless text dialog a tool may have attached: the place-text dialog and the
// dialogs that edit selected texts. The tool does not own it; it only asks it to close,
// to take notice of a click in the view, and to take or let go of selected texts.
class TextDialog {
public:
    virtual ~TextDialog() = default;

    // Hides and destroys the window; with keepTool false the bound place-text tool first
    // erases the text it shows at the cursor.
    virtual void Close(bool keepTool) = 0;
    // A click in the view at the point, or a refresh when the point is null.
    virtual void HandleViewClick(const GenPoint* point) = 0;
    // The dialog's window covers the point.
    virtual bool CoversPoint(const GenPoint& point) = 0;
    // Refreshes what the dialog shows of its texts.
    virtual void Refresh() = 0;
    // Takes a selected text object into the dialog, or lets go of it (the dialog then draws
    // it again in the selection colour).
    virtual void TakeText(DrawObj* text) = 0;
    virtual void ReleaseText(DrawObj* text) = 0;

protected:
    TextDialog() = default;
    TextDialog(const TextDialog&) = default;
    TextDialog& operator=(const TextDialog&) = default;
};
