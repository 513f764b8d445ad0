#pragma once

#include <cstddef>
#include <cstdint>

// Anonymous shared memory passed between processes: a sealed memfd stands in for a
// page-file-backed file mapping. A handle is the descriptor plus one, so 0 stays "none".
namespace platform {

using MappingHandle = std::uint32_t;

// The granularity of mapping sizes (the page size here).
std::size_t AllocationGranularity();
// `size` rounded up to a whole multiple of `granularity` (by default the system's).
std::size_t RoundToGranularity(std::size_t size, std::size_t granularity);
std::size_t RoundToGranularity(std::size_t size);

// A new read-write mapping of `size` bytes, sealed so neither side can shrink or grow
// it; 0 on failure.
MappingHandle CreateFileMapping(std::size_t size);
// Maps `size` bytes of the mapping read-write and shared. Refused (null) unless the
// mapping holds at least `size` bytes and is sealed against shrinking, so no access
// through the view can fault.
void* MapViewOfFile(MappingHandle mapping, std::size_t size);
void UnmapViewOfFile(void* view, std::size_t size);
void CloseHandle(MappingHandle mapping);
// The descriptor of a handle, or −1 for 0.
int MappingDescriptor(MappingHandle mapping);
MappingHandle MappingFromDescriptor(int fd);
// Whether two handles name the same memory, whatever their descriptor numbers.
bool SameMapping(MappingHandle a, MappingHandle b);

}  // namespace platform
