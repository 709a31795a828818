/*
 * Proves that stepping running tweens takes no heap memory. The global new and delete operators
 * are replaced by versions over malloc and free that count each allocation, and the test compares
 * the count before and after 100 steps. Creating and starting tweens may allocate, so that happens
 * before the first reading.
 */
#include "TweenFixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Counts heap allocations in this test binary, except under AddressSanitizer, whose own
// allocator checks matter more there.
#if defined(__SANITIZE_ADDRESS__)
#define TWEEN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TWEEN_TEST_ASAN 1
#endif
#endif

namespace {
// Atomic because operator new can be called from several threads at once.
std::atomic<long> allocations{0};
}

#ifndef TWEEN_TEST_ASAN
// GCC sees through the replaced operators and takes free() of a new'd pointer for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// clang-format off
void* operator new(std::size_t size) {
    ++allocations;
    // malloc(0) may return null, which would read as out of memory, so an empty request takes one
    // byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) { return p; }
    throw std::bad_alloc();
}
// Forwards to the single-object form, so an array is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
// clang-format on
#endif

namespace {

using tweentest::TweenFixture;

class AllocationTest : public TweenFixture {};

TEST_F(AllocationTest, RunningTweensDoNotAllocatePerFrame) {
#ifdef TWEEN_TEST_ASAN
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    // Sized once and never grown, because the tweens keep pointers to its elements.
    std::vector<float> values(1000, 0.0f);
    for (float& v : values) {
        // Endless 0.3 s loops turn around several times within the measured 1.67 s, so loop
        // changes are covered too.
        FloatTo(v, 1.0f, 0.3f).SetLoops(-1, engine::LoopType::Yoyo).OnUpdate([] {});
    }
    engine::GameObject& box = world.CreateObject("Box");
    tweens().Move(box.transform(), {1.0f, 2.0f, 3.0f}, 0.7f).SetLoops(-1);
    tweens()
        .CreateSequence()
        .Append(FloatTo(values[0], 2.0f, 0.2f))
        .AppendCallback([] {})
        .SetLoops(-1, engine::LoopType::Restart);
    tweens().Advance(0.01f, 0.01f);  // new tweens join the running list and start
    const long before = allocations.load();
    for (int i = 0; i < 100; ++i) {
        tweens().Advance(1.0f / 60.0f, 1.0f / 60.0f);
    }
    EXPECT_EQ(allocations.load() - before, 0);
    // 1000 floats, the move and the sequence; the tween inside the sequence does not count
    // separately.
    EXPECT_EQ(tweens().activeCount(), 1002u);
}

}  // namespace
