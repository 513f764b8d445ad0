/*
 * Reaches the host's file functions through one table of exported addresses, which BindEntryPoints
 * fills and ClearEntryPoints empties; callers get null or false while it is unbound.
 */
#include "RTL/VFSAPI.h"

#include "RTL/EntryPoints.h"

namespace VFSAPI {
namespace {

// Built from the list that also makes VfsEntry, so an entry's enum value is its index here.
rtl::EntryPointTable<kVfsEntryCount> g_table({
#define VFSAPI_ENTRY(name) "VFSAPI_" #name,
#include "RTL/VFSAPI.def"
#undef VFSAPI_ENTRY
});

}  // namespace

std::string EntryPointName(VfsEntry entry)
{
    return g_table.Name(static_cast<std::size_t>(entry));
}

void* EntryPoint(VfsEntry entry)
{
    return g_table.Cell(static_cast<std::size_t>(entry));
}

void BindEntryPoints()
{
    g_table.Bind();
}

void ClearEntryPoints()
{
    g_table.Clear();
}

bool VFS_FileExists(const std::string& fileName)
{
    const auto fn = g_table.Function<bool (*)(const char*)>(static_cast<std::size_t>(VfsEntry::VFS_FileExists));
    return fn ? fn(fileName.c_str()) : false;
}

}  // namespace VFSAPI
