/*
 * Checks that the block pool gives aligned, writable memory, reuses freed blocks and works behind
 * standard containers. The pool is shared by the whole process, so heap use is tested as a change
 * in heapBlocks, not as a total.
 */
#include "platform/core/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// True in AddressSanitizer builds. The __has_feature test sits in its own nested #if because a
// preprocessor without it could not parse the call.
constexpr bool kDirect = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kDirect = true;
#else
constexpr bool kDirect = false;
#endif
#else
constexpr bool kDirect = false;
#endif

TEST(BlockPoolTest, BlocksAreAlignedAndUsableAtEverySize) {
    std::vector<void*> blocks;
    // Sizes lie on and either side of 16 and 4096, plus zero and one far larger.
    for (size_t size : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{480},
                        size_t{4095}, size_t{4096}, size_t{4097}, size_t{100000}}) {
        for (size_t alignment : {size_t{1}, size_t{8}, size_t{16}, size_t{64}, size_t{256}}) {
            void* p = engine::BlockPool::Allocate(size, alignment);
            ASSERT_NE(p, nullptr);
            // Even a request for alignment 1 must get 16.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % std::max<size_t>(alignment, 16), 0u)
                << size << " / " << alignment;
            std::memset(p, 0xAB, size);
            blocks.push_back(p);
        }
    }
    for (void* p : blocks) {
        engine::BlockPool::Free(p);
    }
    engine::BlockPool::Free(nullptr);
}

TEST(BlockPoolTest, FreedBlocksAreHandedOutAgainWithoutTheHeap) {
    if (kDirect) {
        GTEST_SKIP() << "under AddressSanitizer every block goes to the heap";
    }
    void* first = engine::BlockPool::Allocate(200);
    engine::BlockPool::Free(first);
    const size_t heap = engine::BlockPool::heapBlocks();
    // 200 and 195 both round up to 208 (13 * 16), so the freed block fits again.
    void* again = engine::BlockPool::Allocate(195);  // the same 16-byte class
    EXPECT_EQ(again, first);
    EXPECT_EQ(engine::BlockPool::heapBlocks(), heap);
    engine::BlockPool::Free(again);
    // Large blocks always come from the heap.
    void* large = engine::BlockPool::Allocate(engine::BlockPool::kLargest + 1);
    EXPECT_EQ(engine::BlockPool::heapBlocks(), heap + 1);
    engine::BlockPool::Free(large);
}

TEST(BlockPoolTest, ContainersAndSharedObjectsUseIt) {
    std::vector<int, engine::BlockAllocator<int>> numbers;
    for (int i = 0; i < 1000; ++i) {
        numbers.push_back(i);
    }
    EXPECT_EQ(numbers[999], 999);
    // The allocator is rebound from int to the shared block; the inner vector's elements still use
    // the default allocator.
    auto shared = std::allocate_shared<std::vector<int>>(engine::BlockAllocator<int>(), 3, 7);
    EXPECT_EQ(shared->at(2), 7);
}

}  // namespace
