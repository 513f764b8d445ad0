#include "cmn/framework/FrameworkHooks.h"

namespace {

RecorderIndicator* g_indicator = nullptr;
PromptTextTarget* g_prompt = nullptr;
ActiveDesignState* g_design = nullptr;

}  // namespace

void SetRecorderIndicatorTarget(RecorderIndicator* target)
{
    g_indicator = target;
}

void SetPromptTextTarget(PromptTextTarget* target)
{
    g_prompt = target;
}

void SetActiveDesignState(ActiveDesignState* state)
{
    g_design = state;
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
    return g_design && g_design->HasActiveDesign();
}

bool IsActiveToolBusy()
{
    return g_design && g_design->IsToolBusy();
}
