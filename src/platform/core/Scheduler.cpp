// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Scheduler.hpp"

#include <algorithm>
#include <functional>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"

namespace fw {

// Declared with Sequence in time/, which knows no engine: a wait is the engine scheduler's.
void WaitAwaiter::await_suspend(Sequence::Handle h) const {
    engine().scheduler.suspend(h.promise().slot, seconds);
}

Scheduler::~Scheduler() {
    for (auto& s : slots_)
        if (s.active && s.handle) s.handle.destroy();
}

std::size_t Scheduler::NameHash::operator()(const NameView& k) const noexcept {
    const std::size_t h = std::hash<std::string_view>{}(k.op);
    return h ^ (std::hash<const void*>{}(k.target) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

// A queue entry still stands for what it was pushed for.
bool Scheduler::current(const Entry& e) const {
    if (e.isCall)
        return e.index < calls_.size() && calls_[e.index].active &&
               calls_[e.index].generation == e.generation;
    return e.index < slots_.size() && slots_[e.index].active &&
           slots_[e.index].generation == e.generation;
}

void Scheduler::push(const Entry& e) {
    queue_.push_back(e);
    std::push_heap(queue_.begin(), queue_.end(), std::greater<>{});
    // Every running sequence and pending call has at most one entry: beyond twice their
    // number, at least half the queue is cancelled, and sweeping it is paid for.
    if (queue_.size() > 256 && queue_.size() > 2 * (running_ + pendingCalls_)) pruneCancelled();
}

void Scheduler::pruneCancelled() {
    std::erase_if(queue_, [this](const Entry& e) { return !current(e); });
    // (wake, order) is unique to each entry, so the order things come due in does not
    // depend on the heap's layout.
    std::make_heap(queue_.begin(), queue_.end(), std::greater<>{});
}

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
    h.promise().slot = slot;
    s.hostPrev = none;
    s.hostNext = host.firstSequence;
    if (host.firstSequence != none) slots_[host.firstSequence].hostPrev = slot;
    host.firstSequence = slot;
    ++running_;
    resume(slot);
}

void Scheduler::resume(std::uint32_t slot) {
    Sequence::Handle h = slots_[slot].handle;
    slots_[slot].runningNow = true;
    h.resume();  // may start other sequences, which can grow slots_
    Slot& s = slots_[slot];
    s.runningNow = false;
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

void Scheduler::unlinkSlot(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.host) return;
    if (s.hostPrev != none)
        slots_[s.hostPrev].hostNext = s.hostNext;
    else
        s.host->firstSequence = s.hostNext;
    if (s.hostNext != none) slots_[s.hostNext].hostPrev = s.hostPrev;
    s.hostPrev = s.hostNext = none;
    s.host = nullptr;
}

void Scheduler::finish(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.active) return;
    Sequence::Handle h = s.handle;
    unlinkSlot(slot);
    s.active = false;
    s.handle = {};
    ++s.generation;
    freeSlots_.push_back(slot);
    --running_;
    h.destroy();
}

void Scheduler::suspend(std::uint32_t slot, double seconds) {
    push(Entry{now_ + std::max(0.0, seconds), order_++, slot, slots_[slot].generation, false});
}

void Scheduler::endAll(Behaviour& host) {
    if (host.firstSequence == none) return;
    // Tearing a sequence down destroys its frame, which runs destructors of its own:
    // take the list first.
    std::vector<std::uint32_t> mine;
    for (std::uint32_t i = host.firstSequence; i != none; i = slots_[i].hostNext) mine.push_back(i);
    for (std::uint32_t slot : mine) {
        Slot& s = slots_[slot];
        if (!s.active || s.host != &host) continue;
        // A sequence cannot be torn down while its own step is running (a checkpoint
        // destroying its own object): it is ended as soon as that step suspends.
        if (s.runningNow)
            s.cancelled = true;
        else
            finish(slot);
    }
}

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
    c.ownerPrev = none;
    c.ownerNext = target.firstCall;
    if (target.firstCall != none) calls_[target.firstCall].ownerPrev = idx;
    target.firstCall = idx;
    c.namePrev = none;
    c.nameNext = none;
    auto it = byName_.find(NameView{&target, op});
    if (it == byName_.end()) {
        byName_.emplace(NameKey{&target, op}, idx);
    } else {
        c.nameNext = it->second;
        calls_[it->second].namePrev = idx;
        it->second = idx;
    }
    ++pendingCalls_;
    push(Entry{now_ + std::max(0.0, seconds), order_++, idx, c.generation, true});
}

void Scheduler::freeCall(std::uint32_t index) {
    Call& c = calls_[index];
    if (c.ownerPrev != none)
        calls_[c.ownerPrev].ownerNext = c.ownerNext;
    else if (c.target)
        c.target->firstCall = c.ownerNext;
    if (c.ownerNext != none) calls_[c.ownerNext].ownerPrev = c.ownerPrev;
    c.ownerPrev = c.ownerNext = c.namePrev = c.nameNext = none;
    c.target = nullptr;
    c.active = false;
    ++c.generation;
    freeCalls_.push_back(index);
    --pendingCalls_;
}

void Scheduler::dropCall(std::uint32_t index, bool fromNameIndex) {
    Call& c = calls_[index];
    if (fromNameIndex) {
        if (c.namePrev != none) {
            calls_[c.namePrev].nameNext = c.nameNext;
        } else {
            auto it = byName_.find(NameView{c.target, c.op});
            if (it != byName_.end()) {
                if (c.nameNext != none)
                    it->second = c.nameNext;
                else
                    byName_.erase(it);
            }
        }
        if (c.nameNext != none) calls_[c.nameNext].namePrev = c.namePrev;
    }
    freeCall(index);
}

void Scheduler::cancelInvoke(Behaviour& target, const std::string& op) {
    auto it = byName_.find(NameView{&target, op});
    if (it == byName_.end()) return;
    std::uint32_t i = it->second;
    byName_.erase(it);
    while (i != none) {
        const std::uint32_t next = calls_[i].nameNext;
        dropCall(i, false);
        i = next;
    }
}

void Scheduler::cancelAllInvokes(Behaviour& target) {
    while (target.firstCall != none) dropCall(target.firstCall, true);
}

void Scheduler::forget(Behaviour& b) {
    cancelAllInvokes(b);
    endAll(b);
    // A step of its own still running ends when it suspends, without its host.
    while (b.firstSequence != none) unlinkSlot(b.firstSequence);
}

bool Scheduler::hasInvoke(const Behaviour& target, const std::string& op) const {
    return byName_.contains(NameView{&target, op});
}

void Scheduler::runCall(std::uint32_t index) {
    Behaviour* target = calls_[index].target;
    std::string op = calls_[index].op;
    dropCall(index, true);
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
            if (slots_[i].runningNow)
                slots_[i].cancelled = true;
            else
                finish(i);
        }
    for (std::uint32_t i = 0; i < calls_.size(); ++i)
        if (calls_[i].active) dropCall(i, true);
    if (running_ == 0) {
        queue_.clear();
        slots_.clear();
        freeSlots_.clear();
        calls_.clear();
        freeCalls_.clear();
        byName_.clear();
    }
}

void Scheduler::runDue() {
    // Waits begun while this pass runs (a wait of 0 s) are due in the next frame.
    const std::uint64_t limit = order_;
    // Waits are often given as floats (0.2f is 0.2000000030): allow for that.
    const double now = now_ + 1e-6;
    std::vector<Entry> later;
    while (!queue_.empty()) {
        const Entry e = queue_.front();
        if (e.wake > now) break;
        std::pop_heap(queue_.begin(), queue_.end(), std::greater<>{});
        queue_.pop_back();
        if (e.order >= limit) {
            later.push_back(e);
            continue;
        }
        if (!current(e)) continue;
        if (e.isCall)
            runCall(e.index);
        else
            resume(e.index);
    }
    for (auto& e : later) push(e);
}

}  // namespace fw
