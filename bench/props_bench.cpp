// World props through the real host.
//  - BM_EmptyPhysicsStep / BM_WaterSurfacePhysicsStep: one frame holding exactly one physics step
//    of an empty scene, and of the same scene with a 1,000-node water whose simulated window is
//    200 nodes around the camera. `water_us` is the water's own step (microseconds, target <= 10)
//    and `vs_empty` that against the empty frame; `frame_vs_empty` is the whole frame (with the
//    999 detector triggers and the 2,000-vertex mesh the engine carries) against the empty one.
//  - BM_WorldDemoFrame / BM_WorldDemoFrameWithoutProps: one drawn frame of "world_demo" at its
//    start (pond, ropes and duck in view, the other props asleep off screen), and of the same
//    scene with every world prop taken out, or only its two full-view sky layers.
//
// Frame costs of the scenery props through the real host, logic and physics only (visibility is
// still worked out every frame; nothing is drawn).
//  - BM_PropsDemo/asleep and /awake: the demo scene "props_demo" (one of each prop on a map) with
//    the camera below the strip, where no prop is in view, and pulled back until it sees them all.
//  - BM_Prop/<name>/asleep and /awake: 20 copies of one prop's template on an empty stage, the
//    camera away from them or seeing all; `per_prop` is a frame's wall time divided by 20, so
//    awake minus asleep is what one prop of that kind costs while it is in view.
// `per_frame` is the wall time of one frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchGame.h"
#include "app/GameHost.h"
#include "core/App.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "flight/Camera2DFollow.h"
#include "props/PropReaction.h"
#include "props/Water.h"
#include "props/WaterAuthoring.h"

namespace sky::world_props {
namespace {

using nlohmann::json;
constexpr float kStep = 0.02f;  // one physics step per frame

struct Host : bench::BenchGame {
    explicit Host(const std::string& scene = {}) : BenchGame(scene) {}
    World& world() { return host->world(); }
    // Serves one extra scene document by name.
    void Serve(const std::string& name, std::shared_ptr<json> doc) {
        auto previous = world().sceneSource();
        world().SetSceneSource([previous, name, doc](std::string_view n) -> std::shared_ptr<json> {
            if (n == name) return doc;
            return previous ? previous(n) : nullptr;
        });
    }
    double TimeFrame() {
        auto start = std::chrono::steady_clock::now();
        host->Frame(kStep);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

// An empty scene with a main camera at the origin, and optionally the wide water under it.
Water* OpenWaterScene(Host& h, bool withWater) {
    json camera = {{"id", 1}, {"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", {0, 0, -10}},
                   {"components", {{{"component", "Camera"}, {"fieldOfView", 60}}}}};
    auto doc = std::make_shared<json>(json{{"name", "bench_water"}, {"objects", {camera}}});
    if (withWater) {
        json water = {{"id", 2}, {"name", "Sea"},
                      {"components", {{{"component", "MeshRenderer"}},
                                      {{"component", "Water"}, {"_Size", {999, 4}}, {"_EdgeCount", 999},
                                       {"_IdleWaveNum", 20}, {"_IdleWaveForce", 0.02}, {"_IdleWavesSpeed", 20},
                                       {"_MaxActiveNodes", 200}}}}};
        json one = {{"objects", {water}}};
        BuildWaterInDocument(h.world(), one);
        (*doc)["objects"].push_back(one["objects"][0]);
    }
    h.Serve("bench_water", doc);
    if (!h.world().LoadSceneNow("bench_water") || !App::EnsureInstance()) return nullptr;
    h.host->Advance(0.5, kStep);
    return withWater ? h.world().FindObjectOfType<Water>() : nullptr;
}

void BM_EmptyPhysicsStep(benchmark::State& state) {
    Host h;
    OpenWaterScene(h, false);
    double seconds = 0;
    for (auto _ : state) seconds += h.TimeFrame();
    state.counters["frame_us"] = benchmark::Counter(seconds * 1e6, benchmark::Counter::kAvgIterations);
}

void BM_WaterSurfacePhysicsStep(benchmark::State& state) {
    Host empty;
    OpenWaterScene(empty, false);
    double emptySeconds = 0;
    for (int i = 0; i < 2000; ++i) emptySeconds += empty.TimeFrame();
    Host h;
    Water* water = OpenWaterScene(h, true);
    if (!water || water->nodeCount() != 1000 || water->activeEnd() - water->activeStart() != 200) {
        state.SkipWithError("the water is not 1,000 nodes with a 200-node window");
        return;
    }
    double seconds = 0, own = 0;
    for (auto _ : state) {
        seconds += h.TimeFrame();
        auto start = std::chrono::steady_clock::now();
        water->FixedUpdate();  // the water's step on its own, once more
        own += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["water_us"] = benchmark::Counter(own * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["frame_us"] = benchmark::Counter(seconds * 1e6, benchmark::Counter::kAvgIterations);
    double n = double(state.iterations()), emptyStep = emptySeconds / 2000;
    state.counters["vs_empty"] = n > 0 ? (own / n) / emptyStep : 0;
    state.counters["frame_vs_empty"] = n > 0 ? (seconds / n) / emptyStep : 0;
}

// The world props of the demo: root objects and the camera's sky children.
const std::set<std::string> kProps = {"SwingRope", "KiteRope", "Bunting", "Pond", "Duck", "FloatLantern",
                                      "Windmill", "Booster", "Rainbow", "Thundercloud", "SnowCloud", "BubbleBird",
                                      "CannonSpot", "BubbleSpot", "StripA", "StripB", "Sky", "SkyDark"};

void DemoFrames(benchmark::State& state, const std::set<std::string>& removed) {
    const bool withProps = removed.empty();
    Host h(withProps ? "world_demo" : "world_demo_bare");
    if (!withProps) {
        auto doc = h.world().sceneSource()("world_demo");
        if (!doc) {
            state.SkipWithError("no world_demo");
            return;
        }
        auto bare = std::make_shared<json>(*doc);
        (*bare)["name"] = "world_demo_bare";
        auto strip = [&removed](json& list) {
            json kept = json::array();
            for (auto& o : list)
                if (!removed.count(o.value("name", ""))) kept.push_back(o);
            list = kept;
        };
        strip((*bare)["objects"]);
        for (auto& o : (*bare)["objects"])
            if (o.contains("children")) strip(o["children"]);
        h.Serve("world_demo_bare", bare);
    }
    if (!h.host->Boot()) {
        state.SkipWithError("boot failed");
        return;
    }
    if (auto* render = h.world().GetSystem<RenderSystem>()) render->drawEveryFrame = true;
    h.host->Advance(1.0, kStep);
    double seconds = 0;
    for (auto _ : state) seconds += h.TimeFrame();
    state.counters["frame_us"] = benchmark::Counter(seconds * 1e6, benchmark::Counter::kAvgIterations);
}

void BM_WorldDemoFrame(benchmark::State& state) { DemoFrames(state, {}); }
void BM_WorldDemoFrameWithoutProps(benchmark::State& state) { DemoFrames(state, kProps); }
// Only the two full-view sky layers taken out: what the sky bands and the thundercloud's
// darkening cost the renderer.
void BM_WorldDemoFrameWithoutSkyLayers(benchmark::State& state) { DemoFrames(state, {"Sky", "SkyDark"}); }

BENCHMARK(BM_EmptyPhysicsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaterSurfacePhysicsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldDemoFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldDemoFrameWithoutProps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldDemoFrameWithoutSkyLayers)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky::world_props

namespace sky::scenery_props {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct PropsDemo : bench::BenchGame {
    PropsDemo() : BenchGame("props_demo") {
        ok = host->Boot();
        host->Advance(0.5, kFrame);
        if (auto* render = host->world().GetSystem<RenderSystem>()) render->drawEveryFrame = false;
        if (auto* follow = host->world().FindObjectOfType<Camera2DFollow>()) follow->SetEnabled(false);
        camera = Camera::main() ? Camera::main()->gameObject() : nullptr;
        ok = ok && camera;
    }
    void Look(Vec3 at, float distance = 11) {
        camera->SetPosition({at.x, at.y, -distance});
        host->Advance(1.0, kFrame);  // props wake or fall asleep, reactions to coming in view settle
    }
    GameObject* camera = nullptr;
    bool ok = false;
};

double Measure(benchmark::State& state, GameHost& host) {
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        host.Frame(kFrame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["per_frame"] = benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
    return seconds;
}

void PropsDemoFrame(benchmark::State& state, bool awake) {
    PropsDemo demo;
    if (!demo.ok) return state.SkipWithError("props_demo did not boot");
    if (awake) demo.Look({300, 10, 0}, 700);
    else demo.Look({300, -200, 0});
    Measure(state, *demo.host);
}
void BM_PropsDemoAsleep(benchmark::State& state) { PropsDemoFrame(state, false); }
void BM_PropsDemoAwake(benchmark::State& state) { PropsDemoFrame(state, true); }
BENCHMARK(BM_PropsDemoAsleep)->Name("BM_PropsDemo/asleep");
BENCHMARK(BM_PropsDemoAwake)->Name("BM_PropsDemo/awake");

// Copies of one template in a row on an empty stage with its own main camera.
constexpr int kCopies = 20;
constexpr float kSpacing = 30;

void PropFrame(benchmark::State& state, std::string name, bool awake) {
    std::random_device rd;
    auto data = std::filesystem::temp_directory_path() / ("skyhop-bench-" + std::to_string(rd()));
    {
        Options o;
        o.headless = true;
        o.dataDir = data.string();
        GameHost host(o);
        World& world = host.world();
        auto previous = world.sceneSource();
        world.SetSceneSource([previous](std::string_view scene) -> std::shared_ptr<nlohmann::json> {
            if (scene == "bench_stage")
                return std::make_shared<nlohmann::json>(
                    nlohmann::json{{"name", "bench_stage"}, {"objects", nlohmann::json::array()}});
            return previous ? previous(scene) : nullptr;
        });
        if (!world.LoadSceneNow("bench_stage") || !App::EnsureInstance()) return state.SkipWithError("no stage");
        GameObject* camera = world.CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        camera->SetPosition({0, -3000, -10});
        auto doc = world.FindTemplate("Prefabs/Props/" + name);
        if (!doc) return state.SkipWithError(("no template " + name).c_str());
        GameObject* row = world.CreateObject("Row");
        for (int i = 0; i < kCopies; ++i) SceneLoader::Instantiate(world, *doc, row)->SetPosition({i * kSpacing, 8, 0});
        host.Advance(0.5, kFrame);
        if (awake) camera->SetPosition({(kCopies - 1) * kSpacing / 2, 8, -520});
        host.Advance(1.0, kFrame);
        double seconds = Measure(state, host);
        state.counters["per_prop"] = benchmark::Counter(seconds / kCopies, benchmark::Counter::kAvgIterations);
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

const bool registered = [] {
    for (const char* name :
         {"Ballon", "Gorilla", "Goddess", "LinoMan", "LeaningTower", "Motianlun", "Fireworks", "MonsterCloud",
          "Penguin", "JumpFish", "ForeignSatellite", "ForeignSatelliteDino", "TelescopeSatellite", "FlyingSaucer",
          "SpaceShuttle", "SpaceRock", "Meteorites", "Star", "Radar", "Airship", "Kite", "PassengerPlane",
          "WildGooses", "MyCloud", "CloudMove", "CloudSmartMove"})
        for (bool awake : {false, true})
            benchmark::RegisterBenchmark((std::string("BM_Prop/") + name + (awake ? "/awake" : "/asleep")).c_str(),
                                         PropFrame, std::string(name), awake);
    return true;
}();

}  // namespace
}  // namespace sky::scenery_props

BENCHMARK_MAIN();
