#include "cmn/framework/ContextMgr.h"

#include "cmn/framework/AView.h"
#include "gen/GenAssert.h"

namespace {

int g_locks[ContextMgr::kLockCount] = {};

}  // namespace

AView* ContextMgr::GetActiveView()
{
    return AView::GetActive();
}

bool ContextMgr::SetActiveView(AView* view)
{
    if (IsLocked())
        return false;
    AView* previous = AView::GetActive();
    if (previous == view)
        return true;
    if (previous)
        previous->OnContextDeactivate();
    AView::SetActive(view);
    if (view)
        view->OnContextActivate();
    return true;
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
