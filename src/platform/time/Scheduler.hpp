#pragma once
// Pending waits of every running sequence and every delayed call, in one priority
// queue keyed by wake-up time, then start order: a wake-up costs O(log n), and
// sequences due in the same frame run in the order they were suspended.
#include <cstdint>
#include <queue>
#include <string>
#include <vector>

#include "platform/time/Sequence.hpp"

namespace fw {

class Behaviour;

class Scheduler {
public:
    explicit Scheduler(const double& gameTime) : now_(gameTime) {}
    ~Scheduler();

    // Starts a sequence on a host: its first step runs inside this call.
    void start(Behaviour& host, Sequence seq);
    // Ends every sequence hosted by this behaviour (its object went inactive or away).
    void endAll(Behaviour& host);
    // Schedules a call of the named operation after scaled seconds.
    void invoke(Behaviour& target, const std::string& op, double seconds);
    // Drops every pending call of that name on that behaviour.
    void cancelInvoke(Behaviour& target, const std::string& op);
    void cancelAllInvokes(Behaviour& target);
    // Ends every sequence and every delayed call (a scene unloads).
    void clear();

    // Runs the sequences and delayed calls whose time has come.
    void runDue();

    std::size_t runningCount() const { return running_; }
    std::size_t pendingInvokes() const;
    bool hasInvoke(const Behaviour& target, const std::string& op) const;

    // Called by the wait awaiter of the sequence that is running.
    void suspend(std::uint32_t slot, double seconds);

private:
    struct Slot {
        Sequence::Handle handle;
        Behaviour* host = nullptr;
        std::uint32_t hostPos = 0;  // where the host lists this slot, for O(1) removal
        std::uint32_t generation = 0;
        bool active = false;
        bool runningNow = false;
        bool cancelled = false;
    };
    struct Call {
        Behaviour* target = nullptr;
        std::string op;
        std::uint32_t generation = 0;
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

    void resume(std::uint32_t slot);
    void finish(std::uint32_t slot);
    void runCall(std::uint32_t index);

    const double& now_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Call> calls_;
    std::vector<std::uint32_t> freeCalls_;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue_;
    std::uint64_t order_ = 0;
    std::size_t running_ = 0;
};

}  // namespace fw
