// What a save costs the game thread: one SetInt on the save file, free or locked by another
// program (a backup tool, a second copy mid-write). The disk is the worker's; the game's frame
// pays only for handing the change over, locked or not.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/KeyValueStore.h"

namespace sky {
namespace {

void BM_StoreSetInt(benchmark::State& state) {
    const bool locked = state.range(0) != 0;
    const auto dir = std::filesystem::temp_directory_path() / ("skyhop_store_bench_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    {
        KeyValueStore store;
        store.Open(dir / "prefs.sqlite");
        sqlite3* locker = nullptr;
        if (locked) {
            sqlite3_open((dir / "prefs.sqlite").c_str(), &locker);
            sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        }
        int i = 0;
        for (auto _ : state) {
            store.SetInt("Collection_" + std::to_string(i % 64), i);
            ++i;
        }
        if (locker) {
            sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(locker);
        }
        store.WaitSaved();
    }
    std::filesystem::remove_all(dir);
    state.SetLabel(locked ? "file locked by another connection" : "file free");
}
BENCHMARK(BM_StoreSetInt)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
