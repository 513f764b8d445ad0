#pragma once

#include "platform/Module.h"

// How the runtime's binders look up the host's entry points by name. The host exports
// them from its main executable; a test may look them up elsewhere.
namespace rtl {

using EntryPointLookup = void* (*)(platform::ModuleHandle module, const char* name);

// Null restores the platform's lookup in the module's export table.
void SetEntryPointLookup(EntryPointLookup lookup);
void* LookUpEntryPoint(platform::ModuleHandle module, const char* name);

}  // namespace rtl
