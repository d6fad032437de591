// The six maps as a child meets them: every slot of the collection screen is filled by exactly one
// item towed home from some map and shows that item's picture; every map answers the back key
// with one leave question and has a home button and a corner hint; and a two-minute touch script
// per map (tests/data/maps/) picks an item up, stores it and logs no warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestGame.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "flight/CollectionFollow.h"
#include "flight/FollowPlaneManage.h"
#include "flight/PlayerPlane.h"
#include "menus/CollectionItem.h"
#include "menus/ConfirmView.h"
#include "menus/GuideButton.h"
#include "menus/Home.h"
#include "menus/QuitApp.h"

namespace sky {
namespace {

const std::vector<std::string> kMaps{"e_01", "e_02", "e_03", "e_04", "e_05", "e_06"};

std::string PictureOf(GameObject* object) {
    auto* sprite = object ? object->GetComponent<SpriteRenderer>() : nullptr;
    return sprite ? sprite->sprite : "";
}

// A scene booted headless in its own data folder, stepped at 60 frames a second.
struct Booted {
    explicit Booted(const std::string& scene, Options o = {}) {
        o.scene = scene;
        o.offline = true;  // the title's promotion feed is not what these runs look at
        if (o.plane.empty()) o.plane = "playerplane_b";
        game = std::make_unique<test::TestGame>(std::filesystem::path{}, o);
        booted = game->host->Boot();
    }
    World& world() { return game->world(); }
    void Run(double seconds) { game->Run(seconds); }
    // Taps the named object; `whilePressed` runs in the frame after the finger went down.
    void Tap(const std::string& name, const std::function<void()>& whilePressed = {}) {
        auto at = game->host->Locate(name);
        ASSERT_TRUE(at.has_value()) << name << " is not on screen";
        game->host->input().PointerDown(0, *at);
        game->host->Frame(1.0f / 60.0f);
        if (whilePressed) whilePressed();
        game->host->input().PointerUp(0, *at);
        game->host->Frame(1.0f / 60.0f);
    }
    std::vector<std::string> Warnings() {
        std::vector<std::string> out;
        for (auto& e : game->events().Of("log")) out.push_back(e.value("level", "") + ": " + e.value("text", ""));
        return out;
    }
    std::unique_ptr<test::TestGame> game;
    bool booted = false;
};

TEST(DressedMaps, EverySlotIsFilledByExactlyOneItemShowingTheSamePicture) {
    std::map<std::string, std::string> slots;  // key -> picture
    {
        Booted collection("collection");
        ASSERT_TRUE(collection.booted);
        for (auto* item : collection.world().FindObjectsOfType<CollectionItem>(true))
            EXPECT_TRUE(slots.emplace(item->saveName, PictureOf(item->gameObject())).second) << "two slots for " << item->saveName;
    }
    ASSERT_EQ(slots.size(), 18u);

    std::map<std::string, std::string> items;  // key -> "map: picture"
    for (const auto& map : kMaps) {
        Booted m(map);
        ASSERT_TRUE(m.booted) << map;
        auto found = m.world().FindObjectsOfType<CollectionFollow>(true);
        EXPECT_EQ(found.size(), 3u) << map;
        for (auto* item : found) {
            SCOPED_TRACE(map + " " + item->saveName);
            EXPECT_TRUE(items.emplace(item->saveName, PictureOf(item->collectionSprite.Get())).second) << "found in two places";
            auto slot = slots.find(item->saveName);
            ASSERT_NE(slot, slots.end()) << "no slot on the collection screen";
            EXPECT_EQ(PictureOf(item->collectionSprite.Get()), slot->second);
            EXPECT_FALSE(slot->second.empty());
        }
        EXPECT_FALSE(m.world().FindObjectsOfType<FollowPlaneManage>(true).empty()) << map << " has no companions";
    }
    for (const auto& [key, picture] : slots) EXPECT_TRUE(items.count(key)) << key << " (" << picture << ") is in no map";
}

// Every kind of scenery prop stands in some map, and every map runs the endless strips, the
// culling markers, the sky bands and the map systems it is dressed with.
TEST(DressedMaps, EveryPropKindIsPlacedAndEveryMapWrapsCullsAndTintsItsSky) {
    const std::set<std::string> propKinds{
        "Airship", "Ballon", "CloudMove", "CloudSmartMove", "Fireworks", "FlyingSaucer", "ForeignSatellite",
        "Goddess", "Gorilla", "JumpFish", "Kite", "LeaningTower", "LinoMan", "Meteorites", "MonsterCloud",
        "Motianlun", "MyCloud", "PassengerPlane", "Penguin", "Radar", "SpaceRock", "SpaceShuttle", "Star",
        "TelescopeSatellite", "WildGooses", "Windmill", "Accelerator", "RainBow", "LightningCloud", "SnowCloud",
        "Bubble", "BubbleCannon", "BubbleBird", "Water", "FloatingObject", "Rope", "MyRope", "DragRopeWithMouse"};
    std::set<std::string> placed;
    std::map<std::string, int> mapsWith;
    for (const auto& map : kMaps) {
        SCOPED_TRACE(map);
        Booted m(map);
        ASSERT_TRUE(m.booted);
        std::set<std::string> here;
        for (auto* c : m.world().FindObjectsOfType<Component>(true)) here.insert(c->TypeName());
        for (const char* system : {"LoopScene", "VisibleRange", "SkyMask"}) EXPECT_TRUE(here.count(system)) << system;
        for (const auto& kind : here) ++mapsWith[kind];
        placed.insert(here.begin(), here.end());
        EXPECT_TRUE(m.Warnings().empty()) << m.Warnings().front();
    }
    for (const auto& kind : propKinds) EXPECT_TRUE(placed.count(kind)) << kind << " is in no map";
    EXPECT_GE(mapsWith["Water"], 2);
    EXPECT_GE(mapsWith["BubbleCannon"], 1);
    EXPECT_GE(mapsWith["BubbleBird"], 1);
}

// Every map: the back key opens one leave question that stops the flight, "stay" goes on flying
// without steering the plane, "leave" goes to the title; the home button leads there too.
TEST(DressedMaps, EveryMapHasAWayOutAndTheHint) {
    for (const auto& map : kMaps) {
        SCOPED_TRACE(map);
        Booted m(map);
        ASSERT_TRUE(m.booted);
        auto* back = m.world().FindObjectOfType<QuitApp>();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->_BackType, QuitApp::BackAction::EXP);
        auto* home = m.world().FindObjectOfType<Home>();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->_NextLevel, "title");
        auto* hint = m.world().FindObjectOfType<GuideButton>();
        ASSERT_NE(hint, nullptr);
        EXPECT_NE(hint->disappearTrigger.Get(), nullptr);

        m.Run(1.5);
        m.Tap("GuideButton");  // the start prompt: take-off
        m.Run(5);
        auto* plane = m.world().FindObjectOfType<PlayerPlane>();
        ASSERT_NE(plane, nullptr);
        ASSERT_EQ(plane->GetControlMode(), PlayerPlane::ControlMode::PlayerControl);
        Input& input = m.game->host->input();
        input.KeyDown(Key::Escape);
        m.Run(0.3);
        input.KeyUp(Key::Escape);
        m.Run(0.1);
        EXPECT_EQ(m.world().FindObjectsOfType<ConfirmView>(true).size(), 1u);
        EXPECT_EQ(m.world().GetTime().timeScale, 0.0f);
        Vec3 paused = plane->gameObject()->position();
        m.Run(0.5);
        EXPECT_EQ(plane->gameObject()->position(), paused);

        auto notSteered = [plane] { EXPECT_EQ(plane->GetDriveState(), PlayerPlane::DriveState::SelfDriving) << "the finger steered"; };
        m.Tap("StayButton", notSteered);
        EXPECT_EQ(m.world().GetTime().timeScale, 1.0f);
        EXPECT_TRUE(m.world().FindObjectsOfType<ConfirmView>(true).empty());
        m.Run(0.5);
        EXPECT_NE(plane->gameObject()->position(), paused);

        m.Tap("HomeButton", notSteered);
        m.Run(3);
        EXPECT_EQ(m.world().activeScene().name, "title");
        EXPECT_TRUE(m.Warnings().empty()) << m.Warnings().front();
    }
}

// The sound each prop kind makes when the plane sets it off (numbered variants included), so the
// events log tells which props reacted.
const std::map<std::string, std::string> kReactionSounds{
    {"acceleration_band", "Accelerator"}, {"quorvane_airship", "Airship"}, {"ballon_break", "Ballon"},
    {"bubble_in", "Bubble"}, {"cannon_bubble", "BubbleCannon"}, {"fireworks_bomb", "Fireworks"},
    {"ufo_in", "FlyingSaucer"}, {"aliendino_appear", "ForeignSatellite"}, {"dino_hi", "ForeignSatellite"},
    {"chimpanzee_hi", "Gorilla"}, {"fish_jump", "JumpFish"}, {"hit_pisa", "LeaningTower"},
    {"cloud_thunder", "LightningCloud"}, {"sphinxes_open", "LinoMan"}, {"meteor_fly", "Meteorites"},
    {"monster_thunder", "MonsterCloud"}, {"ferris_in", "Motianlun"}, {"penguin_jump", "Penguin"},
    {"radar_position", "Radar"}, {"rainbow_dis", "RainBow"}, {"snow_wind", "SnowCloud"},
    {"hit_starone", "SpaceRock"}, {"rocket", "SpaceShuttle"}, {"coin", "Star"},
    {"hit_satellite", "TelescopeSatellite"}, {"windwill_fast", "Windmill"}, {"water_splash", "Water"},
};

std::string ReactionOf(const std::string& sound) {
    for (const auto& [name, kind] : kReactionSounds) {
        if (sound.rfind(name, 0) != 0) continue;
        std::string rest = sound.substr(name.size());
        if (rest.empty() || rest.find_first_not_of("0123456789") == std::string::npos) return kind;
    }
    return "";
}

class MapFlight : public ::testing::TestWithParam<std::string> {};

// A map flown for two minutes by a touch script: the kinds of reaction it set off after take-off,
// where the plane was each second, and the warnings; the booted map is kept for more checks.
struct Flight {
    std::unique_ptr<Booted> m;
    std::set<std::string> reacted;
    std::string path, heard;
    std::vector<std::string> warnings;
};

Flight Fly(const std::string& map, const std::string& script) {
    Options o;
    o.inputFile = std::string(SKYHOP_TEST_DATA) + "/maps/" + script;
    Random::Seed(7);  // the props' random choices (bubble times, variants) repeat from run to run
    Flight f;
    f.m = std::make_unique<Booted>(map, o);
    if (!f.m->booted) return f;
    std::ostringstream path;
    for (int second = 0; second < 121; ++second) {
        for (int tenth = 0; tenth < 10; ++tenth) f.m->Run(0.1);
        if (auto* plane = f.m->world().FindObjectOfType<PlayerPlane>()) {
            Vec3 p = plane->gameObject()->position();
            path << second << ":(" << int(p.x) << "," << int(p.y) << ") ";
        }
    }
    f.path = path.str();
    for (auto& e : f.m->game->events().Of("sound")) {
        if (e.value("t", 0.0) < 5) continue;  // before take-off nothing has met the plane
        std::string kind = ReactionOf(e.value("name", ""));
        if (!kind.empty()) f.reacted.insert(kind);
    }
    for (auto& k : f.reacted) f.heard += k + " ";
    f.warnings = f.m->Warnings();
    return f;
}

// The map's touch script flies it for two minutes: at least eight kinds of props react, an item is
// picked up and kept, and the run logs no warning.
TEST_P(MapFlight, TwoMinutesOfFlightSetOffPropsPickUpAnItemAndLogNoWarning) {
    const std::string map = GetParam();
    Flight f = Fly(map, map + "_flight.json");
    ASSERT_TRUE(f.m->booted);
    EXPECT_EQ(f.m->world().activeScene().name, map) << "the flight ended early";
    int stored = 0;
    for (int n = 1; n <= 3; ++n)
        stored += PlayerPrefs::Get().GetInt("Collection_" + map + "_" + std::to_string(n), 0) == 1;
    EXPECT_GE(stored, 1) << "no item picked up; the plane flew " << f.path;
    EXPECT_GE(f.reacted.size(), 8u) << "props that reacted: " << f.heard << "; the plane flew " << f.path;
    EXPECT_TRUE(f.warnings.empty()) << f.warnings.size() << " warnings, the first: " << f.warnings.front();
}

// One untuned script for every map (dive, climb, cruise, over and over for two minutes): a child
// who just flies up and down still sets off at least ten kinds of reaction, and nothing warns.
TEST_P(MapFlight, FlyingUpAndDownSetsOffTenKindsOfReaction) {
    Flight f = Fly(GetParam(), "up_and_down.json");
    ASSERT_TRUE(f.m->booted);
    EXPECT_GE(f.reacted.size(), 10u) << "props that reacted: " << f.heard << "; the plane flew " << f.path;
    EXPECT_TRUE(f.warnings.empty()) << f.warnings.size() << " warnings, the first: " << f.warnings.front();
}

INSTANTIATE_TEST_SUITE_P(EveryMap, MapFlight, ::testing::ValuesIn(kMaps));

}  // namespace
}  // namespace sky
