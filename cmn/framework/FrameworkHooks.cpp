/*
 * Keeps one unowned global pointer per bar and forwards recorder states and prompt texts through
 * it, dropping them while it is null. Questions about the active design are resolved afresh at
 * each call.
 */
#include "cmn/framework/FrameworkHooks.h"

#include "cmn/model/objects/DesignContext.h"

namespace {

RecorderIndicator* g_indicator = nullptr;
PromptTextTarget* g_prompt = nullptr;

ActiveDesignState* ActiveState()
{
    // Null results both without an active context and for one lacking this role.
    return dynamic_cast<ActiveDesignState*>(DesignContext::GetActive());
}

}  // namespace

void SetRecorderIndicatorTarget(RecorderIndicator* target)
{
    g_indicator = target;
}

void SetPromptTextTarget(PromptTextTarget* target)
{
    g_prompt = target;
}

void ShowRecorderIndicator(int state)
{
    if (g_indicator)
        g_indicator->SetRecorderIndicator(state);
}

void ShowPromptText(const char* text, int busy)
{
    if (g_prompt)
        g_prompt->SetPromptText(text, busy);
}

bool HasActiveDesign()
{
    const ActiveDesignState* state = ActiveState();
    return state && state->HasActiveDesign();
}

bool IsActiveToolBusy()
{
    const ActiveDesignState* state = ActiveState();
    return state && state->IsToolBusy();
}
