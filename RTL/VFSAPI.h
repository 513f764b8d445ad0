#pragma once

#include <cstddef>
#include <string>

// The host's virtual file system, reached through entry points that the host's main
// executable exports; each stays unbound (null) where the host does not export it.
namespace VFSAPI {

enum class VfsEntry : std::size_t {
#define VFSAPI_ENTRY(name) name,
#include "RTL/VFSAPI.def"
#undef VFSAPI_ENTRY
    Count
};
inline constexpr std::size_t kVfsEntryCount = static_cast<std::size_t>(VfsEntry::Count);
static_assert(kVfsEntryCount == 78);

// The exported name of the entry ("VFSAPI_" + its name).
std::string EntryPointName(VfsEntry entry);
// The bound entry point, null while unbound.
void* EntryPoint(VfsEntry entry);

// Looks every name up in the main executable.
void BindEntryPoints();
void ClearEntryPoints();

// Whether the host's file system holds the file; False while unbound.
bool VFS_FileExists(const std::string& fileName);

}  // namespace VFSAPI
