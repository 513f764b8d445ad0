/*
 * Calls the host's client functions through a table with one cell per name in the shared .def
 * list. BindClientAPI fills the cells; a wrapper then fetches its cell as a typed function pointer
 * and calls it, or takes its fallback when the cell is null. No wrapper binds on demand, so one
 * called before BindClientAPI just gives its fallback. The table and the bound flag are shared by
 * the whole process and changed without a lock.
 */
#include "RTL/ClientProcs.h"

#include "RTL/EntryPoints.h"

namespace ClientProcs {
namespace {

// The list that builds ClientEntry also builds this array, so an entry's enum value is the index
// of both its name and its cell.
rtl::EntryPointTable<kClientEntryCount> g_table({
#define CLIENTAPI_ENTRY(name) "ClientAPI_" #name,
#include "RTL/ClientProcs.def"
#undef CLIENTAPI_ENTRY
});
bool g_bound = false;

// Fn must match the signature of the host's export exactly: the cell is a bare pointer and the
// cast checks nothing.
template <typename Fn>
Fn Cell(ClientEntry entry)
{
    return g_table.Function<Fn>(static_cast<std::size_t>(entry));
}

}  // namespace

std::string EntryPointName(ClientEntry entry)
{
    return g_table.Name(static_cast<std::size_t>(entry));
}

void* EntryPoint(ClientEntry entry)
{
    return g_table.Cell(static_cast<std::size_t>(entry));
}

void BindClientAPI()
{
    if (g_bound)
        return;
    g_table.Bind();
    // Set even when some names were not found; their cells stay null until UnbindClientAPI allows
    // another lookup.
    g_bound = true;
}

void UnbindClientAPI()
{
    g_table.Clear();
    g_bound = false;
}

}  // namespace ClientProcs

using ClientProcs::Cell;
using ClientProcs::ClientEntry;

namespace {

bool BooleanOf(ClientEntry entry)
{
    const auto fn = Cell<bool (*)()>(entry);
    return fn ? fn() : false;
}

}  // namespace

void ClientAPI_GetClientInterface(IClient*& client)
{
    // The host receives the address of the caller's own pointer and writes the client straight
    // into it.
    if (const auto fn = Cell<void (*)(IClient**)>(ClientEntry::GetClientInterface))
        fn(&client);
}

bool ClientAPI_GetPrefUseLuna()
{
    return BooleanOf(ClientEntry::GetPrefUseLuna);
}

bool ClientAPI_GetPrefHideFloatingPanels()
{
    return BooleanOf(ClientEntry::GetPrefHideFloatingPanels);
}

void ClientAPI_SetPrefHideFloatingPanels(bool hide)
{
    if (const auto fn = Cell<void (*)(bool)>(ClientEntry::SetPrefHideFloatingPanels))
        fn(hide);
}

bool ClientAPI_GetIntegratedHelpSystem()
{
    return BooleanOf(ClientEntry::GetIntegratedHelpSystem);
}

bool ClientAPI_GetUseSystemLocaleLanguage()
{
    return BooleanOf(ClientEntry::GetUseSystemLocaleLanguage);
}

bool ClientAPI_GetUseLocalizedDialogs()
{
    return BooleanOf(ClientEntry::GetUseLocalizedDialogs);
}

void ClientAPI_GetTranslationManager(ITranslationManager*& manager)
{
    const auto fn = Cell<void (*)(ITranslationManager**)>(ClientEntry::GetTranslationManager);
    if (fn)
        fn(&manager);
    else
        manager = nullptr;
}

bool ClientAPI_UpdateFont(ClientProcs::LogFontRecord& font)
{
    const auto fn = Cell<bool (*)(std::uint8_t*)>(ClientEntry::UpdateFont);
    // Only the address of the 60 bytes is passed, without a length, and the host edits them in
    // place.
    return fn ? fn(font.data()) : false;
}

void ClientAPI_SetErrorInfo(const std::string& message, const std::string& detail, const void* address)
{
    if (const auto fn = Cell<void (*)(const char*, const char*, const void*)>(ClientEntry::SetErrorInfo))
        fn(message.c_str(), detail.c_str(), address);
}

void ClientAPI_ClearErrorInfo()
{
    if (const auto fn = Cell<void (*)()>(ClientEntry::ClearErrorInfo))
        fn();
}

void ClientAPI_HandleException(const void* exception)
{
    if (const auto fn = Cell<void (*)(const void*)>(ClientEntry::HandleException))
        fn(exception);
}
