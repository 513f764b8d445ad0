#pragma once

#include "RTL/HostInterfaces.h"

#include <array>
#include <string>

// The host's workspace, from the workspace library the host loads ("Bellrun.DLL").
// The runtime never loads that library; a call made before the host has loaded it
// gives null and a later call binds it.
IWorkspace* GetWorkspace();
// The module of the named server: the workspace gives its server text, the client
// the module. Null when either is missing.
IServerModule* GetServerModule(const std::string& serverName);

inline constexpr const char* kWorkspaceLibraryName = "Bellrun.DLL";

inline constexpr std::array<const char*, 6> kDocumentStates = {
    "Up to Date", "Out of Date", "Errors occurred", "File is Missing", "Running", ""};
inline constexpr std::array<const char*, 3> kWarningModes = {"No warning", "Warning in Message Panel",
                                                             "Warning in Dialog box"};
inline constexpr std::array<const char*, 8> kPinElectricalTypes = {
    "Input", "IO", "Output", "OpenCollector", "Passive", "HiZ", "OpenEmitter", "Power"};
inline constexpr const char* kFpgaVendorName = "Actel";
