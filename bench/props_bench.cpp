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
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "core/MyData.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/RenderSystem.h"
#include "core/App.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "flight/Camera2DFollow.h"
#include "props/PropReaction.h"

namespace sky {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct PropsDemo {
    PropsDemo() {
        std::random_device rd;
        data = std::filesystem::temp_directory_path() / ("skyhop-bench-" + std::to_string(rd()));
        Options o;
        o.headless = true;
        o.scene = "props_demo";
        o.plane = "playerplane_b";
        o.dataDir = data.string();
        host = std::make_unique<GameHost>(o);
        ok = host->Boot();
        host->Advance(0.5, kFrame);
        if (auto* render = host->world().GetSystem<RenderSystem>()) render->drawEveryFrame = false;
        if (auto* follow = host->world().FindObjectOfType<Camera2DFollow>()) follow->SetEnabled(false);
        camera = Camera::main() ? Camera::main()->gameObject() : nullptr;
        ok = ok && camera;
    }
    ~PropsDemo() {
        host.reset();
        MyData::planeName.clear();
        MyData::mapName.clear();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    void Look(Vec3 at, float distance = 11) {
        camera->SetPosition({at.x, at.y, -distance});
        host->Advance(1.0, kFrame);  // props wake or fall asleep, reactions to coming in view settle
    }
    std::filesystem::path data;
    std::unique_ptr<GameHost> host;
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
    MyData::planeName.clear();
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
}  // namespace sky

BENCHMARK_MAIN();
