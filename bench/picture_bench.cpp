// Downloaded pictures and the frame loop. A 1 MB PNG declaring 2048x2048 whose data inflates to
// 1 GiB: what the decoder alone spends on it (what the frame loop used to wait for), what the
// bounded check spends before refusing it, and drawn map-choice frames while such pictures (or
// honest 2048x2048 ones) decode in the background. Flat frame times are the point: compare the
// frame_* counters of the three runs of BM_FramesWhilePicturesDecode.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "../tests/TestGame.h"
#include "../tests/engine/PngSamples.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextureCache.h"

namespace sky {
namespace {

const std::string& Bomb() {
    static const std::string bomb = test::ZeroPng(2048, 2048, 6, 8, false, std::uint64_t(1) << 30);
    return bomb;
}

// The decoder itself on the bomb, as the frame loop used to run it.
void BM_BombInTheDecoderAlone(benchmark::State& state) {
    for (auto _ : state) {
        SDL_RWops* rw = SDL_RWFromConstMem(Bomb().data(), int(Bomb().size()));
        SDL_Surface* s = IMG_LoadTyped_RW(rw, 1, "PNG");
        benchmark::DoNotOptimize(s);
        SDL_FreeSurface(s);
    }
    state.counters["file_KiB"] = double(Bomb().size()) / 1024.0;
}
BENCHMARK(BM_BombInTheDecoderAlone)->Unit(benchmark::kMillisecond)->Iterations(2);

// The bounded path refusing it (on the decode thread in the game).
void BM_BombRefused(benchmark::State& state) {
    PictureLimits limits{2u << 20, 2048, 2048};
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(DecodePicture(
            std::span(reinterpret_cast<const std::uint8_t*>(Bomb().data()), Bomb().size()), limits, error));
    }
}
BENCHMARK(BM_BombRefused)->Unit(benchmark::kMillisecond);

// Arg 0: nothing decoding; 1: three bombs kept in flight; 2: three honest 2048x2048 pictures
// kept in flight. Every frame is drawn (map choice, 1280x720, software renderer).
void BM_FramesWhilePicturesDecode(benchmark::State& state) {
    Options o;
    o.scene = "selectmap";
    o.offline = true;
    test::TestGame game({}, o);
    if (!game.host->Boot()) {
        state.SkipWithError("map choice did not load");
        return;
    }
    auto* render = game.world().GetSystem<RenderSystem>();
    const std::string picture = state.range(0) == 1 ? Bomb() : test::ZeroPng(2048, 2048);
    std::vector<std::shared_ptr<PictureDecodeOp>> inFlight;
    long decoded = 0;
    std::vector<double> frames, cpu;  // wall and this thread's CPU, ms
    auto threadCpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    for (int i = 0; i < 30; ++i) game.host->Frame(1.0f / 60.0f);  // settle
    for (auto _ : state) {
        if (state.range(0) != 0) {
            std::erase_if(inFlight, [&](auto& op) { return op->IsDone() && ++decoded; });
            while (inFlight.size() < 3)
                inFlight.push_back(render->device()->Textures().DecodeEncodedImage(picture, 2u << 20, 2048, 2048));
        }
        auto begin = std::chrono::steady_clock::now();
        const double cpuBegin = threadCpu();
        render->DrawNextFrame();
        game.host->Frame(1.0f / 60.0f);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        cpu.push_back(threadCpu() - cpuBegin);
    }
    std::sort(frames.begin(), frames.end());
    state.counters["frame_median_ms"] = frames[frames.size() / 2];
    state.counters["frame_p99_ms"] = frames[frames.size() * 99 / 100];
    state.counters["frame_max_ms"] = frames.back();
    // The frame loop's own work: on a loaded machine the wall figures carry the other processes.
    std::sort(cpu.begin(), cpu.end());
    state.counters["frame_cpu_median_ms"] = cpu[cpu.size() / 2];
    state.counters["frame_cpu_max_ms"] = cpu.back();
    state.counters["decodes_finished"] = double(decoded);
}
BENCHMARK(BM_FramesWhilePicturesDecode)->Arg(0)->Arg(1)->Arg(2)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
