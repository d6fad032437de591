// Memory over long runs: every map soaked with random touches (RSS at the start, at 10 % and at
// the end), and the menu cycle's growth over many scene loads with a drawn frame each.
// BM_DrawnFlight/e_0N: two minutes of map e_0N at 1280x720 with every frame drawn, the plane
// flown fast with a finger held ahead that sweeps up and down (so it meets the monster clouds): the
// process's peak RSS over that flight (peak_MiB) and its frame times after the first second
// (max_ms, p99_ms, median_ms, frames over 33 ms). SKYHOP_FLIGHT_SECONDS changes the length.
// The soak's length and draw cadence come from the environment (tests/app/Soak.h); by default
// here ten minutes of game time per map, every 60th frame drawn. SKYHOP_MENU_LOADS sets the
// number of menu scene loads (default 600).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <vector>

#include "BenchGame.h"

#include "../tests/app/Soak.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TextureCache.h"

namespace sky {
namespace {

void BM_MapSoak(benchmark::State& state, const char* map) {
    test::SoakConfig defaults;
    defaults.seconds = 600;
    defaults.drawEvery = 60;
    const test::SoakConfig config = test::SoakFromEnvironment(defaults);
    test::SoakResult result;
    for (auto _ : state) result = test::SoakMap(map, config);
    state.counters["rss_start_MiB"] = result.rssStart;
    state.counters["rss_10pct_MiB"] = result.rssAtTenth;
    state.counters["rss_end_MiB"] = result.rssEnd;
    state.counters["growth_after_10pct_MiB"] = result.rssEnd - result.rssAtTenth;
    state.counters["frames"] = double(result.frames);
    state.counters["drawn"] = double(result.drawn);
    state.counters["problems"] = double(result.problems.size());
}
BENCHMARK_CAPTURE(BM_MapSoak, e_01, "e_01")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_MapSoak, e_02, "e_02")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_MapSoak, e_03, "e_03")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_MapSoak, e_04, "e_04")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_MapSoak, e_05, "e_05")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_MapSoak, e_06, "e_06")->Iterations(1)->Unit(benchmark::kSecond);

// The menus one after another, each loaded and drawn, as a child going back and forth does.
void BM_MenuCycle(benchmark::State& state) {
    const char* env = std::getenv("SKYHOP_MENU_LOADS");
    const int loads = env ? std::atoi(env) : 600;
    static constexpr const char* kMenus[] = {"title", "selectmap", "selectplane", "collection"};
    double before = 0, start = 0, tenth = 0, end = 0;
    std::size_t textureBytes = 0, textures = 0, documents = 0;
    for (auto _ : state) {
        Options o;
        o.offline = true;
        test::TestGame game({}, o);
        if (!game.BootEmpty()) {
            state.SkipWithError("no root");
            return;
        }
        auto* render = game.world().GetSystem<RenderSystem>();
        before = test::ResidentMiB();
        for (int i = 0; i < loads; ++i) {
            if (i == 40) start = test::ResidentMiB();  // after every menu has been seen a few times
            if (i == loads / 10) tenth = test::ResidentMiB();
            game.world().LoadSceneNow(kMenus[i % 4]);
            for (int f = 0; f < 3; ++f) {
                if (render) render->DrawNextFrame();
                game.host->Frame(1.0f / 60.0f);
            }
        }
        end = test::ResidentMiB();
        if (RenderDevice* device = render ? render->device() : nullptr) {
            textureBytes = device->Textures().CachedBytes();
            textures = device->Textures().CachedCount();
            documents = device->Textures().CachedDocuments();
        }
    }
    state.counters["loads"] = loads;
    state.counters["rss_before_MiB"] = before;
    state.counters["rss_after_40_MiB"] = start;
    state.counters["rss_10pct_MiB"] = tenth;
    state.counters["rss_end_MiB"] = end;
    state.counters["growth_MiB"] = end - start;
    state.counters["texture_cache_MiB"] = double(textureBytes) / (1024.0 * 1024.0);
    state.counters["texture_cache_entries"] = double(textures);
    state.counters["svg_documents"] = double(documents);
}
// The process's peak resident memory since the last ResetPeak, in MiB.
double PeakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}
void ResetPeak() {
    malloc_trim(0);  // what an earlier benchmark freed goes back, so it does not count here
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_DrawnFlight(benchmark::State& state, const char* map) {
    const char* env = std::getenv("SKYHOP_FLIGHT_SECONDS");
    const double seconds = env ? std::atof(env) : 120.0;
    constexpr float kFrame = 1.0f / 60.0f;
    std::vector<double> frameMs;
    double peak = 0;
    for (auto _ : state) {
        ResetPeak();
        bench::BenchGame game(map, {}, false, [&](Options& o) {
            o.map = map;
            o.offline = true;
            o.drawEveryFrame = true;
        });
        if (!game.host->Boot() || !bench::FlyFast(*game.host, kFrame)) {
            state.SkipWithError("the map did not reach fast flight");
            return;
        }
        // FlyFast has run three seconds: every frame from here is past the map's first second.
        const long frames = long(seconds / kFrame + 0.5);
        frameMs.clear();
        for (long i = 0; i < frames; ++i) {
            // The finger sweeps slowly up and down, so the plane crosses every height it reaches.
            const double t = double(i) * kFrame;
            game.host->input().PointerMove(0, {1150.0f, float(360.0 - 230.0 * std::sin(t * 2.0 * 3.14159265 / 16.0))});
            game.host->Frame(kFrame);
            frameMs.push_back(game.host->lastFrameCost().totalMs);
        }
        peak = PeakMiB();
    }
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted.empty() ? 0.0 : sorted[std::size_t(q * double(sorted.size() - 1))]; };
    state.counters["peak_MiB"] = peak;
    state.counters["max_ms"] = sorted.empty() ? 0.0 : sorted.back();
    state.counters["p99_ms"] = at(0.99);
    state.counters["median_ms"] = at(0.5);
    state.counters["over_33ms"] = double(std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 33.0; }));
}
BENCHMARK_CAPTURE(BM_DrawnFlight, e_01, "e_01")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_DrawnFlight, e_02, "e_02")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_DrawnFlight, e_03, "e_03")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_DrawnFlight, e_04, "e_04")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_DrawnFlight, e_05, "e_05")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_DrawnFlight, e_06, "e_06")->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK(BM_MenuCycle)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
