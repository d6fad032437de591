// One frame of a map with the plane in fast flight (finger held ahead of it), through the real
// host: BM_FlightFrameLogic runs logic and physics only, BM_FlightFrameDrawn also draws every
// frame on the offscreen device (both map "e_01"); BM_MapFrameLogic/N and BM_MapFrameDrawn/N do the
// same for map "e_0N", so the six dressed maps can be compared. `budget` is the frame time as a fraction of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "BenchGame.h"
#include "app/GameHost.h"
#include "engine/platform/Input.h"
#include "engine/render/RenderSystem.h"
#include "flight/PlayerPlane.h"

namespace sky {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;

// The map booted in a throw-away data folder, the plane already flying fast to the right.
struct FlyingMap : bench::BenchGame {
    explicit FlyingMap(const std::string& scene) : BenchGame(scene) {
        ok = host->Boot() && (plane = bench::FlyFast(*host, kFrame)) != nullptr;
    }
    PlayerPlane* plane = nullptr;
    bool ok = false;
};

void RunFrames(benchmark::State& state, bool draw, const std::string& scene = "e_01") {
    FlyingMap map(scene);
    if (!map.ok) {
        state.SkipWithError("the map did not reach fast flight");
        return;
    }
    if (auto* render = map.host->world().GetSystem<RenderSystem>()) render->drawEveryFrame = draw;
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        map.host->Frame(kFrame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (map.plane->GetDriveState() != PlayerPlane::DriveState::FastDriving) state.SkipWithError("left fast flight");
    // Wall time of one frame over the 16.7 ms budget.
    state.counters["budget"] = benchmark::Counter(seconds / kFrameBudgetSeconds, benchmark::Counter::kAvgIterations);
}

void BM_FlightFrameLogic(benchmark::State& state) { RunFrames(state, false); }
void BM_FlightFrameDrawn(benchmark::State& state) { RunFrames(state, true); }

void BM_MapFrameLogic(benchmark::State& state) { RunFrames(state, false, "e_0" + std::to_string(state.range(0))); }
void BM_MapFrameDrawn(benchmark::State& state) { RunFrames(state, true, "e_0" + std::to_string(state.range(0))); }

BENCHMARK(BM_FlightFrameLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlightFrameDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFrameLogic)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFrameDrawn)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
