// Memory over long runs: every map soaked with random touches (RSS at the start, at 10 % and at
// the end), and the menu cycle's growth over many scene loads with a drawn frame each.
// The soak's length and draw cadence come from the environment (tests/app/Soak.h); by default
// here ten minutes of game time per map, every 60th frame drawn. SKYHOP_MENU_LOADS sets the
// number of menu scene loads (default 600).
#include <benchmark/benchmark.h>

#include <cstdlib>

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
BENCHMARK(BM_MenuCycle)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
