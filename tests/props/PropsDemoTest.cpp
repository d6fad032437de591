// The demo scene "props_demo" holds one of each prop (the star three times); the touch script
// tests/data/props/fly_past.json takes off, flies level through the sky props, dives and skims
// the ground props. The game binary runs it headless with --events and a screenshot of each prop
// as it reacts; the log must show every prop's reaction sounds and nothing wrong.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestGame.h"

namespace sky {
namespace {

struct Shot {
    const char* prop;
    double t;  // game time of the script's run when it reacts on screen
};

const Shot kShots[] = {
    {"Ballon", 10.85}, {"MonsterCloud", 12.9}, {"Star", 14.0}, {"ForeignSatellite", 15.5},
    {"ForeignSatelliteDino", 17.0}, {"TelescopeSatellite", 18.5}, {"SpaceRock", 19.9}, {"Meteorites", 20.6},
    {"Airship", 22.6}, {"PassengerPlane", 26.0}, {"Gorilla", 36.0}, {"Goddess", 37.3}, {"LinoMan", 38.8},
    {"LeaningTower", 40.0}, {"Motianlun", 41.5}, {"Penguin", 43.4}, {"JumpFish", 44.6}, {"Fireworks", 46.6},
    {"FlyingSaucer", 47.6}, {"SpaceShuttle", 50.0}, {"Radar", 51.3},
};

// Each prop's reaction sounds; "a|b" is either.
const std::map<std::string, std::vector<std::string>> kSounds = {
    {"Ballon", {"ballon_break1|ballon_break2"}},
    {"MonsterCloud", {"monster_thunder"}},
    {"Star", {"coin", "pickup_coin"}},
    {"Satellites", {"hit_satellite1|hit_satellite2"}},
    {"SpaceRock", {"hit_starone1|hit_starone2|hit_starone3|hit_starone4"}},
    {"Meteorites", {"meteor_fly"}},
    {"Airship", {"quorvane_airship"}},
    {"PassengerPlane", {"aircraft"}},
    {"Gorilla", {"chimpanzee|chimpanzee_hi"}},
    {"LinoMan", {"sphinxes_open"}},
    {"LeaningTower", {"hit_pisa"}},
    {"Motianlun", {"ferris_in", "ferris", "ferris_out"}},
    {"Penguin", {"penguin_jump"}},
    {"JumpFish", {"fish_jump1|fish_jump2|fish_jump3", "fish_into_water1|fish_into_water2|fish_into_water3"}},
    {"Fireworks", {"fireworks_bomb1|fireworks_bomb2|fireworks_bomb3|fireworks_bomb4"}},
    {"FlyingSaucer", {"ufo_in", "ufo", "ufo_move", "ufo_hollywood", "ufo_away"}},
    {"SpaceShuttle", {"rocket", "rocket_fly", "rocket_down"}},
    {"Radar", {"radar_position", "radar_rotate_start", "radar_rotate", "radar_rotate_release"}},
};

bool AnyOf(const std::set<std::string>& played, const std::string& names) {
    for (std::size_t at = 0; at < names.size();) {
        std::size_t bar = std::min(names.find('|', at), names.size());
        if (played.count(names.substr(at, bar - at))) return true;
        at = bar + 1;
    }
    return false;
}

TEST(PropsDemoTest, FlyingPastEveryPropSetsOffItsReactionSounds) {
    test::TempDir dir;
    std::filesystem::path shots = dir.path() / "shots";
    if (const char* keep = std::getenv("SKYHOP_SHOT_DIR")) shots = keep;
    std::filesystem::create_directories(shots);
    auto events = dir.path() / "events.jsonl";
    std::string args = "--headless --scene props_demo --plane playerplane_b --input " + std::string(SKYHOP_TEST_DATA) +
                       "/props/fly_past.json --events " + events.string() + " --data-dir " +
                       (dir.path() / "data").string();
    for (const Shot& s : kShots)
        args += " --screenshot " + std::to_string(s.t) + ":" + (shots / (std::string(s.prop) + ".png")).string();
    ASSERT_EQ(std::system((std::string(SKYHOP_BINARY) + " " + args + " >/dev/null 2>&1").c_str()), 0);

    std::set<std::string> played;
    std::ifstream in(events);
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(e.is_discarded()) << line;
        std::string type = e.value("type", "");
        EXPECT_NE(type, "log") << "a warning or error: " << line;
        if (type == "sound") played.insert(e.value("name", ""));
    }
    for (auto& [prop, sounds] : kSounds)
        for (auto& names : sounds) EXPECT_TRUE(AnyOf(played, names)) << prop << ": " << names;

    for (const Shot& s : kShots) {
        auto png = shots / (std::string(s.prop) + ".png");
        ASSERT_TRUE(std::filesystem::exists(png)) << png;
        EXPECT_GT(std::filesystem::file_size(png), 10000u) << png;
    }
}

}  // namespace
}  // namespace sky
