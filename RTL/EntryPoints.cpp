/*
 * Resolves host entry-point names to addresses, through the replacement lookup when one is set and
 * the platform's export lookup otherwise.
 */
#include "RTL/EntryPoints.h"

namespace rtl {
namespace {

EntryPointLookup g_lookup = nullptr;

}  // namespace

void SetEntryPointLookup(EntryPointLookup lookup)
{
    g_lookup = lookup;
}

void* LookUpEntryPoint(platform::ModuleHandle module, const char* name)
{
    return g_lookup ? g_lookup(module, name) : platform::ExportedEntryPoint(module, name);
}

void BindMainModuleEntryPoints(std::span<const char* const> names, std::span<void*> cells)
{
    const platform::ModuleHandle module = platform::MainModule();
    // The shorter span sets the count; cells beyond the last name keep what they held.
    for (std::size_t i = 0; i < names.size() && i < cells.size(); ++i)
        cells[i] = module ? LookUpEntryPoint(module, names[i]) : nullptr;
}

}  // namespace rtl
