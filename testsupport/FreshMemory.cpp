/*
 * Measures memory cost through the C library's heap figures, a timed first touch of newly mapped
 * pages, and the kernel's count of minor faults.
 */
#include "testsupport/FreshMemory.h"

#include <chrono>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

std::size_t HeapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps on their own are counted in hblkhd, not in uordblks, so both
    // are needed.
    return info.uordblks + info.hblkhd;
}

double FreshMemorySeconds(std::size_t bytes)
{
    if (bytes == 0)
        return 0;
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return -1;
    // Pages of 4 KB, whatever the system's policy for large pages.
    madvise(mapped, bytes, MADV_NOHUGEPAGE);
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // volatile keeps the compiler from dropping writes that nothing reads.
    volatile char* bytesOf = static_cast<char*>(mapped);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < bytes; at += page)
        bytesOf[at] = 1;
    // Read before munmap, so that unmapping is not timed.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    munmap(mapped, bytes);
    return seconds;
}

std::uint64_t PageFaults()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint64_t>(usage.ru_minflt);
}

}  // namespace testsupport
