// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's hot paths: behaviour updates, sequences, the wait queue.
#include <benchmark/benchmark.h>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Process.hpp"
#include "platform/core/Scene.hpp"

namespace {

using namespace fw;

class Ticker : public Behaviour {
    FW_COMPONENT(Ticker)
  public:
    int ticks = 0;
    void update() override { ++ticks; }
    Sequence waitOnce(double s) {
        co_await wait(s);
        ++ticks;
    }
    Sequence waitForever() {
        for (;;) co_await wait(1.0);
    }
};

const ClassInfo& Ticker::classInfo() {
    static const ClassInfo info = ClassBuilder<Ticker>("Ticker").build();
    return info;
}

std::vector<Ticker*> makeScene(int n) {
    resetProcess();
    auto scene = std::make_unique<Scene>();
    std::vector<Ticker*> out;
    for (int i = 0; i < n; ++i) {
        auto o = std::make_unique<SceneObject>("T");
        out.push_back(&o->add<Ticker>());
        scene->addRoot(std::move(o));
    }
    engine().setScene(std::move(scene));
    engine().frame();  // starts
    return out;
}

// One frame with 10,000, 100,000 or 1,000,000 live behaviours; reported per behaviour.
void BM_UpdateDispatch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    makeScene(n);
    for (auto _ : state) engine().frame();
    state.SetItemsProcessed(state.iterations() * n);
    resetProcess();
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Arg(100000)->Arg(1000000);

// Start a sequence, suspend it on a wait, resume it to its end.
void BM_SequenceStartWaitResume(benchmark::State& state) {
    auto t = makeScene(1);
    Ticker& host = *t[0];
    for (auto _ : state) {
        host.startSequence(host.waitOnce(0.0));
        engine().scheduler.runDue();  // its wait of 0 s is due in the next pass
        engine().scheduler.runDue();
    }
    benchmark::DoNotOptimize(host.ticks);
    resetProcess();
}
BENCHMARK(BM_SequenceStartWaitResume);

// 10,000 sequences waiting for later: the cost they add to one frame.
void BM_LiveWaitingSequencesPerFrame(benchmark::State& state) {
    auto t = makeScene(100);
    for (int i = 0; i < 10000; ++i) t[i % 100]->startSequence(t[i % 100]->waitOnce(1e9));
    for (auto _ : state) engine().scheduler.runDue();
    resetProcess();
}
BENCHMARK(BM_LiveWaitingSequencesPerFrame);

// 100,000 pending waits coming due over a second, drained frame by frame.
void BM_DrainPendingWaits(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto t = makeScene(100);
        for (int i = 0; i < n; ++i) {
            Ticker& h = *t[i % 100];
            h.startSequence(h.waitOnce((i % 60) / 60.0));
        }
        state.ResumeTiming();
        for (int f = 0; f < 61; ++f) engine().frame();
    }
    state.SetItemsProcessed(state.iterations() * n);
    resetProcess();
}
BENCHMARK(BM_DrainPendingWaits)->Arg(100000)->Unit(benchmark::kMillisecond);

// 10,000 delayed calls pending far ahead (one per behaviour); each iteration re-arms one
// of them as a script does when it cancels its call by name and schedules it again.
void BM_DelayedCallRearm(benchmark::State& state) {
    constexpr int kPending = 10000;
    auto t = makeScene(kPending);
    for (Ticker* h : t) h->invoke("ping", 1e9);
    std::size_t i = 0;
    for (auto _ : state) {
        Ticker& h = *t[i];
        h.cancelInvoke("ping");
        h.invoke("ping", 1e9);
        i = i + 1 == t.size() ? 0 : i + 1;
    }
    if (engine().scheduler.pendingInvokes() != kPending) state.SkipWithError("calls were lost");
    resetProcess();
}
BENCHMARK(BM_DelayedCallRearm);

// Cancelling a call by name that is not pending, with 10,000 others pending: what a
// script pays for a defensive cancel.
void BM_DelayedCallCancelMissing(benchmark::State& state) {
    auto t = makeScene(10000);
    for (Ticker* h : t) h->invoke("ping", 1e9);
    for (auto _ : state) t[0]->cancelInvoke("pong");
    resetProcess();
}
BENCHMARK(BM_DelayedCallCancelMissing);

// Destroying an object whose script has a pending call while 10,000 others are pending:
// removal drops the script's calls.
void BM_RemoveBehaviourWithPendingCall(benchmark::State& state) {
    auto t = makeScene(10000);
    for (Ticker* h : t) h->invoke("ping", 1e9);
    // Under a holder of its own, so that finding it among 10,000 roots is not measured.
    SceneObject& holder = engine().scene()->addRoot(std::make_unique<SceneObject>("Holder"));
    for (auto _ : state) {
        auto o = std::make_unique<SceneObject>("Gone");
        Ticker& g = o->add<Ticker>();
        SceneObject& added = holder.addChild(std::move(o));
        g.invoke("ping", 1e9);
        destroy(&added);
    }
    resetProcess();
}
// Bounded: destroyed objects stay until their scene unloads.
BENCHMARK(BM_RemoveBehaviourWithPendingCall)->Iterations(100000);

}  // namespace

// A parent that turns every frame (a windmill's rotor) over N children that do not move
// themselves: the turn, then, when `drawn` is 1, every child's world matrix read as the
// renderer reads it. Time per turn; unread children should cost the turn nothing.
void BM_SpinningParent(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool drawn = state.range(1) != 0;
    SceneObject rotor("Rotor");
    std::vector<SceneObject*> children;
    for (int i = 0; i < n; ++i) {
        SceneObject& c = rotor.addChild(std::make_unique<SceneObject>("Blade"));
        c.setLocalPosition({static_cast<float>(i), 1.0f, 0.0f});
        children.push_back(&c);
    }
    for (SceneObject* c : children) benchmark::DoNotOptimize(c->worldMatrix());
    for (auto _ : state) {
        rotor.rotateLocal({0.0f, 0.0f, 1.0f}, 3.0f);
        if (drawn)
            for (SceneObject* c : children) benchmark::DoNotOptimize(c->worldMatrix());
    }
    state.counters["children"] = n;
}
BENCHMARK(BM_SpinningParent)
    ->ArgsProduct({{1, 16, 256, 4096}, {0, 1}})
    ->ArgNames({"children", "drawn"});
