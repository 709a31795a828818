#pragma once

// C++20 coroutines for every target. The browser toolchain's standard library (libc++ 13) has
// only <experimental/coroutine>, whose names its compiler (clang 14) also accepts; they are
// brought into std so that the rest of the code spells them the standard way.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>

namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
