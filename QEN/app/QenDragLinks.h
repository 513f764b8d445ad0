#pragma once

#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/DragDrop.h"

// What the drags of components from the design-manager pane to a placement view share
// through the main frame: the pane starts the drag with the frame's drop source, the view
// tells the frame when the components have arrived over it, and the drop source then ends
// the drag without a drop, so that the frame takes the components over (it selects them
// and lets the select tool drag them on).

// The drop source of the pane's drags: while its cancel flag is set every question is
// answered with a cancel, else the framework's answer is given.
class QENOleDropSource : public framework::DropSource {
public:
    Answer QueryContinueDrag(bool escapePressed, unsigned buttons) override
    {
        return cancel ? kCancel : framework::DropSource::QueryContinueDrag(escapePressed, buttons);
    }
    bool IsCancelSet() const { return cancel; }
    void SetCancel(bool set) { cancel = set; }

private:
    bool cancel = false;
};

// The main frame as the placement view and the design-manager pane reach it for a drag:
// the program's main frame (AMainFrame::Get) implements it.
class QenViewFrameLinks {
public:
    virtual ~QenViewFrameLinks() = default;
    // Components dragged from the design-manager pane have arrived over a placement view.
    virtual void SetDragArrived() = 0;
    // A drag of the pane starts: nothing has arrived yet.
    virtual void ClearDragArrived() = 0;
    // The drop source of the pane's drags.
    virtual framework::DropSource* GetDropSource() = 0;

    // The main frame in this role, null without one.
    static QenViewFrameLinks* Get() { return dynamic_cast<QenViewFrameLinks*>(AMainFrame::Get()); }
};
