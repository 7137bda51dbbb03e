// Cost of the runtime's frame: routines resumed per frame and component updates per frame.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"

namespace {

using namespace Engine;

class Ticker : public Component {
public:
    int ticks = 0;
    Routine Loop() {
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    }
};

class Mover : public Component {
public:
    void Update() override {
        Vector3 p = transform().localPosition();
        transform().SetLocalPosition(p + Vector3{0.01f, 0, 0});
    }
};

void BM_Resume1000RoutinesPerFrame(benchmark::State& state) {
    Runtime rt;
    auto& t = GameObject::Create("tickers").AddComponent<Ticker>();
    for (int i = 0; i < 1000; ++i) t.StartRoutine(t.Loop());
    rt.Frame(1.0f / 60);
    for (auto _ : state) rt.Frame(1.0f / 60);
    benchmark::DoNotOptimize(t.ticks);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Resume1000RoutinesPerFrame);

void BM_FrameOf1000Components(benchmark::State& state) {
    Runtime rt;
    for (int i = 0; i < 1000; ++i) GameObject::Create("m").AddComponent<Mover>();
    rt.Frame(1.0f / 60);
    for (auto _ : state) rt.Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameOf1000Components);

void BM_WaitSecondsRoutines(benchmark::State& state) {
    Runtime rt;
    auto& t = GameObject::Create("tickers").AddComponent<Ticker>();
    struct Sleeper : Component {
        Routine Sleep() {
            for (;;) co_await WaitSeconds(0.5f);
        }
    };
    auto& s = GameObject::Create("sleepers").AddComponent<Sleeper>();
    for (int i = 0; i < 1000; ++i) s.StartRoutine(s.Sleep());
    (void)t;
    for (auto _ : state) rt.Frame(1.0f / 60);
}
BENCHMARK(BM_WaitSecondsRoutines);

}  // namespace
