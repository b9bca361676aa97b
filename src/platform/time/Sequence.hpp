// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sequence: a timed routine written as a C++20 coroutine.
//
//   Sequence Mainmenu::Delay_Loaing() {
//       co_await wait(3.0);
//       Loading->setActive(false);
//   }
//
// A sequence does nothing until a behaviour starts it (Behaviour::startSequence); its
// first step then runs at once, inside the starting call. `co_await wait(s)` suspends
// it for s seconds of scaled game time. It ends after its last step, or when its host
// object is deactivated or destroyed, or when its scene unloads.
#include "platform/time/Coroutine.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>

namespace fw {

namespace detail {
// Coroutine frames come from size-classed free lists, so a started, waiting and
// finished sequence costs no heap allocation once the lists are warm.
void* allocateFrame(std::size_t size);
void freeFrame(void* p, std::size_t size) noexcept;
}  // namespace detail

class Sequence {
public:
    struct promise_type {
        std::uint32_t slot = UINT32_MAX;
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        static void* operator new(std::size_t size) { return detail::allocateFrame(size); }
        static void operator delete(void* p, std::size_t size) noexcept {
            detail::freeFrame(p, size);
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    explicit operator bool() const { return static_cast<bool>(h_); }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Suspends the running sequence for a number of seconds of scaled game time.
struct WaitAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
inline WaitAwaiter wait(double seconds) { return WaitAwaiter{seconds}; }

}  // namespace fw
