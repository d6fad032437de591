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
#include "core/MyData.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/SpriteRenderer.h"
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
        MyData::planeName.clear();
        MyData::mapName.clear();
        o.scene = scene;
        o.offline = true;  // the title's promotion feed is not what these runs look at
        if (o.plane.empty()) o.plane = "playerplane_b";
        game = std::make_unique<test::TestGame>(std::filesystem::path{}, o);
        booted = game->host->Boot();
    }
    ~Booted() {
        MyData::planeName.clear();
        MyData::mapName.clear();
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

class MapFlight : public ::testing::TestWithParam<std::string> {};

// The map's touch script flies it for two minutes: an item is picked up and kept, and the run
// logs no warning.
TEST_P(MapFlight, TwoMinutesOfFlightPickUpAnItemAndLogNoWarning) {
    const std::string map = GetParam();
    Options o;
    o.inputFile = std::string(SKYHOP_TEST_DATA) + "/maps/" + map + "_flight.json";
    Booted m(map, o);
    ASSERT_TRUE(m.booted);
    std::ostringstream path;
    for (int second = 0; second < 121; ++second) {
        m.Run(1);
        if (auto* plane = m.world().FindObjectOfType<PlayerPlane>()) {
            Vec3 p = plane->gameObject()->position();
            path << second << ":(" << int(p.x) << "," << int(p.y) << ") ";
        }
    }
    EXPECT_EQ(m.world().activeScene().name, map) << "the flight ended early";
    int stored = 0;
    for (int n = 1; n <= 3; ++n)
        stored += PlayerPrefs::Get().GetInt("Collection_" + map + "_" + std::to_string(n), 0) == 1;
    EXPECT_GE(stored, 1) << "no item picked up; the plane flew " << path.str();
    auto warnings = m.Warnings();
    EXPECT_TRUE(warnings.empty()) << warnings.size() << " warnings, the first: " << warnings.front();
}

INSTANTIATE_TEST_SUITE_P(EveryMap, MapFlight, ::testing::ValuesIn(kMaps));

}  // namespace
}  // namespace sky
