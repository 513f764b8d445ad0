#pragma once

class AView;
class DisplayMgr;
class ViewTool;
namespace framework {
class ViewDesign;
}
namespace model {
class DrawPort;
}

namespace framework {

// What the context manager tells a design beyond what a view asks of it: that it became
// (or stopped being) the active design, and its current tool's command. A view's design
// that does not implement it is switched without these calls.
class ContextDesign {
public:
    virtual ~ContextDesign() = default;
    virtual void OnDesignActivated(bool activated) { (void)activated; }
    virtual void OnDesignActivated() {}
    // The command id of the design's current tool; 0 when none.
    virtual int GetCurrentToolCommand() { return 0; }
};

// The main frame's share: it shows which tool command is current.
class ContextFrame {
public:
    virtual ~ContextFrame() = default;
    virtual void SetCurrentToolCommand(int commandId) = 0;
};

}  // namespace framework

// The active view, design and port of the program (the record of model::Active), and the
// only code that changes the view and the port:
// the frame makes a view active, a view being painted is made active for the time of its
// paint (a push), and locks forbid a switch while an operation relies on the active view.
// The active design is the active view's design and the active port its port; the view's
// document, when it is a design, becomes the model's active design (DesignContext).
//
// There are five locks by number (kSaveLock is the one around a document's save question);
// any held lock refuses SetActiveView.
class ContextMgr {
public:
    static constexpr int kLockCount = 5;
    // The lock of a document's save question.
    static constexpr int kSaveLock = 4;

    static AView* GetActiveView();
    static framework::ViewDesign* GetActiveDesign();
    static model::DrawPort* GetActivePort();

    // Refused (false, nothing changes) while a push is in force or a lock is held. The old
    // view's deactivate and the new view's activate hooks run when their designs have a
    // workspace; the designs are told only when the design changes; the main frame learns
    // the tool command, the view the display manager's background, and the design's tool
    // is activated. A null view clears the active context (the last view closed).
    static bool SetActiveView(AView* view);
    // A view that goes: while it is the active view (or the one a push put aside) the
    // active context is cleared with it, without the hooks of a switch; nothing else
    // changes.
    static void ForgetView(AView* view);
    // A temporary switch for painting a view that is not the active one, always bracketed:
    // only the views' hooks run, nobody else is told. A second push or a pop without push,
    // or a pop after the active pointers changed, is reported.
    static void PushView(AView* view);
    static void PopView();
    static bool IsPushed();

    static void Lock(int which = 0);
    // Unlocking below 0 is reported.
    static void Unlock(int which = 0);
    static bool IsLocked();

    // The main frame told of tool changes; null when none.
    static void SetFrame(framework::ContextFrame* frame);
};
