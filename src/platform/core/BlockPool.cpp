#include "platform/core/BlockPool.h"

#include <array>
#include <cstdint>
#include <mutex>

// Under AddressSanitizer every block goes to the heap and back, so that its checks of
// freed memory keep working.
#if defined(__SANITIZE_ADDRESS__)
#define TB_BLOCKPOOL_DIRECT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TB_BLOCKPOOL_DIRECT 1
#endif
#endif
#ifndef TB_BLOCKPOOL_DIRECT
#define TB_BLOCKPOOL_DIRECT 0
#endif

namespace engine {
namespace {

// Every block starts with this header; the caller's memory follows it, aligned.
struct alignas(16) Header {
    uint32_t sizeClass;  // 0: straight from the heap, freed there
    uint32_t offset;     // from the start of the heap block to the caller's memory
};
static_assert(sizeof(Header) == 16);

constexpr size_t kClassStep = 16;
constexpr size_t kClasses = BlockPool::kLargest / kClassStep;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    std::array<FreeBlock*, kClasses + 1> free{};
    size_t heapBlocks = 0;
};

Pool& ThePool() {
    // Never destroyed: blocks may come back while static objects are torn down at exit.
    static Pool* pool = new Pool;
    return *pool;
}

}  // namespace

void* BlockPool::Allocate(size_t size, size_t alignment) {
    Pool& pool = ThePool();
    if (!TB_BLOCKPOOL_DIRECT && size <= kLargest && alignment <= alignof(Header)) {
        const size_t cls = (size + kClassStep - 1) / kClassStep;
        const uint32_t index = cls == 0 ? 1u : static_cast<uint32_t>(cls);
        {
            std::lock_guard<std::mutex> lock(pool.mutex);
            if (FreeBlock* block = pool.free[index]) {
                pool.free[index] = block->next;
                return block;
            }
            ++pool.heapBlocks;
        }
        auto* header = static_cast<Header*>(::operator new(sizeof(Header) + index * kClassStep));
        header->sizeClass = index;
        header->offset = sizeof(Header);
        return header + 1;
    }
    // Large or over-aligned: room for the header in front of the aligned memory.
    const size_t align = alignment < alignof(Header) ? alignof(Header) : alignment;
    const size_t total = size + align + sizeof(Header);
    auto* raw = static_cast<unsigned char*>(::operator new(total));
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + sizeof(Header);
    const uintptr_t aligned = (start + align - 1) & ~(static_cast<uintptr_t>(align) - 1);
    auto* header = reinterpret_cast<Header*>(aligned) - 1;
    header->sizeClass = 0;
    header->offset = static_cast<uint32_t>(aligned - reinterpret_cast<uintptr_t>(raw));
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        ++pool.heapBlocks;
    }
    return reinterpret_cast<void*>(aligned);
}

void BlockPool::Free(void* block) noexcept {
    if (block == nullptr) {
        return;
    }
    Header* header = static_cast<Header*>(block) - 1;
    if (header->sizeClass == 0) {
        ::operator delete(reinterpret_cast<unsigned char*>(block) - header->offset);
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    auto* free = static_cast<FreeBlock*>(block);
    free->next = pool.free[header->sizeClass];
    pool.free[header->sizeClass] = free;
}

size_t BlockPool::heapBlocks() {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    return pool.heapBlocks;
}

}  // namespace engine
