#pragma once

#include "RTL/HostInterfaces.h"

#include <array>
#include <string>

// The host's client and server document as the runtime keeps them for the whole run.

// The client the host gave at start-up; null when there is none.
IClient* GetClientInterface();
// The server document; nothing in a stand-alone program sets it, so it is null there.
IServerDocument* GetServerDocument();
// Stores the client; the host owns it.
void SetClientInterface(IClient* client);
// Tests stand in for the running server's document with this.
void SetServerDocument(IServerDocument* document);

// Start-up of the client reference: binds the client names (nothing when they are bound
// already) and keeps the client the host gives.
void StartClientServerInterface();

// Asks the host's client to run a named process; nothing without a client or launcher.
// A failure status raises EOleSysError.
void RunClientProcess(const std::string& processName, const char* parameters, int parameterSize, int flags);

// Names the host shows for its settings.
inline constexpr std::array<const char*, 3> kDocumentRestoreModes = {"None", "By Document Kind", "By Project"};
inline constexpr std::array<const char*, 7> kUpdateCheckFrequencies = {
    "Never", "On Quilldesk startup", "Every day", "Every 3 days", "Every week", "Every 2 weeks", "Every month"};
