// One whole flight of map "e_01" from the touch script tests/data/flight/whole_flight.json, run
// by the real host: take-off on the first tap, a climb, one tap turn, an item picked up, a dive
// that lays the runway, wheels down, the finger lifted, the landing, the end card and the title.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScriptedScene.h"
#include "TestGame.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "flight/PlaneRunwayManage.h"
#include "flight/PlayerPlane.h"
#include "flight/SceneManage.h"

namespace sky {
namespace {

using CM = PlayerPlane::ControlMode;
using DS = PlayerPlane::DriveState;
using Dir = PlayerPlane::FlyDirection;
using WS = PlayerPlane::WheelState;

// Plays one recorded touch script against the real host and checks the plane, runway, save store
// and event log at chosen moments. RunTo moves the same flight on to a later time, so the checks
// form one sequence and each stage relies on the ones before it. The times lie between the
// script's touches, and the trace text names the stage in a failure.
class WholeFlightTest : public test::ScriptedScene {
protected:
    void SetUp() override { Start("e_01", "playerplane_b", "flight/whole_flight.json"); }

    // The next frame as a PNG in the temp folder.
    std::filesystem::path Shot(const std::string& name) {
        auto path = shots.path() / (name + ".png");
        // The screenshot is requested before the frame that fills it. That frame is run here and
        // not by RunTo, so it is added to the frame count by hand.
        game->host->Screenshot(path.string());
        game->host->Frame(kFrame);
        ++frames;
        return path;
    }
    PlayerPlane* plane() { return game->world().FindObjectOfType<PlayerPlane>(); }
    // Reads 0 when the item has no record yet.
    int found() { return PlayerPrefs::Get().GetInt("Collection_e_01_1", 0); }
    // Scene names in the order they were logged, so the last one is the scene entered most
    // recently.
    std::vector<std::string> scenes() {
        std::vector<std::string> names;
        for (auto& e : game->events().Of("scene")) names.push_back(e.value("name", ""));
        return names;
    }

    test::TempDir shots;
};

// The ASSERT leaves only this helper, not the calling test; it keeps a null plane from being
// dereferenced below.
void ExpectModes(PlayerPlane* p, CM control, DS drive) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetControlMode(), control);
    EXPECT_EQ(p->GetDriveState(), drive);
}

TEST_F(WholeFlightTest, ScriptFliesTakeOffTurnPickUpLandingAndBackToTitle) {
    RunTo(1.8);
    PlayerPlane* p = plane();
    ASSERT_NE(p, nullptr);
    GameObject* planeObject = p->gameObject();
    // Measured before the first tap, while the plane stands on the runway, as the base for the
    // climb check.
    const float groundY = planeObject->position().y;
    auto* runway = game->world().FindObjectOfType<PlaneRunwayManage>();
    ASSERT_NE(runway, nullptr);
    {
        SCOPED_TRACE("waiting on the start runway");
        ExpectModes(p, CM::LoseControl, DS::StopDriving);
        EXPECT_EQ(found(), 0);
    }

    RunTo(2.2);
    {
        SCOPED_TRACE("the first tap takes off");
        ExpectModes(p, CM::SystemControl, DS::FastDriving);
    }
    RunTo(3.0);
    std::vector<std::filesystem::path> pictures{Shot("takeoff")};

    // The tap falls between 1.8 and 2.2 s and the take-off lasts 3.5 s, so control is handed over
    // by about 5.7 s.
    RunTo(5.9);
    {
        SCOPED_TRACE("handed to the child after the take-off");
        ExpectModes(p, CM::PlayerControl, DS::SelfDriving);
        EXPECT_EQ(p->GetFlyDirection(), Dir::Right);
        EXPECT_EQ(p->GetWheelState(), WS::FoldIn);
    }
    const float climbFrom = planeObject->position().y;
    RunTo(6.9);
    {
        SCOPED_TRACE("the held finger climbs fast, laying a trail");
        ExpectModes(p, CM::PlayerControl, DS::FastDriving);
        // Two bounds: at least 2 units gained in this last second, and over 10 above the runway in
        // all.
        EXPECT_GT(planeObject->position().y, climbFrom + 2);
        EXPECT_GT(planeObject->position().y, groundY + 10);
        EXPECT_NE(p->currentTrail(), nullptr);
    }
    pictures.push_back(Shot("flight"));

    // The finger is up again and the nose still points right, so the change to left at 8.3 s can
    // only come from the tap.
    RunTo(7.9);
    ExpectModes(p, CM::PlayerControl, DS::SelfDriving);
    EXPECT_EQ(p->GetFlyDirection(), Dir::Right);
    RunTo(8.3);
    {
        SCOPED_TRACE("a short tap behind turns the plane around");
        // Control is taken away while the plane swings round, though the heading has already
        // changed; by 9.3 s the player has it back.
        EXPECT_EQ(p->GetControlMode(), CM::LoseControl);
        EXPECT_EQ(p->GetFlyDirection(), Dir::Left);
    }
    RunTo(9.3);
    ExpectModes(p, CM::PlayerControl, DS::SelfDriving);
    EXPECT_EQ(p->GetFlyDirection(), Dir::Left);
    // Nothing is found and no runway laid before the dive, so both later changes belong to it.
    EXPECT_EQ(found(), 0);
    EXPECT_EQ(runway->GetRunwaySide(), PlaneRunwayManage::RunwaySide::NoRunway);

    RunTo(12.0);
    {
        SCOPED_TRACE("diving through the first item picks it up");
        ExpectModes(p, CM::PlayerControl, DS::FastDriving);
        EXPECT_EQ(found(), 1);
    }

    RunTo(14.4);
    {
        SCOPED_TRACE("low over the floor: the runway is laid ahead and the wheels are on it");
        // The runway lies on the left because the plane has been flying left since the turn.
        EXPECT_EQ(runway->GetRunwaySide(), PlaneRunwayManage::RunwaySide::LeftRunway);
        EXPECT_EQ(p->GetWheelState(), WS::FoldOut);
        ExpectModes(p, CM::PlayerControl, DS::FastDriving);
    }
    RunTo(14.6);
    {
        SCOPED_TRACE("lifting the finger on the runway lands");
        // Landing takes control from the player at once, but the plane is still in fast flight;
        // slowing down is seen only at 17 s.
        ExpectModes(p, CM::SystemControl, DS::FastDriving);
        EXPECT_TRUE(p->isAutoLanding());
    }
    RunTo(17.0);
    ExpectModes(p, CM::SystemControl, DS::DecelerateDriving);
    RunTo(22.0);
    EXPECT_EQ(p->speed(), 0.0f);
    EXPECT_EQ(found(), 1);  // the find is kept when the item is let go
    // The plane has stopped but the map is still the current scene: the end card comes before the
    // title.
    EXPECT_EQ(scenes().back(), "e_01");

    RunTo(28.5);
    auto* director = game->world().FindObjectOfType<SceneManage>();
    ASSERT_NE(director, nullptr);
    ASSERT_TRUE(director->endPhoto);
    EXPECT_TRUE(director->endPhoto->activeInHierarchy());
    pictures.push_back(Shot("endcard"));

    RunTo(36.0);
    // The whole list is compared, so an extra, missing or repeated scene change fails too. The map
    // has been left by now, so only the log and the save store are read from here on.
    EXPECT_EQ(scenes(), (std::vector<std::string>{"e_01", "Loading", "title"}));
    EXPECT_EQ(PlayerPrefs::Get().GetInt("Collection_e_01_1", 0), 1);
    for (auto& path : pictures) {
        std::error_code ec;
        EXPECT_GT(std::filesystem::file_size(path, ec), 10000u) << path;
    }
    // An ordinary flight logs no warning and no error.
    for (auto& e : game->events().Of("log")) ADD_FAILURE() << e.dump();
}

}  // namespace
}  // namespace sky
