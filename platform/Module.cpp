#include "platform/Module.h"

#include "platform/AsciiCase.h"

#include <dlfcn.h>

namespace platform {

ModuleHandle MainModule()
{
    // The process's own handle is never closed: it lives as long as the process.
    static ModuleHandle main = dlopen(nullptr, RTLD_LAZY);
    return main;
}

ModuleHandle LoadedModule(const std::string& fileName)
{
    std::string candidates[2] = {fileName, {}};
    const std::size_t dot = fileName.rfind('.');
    if (dot != std::string::npos && AsciiEqualNoCase(std::string_view(fileName).substr(dot), ".DLL"))
        candidates[1] = "lib" + fileName.substr(0, dot) + ".so";
    for (const std::string& name : candidates) {
        if (name.empty())
            continue;
        // RTLD_NOLOAD answers only a library that is already loaded; the extra
        // reference it takes is dropped at once, the host's own reference keeps it.
        if (void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
            dlclose(handle);
            return handle;
        }
    }
    return nullptr;
}

void* ExportedEntryPoint(ModuleHandle module, const char* name)
{
    if (!module || !name)
        return nullptr;
    return dlsym(module, name);
}

std::string ModuleBaseNameOf(const void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace platform
