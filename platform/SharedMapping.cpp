/*
 * Creates, maps and compares shared memory held in memfd descriptors. A creator makes a sealed
 * mapping of fixed size; whoever holds a handle to it maps a view, and the view checks size and
 * seal itself instead of relying on how the descriptor was made. Handles and views are released
 * separately: a view stays valid after its handle is closed.
 */
#include "platform/SharedMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::size_t AllocationGranularity()
{
    // The page size never changes while the process runs; every view's size is rounded to it.
    static const std::size_t granularity = [] {
        const long page = sysconf(_SC_PAGESIZE);
        return page > 0 ? static_cast<std::size_t>(page) : std::size_t{4096};
    }();
    return granularity;
}

std::size_t RoundToGranularity(std::size_t size, std::size_t granularity)
{
    // With a granularity of 4096, sizes 1 and 4096 both give 4096 and 4097 gives 8192; taking 1
    // off first keeps exact multiples unchanged.
    return ((size - 1) / granularity + 1) * granularity;
}

std::size_t RoundToGranularity(std::size_t size)
{
    return RoundToGranularity(size, AllocationGranularity());
}

int MappingDescriptor(MappingHandle mapping)
{
    return mapping == 0 ? -1 : static_cast<int>(mapping - 1);
}

MappingHandle MappingFromDescriptor(int fd)
{
    return fd < 0 ? 0 : static_cast<MappingHandle>(fd) + 1;
}

MappingHandle CreateFileMapping(std::size_t size)
{
    const int fd = memfd_create("tirvo-exchange", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return 0;
    // The size must be set before the seals, as F_SEAL_GROW would refuse it afterwards.
    // F_SEAL_SEAL then fixes the set of seals itself.
    if (ftruncate(fd, static_cast<off_t>(size)) != 0 ||
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
        close(fd);
        return 0;
    }
    return MappingFromDescriptor(fd);
}

void* MapViewOfFile(MappingHandle mapping, std::size_t size)
{
    const int fd = MappingDescriptor(mapping);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || info.st_size < 0 || static_cast<std::size_t>(info.st_size) < size)
        return nullptr;
    // Without the shrink seal, another holder could truncate the memory after the size check, and
    // touching the lost pages would raise SIGBUS.
    const int seals = fcntl(fd, F_GET_SEALS);
    if (seals < 0 || (seals & F_SEAL_SHRINK) == 0)
        return nullptr;
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return view == MAP_FAILED ? nullptr : view;
}

void UnmapViewOfFile(void* view, std::size_t size)
{
    if (view)
        munmap(view, size);
}

void CloseHandle(MappingHandle mapping)
{
    if (mapping != 0)
        close(MappingDescriptor(mapping));
}

bool SameMapping(MappingHandle a, MappingHandle b)
{
    struct stat infoA {};
    struct stat infoB {};
    if (fstat(MappingDescriptor(a), &infoA) != 0 || fstat(MappingDescriptor(b), &infoB) != 0)
        return false;
    // Device and inode identify the memory itself, so a duplicated descriptor compares equal. A
    // handle of 0 becomes descriptor -1, fails fstat and equals nothing, not even another 0.
    return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

}  // namespace platform
