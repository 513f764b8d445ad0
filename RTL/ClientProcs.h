#pragma once

#include "RTL/HostInterfaces.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The host's client entry points, looked up by name in the main executable. Each
// wrapper calls through only when its entry point is bound and otherwise gives the
// fallback it names.
namespace ClientProcs {

enum class ClientEntry : std::size_t {
#define CLIENTAPI_ENTRY(name) name,
#include "RTL/ClientProcs.def"
#undef CLIENTAPI_ENTRY
    Count
};
inline constexpr std::size_t kClientEntryCount = static_cast<std::size_t>(ClientEntry::Count);
static_assert(kClientEntryCount == 110);

// The exported name of the entry ("ClientAPI_" + its name).
std::string EntryPointName(ClientEntry entry);
void* EntryPoint(ClientEntry entry);

// Binds every client name; later calls do nothing until the names are unbound.
void BindClientAPI();
// Sets every client cell to null, so that the next BindClientAPI looks the names up again.
void UnbindClientAPI();

// A logical-font record as the host reads and changes it.
using LogFontRecord = std::array<std::uint8_t, 60>;

}  // namespace ClientProcs

// Unbound: leaves `client` as it is.
void ClientAPI_GetClientInterface(IClient*& client);
bool ClientAPI_GetPrefUseLuna();
bool ClientAPI_GetPrefHideFloatingPanels();
void ClientAPI_SetPrefHideFloatingPanels(bool hide);
bool ClientAPI_GetIntegratedHelpSystem();
bool ClientAPI_GetUseSystemLocaleLanguage();
bool ClientAPI_GetUseLocalizedDialogs();
// Unbound: clears `manager` to null.
void ClientAPI_GetTranslationManager(ITranslationManager*& manager);
// True when the host changed the record.
bool ClientAPI_UpdateFont(ClientProcs::LogFontRecord& font);
void ClientAPI_SetErrorInfo(const std::string& message, const std::string& detail, const void* address);
void ClientAPI_ClearErrorInfo();
void ClientAPI_HandleException(const void* exception);
