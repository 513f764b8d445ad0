/*
 * Every switch made here ends in model::ActiveRecord. Current() takes a snapshot of the record
 * first, so that the side being left can still be told. SetActiveView makes the lasting switch and
 * tells views, designs, frame and tool. PushView and PopView bracket a temporary one and keep the
 * pushed and the displaced context in file-level variables, which ForgetView empties when their
 * view goes. The push flag and the lock counters are shared by the whole program, and either of
 * them makes SetActiveView refuse.
 */
#include "cmn/framework/ContextMgr.h"

#include "cmn/framework/AView.h"
#include "cmn/framework/ActiveViewLinks.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "gen/GenAssert.h"

namespace {

// A snapshot of plain pointers that owns nothing; a view that goes must be taken out of the stored
// ones (ForgetView).
struct Context {
    AView* view = nullptr;
    model::DrawPort* port = nullptr;
    framework::ViewDesign* design = nullptr;
    // The model's active design with it.
    DesignContext* document = nullptr;
};

int g_locks[ContextMgr::kLockCount] = {};
bool g_pushed = false;
Context g_pushedContext;
// What the push displaced; it means something only while g_pushed is set.
Context g_savedContext;
framework::ContextFrame* g_frame = nullptr;

bool HasWorkspace(framework::ViewDesign* design)
{
    return design && design->GetWorkspaceExtent();
}

// The active record as it stands.
Context Current()
{
    // Design and view belong together, but port and document come from the record and can be set
    // without a view, as after OpenDocument.
    AView* view = AView::GetActive();
    return Context{view, model::DrawPort::Current(), view ? view->GetDesign() : nullptr, DesignContext::GetActive()};
}

// The view's document when it is a design; otherwise the active design stays.
DesignContext* DocumentOf(AView* view)
{
    auto* document = dynamic_cast<DesignContext*>(view->GetDocument());
    return document ? document : DesignContext::GetActive();
}

}  // namespace

// `links` refers to the model's own slot, so assigning it changes the record. Going from one view
// to another leaves the links in place; only a null view takes ours out.
void ContextMgr::WriteView(AView* view)
{
    model::ActiveRecord::SetView(view);
    // A context another party filled is left alone.
    model::ViewLinks*& links = model::Active().view;
    model::ViewLinks* ours = &framework::ActiveViewLinks();
    if (view && !links)
        links = ours;
    else if (!view && links == ours)
        links = nullptr;
}

void ContextMgr::WriteRecord(AView* view, model::DrawPort* port, DesignContext* document)
{
    WriteView(view);
    model::ActiveRecord::SetPort(port);
    // A view's design has a tool port of its own, which has to follow the port of the record.
    if (view)
        if (framework::ViewDesign* design = view->GetDesign())
            design->SetToolPort(port);
    if (view)
        model::ActiveRecord::SetDesign(document);
}

AView* ContextMgr::GetActiveView()
{
    return AView::GetActive();
}

framework::ViewDesign* ContextMgr::GetActiveDesign()
{
    AView* view = AView::GetActive();
    return view ? view->GetDesign() : nullptr;
}

model::DrawPort* ContextMgr::GetActivePort()
{
    return AView::GetActive() ? model::DrawPort::Current() : nullptr;
}

bool ContextMgr::SetActiveView(AView* view)
{
    if (g_pushed || IsLocked())
        return false;
    // Taken before anything is written, since the writes below replace what it holds.
    const Context active = Current();
    if (!view) {
        if (active.design)
            if (auto* design = dynamic_cast<framework::ContextDesign*>(active.design))
                design->OnDesignActivated(false);
        if (active.view && HasWorkspace(active.design))
            active.view->OnContextDeactivate();
        WriteRecord(nullptr, nullptr, nullptr);
        return true;
    }
    // Both view hooks run before the record changes: inside them GetActiveView still answers the
    // old view.
    if (active.view && HasWorkspace(active.design))
        active.view->OnContextDeactivate();
    framework::ViewDesign* design = view->GetDesign();
    if (HasWorkspace(design))
        view->OnContextActivate();

    // The view and document are in place before the designs are told; the port follows only after
    // those calls.
    WriteView(view);
    model::ActiveRecord::SetDesign(DocumentOf(view));
    if (design != active.design) {
        if (auto* leaving = dynamic_cast<framework::ContextDesign*>(active.design))
            leaving->OnDesignActivated(false);
        GEN_CHECK(design != nullptr);
        if (auto* entering = dynamic_cast<framework::ContextDesign*>(design))
            entering->OnDesignActivated(true);
    }
    model::ActiveRecord::SetPort(view->GetPort());
    if (design)
        design->SetToolPort(view->GetPort());

    auto* contextDesign = dynamic_cast<framework::ContextDesign*>(design);
    if (g_frame && design)
        g_frame->SetCurrentToolCommand(contextDesign ? contextDesign->GetCurrentToolCommand() : 0);
    if (DisplayMgr* display = DisplayMgr::Get())
        view->SetBackgroundColour(display->GetBackgroundColor());
    if (design)
        if (ViewTool* tool = design->GetViewTool())
            tool->Activate();
    // Unlike the call with a flag, this one also comes when the new view shares the old view's
    // design.
    if (contextDesign)
        contextDesign->OnDesignActivated();
    return true;
}

void ContextMgr::ForgetView(AView* view)
{
    if (!view)
        return;
    if (AView::GetActive() == view)
        WriteRecord(nullptr, nullptr, nullptr);
    if (g_savedContext.view == view)
        g_savedContext = Context{};
    // g_pushed stays set, so the pop is still due. PopView then compares a cleared record with an
    // empty context, and the two agree.
    if (g_pushedContext.view == view)
        g_pushedContext = Context{};
}

void ContextMgr::ForgetPort(model::DrawPort* port)
{
    if (port && model::ActiveRecord::Port() == port)
        model::ActiveRecord::SetPort(nullptr);
}

void ContextMgr::PushView(AView* view)
{
    if (!GEN_CHECK(!g_pushed) || !GEN_CHECK(view != nullptr))
        return;
    g_pushed = true;
    g_pushedContext = Context{view, view->GetPort(), view->GetDesign(), DocumentOf(view)};
    g_savedContext = Current();
    if (g_savedContext.view && HasWorkspace(g_savedContext.design))
        g_savedContext.view->OnContextDeactivate();
    // Here the record is written before the activate hook, so the hook already finds the pushed
    // view active.
    WriteRecord(g_pushedContext.view, g_pushedContext.port, g_pushedContext.document);
    if (HasWorkspace(g_pushedContext.design))
        view->OnContextActivate();
}

void ContextMgr::PopView()
{
    if (!GEN_CHECK(g_pushed))
        return;
    const Context active = Current();
    // A mismatch is only reported; the saved context is put back all the same.
    GEN_CHECK(active.view == g_pushedContext.view && active.port == g_pushedContext.port
              && active.design == g_pushedContext.design);
    if (active.view && active.view == g_pushedContext.view && HasWorkspace(active.design))
        active.view->OnContextDeactivate();
    WriteRecord(g_savedContext.view, g_savedContext.port, g_savedContext.document);
    if (g_savedContext.view && HasWorkspace(g_savedContext.design))
        g_savedContext.view->OnContextActivate();
    // Cleared last: during the hook above IsPushed is still true and SetActiveView still refuses.
    g_pushed = false;
    g_pushedContext = Context{};
    g_savedContext = Context{};
}

bool ContextMgr::IsPushed()
{
    return g_pushed;
}

void ContextMgr::Lock(int which)
{
    if (GEN_CHECK(which >= 0 && which < kLockCount))
        ++g_locks[which];
}

void ContextMgr::Unlock(int which)
{
    if (!GEN_CHECK(which >= 0 && which < kLockCount))
        return;
    // Locks count: two calls of Lock(4) need two of Unlock(4) before that lock is free.
    if (GEN_CHECK(g_locks[which] > 0))
        --g_locks[which];
}

bool ContextMgr::IsLocked()
{
    for (const int lock : g_locks)
        if (lock != 0)
            return true;
    return false;
}

void ContextMgr::SetFrame(framework::ContextFrame* frame)
{
    g_frame = frame;
}

void ContextMgr::OpenDocument(DesignContext* document)
{
    model::ActiveRecord::SetDesign(document);
}

void ContextMgr::CloseDocument(DesignContext* document)
{
    if (document && model::ActiveRecord::Design() == document)
        model::ActiveRecord::SetDesign(nullptr);
}

// The port before is read ahead of the change in the body. Scopes can nest as long as they end in
// reverse order.
ContextMgr::PortScope::PortScope(model::DrawPort* port) : previous(model::ActiveRecord::Port())
{
    model::ActiveRecord::SetPort(port);
}

ContextMgr::PortScope::~PortScope()
{
    model::ActiveRecord::SetPort(previous);
}
