#include "RTL/RuntimeUnits.h"

#include "RTL/ClientProcs.h"
#include "RTL/RT_ClientServerInterface.h"
#include "RTL/Rt_Param.h"
#include "RTL/Rt_RecentExpressions.h"
#include "RTL/Rt_Util.h"
#include "RTL/VFSAPI.h"

namespace {

bool g_started = false;
bool g_stopped = false;

}  // namespace

void StartRuntimeUnits()
{
    if (g_started)
        return;
    g_started = true;
    VFSAPI::BindEntryPoints();
    ClientProcs::BindClientAPI();
    StartClientServerInterface();
    StartRt_Util();
    StartRt_RecentExpressions();
}

void StopRuntimeUnits()
{
    if (!g_started || g_stopped)
        return;
    g_stopped = true;
    StopRt_Util();
    FreeParameterCache();
    VFSAPI::ClearEntryPoints();
}
