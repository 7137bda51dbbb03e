// Cost of the runtime's frame: routines resumed per frame, component updates per frame, a frame of components
// with no frame callbacks, and the lookups game code repeats every frame (a component on an object, the first
// component of a type in the whole scene).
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

// Plain data holders: they take no part in the frame passes once the runtime has seen that.
class Marker : public Component {};
class Label : public Component {};
class Dialog : public Component {};

void BM_FrameOf1000PassiveComponents(benchmark::State& state) {
    Runtime rt;
    for (int i = 0; i < 1000; ++i) GameObject::Create("marker").AddComponent<Marker>();
    rt.Frame(1.0f / 60);
    for (auto _ : state) rt.Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameOf1000PassiveComponents);

// The last of four components, asked for again and again (as a layout walks up its parents every frame).
void BM_GetComponentRepeated(benchmark::State& state) {
    Runtime rt;
    GameObject& object = GameObject::Create("ui");
    object.AddComponent<Marker>();
    object.AddComponent<Mover>();
    object.AddComponent<Ticker>();
    object.AddComponent<Label>();
    for (auto _ : state) benchmark::DoNotOptimize(object.GetComponent<Label>());
}
BENCHMARK(BM_GetComponentRepeated);

// A dialog nobody has opened, looked for every frame among 2000 components.
void BM_FindObjectOfTypeAbsent(benchmark::State& state) {
    Runtime rt;
    for (int i = 0; i < 1000; ++i) {
        GameObject& object = GameObject::Create("thing");
        object.AddComponent<Marker>();
        object.AddComponent<Label>();
    }
    for (auto _ : state) benchmark::DoNotOptimize(rt.FindObjectOfType<Dialog>());
}
BENCHMARK(BM_FindObjectOfTypeAbsent);

}  // namespace
