#pragma once

#include <string>

// Modules of the running process: the main executable and shared libraries already
// loaded, with their exported entry points looked up by name.
namespace platform {

using ModuleHandle = void*;

// The main executable; its exports are the symbols it makes visible to the dynamic
// linker (programs built with exported symbols).
ModuleHandle MainModule();
// A library the process has already loaded, found by its file name; it is never
// loaded here. "Name.DLL" also finds "libName.so". Null when it is not loaded.
ModuleHandle LoadedModule(const std::string& fileName);
// The exported entry point, null when the module does not export the name.
void* ExportedEntryPoint(ModuleHandle module, const char* name);
// The file name, without folder, of the module that holds `address`; empty when unknown.
std::string ModuleBaseNameOf(const void* address);

}  // namespace platform
