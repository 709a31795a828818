#include "alloc/AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
std::atomic<long> mallocs{0};
}  // namespace

// Counting replacements of the global allocation functions for this test program only.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

#ifndef TB_SANITIZED
// glibc lets a program stand in for malloc: count every call, then hand it on.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);

void* malloc(size_t size) {
    ++mallocs;
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    ++mallocs;
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    ++mallocs;
    return __libc_realloc(p, size);
}
}
#endif

namespace alloc_test {

long AllocationCount() {
    return allocations.load();
}

long MallocCount() {
    return mallocs.load();
}

}  // namespace alloc_test
