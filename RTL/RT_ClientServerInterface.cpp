/*
 * Keeps the client and document pointers for the whole process and sends process launches through
 * the client. Until StartClientServerInterface or SetClientInterface has stored a client,
 * RunClientProcess returns without doing anything.
 */
#include "RTL/RT_ClientServerInterface.h"

#include "RTL/ClientProcs.h"

namespace {

IClient* g_client = nullptr;
IServerDocument* g_serverDocument = nullptr;

}  // namespace

IClient* GetClientInterface()
{
    return g_client;
}

IServerDocument* GetServerDocument()
{
    return g_serverDocument;
}

void SetClientInterface(IClient* client)
{
    g_client = client;
}

void SetServerDocument(IServerDocument* document)
{
    g_serverDocument = document;
}

void StartClientServerInterface()
{
    ClientProcs::BindClientAPI();
    // Must start as null: the wrapper leaves it untouched when the entry point is unbound, and
    // whatever it holds afterwards replaces the stored client.
    IClient* client = nullptr;
    ClientAPI_GetClientInterface(client);
    SetClientInterface(client);
}

void RunClientProcess(const std::string& processName, const char* parameters, int parameterSize, int flags)
{
    IClient* client = GetClientInterface();
    if (!client)
        return;
    if (IProcessLauncher* launcher = client->ProcessLauncher())
        OleCheck(launcher->PostMessage(processName, parameters, parameterSize, flags));
}
