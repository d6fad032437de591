// What sound costs the game thread. The first play of a sound asks the bank for its clip: that
// must not make the samples there (the clip is made on a worker), so the ask costs only reading
// the recipe. Reported beside it, for each shipped sound, what making the samples costs (what
// the first play used to cost a frame). And the mixer's block with the master bus.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

#include "BenchGame.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynth.h"

namespace sky {
namespace {

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Every shipped sound asked for once from a fresh bank with nothing shared: the slowest ask and
// all of them together, on the asking thread.
void BM_FirstAskOfEverySound(benchmark::State& state) {
    SoundBank::SetSharedLimit(0);
    const auto names = SoundBank().Names();
    double worst = 0, total = 0;
    for (auto _ : state) {
        SoundBank bank;
        worst = total = 0;
        for (const auto& name : names) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(bank.Get(name));
            const double ms = MsSince(start);
            worst = std::max(worst, ms);
            total += ms;
        }
        state.PauseTiming();
        SoundBank::WaitForBackground();
        state.ResumeTiming();
    }
    SoundBank::SetSharedLimit(SoundBank::kSharedLimit);
    state.counters["sounds"] = double(names.size());
    state.counters["worst_ask_ms"] = worst;
    state.counters["all_asks_ms"] = total;
}
BENCHMARK(BM_FirstAskOfEverySound)->Unit(benchmark::kMillisecond)->Iterations(3);

// Making the samples of every shipped recipe on one thread: the slowest and the sum.
void BM_MakingEverySound(benchmark::State& state) {
    SoundBank bank;
    std::vector<std::shared_ptr<const SoundSynth::Score>> scores;
    for (const auto& name : bank.Names()) {
        auto file = bank.SourceFile(name);
        if (!file || file->extension() != ".json") continue;
        std::ifstream in(*file);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (auto score = SoundSynth::ComposeText(name, text.str(), error)) scores.push_back(score);
    }
    // Effects (under SoundBank::kBackgroundSeconds) used to be made in the frame of their first play.
    const auto shortFrames = std::int64_t(SoundBank::kBackgroundSeconds * AudioClip::kSampleRate);
    double worst = 0, worstShort = 0, total = 0;
    for (auto _ : state) {
        worst = worstShort = total = 0;
        for (const auto& score : scores) {
            const auto start = std::chrono::steady_clock::now();
            std::string error;
            benchmark::DoNotOptimize(SoundSynth::Perform(*score, error));
            const double ms = MsSince(start);
            worst = std::max(worst, ms);
            if (SoundSynth::Frames(*score) < shortFrames) worstShort = std::max(worstShort, ms);
            total += ms;
        }
    }
    state.counters["worst_make_ms"] = worst;
    state.counters["worst_effect_make_ms"] = worstShort;
    state.counters["all_makes_ms"] = total;
}
BENCHMARK(BM_MakingEverySound)->Unit(benchmark::kMillisecond)->Iterations(2);

// e_01 entered cold (no clip made before) and its take-off: the longest frame on the game
// thread after the first, with every sound of the start and the take-off asked for in frames.
void BM_StartAndTakeOffFrames(benchmark::State& state) {
    SoundBank::SetSharedLimit(0);
    double longest = 0, sum = 0;
    int frames = 0;
    for (auto _ : state) {
        bench::BenchGame game("e_01");
        if (!game.host->Boot()) {
            state.SkipWithError("e_01 does not boot");
            break;
        }
        longest = sum = 0;
        frames = 0;
        for (int i = 0; i < 8 * 60; ++i) {
            if (i == 2 * 60) game.host->input().PointerDown(0, {640, 360});
            if (i == 2 * 60 + 6) game.host->input().PointerUp(0, {640, 360});
            const auto start = std::chrono::steady_clock::now();
            game.host->Frame(1.0f / 60);
            const double ms = MsSince(start);
            if (i > 0) longest = std::max(longest, ms);
            sum += ms;
            ++frames;
        }
        state.PauseTiming();
        SoundBank::WaitForBackground();
        state.ResumeTiming();
    }
    SoundBank::SetSharedLimit(SoundBank::kSharedLimit);
    state.counters["longest_frame_ms"] = longest;
    state.counters["mean_frame_ms"] = sum / std::max(1, frames);
}
BENCHMARK(BM_StartAndTakeOffFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

// One 1024-frame block of 16 voices through the master bus, as the audio thread mixes it.
void BM_MixBlock(benchmark::State& state) {
    AudioMixer mixer;
    std::vector<float> samples(44100);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = float(i % 100) / 100.0f - 0.5f;
    auto clip = std::make_shared<AudioClip>("saw", AudioClip::kSampleRate, 1, samples);
    for (int i = 0; i < 16; ++i) mixer.Start(clip, {.loop = true, .volume = 0.5f, .pitch = 1.0f + 0.01f * i});
    std::vector<float> out(2 * 1024);
    for (auto _ : state) {
        mixer.Mix(out.data(), 1024);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MixBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
