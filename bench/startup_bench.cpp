// Start-up as the player sees it: process start to the first splash frame drawn, from the note
// `--frame-times` writes, over several runs of the real binary. Headless on offscreen GL always;
// in a window only where DISPLAY names an X server (Xvfb will do). Reports min, median and max ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kRuns = 7;

// One run; the first frame's time since start in ms, or a negative number when none was noted.
double FirstFrameMs(bool window) {
    const auto dir = std::filesystem::temp_directory_path() / ("skyhop-startup-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto times = dir / "frames.txt";
    const std::string command = std::string(SKYHOP_BINARY) + " --offline --data-dir " + (dir / "data").string() +
                                " --frame-times " + times.string() +
                                (window ? " --seconds 0.4" : " --headless --seconds 0.2 --draw-every-frame") +
                                " >/dev/null 2>&1";
    double ms = -1;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(times);
        std::string line;
        while (std::getline(in, line) && std::sscanf(line.c_str(), "# first frame drawn %lf ms", &ms) != 1) {}
    }
    std::filesystem::remove_all(dir);
    return ms;
}

void BM_FirstSplashFrame(benchmark::State& state, bool window) {
    if (window && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no DISPLAY to open a window on");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state)
        for (int i = 0; i < kRuns; ++i) ms.push_back(FirstFrameMs(window));
    std::sort(ms.begin(), ms.end());
    if (ms.empty() || ms.front() < 0) {
        state.SkipWithError("a run drew no frame");
        return;
    }
    state.counters["min_ms"] = ms.front();
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
}
BENCHMARK_CAPTURE(BM_FirstSplashFrame, headless, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_FirstSplashFrame, window, true)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
