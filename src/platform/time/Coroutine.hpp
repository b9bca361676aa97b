// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The coroutine names under std:: on every standard library the game is built with: some
// (the web build's) still keep them in <experimental/coroutine>, where the compiler finds
// them as well.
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
