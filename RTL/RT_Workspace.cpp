/*
 * Binds to the workspace library once the host has loaded it, and reaches a server module in two
 * steps: the workspace turns a name into a server text, and the client turns that text into the
 * module.
 */
#include "RTL/RT_Workspace.h"

#include "RTL/EntryPoints.h"
#include "RTL/RT_ClientServerInterface.h"

#include <cstdint>

namespace {

using GetWorkspaceFn = std::int32_t (*)(IWorkspace**);

platform::ModuleHandle g_library = nullptr;
GetWorkspaceFn g_getWorkspace = nullptr;

}  // namespace

IWorkspace* GetWorkspace()
{
    IWorkspace* workspace = nullptr;
    // Once the library handle is held the entry point is not looked up again, even if it was
    // missing.
    if (!g_library) {
        g_library = platform::LoadedModule(kWorkspaceLibraryName);
        if (g_library)
            g_getWorkspace = reinterpret_cast<GetWorkspaceFn>(rtl::LookUpEntryPoint(g_library, "GetWorkspace"));
    }
    if (g_getWorkspace)
        OleCheck(g_getWorkspace(&workspace));
    return workspace;
}

IServerModule* GetServerModule(const std::string& serverName)
{
    IWorkspace* workspace = GetWorkspace();
    if (!workspace)
        return nullptr;
    const std::string serverText = workspace->ServerTextOf(serverName);
    IClient* client = GetClientInterface();
    if (serverText.empty() || !client)
        return nullptr;
    return client->GetServerModule(serverText);
}
