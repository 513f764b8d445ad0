/*
 * Replaces the global operator new and delete, in their plain, array, sized, aligned and nothrow
 * forms, so that freed blocks can be counted. The new forms draw on malloc or aligned_alloc, and
 * the delete forms end in Free, which adds one to a shared counter before it gives the block back.
 * FreesSoFar reads that counter, which is not reset here, so a caller compares two readings.
 */
#include "olk/tests/teardown/CountedFrees.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> g_frees {0};

void* Allocate(std::size_t bytes)
{
    // malloc(0) may return null, which would look like exhausted memory here, so an empty request
    // takes one byte.
    if (void* p = std::malloc(bytes == 0 ? 1 : bytes))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t bytes, std::align_val_t alignment)
{
    // With an alignment of 64, 100 bytes become (100 + 63) / 64 * 64 = 128, and 0 bytes become 64.
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc asks for a size that is a multiple of the alignment.
    const std::size_t rounded = (bytes == 0 ? align : (bytes + align - 1) / align * align);
    if (void* p = std::aligned_alloc(align, rounded))
        return p;
    throw std::bad_alloc();
}

void Free(void* p) noexcept
{
    // Deleting null gives nothing back, so it must not count.
    if (p == nullptr)
        return;
    // Relaxed order is enough: no count may be lost between threads, but no other data is
    // published through the counter.
    g_frees.fetch_add(1, std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

namespace olktest {

std::uint64_t FreesSoFar()
{
    return g_frees.load(std::memory_order_relaxed);
}

}  // namespace olktest

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void* operator new(std::size_t bytes, std::align_val_t alignment) { return AllocateAligned(bytes, alignment); }
void* operator new[](std::size_t bytes, std::align_val_t alignment) { return AllocateAligned(bytes, alignment); }

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept
{
    // The nothrow forms report failure as null; an exception leaving a noexcept function would end
    // the program.
    try {
        return Allocate(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try {
        return AllocateAligned(bytes, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try {
        return AllocateAligned(bytes, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// One Free serves both kinds of block, since std::free accepts what malloc and aligned_alloc
// return; the size and alignment arguments are not needed.
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Free(p); }
