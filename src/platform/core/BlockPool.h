#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace engine {

/// Recycles small blocks of memory: freed blocks wait on a free list of their size class and
/// are handed out again, so code that makes and drops objects steadily (objects from pools,
/// timed routines, physics bodies) stops touching the heap once it has warmed up. Blocks
/// up to kLargest bytes come in 16-byte classes; larger ones go to the heap directly. Memory
/// stays with the pool until the process ends. Safe to use from any thread.
class BlockPool {
  public:
    /// Largest pooled block; larger requests go to the heap.
    static constexpr size_t kLargest = 4096;

    /// A block of at least `size` bytes, aligned to `alignment` (a power of two).
    static void* Allocate(size_t size, size_t alignment = alignof(std::max_align_t));
    /// Gives back a block from Allocate (null is ignored).
    static void Free(void* block) noexcept;

    /// Blocks taken from the heap so far (for tests and benchmarks).
    static size_t heapBlocks();
};

/// A standard allocator over the BlockPool, for containers and allocate_shared.
template <class T>
struct BlockAllocator {
    using value_type = T;

    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        return static_cast<T*>(BlockPool::Allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, size_t) noexcept { BlockPool::Free(p); }

    template <class U>
    bool operator==(const BlockAllocator<U>&) const noexcept {
        return true;
    }
};

/// Gives a class operator new and delete over the BlockPool.
#define TB_BLOCK_POOLED                             \
    static void* operator new(size_t size) {        \
        return ::engine::BlockPool::Allocate(size); \
    }                                               \
    static void operator delete(void* p) noexcept { \
        ::engine::BlockPool::Free(p);               \
    }

}  // namespace engine
