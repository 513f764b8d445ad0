#include "RTL/RuntimeUnits.h"

#include "RTL/ClientProcs.h"
#include "RTL/RT_ClientServerInterface.h"
#include "RTL/Rt_Param.h"
#include "RTL/Rt_RecentExpressions.h"
#include "RTL/Rt_Util.h"
#include "RTL/VFSAPI.h"

namespace {

bool g_running = false;

}  // namespace

void StartRuntimeUnits()
{
    if (g_running)
        return;
    g_running = true;
    VFSAPI::BindEntryPoints();
    ClientProcs::BindClientAPI();
    StartClientServerInterface();
    StartRt_Util();
    StartRt_RecentExpressions();
}

// Everything bound or fetched from the host at start-up is dropped, so that nothing
// calls into the host after shut-down and a later start-up binds afresh.
void StopRuntimeUnits()
{
    if (!g_running)
        return;
    g_running = false;
    StopRt_Util();
    FreeParameterCache();
    SetClientInterface(nullptr);
    ClientProcs::UnbindClientAPI();
    VFSAPI::ClearEntryPoints();
}
