/*
 * Keeps the installed source in a plain global pointer and never deletes it; the installer keeps
 * it alive.
 */
#include "cmn/core/ActiveDesignInfo.h"

namespace {

ActiveDesignInfo* g_info = nullptr;

}  // namespace

ActiveDesignInfo* GetActiveDesignInfo()
{
    return g_info;
}

ActiveDesignInfo* SetActiveDesignInfo(ActiveDesignInfo* info)
{
    ActiveDesignInfo* previous = g_info;
    g_info = info;
    return previous;
}

bool IsDesignActive()
{
    return g_info != nullptr && g_info->HasActiveDesign();
}
