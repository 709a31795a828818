#pragma once

// Counts heap allocations of this test program: the global operator new and, outside
// sanitized builds, C's malloc family (which Bullet's own allocations end in) are replaced.

#if defined(__SANITIZE_ADDRESS__)
#define TB_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TB_SANITIZED 1
#endif
#endif

namespace alloc_test {

/// Number of calls to the global operator new so far.
long AllocationCount();
/// Number of calls to malloc, calloc and realloc so far (operator new included).
long MallocCount();

}  // namespace alloc_test

#ifdef TB_SANITIZED
/// The sanitizer's allocator is in charge in sanitized builds: counting means nothing there.
#define TB_SKIP_WHEN_SANITIZED() GTEST_SKIP() << "the sanitizer's allocator is in charge here"
#else
/// The sanitizer's allocator is in charge in sanitized builds: counting means nothing there.
#define TB_SKIP_WHEN_SANITIZED() static_cast<void>(0)
#endif
