// The console's draw with its log full: after 50 000 captured lines it keeps the newest, so one
// overlay pass costs the same as with a few hundred.
#include <benchmark/benchmark.h>

#include "devtools/MyDebug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Overlay.h"
#include "engine/core/World.h"

namespace sky {
namespace {

void BM_ConsoleDrawAfterManyLines(benchmark::State& state) {
    World world;
    MyDebug::Clear();
    auto* console = world.CreateObject("Console")->AddComponent<MyDebug>();
    world.Step(1.0f / 60);  // Start
    console->Toggle();
    for (int i = 0; i < int(state.range(0)); ++i)
        MyDebug::Add("<color=#000000FF>line " + std::to_string(i) + "</color>", "<color=#A90404FF>detail</color>");
    for (auto _ : state) {
        Overlay::Commands().clear();
        console->OnOverlay();
        benchmark::DoNotOptimize(Overlay::Commands().data());
    }
    MyDebug::Clear();
}
BENCHMARK(BM_ConsoleDrawAfterManyLines)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
