/*
 * Checks how the runtime binds to its host: entry points are looked up by name, wrappers fall back
 * when a name is missing, and stopping the units undoes the binding. All of this is process-wide
 * state, so the tests that start, bind or stop anything run inside EXPECT_EXIT, in a child process
 * whose exit code is the verdict. Where a test needs its own lookup, it installs it before
 * binding.
 */
#include "RTL/ClientProcs.h"
#include "RTL/EntryPoints.h"
#include "RTL/RT_ClientServerInterface.h"
#include "RTL/RT_Workspace.h"
#include "RTL/Rt_Util.h"
#include "RTL/RuntimeUnits.h"
#include "RTL/VFSAPI.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <string_view>

namespace {

// For use in the child process, where the exit code carries the result: a false condition ends it
// with 1, which fails the enclosing EXPECT_EXIT. _Exit runs no static destructors or exit
// handlers.
void Require(bool condition)
{
    if (!condition)
        std::_Exit(1);
}

int g_lookups = 0;

void* CountingLookup(platform::ModuleHandle module, const char* name)
{
    ++g_lookups;
    return platform::ExportedEntryPoint(module, name);
}

class FakeLauncher : public IProcessLauncher {
public:
    std::int32_t PostMessage(const std::string& processName, const char* parameters, int size, int flags) override
    {
        last = processName + "|" + parameters + "|" + std::to_string(size) + "|" + std::to_string(flags);
        return status;
    }
    std::string last;
    std::int32_t status = 0;
};

class FakeClient : public IClient {
public:
    IServerModule* GetServerModule(const std::string& serverText) override
    {
        return serverText == "TaskHelpServer" ? &module : nullptr;
    }
    IProcessLauncher* ProcessLauncher() override { return &launcher; }
    IOptionsManager* OptionsManager() override { return nullptr; }
    IServerModule module;
    FakeLauncher launcher;
};

}  // namespace

// No lookup is installed, so names are sought in the test program itself. `manager` starts out
// non-null to prove that the unbound wrapper writes null into it. Reading the floating-panel
// preference again after setting it to true shows that an unbound setter keeps nothing, and
// RunClientProcess without a client must return without raising.
TEST(RuntimeBinding, WithoutAHostEveryWrapperTakesItsFallback)
{
    EXPECT_EXIT(
        {
            StartRuntimeUnits();
            // Bound: the one name this program exports.
            Require(ClientProcs::EntryPoint(ClientProcs::ClientEntry::GetPrefUseLuna) != nullptr);
            Require(ClientAPI_GetPrefUseLuna());
            // Unbound: everything else.
            for (std::size_t i = 0; i < ClientProcs::kClientEntryCount; ++i)
                if (i != static_cast<std::size_t>(ClientProcs::ClientEntry::GetPrefUseLuna))
                    Require(ClientProcs::EntryPoint(ClientProcs::ClientEntry(i)) == nullptr);
            for (std::size_t i = 0; i < VFSAPI::kVfsEntryCount; ++i)
                Require(VFSAPI::EntryPoint(VFSAPI::VfsEntry(i)) == nullptr);
            Require(ClientCursorEntryPoint(true) == nullptr && ClientCursorEntryPoint(false) == nullptr);
            Require(!ClientAPI_GetPrefHideFloatingPanels());
            ClientAPI_SetPrefHideFloatingPanels(true);
            Require(!ClientAPI_GetPrefHideFloatingPanels());
            Require(!ClientAPI_GetIntegratedHelpSystem());
            Require(!ClientAPI_GetUseSystemLocaleLanguage());
            Require(!ClientAPI_GetUseLocalizedDialogs());
            ITranslationManager* manager = reinterpret_cast<ITranslationManager*>(&manager);
            ClientAPI_GetTranslationManager(manager);
            Require(manager == nullptr);
            ClientProcs::LogFontRecord font{};
            Require(!ClientAPI_UpdateFont(font));
            ClientAPI_SetErrorInfo("m", "d", nullptr);
            ClientAPI_ClearErrorInfo();
            ClientAPI_HandleException(nullptr);
            Require(!VFSAPI::VFS_FileExists("/"));
            Require(GetClientInterface() == nullptr && GetServerDocument() == nullptr);
            RunClientProcess("Client:CustomizeResources", "Id=1", 5, 0);
            StopRuntimeUnits();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(RuntimeBinding, NamesAreThoseTheHostExports)
{
    EXPECT_EQ(VFSAPI::EntryPointName(VFSAPI::VfsEntry::VFS_MapVirtualDrive), "VFSAPI_VFS_MapVirtualDrive");
    EXPECT_EQ(VFSAPI::EntryPointName(VFSAPI::VfsEntry::VFS_CreateStorageDevice), "VFSAPI_VFS_CreateStorageDevice");
    EXPECT_EQ(VFSAPI::EntryPointName(VFSAPI::VfsEntry::CopyFileToVFSFile), "VFSAPI_CopyFileToVFSFile");
    EXPECT_EQ(ClientProcs::EntryPointName(ClientProcs::ClientEntry::GetClientInterface), "ClientAPI_GetClientInterface");
    EXPECT_EQ(ClientProcs::EntryPointName(ClientProcs::ClientEntry::SetUpdatesInfo), "ClientAPI_SetUpdatesInfo");
}

// Binding or starting a second time must add nothing to the total, although nearly all names came
// back null the first time: a missing name is not sought again while the units are running. A new
// entry in either table changes the 190 in both places.
TEST(RuntimeBinding, StartUpLooksEveryNameUpOnce)
{
    EXPECT_EXIT(
        {
            rtl::SetEntryPointLookup(CountingLookup);
            StartRuntimeUnits();
            // 78 file-system names, 110 client names and the two cursor names.
            Require(g_lookups == 190);
            ClientProcs::BindClientAPI();
            StartClientServerInterface();
            StartRuntimeUnits();
            std::_Exit(g_lookups == 190 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

namespace {

FakeClient g_hostClient;
// Counts calls of the setter below; it does not hold the preference.
int g_hideFloatingPanels = 0;

void HostGetClientInterface(IClient** client)
{
    *client = &g_hostClient;
}

bool HostGetPrefHideFloatingPanels()
{
    return true;
}

void HostSetPrefHideFloatingPanels(bool)
{
    ++g_hideFloatingPanels;
}

bool HostFileExists(const char*)
{
    return true;
}

void HostCursor() {}

// A host that exports the client interface, one preference, one file-system call and
// the cursor procedures.
void* HostLookup(platform::ModuleHandle, const char* name)
{
    const std::string_view n = name;
    if (n == "ClientAPI_GetClientInterface")
        return reinterpret_cast<void*>(&HostGetClientInterface);
    if (n == "ClientAPI_GetPrefHideFloatingPanels")
        return reinterpret_cast<void*>(&HostGetPrefHideFloatingPanels);
    if (n == "ClientAPI_SetPrefHideFloatingPanels")
        return reinterpret_cast<void*>(&HostSetPrefHideFloatingPanels);
    if (n == "VFSAPI_VFS_FileExists")
        return reinterpret_cast<void*>(&HostFileExists);
    if (n == "ClientAPI_BeginCursor" || n == "ClientAPI_EndCursor")
        return reinterpret_cast<void*>(&HostCursor);
    return nullptr;
}

// Whether every host service answers as bound (true) or as unbound (false).
bool HostReached(bool bound)
{
    // The count is taken first, so the setter's effect shows whatever earlier calls added. Each
    // service is compared with `bound` by itself: HostReached(false) demands that all of them are
    // unbound, which is stricter than HostReached(true) being false. The client pointer is tested
    // twice, so that unbound means null and not merely another client.
    const int calls = g_hideFloatingPanels;
    ClientAPI_SetPrefHideFloatingPanels(true);
    return ClientAPI_GetPrefHideFloatingPanels() == bound && (g_hideFloatingPanels != calls) == bound &&
           VFSAPI::VFS_FileExists("x") == bound && (GetClientInterface() == &g_hostClient) == bound &&
           (GetClientInterface() == nullptr) == !bound && (ClientCursorEntryPoint(true) != nullptr) == bound &&
           (ClientCursorEntryPoint(false) != nullptr) == bound;
}

}  // namespace

// Only StartClientServerInterface is called, so it has to bind the client names itself before it
// can get the interface from the host.
TEST(RuntimeBinding, TheClientInterfaceBindsTheClientNamesItNeeds)
{
    EXPECT_EXIT(
        {
            rtl::SetEntryPointLookup(HostLookup);
            StartClientServerInterface();
            std::_Exit(GetClientInterface() == &g_hostClient ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A start after a stop must look the names up anew, and a second stop in a row must leave
// everything unbound without failing.
TEST(RuntimeBinding, ShutDownUnbindsTheHostAndAStartUpBindsItAgain)
{
    EXPECT_EXIT(
        {
            rtl::SetEntryPointLookup(HostLookup);
            Require(HostReached(false));
            StartRuntimeUnits();
            Require(HostReached(true));
            StopRuntimeUnits();
            Require(HostReached(false));
            StartRuntimeUnits();
            Require(HostReached(true));
            StopRuntimeUnits();
            StopRuntimeUnits();
            Require(HostReached(false));
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(RuntimeBinding, ClearingTheFileSystemEntryPointsUnbindsThem)
{
    EXPECT_EXIT(
        {
            rtl::SetEntryPointLookup([](platform::ModuleHandle, const char*) {
                // The unary plus turns the lambda into a function pointer, which can be cast to
                // void*. Every name gets this one address, so VFS_FileExists, whose signature
                // fits, is the only wrapper that may be called here.
                return reinterpret_cast<void*>(+[](const char* name) { return name[0] == '/'; });
            });
            VFSAPI::BindEntryPoints();
            Require(VFSAPI::VFS_FileExists("/x"));
            Require(!VFSAPI::VFS_FileExists("x"));
            VFSAPI::ClearEntryPoints();
            Require(!VFSAPI::VFS_FileExists("/x"));
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// GetWorkspace and GetServerModule are asked before dlopen and again after it, so an early null
// must not be remembered. The client answers to "TaskHelpServer" alone; "TaskHelp" must therefore
// have been turned into that name by the time the client is asked.
TEST(RuntimeBinding, WorkspaceIsBoundOnceTheHostHasLoadedItsLibrary)
{
    EXPECT_EXIT(
        {
            FakeClient client;
            SetClientInterface(&client);
            Require(GetWorkspace() == nullptr);
            Require(GetServerModule("TaskHelp") == nullptr);
            Require(dlopen(BELLRUN_STAND_IN, RTLD_NOW) != nullptr);
            IWorkspace* workspace = GetWorkspace();
            Require(workspace != nullptr);
            Require(GetServerModule("TaskHelp") == &client.module);
            Require(GetServerModule("Unknown") == nullptr);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(RuntimeBinding, ClientProcessesGoToTheLauncherAndFailuresRaise)
{
    FakeClient client;
    SetClientInterface(&client);
    RunClientProcess("Client:CustomizeResources", "ObjectKind=Panel", 17, 0);
    EXPECT_EQ(client.launcher.last, "Client:CustomizeResources|ObjectKind=Panel|17|0");
    // As a signed 32-bit value this is -2147467259. The negative status has to surface as
    // EOleSysError with its number unchanged, while the 0 of the first call raises nothing.
    client.launcher.status = static_cast<std::int32_t>(0x80004005u);
    try {
        RunClientProcess("X", "", 1, 2);
        ADD_FAILURE() << "a failure status must raise";
    } catch (const EOleSysError& error) {
        EXPECT_EQ(error.Status(), static_cast<std::int32_t>(0x80004005u));
    }
    // `client` is a local and this test runs in the main process, so the pointer must not stay
    // registered.
    SetClientInterface(nullptr);
}
