#include "cmn/framework/ContextMgr.h"

#include "cmn/framework/AView.h"
#include "cmn/framework/DisplayMgr.h"
#include "gen/GenAssert.h"

namespace {

struct Context {
    AView* view = nullptr;
    model::DrawPort* port = nullptr;
    framework::ViewDesign* design = nullptr;
};

int g_locks[ContextMgr::kLockCount] = {};
// The view, design and port the manager made active.
Context g_active;
bool g_pushed = false;
Context g_pushedContext;
Context g_savedContext;
framework::ContextFrame* g_frame = nullptr;

// A view's destructor clears the active view behind the manager's back; its design and
// port go with it.
void Resync()
{
    if (g_active.view && AView::GetActive() != g_active.view) {
        g_active = Context{};
        model::DrawPort::SetCurrent(nullptr);
    }
}

bool HasWorkspace(framework::ViewDesign* design)
{
    return design && design->GetWorkspaceExtent();
}

void MakeActive(const Context& context)
{
    g_active = context;
    AView::SetActive(context.view);
    model::DrawPort::SetCurrent(context.port);
}

}  // namespace

AView* ContextMgr::GetActiveView()
{
    Resync();
    return AView::GetActive();
}

framework::ViewDesign* ContextMgr::GetActiveDesign()
{
    Resync();
    return g_active.design;
}

model::DrawPort* ContextMgr::GetActivePort()
{
    Resync();
    return g_active.port;
}

bool ContextMgr::SetActiveView(AView* view)
{
    Resync();
    if (g_pushed || IsLocked())
        return false;
    if (!view) {
        if (g_active.design)
            if (auto* design = dynamic_cast<framework::ContextDesign*>(g_active.design))
                design->OnDesignActivated(false);
        if (g_active.view && HasWorkspace(g_active.design))
            g_active.view->OnContextDeactivate();
        MakeActive(Context{});
        return true;
    }
    if (g_active.view && HasWorkspace(g_active.design))
        g_active.view->OnContextDeactivate();
    framework::ViewDesign* design = view->GetDesign();
    if (HasWorkspace(design))
        view->OnContextActivate();

    framework::ViewDesign* old = g_active.design;
    g_active.view = view;
    AView::SetActive(view);
    if (design != old) {
        if (auto* leaving = dynamic_cast<framework::ContextDesign*>(old))
            leaving->OnDesignActivated(false);
        GEN_CHECK(design != nullptr);
        g_active.design = design;
        if (auto* entering = dynamic_cast<framework::ContextDesign*>(design))
            entering->OnDesignActivated(true);
    }
    g_active.port = view->GetPort();
    model::DrawPort::SetCurrent(g_active.port);

    auto* contextDesign = dynamic_cast<framework::ContextDesign*>(g_active.design);
    if (g_frame && g_active.design)
        g_frame->SetCurrentToolCommand(contextDesign ? contextDesign->GetCurrentToolCommand() : 0);
    if (DisplayMgr* display = DisplayMgr::Get())
        view->SetBackgroundColour(display->GetBackgroundColor());
    if (g_active.design)
        if (ViewTool* tool = g_active.design->GetViewTool())
            tool->Activate();
    if (contextDesign)
        contextDesign->OnDesignActivated();
    return true;
}

void ContextMgr::PushView(AView* view)
{
    Resync();
    if (!GEN_CHECK(!g_pushed) || !GEN_CHECK(view != nullptr))
        return;
    g_pushed = true;
    g_pushedContext = Context{view, view->GetPort(), view->GetDesign()};
    g_savedContext = g_active;
    if (g_active.view && HasWorkspace(g_active.design))
        g_active.view->OnContextDeactivate();
    MakeActive(g_pushedContext);
    if (HasWorkspace(g_active.design))
        view->OnContextActivate();
}

void ContextMgr::PopView()
{
    if (!GEN_CHECK(g_pushed))
        return;
    GEN_CHECK(AView::GetActive() == g_pushedContext.view && g_active.view == g_pushedContext.view
              && g_active.port == g_pushedContext.port && g_active.design == g_pushedContext.design);
    if (g_active.view && AView::GetActive() == g_active.view && HasWorkspace(g_active.design))
        g_active.view->OnContextDeactivate();
    MakeActive(g_savedContext);
    if (g_active.view && HasWorkspace(g_active.design))
        g_active.view->OnContextActivate();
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
