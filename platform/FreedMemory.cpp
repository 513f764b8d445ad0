#include "platform/FreedMemory.h"

#include <malloc.h>

namespace platform {

void KeepFreedMemory()
{
    // Blocks up to the allocator's largest threshold come from the heap, where they are
    // reused, rather than from mappings that are unmapped when freed.
    constexpr int kLargestHeapBlock = 32 * 1024 * 1024;
    constexpr int kUnusedBeforeReturn = 256 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kUnusedBeforeReturn);
}

}  // namespace platform
