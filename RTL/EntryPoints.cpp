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

}  // namespace rtl
