// The cost of a frame's component work, and of MgrTool's per-frame tick with nothing to do.
#include <benchmark/benchmark.h>

#include "core/MgrTool.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace sky {
namespace {

class Spinner final : public Component {
    SKY_COMPONENT(Spinner)
public:
    void Update() override { angle += 90.0f * world().GetTime().deltaTime; }
    float angle = 0;
};
SKY_REGISTER_COMPONENT(Spinner);

// One frame over N active objects with one updating component each; reports ns per object.
void BM_FrameOverObjects(benchmark::State& state) {
    World world;
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) world.CreateObject("o")->AddComponent<Spinner>();
    world.Step(1.0f / 60);  // Start everything
    for (auto _ : state) world.Step(1.0f / 60);
    // Seconds per object-update, printed with an SI prefix (n = nanoseconds).
    state.counters["per_object"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOverObjects)->Arg(1000);

// MgrTool's own per-frame tick with an empty repeating-call list.
void BM_MgrToolIdleTick(benchmark::State& state) {
    World world;
    auto* tool = world.CreateObject("MgrTool")->AddComponent<MgrTool>();
    for (auto _ : state) {
        tool->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MgrToolIdleTick);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
