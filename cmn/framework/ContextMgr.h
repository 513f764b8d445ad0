#pragma once

class AView;
class DesignContext;
class DisplayMgr;
class ViewTool;
namespace framework {
class ViewDesign;
}
namespace model {
class DrawPort;
}
namespace testsupport {
class ActiveContextWriter;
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

// The active view, design and port of the program (model::ActiveRecord), and the only code
// that changes them: the frame makes a view active, a view being painted is made active for
// the time of its paint (a push), locks forbid a switch while an operation relies on the
// active view, a design document becomes the active design as it opens and stops being it
// as it closes, and a drawing into a port that is not a view's makes it the active port
// for its time (PortScope). The active design is the active view's design and the active
// port its port; the view's document, when it is a design, becomes the model's active
// design (DesignContext).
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
    // A port that goes: while it is the active port, the active context has none.
    static void ForgetPort(model::DrawPort* port);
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

    // A design document that opens becomes the active design at once, before any of its
    // views: its set-up reaches the managers through it. One that closes stops being the
    // active design when it is; the active view and port are its views' to clear as they go.
    static void OpenDocument(DesignContext* document);
    static void CloseDocument(DesignContext* document);

    // Makes a port that belongs to no view (a metafile being recorded) the active port
    // while the scope lives, so that the objects drawn meanwhile draw into it; the port
    // before comes back when the scope ends. The active view and design stay as they are.
    class PortScope {
    public:
        explicit PortScope(model::DrawPort* port);
        ~PortScope();
        PortScope(const PortScope&) = delete;
        PortScope& operator=(const PortScope&) = delete;

        // The port that was active when the scope began.
        model::DrawPort* Previous() const { return previous; }

    private:
        model::DrawPort* previous;
    };

private:
    friend class testsupport::ActiveContextWriter;

    // The active view with the model's view links that reach it.
    static void WriteView(AView* view);
    // The view and the port; the design with them only with a view (the active design is
    // the document's to clear when it closes).
    static void WriteRecord(AView* view, model::DrawPort* port, DesignContext* document);
};
