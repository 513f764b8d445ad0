/*
 * Replaces the program's global operator new and delete with forms that count and then hand the
 * work to the C allocator. The plain and aligned forms of new go through Allocate and
 * AllocateAligned, the nothrow forms wrap the same two in OrNull, and the deletes shown end in
 * Free. They share three atomic totals that are never reset, so a caller takes AllocationsSoFar
 * before and after a stretch of work and subtracts.
 */
#include "testsupport/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so the totals are ready even for allocations made while other static
// objects are being constructed.
std::atomic<std::uint64_t> g_calls {0};
std::atomic<std::uint64_t> g_bytes {0};
std::atomic<std::uint64_t> g_frees {0};

void Count(std::size_t bytes)
{
    g_calls.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(bytes, std::memory_order_relaxed);
}

void* Allocate(std::size_t bytes)
{
    // Counted before the attempt, so a request that then fails still adds to calls and bytes.
    Count(bytes);
    // operator new must not answer null for zero bytes, while malloc(0) may; asking for one byte
    // keeps null meaning failure. The count still adds 0 bytes.
    if (void* p = std::malloc(bytes == 0 ? 1 : bytes))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t bytes, std::align_val_t alignment)
{
    // Counts the size asked for, not the rounded one: 20 bytes at alignment 16 count as 20 though
    // 32 are requested below.
    Count(bytes);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc asks for a size that is a multiple of the alignment.
    const std::size_t rounded = bytes == 0 ? align : (bytes + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded))
        return p;
    throw std::bad_alloc();
}

template <typename Allocation>
void* OrNull(Allocation allocate) noexcept
{
    // The function is noexcept, so an exception other than bad_alloc would end the program here.
    try {
        return allocate();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void Free(void* p) noexcept
{
    // Deleting null is allowed and releases nothing; counting it would make frees outrun the
    // allocations they answer.
    if (p == nullptr)
        return;
    g_frees.fetch_add(1, std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

namespace testsupport {

Allocations AllocationsSoFar()
{
    // Three separate loads: while other threads allocate, the totals may belong to slightly
    // different moments.
    return {g_calls.load(std::memory_order_relaxed), g_bytes.load(std::memory_order_relaxed),
            g_frees.load(std::memory_order_relaxed)};
}

}  // namespace testsupport

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void* operator new(std::size_t bytes, std::align_val_t alignment) { return AllocateAligned(bytes, alignment); }
void* operator new[](std::size_t bytes, std::align_val_t alignment) { return AllocateAligned(bytes, alignment); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept
{
    return OrNull([&] { return Allocate(bytes); });
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept
{
    return OrNull([&] { return Allocate(bytes); });
}
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return OrNull([&] { return AllocateAligned(bytes, alignment); });
}
void* operator new[](std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return OrNull([&] { return AllocateAligned(bytes, alignment); });
}

void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
// free also takes memory from aligned_alloc, so the aligned deletes need no path of their own.
void operator delete(void* p, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Free(p); }
