// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pending waits of every running sequence and every delayed call, in one priority
// queue keyed by wake-up time, then start order: a wake-up costs O(log n), and
// sequences due in the same frame run in the order they were suspended.
//
// Cancelling never searches the queue: each behaviour links its own sequences and
// calls, and the calls are indexed by behaviour and name, so a cancel by name or a
// behaviour's removal costs what it drops, whatever else is pending. Entries of what
// was cancelled stay in the queue until they come due or until they are half of it.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/time/Sequence.hpp"

namespace fw {

class Behaviour;

class Scheduler {
public:
    explicit Scheduler(const double& gameTime) : now_(gameTime) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts a sequence on a host: its first step runs inside this call.
    void start(Behaviour& host, Sequence seq);
    // Ends every sequence hosted by this behaviour (its object went inactive or away).
    void endAll(Behaviour& host);
    // Schedules a call of the named operation after scaled seconds.
    void invoke(Behaviour& target, const std::string& op, double seconds);
    // Drops every pending call of that name on that behaviour.
    void cancelInvoke(Behaviour& target, const std::string& op);
    void cancelAllInvokes(Behaviour& target);
    // Lets go of a behaviour that is being deleted: its sequences end, its calls go.
    void forget(Behaviour& b);
    // Ends every sequence and every delayed call (a scene unloads).
    void clear();

    // Runs the sequences and delayed calls whose time has come.
    void runDue();

    std::size_t runningCount() const { return running_; }
    std::size_t pendingInvokes() const { return pendingCalls_; }
    bool hasInvoke(const Behaviour& target, const std::string& op) const;
    std::size_t queuedEntries() const { return queue_.size(); }  // live and cancelled

    // Called by the wait awaiter of the sequence that is running.
    void suspend(std::uint32_t slot, double seconds);

    static constexpr std::uint32_t none = UINT32_MAX;

private:
    struct Slot {
        Sequence::Handle handle;
        Behaviour* host = nullptr;
        std::uint32_t hostPrev = none;  // the host's other sequences
        std::uint32_t hostNext = none;
        std::uint32_t generation = 0;
        bool active = false;
        bool runningNow = false;
        bool cancelled = false;
    };
    struct Call {
        Behaviour* target = nullptr;
        std::string op;
        std::uint32_t generation = 0;
        std::uint32_t ownerPrev = none;  // the target's other calls
        std::uint32_t ownerNext = none;
        std::uint32_t namePrev = none;  // the target's other calls of this name
        std::uint32_t nameNext = none;
        bool active = false;
    };
    struct Entry {
        double wake;
        std::uint64_t order;
        std::uint32_t index;
        std::uint32_t generation;
        bool isCall;
        bool operator>(const Entry& o) const {
            return wake != o.wake ? wake > o.wake : order > o.order;
        }
    };
    // The first of a behaviour's calls of one name.
    struct NameKey {
        const Behaviour* target;
        std::string op;
    };
    struct NameView {
        const Behaviour* target;
        std::string_view op;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(const NameView& k) const noexcept;
        std::size_t operator()(const NameKey& k) const noexcept {
            return (*this)(NameView{k.target, k.op});
        }
    };
    struct NameEq {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const noexcept {
            return a.target == b.target && std::string_view(a.op) == std::string_view(b.op);
        }
    };

    void resume(std::uint32_t slot);
    void finish(std::uint32_t slot);
    void unlinkSlot(std::uint32_t slot);
    void runCall(std::uint32_t index);
    // Takes a call out of its target's lists and frees it (its queue entry goes stale).
    void dropCall(std::uint32_t index, bool fromNameIndex);
    void freeCall(std::uint32_t index);
    void push(const Entry& e);
    bool current(const Entry& e) const;
    void pruneCancelled();

    const double& now_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Call> calls_;
    std::vector<std::uint32_t> freeCalls_;
    std::unordered_map<NameKey, std::uint32_t, NameHash, NameEq> byName_;
    std::vector<Entry> queue_;  // a min-heap on (wake, order)
    std::uint64_t order_ = 0;
    std::size_t running_ = 0;
    std::size_t pendingCalls_ = 0;
};

}  // namespace fw
