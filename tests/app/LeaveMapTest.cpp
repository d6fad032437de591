// Leaving a map at any moment of its flight, the three ways a child or the desktop can: the home
// button, the leave dialog of the back key, and the run simply ending. The binary is run headless
// for each: it must exit 0, reach the title where the way leads there, and log no warning. Each
// map's own touch script flies it up to the moment; a few seeds vary what the props do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "TestGame.h"

namespace sky {
namespace {

using nlohmann::json;

enum class Way { Home, LeaveDialog, RunEnds };

// The map's flight up to `t`, the finger lifted, then the way out.
json ScriptLeavingAt(const std::string& map, double t, Way way) {
    std::ifstream in(std::string(SKYHOP_TEST_DATA) + "/maps/" + map + "_flight.json");
    json flight = json::parse(in);
    json steps = json::array();
    json held;  // where the finger is while down
    for (const json& s : flight) {
        if (s["t"].get<double>() >= t) break;
        steps.push_back(s);
        if (s.contains("down") || s.contains("move")) held = s.contains("down") ? s["down"] : s["move"];
        if (s.contains("up")) held = nullptr;
    }
    if (!held.is_null()) steps.push_back({{"t", t}, {"up", held}});
    if (way == Way::Home) steps.push_back({{"t", t + 0.05}, {"tap", "HomeButton"}});
    if (way == Way::LeaveDialog) {
        steps.push_back({{"t", t + 0.05}, {"key", "Escape"}, {"hold", 0.1}});
        steps.push_back({{"t", t + 0.6}, {"tap", "LeaveButton"}});
    }
    return steps;
}

class LeavingAMap : public ::testing::TestWithParam<std::string> {};

TEST_P(LeavingAMap, AtAnyMomentExitsZeroAndReachesTheTitle) {
    const std::string map = GetParam();
    test::TempDir dir;
    // Every 2 s from the fade-in and the start prompt through take-off to well into the flight,
    // each moment all three ways, with one of three seeds.
    const int seeds[] = {5, 1, 9};
    for (int k = 1; k <= 28; ++k) {
        const double t = 2.0 * k;
        const int seed = seeds[k % 3];
        for (Way way : {Way::Home, Way::LeaveDialog, Way::RunEnds}) {
            const std::string name = std::to_string(k) + "_" + std::to_string(int(way));
            SCOPED_TRACE(map + " left at " + std::to_string(t) + " s, way " + std::to_string(int(way)) +
                         ", seed " + std::to_string(seed));
            const auto script = dir.Write(name + ".json", ScriptLeavingAt(map, t, way));
            const auto events = dir.path() / (name + ".jsonl");
            const double seconds = way == Way::RunEnds ? t : t + 4;
            const std::string cmd = std::string(SKYHOP_BINARY) + " --headless --offline --scene " + map +
                                    " --map " + map + " --plane playerplane_b --seed " + std::to_string(seed) +
                                    " --seconds " + std::to_string(seconds) + " --input " + script.string() +
                                    " --events " + events.string() + " --data-dir " +
                                    (dir.path() / "data").string() + " >/dev/null 2>&1";
            const int status = std::system(cmd.c_str());
            ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            EXPECT_EQ(WEXITSTATUS(status), 0);
            bool title = false;
            std::ifstream in(events);
            for (std::string line; std::getline(in, line);) {
                json e = json::parse(line);
                if (e["type"] == "scene" && e["name"] == "title") title = true;
                if (e["type"] == "log") ADD_FAILURE() << e.dump();
            }
            if (way != Way::RunEnds) {
                EXPECT_TRUE(title) << "never reached the title";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMap, LeavingAMap,
                         ::testing::Values("e_01", "e_02", "e_03", "e_04", "e_05", "e_06"));

}  // namespace
}  // namespace sky
