/*
 * Runs sequences and delayed calls when game time reaches their wake-up time. start() gives a
 * sequence a slot and runs its first step; a wait comes back through suspend(), which queues an
 * entry, and runDue() pops due entries into resume() or runCall(). Slots and calls are reused, so
 * an entry carries the generation it was queued under: ending or cancelling raises the generation,
 * and runDue() skips the stale entry.
 */
#include "platform/time/Scheduler.hpp"

#include <algorithm>
#include <array>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"

namespace fw {

namespace detail {
namespace {
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled
std::array<std::vector<void*>, kClasses>& pools() {
    // Never destroyed: sequences may still be freed by other statics' destructors at
    // exit, and pooled frames stay reachable for the leak checker.
    static auto& p = *new std::array<std::vector<void*>, kClasses>();
    return p;
}
}  // namespace

// Rounds the size up to whole grains, so a block fits every frame of its class: 100 bytes give
// class 2 and a 128-byte block. The largest pooled class is 31, 1984 bytes; larger frames go
// straight to the heap.
void* allocateFrame(std::size_t size) {
    std::size_t cls = (size + kGrain - 1) / kGrain;
    if (cls < kClasses) {
        auto& pool = pools()[cls];
        if (!pool.empty()) {
            void* p = pool.back();
            pool.pop_back();
            return p;
        }
        return ::operator new(cls * kGrain);
    }
    return ::operator new(size);
}

// The size must be the one given to allocateFrame, as it picks the list again. When the list is
// full or push_back throws, the block goes back to the heap and nothing escapes this noexcept
// function.
void freeFrame(void* p, std::size_t size) noexcept {
    std::size_t cls = (size + kGrain - 1) / kGrain;
    if (cls < kClasses) {
        auto& pool = pools()[cls];
        if (pool.size() < 4096) {
            try {
                pool.push_back(p);
                return;
            } catch (...) {
            }
        }
        ::operator delete(p);
        return;
    }
    ::operator delete(p);
}
}  // namespace detail

void WaitAwaiter::await_suspend(Sequence::Handle h) const {
    engine().scheduler.suspend(h.promise().slot, seconds);
}

Scheduler::~Scheduler() {
    for (auto& s : slots_)
        if (s.active && s.handle) s.handle.destroy();
}

// Takes over the coroutine frame. If the host has no live, active object, the frame is destroyed
// before its first step.
void Scheduler::start(Behaviour& host, Sequence seq) {
    Sequence::Handle h = seq.release();
    if (!h) return;
    SceneObject* o = host.object();
    if (!o || o->destroyed() || !o->activeInHierarchy()) {
        h.destroy();
        return;
    }
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.handle = h;
    s.host = &host;
    s.active = true;
    s.runningNow = false;
    s.cancelled = false;
    // The first co_await reads the slot from the promise, so this must precede resume(). The
    // slot's generation is left alone, which keeps entries from its earlier use stale.
    h.promise().slot = slot;
    s.hostPos = static_cast<std::uint32_t>(host.sequenceSlots.size());
    host.sequenceSlots.push_back(slot);
    ++running_;
    resume(slot);
}

void Scheduler::resume(std::uint32_t slot) {
    Sequence::Handle h = slots_[slot].handle;
    slots_[slot].runningNow = true;
    h.resume();  // may start other sequences, which can grow slots_
    Slot& s = slots_[slot];
    s.runningNow = false;
    // An uncaught exception also leaves done() true, with the error kept in the promise. A
    // cancelled sequence may just have queued a wait; finish() makes that entry stale.
    if (h.done() || s.cancelled) {
        if (h.promise().error) {
            try {
                std::rethrow_exception(h.promise().error);
            } catch (const std::exception& e) {
                debugLog(std::string("A sequence ended with an error: ") + e.what());
            } catch (...) {
                debugLog("A sequence ended with an error");
            }
        }
        finish(slot);
    }
}

void Scheduler::finish(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.active) return;
    Sequence::Handle h = s.handle;
    Behaviour* host = s.host;
    s.active = false;
    s.handle = {};
    s.host = nullptr;
    ++s.generation;
    freeSlots_.push_back(slot);
    --running_;
    // Swap-remove: with slots 4, 7, 9 in the host's list and 7 ending at position 1, 9 moves to
    // position 1, its hostPos becomes 1 and the list is 4, 9.
    if (host) {
        auto& v = host->sequenceSlots;
        const std::uint32_t pos = slots_[slot].hostPos;
        if (pos < v.size() && v[pos] == slot) {
            v[pos] = v.back();
            slots_[v[pos]].hostPos = pos;
            v.pop_back();
        }
    }
    // Comes last because it runs the destructors of the frame's locals, which may call back into
    // the scheduler.
    h.destroy();
}

// Negative seconds count as 0. The current generation ties the entry to this use of the slot.
void Scheduler::suspend(std::uint32_t slot, double seconds) {
    queue_.push(Entry{now_ + std::max(0.0, seconds), order_++, slot, slots_[slot].generation, false});
}

void Scheduler::endAll(Behaviour& host) {
    if (host.sequenceSlots.empty()) return;
    // A copy, because finish() reorders and shortens the host's own list.
    std::vector<std::uint32_t> mine = host.sequenceSlots;
    for (std::uint32_t slot : mine) {
        Slot& s = slots_[slot];
        if (!s.active) continue;
        // A sequence cannot be torn down while its own step is running (a checkpoint
        // destroying its own object): it is ended as soon as that step suspends.
        if (s.runningNow) s.cancelled = true;
        else finish(slot);
    }
}

// Each request gets its own record, even if the same operation is already pending on the target.
// The name is looked up only when the call falls due.
void Scheduler::invoke(Behaviour& target, const std::string& op, double seconds) {
    std::uint32_t idx;
    if (!freeCalls_.empty()) {
        idx = freeCalls_.back();
        freeCalls_.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(calls_.size());
        calls_.emplace_back();
    }
    Call& c = calls_[idx];
    c.target = &target;
    c.op = op;
    c.active = true;
    queue_.push(Entry{now_ + std::max(0.0, seconds), order_++, idx, c.generation, true});
}

// The queue entry stays behind until runDue() pops it and finds the generation changed.
void Scheduler::cancelInvoke(Behaviour& target, const std::string& op) {
    for (std::uint32_t i = 0; i < calls_.size(); ++i) {
        Call& c = calls_[i];
        if (c.active && c.target == &target && c.op == op) {
            c.active = false;
            ++c.generation;
            freeCalls_.push_back(i);
        }
    }
}

void Scheduler::cancelAllInvokes(Behaviour& target) {
    for (std::uint32_t i = 0; i < calls_.size(); ++i) {
        Call& c = calls_[i];
        if (c.active && c.target == &target) {
            c.active = false;
            ++c.generation;
            freeCalls_.push_back(i);
        }
    }
}

std::size_t Scheduler::pendingInvokes() const {
    return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(),
                                                  [](const Call& c) { return c.active; }));
}

bool Scheduler::hasInvoke(const Behaviour& target, const std::string& op) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return c.active && c.target == &target && c.op == op;
    });
}

void Scheduler::runCall(std::uint32_t index) {
    Call& c = calls_[index];
    Behaviour* target = c.target;
    // The name is moved out and the record freed before the operation runs, since the operation
    // may call invoke(), which can reuse this index or grow calls_ and leave c dangling.
    std::string op = std::move(c.op);
    c.active = false;
    ++c.generation;
    freeCalls_.push_back(index);
    if (!target || !target->object() || target->object()->destroyed()) return;
    const OpInfo* info = target->info().op(op);
    if (!info) {
        debugLog("Delayed call of an unknown operation: " + target->info().name + "." + op);
        return;
    }
    if (auto seq = info->call(*target, OpArg{})) target->startSequence(std::move(*seq));
}

void Scheduler::clear() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].active) {
            if (slots_[i].runningNow) slots_[i].cancelled = true;
            else finish(i);
        }
    for (std::uint32_t i = 0; i < calls_.size(); ++i)
        if (calls_[i].active) {
            calls_[i].active = false;
            ++calls_[i].generation;
            freeCalls_.push_back(i);
        }
    // While a step is running, resume() still has to index slots_ afterwards, so the containers
    // stay. The queue is emptied together with them because new records restart at generation 0.
    if (running_ == 0) {
        queue_ = {};
        slots_.clear();
        freeSlots_.clear();
        calls_.clear();
        freeCalls_.clear();
    }
}

void Scheduler::runDue() {
    // Waits begun while this pass runs (a wait of 0 s) are due in the next frame.
    const std::uint64_t limit = order_;
    // Waits are often given as floats (0.2f is 0.2000000030): allow for that.
    const double now = now_ + 1e-6;
    std::vector<Entry> later;
    while (!queue_.empty()) {
        Entry e = queue_.top();
        if (e.wake > now) break;
        queue_.pop();
        // Set aside, as leaving it on top would block due entries beneath it. If limit is 10,
        // entries queued during this pass have order 10 or more.
        if (e.order >= limit) {
            later.push_back(e);
            continue;
        }
        if (e.isCall) {
            // The index is checked first because a delayed call may run clear(), which can empty
            // calls_ and slots_.
            if (e.index < calls_.size() && calls_[e.index].active &&
                calls_[e.index].generation == e.generation)
                runCall(e.index);
        } else if (e.index < slots_.size() && slots_[e.index].active &&
                   slots_[e.index].generation == e.generation) {
            resume(e.index);
        }
    }
    // Wake time and order are kept, so these entries do not lose their place.
    for (auto& e : later) queue_.push(e);
}

}  // namespace fw
