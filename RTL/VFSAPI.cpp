#include "RTL/VFSAPI.h"

#include "RTL/EntryPoints.h"

#include <array>

namespace VFSAPI {
namespace {

constexpr const char* kNames[] = {
#define VFSAPI_ENTRY(name) "VFSAPI_" #name,
#include "RTL/VFSAPI.def"
#undef VFSAPI_ENTRY
};
static_assert(std::size(kNames) == kVfsEntryCount);

std::array<void*, kVfsEntryCount> g_cells{};

}  // namespace

std::string EntryPointName(VfsEntry entry)
{
    return kNames[static_cast<std::size_t>(entry)];
}

void* EntryPoint(VfsEntry entry)
{
    return g_cells[static_cast<std::size_t>(entry)];
}

void BindEntryPoints()
{
    const platform::ModuleHandle module = platform::MainModule();
    if (!module)
        return;
    for (std::size_t i = 0; i < kVfsEntryCount; ++i)
        g_cells[i] = rtl::LookUpEntryPoint(module, kNames[i]);
}

void ClearEntryPoints()
{
    g_cells.fill(nullptr);
}

bool VFS_FileExists(const std::string& fileName)
{
    using Fn = bool (*)(const char*);
    const auto fn = reinterpret_cast<Fn>(g_cells[static_cast<std::size_t>(VfsEntry::VFS_FileExists)]);
    return fn ? fn(fileName.c_str()) : false;
}

}  // namespace VFSAPI
