// Drawn frames of shipped scenes through the real host, headless, every frame drawn, at
// 1280x720, 1920x1080 and 2560x1440, on the GL backend (EGL on the software rasteriser) and on
// the software fallback. Counters:
//   frame_ms  one drawn frame (logic, physics, drawing; GL work included, read back at the end)
//   frame_cpu_ms, floor_cpu_ms  the process's CPU time over the same frames, every thread
//             counted (the rasteriser's too): what the frame costs a machine with fewer cores
//   logic_ms  one frame of the same scene with drawing off
//   floor_ms  the same textures and triangles drawn by the bare GL floor (RenderFloor.h): the
//             captured frame with what later opaque pictures hide cut away, as the GL backend
//             sends it
//   ratio     frame_ms / floor_ms;  draw_ratio (frame_ms - logic_ms) / floor_ms
//   draws, triangles, mpx  of the captured frame (mpx: million pixels covered, overlaps counted)
//   nearest_mpx  of those, the pixels drawn at one texel per pixel, sampled without filtering
//   whole_floor_ms, whole_mpx  the floor for the same frame drawn without the device's savings
//             (pictures whole with their transparent borders, invisible shapes, all blended,
//             nothing cut)
// The three are timed in turns, so machine load hits them alike.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "RenderFloor.h"
#include "app/GameHost.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace sky {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerTurn = 20;
constexpr int kTurns = 5;

// CPU seconds the whole process has used, all threads.
double ProcessCpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + 1e-6 * double(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
}

struct SceneCase {
    const char* scene;
    const char* map;
};
constexpr SceneCase kScenes[] = {{"e_01", "e_01"}, {"e_02", "e_02"}, {"e_03", "e_03"}, {"e_04", "e_04"},
                                 {"e_05", "e_05"}, {"e_06", "e_06"}, {"title", ""}, {"selectmap", ""}};
constexpr glm::ivec2 kSizes[] = {{1280, 720}, {1920, 1080}, {2560, 1440}};

struct RunningScene {
    RunningScene(const SceneCase& s, glm::ivec2 size, const std::string& renderer) {
        std::random_device rd;
        data = std::filesystem::temp_directory_path() / ("skyhop-render-bench-" + std::to_string(rd()));
        Options o;
        o.headless = true;
        o.offline = true;
        o.scene = s.scene;
        o.map = s.map;
        o.width = size.x;
        o.height = size.y;
        o.renderer = renderer;
        o.drawEveryFrame = true;
        o.dataDir = data.string();
        host = std::make_unique<GameHost>(o);
        system = host->world().GetSystem<RenderSystem>();
        if (!system || !system->device()) return;
        system->device()->SetCapture(&capture);
        ok = host->Boot();
        host->Advance(2.0, kFrame);  // art rasterised, the scene settled
    }
    ~RunningScene() {
        if (system && system->device()) system->device()->SetCapture(nullptr);
        host.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    // Seconds per frame over a turn, drawn or not; the GL work is waited for at the end.
    double Turn(bool draw) {
        system->drawEveryFrame = draw;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFramesPerTurn; ++i) host->Frame(kFrame);
        if (draw) system->device()->ReadPixels();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFramesPerTurn;
    }

    std::filesystem::path data;
    std::unique_ptr<GameHost> host;
    RenderSystem* system = nullptr;
    RenderDevice::Capture capture;
    bool ok = false;
};

void BM_DrawnFrame(benchmark::State& state, SceneCase scene, glm::ivec2 size, std::string renderer) {
    RunningScene run(scene, size, renderer);
    if (!run.ok) {
        state.SkipWithError("the scene does not boot");
        return;
    }
    run.capture.lean = false;
    run.Turn(true);  // the captured frame, drawn as it comes
    bench::RenderFloor whole(run.capture, size);
    run.capture.lean = true;
    run.Turn(true);  // the same frame as the device draws it
    bench::RenderFloor floor(run.capture, size);
    if (!floor.ok() || !whole.ok()) {
        state.SkipWithError("the GL floor does not start");
        return;
    }
    double ours = 0, logic = 0, bare = 0, wholeBare = 0, oursCpu = 0, bareCpu = 0;
    auto timeFloor = [](bench::RenderFloor& f) {
        f.MakeCurrent();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFramesPerTurn; ++i) f.Frame();
        f.Finish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFramesPerTurn;
    };
    for (auto _ : state) {
        for (int turn = 0; turn < kTurns; ++turn) {
            const double cpu0 = ProcessCpuSeconds();
            ours += run.Turn(true);
            const double cpu1 = ProcessCpuSeconds();
            logic += run.Turn(false);
            const double cpu2 = ProcessCpuSeconds();
            bare += timeFloor(floor);
            bareCpu += (ProcessCpuSeconds() - cpu2) / kFramesPerTurn;
            oursCpu += (cpu1 - cpu0) / kFramesPerTurn;
            wholeBare += timeFloor(whole);
        }
    }
    const double turns = double(kTurns) * double(state.iterations());
    state.counters["frame_ms"] = ours / turns * 1e3;
    state.counters["logic_ms"] = logic / turns * 1e3;
    state.counters["frame_cpu_ms"] = oursCpu / turns * 1e3;
    state.counters["floor_cpu_ms"] = bareCpu / turns * 1e3;
    state.counters["floor_ms"] = bare / turns * 1e3;
    state.counters["ratio"] = ours / bare;
    state.counters["draw_ratio"] = (ours - logic) / bare;
    state.counters["draws"] = double(floor.draws());
    state.counters["triangles"] = double(floor.triangles());
    state.counters["mpx"] = floor.pixels() / 1e6;
    state.counters["nearest_mpx"] = floor.nearestPixels() / 1e6;
    state.counters["whole_floor_ms"] = wholeBare / turns * 1e3;
    state.counters["whole_mpx"] = whole.pixels() / 1e6;
}

// Growth with the sprite count: e_01 at 1280x720 with N more lanterns scattered over the view
// (children of the camera, so they stay in it), each about 30 x 30 px. `extra_ms` is the frame's
// cost over N = 0, `us_per_sprite` that divided by N: flat when the cost grows linearly.
void BM_SpritesOnScreen(benchmark::State& state) {
    const int extra = int(state.range(0));
    RunningScene run({"e_01", "e_01"}, {1280, 720}, "gl");
    Camera* camera = run.ok ? Camera::main() : nullptr;
    if (!camera) {
        state.SkipWithError("the scene does not boot");
        return;
    }
    double base = 0;
    for (int turn = 0; turn < kTurns; ++turn) base += run.Turn(true) / kTurns;
    std::mt19937 random(7);
    const float halfHeight = camera->orthographicSize;
    const float halfWidth = halfHeight * 1280.0f / 720.0f;
    std::uniform_real_distribution<float> x(-halfWidth, halfWidth), y(-halfHeight, halfHeight);
    for (int i = 0; i < extra; ++i) {
        GameObject* o = run.host->world().CreateObject("lantern", camera->gameObject());
        o->SetLocalPosition({x(random), y(random), 5.0f});
        auto* sprite = o->AddComponent<SpriteRenderer>();
        sprite->sprite = "Textures/World/lantern";
        sprite->size = {0.0f, halfHeight * 2.0f * 30.0f / 720.0f};
        sprite->sortingOrder = 1000;
    }
    run.host->Advance(0.5, kFrame);  // the new art rasterised
    double ours = 0;
    for (auto _ : state)
        for (int turn = 0; turn < kTurns; ++turn) ours += run.Turn(true);
    const double turns = double(kTurns) * double(state.iterations());
    state.counters["frame_ms"] = ours / turns * 1e3;
    state.counters["extra_ms"] = (ours / turns - base) * 1e3;
    if (extra > 0) state.counters["us_per_sprite"] = (ours / turns - base) * 1e6 / extra;
    state.counters["shapes"] = double(run.capture.shapes.size());
}
BENCHMARK(BM_SpritesOnScreen)->Arg(0)->Arg(250)->Arg(1000)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
    for (const char* renderer : {"gl", "software"})
        for (const SceneCase& s : kScenes)
            for (glm::ivec2 size : kSizes) {
                const std::string name = std::string("BM_DrawnFrame/") + renderer + "/" + s.scene + "/" +
                                         std::to_string(size.x) + "x" + std::to_string(size.y);
                benchmark::RegisterBenchmark(name.c_str(), BM_DrawnFrame, s, size, std::string(renderer))
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
            }
    return true;
}();

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
