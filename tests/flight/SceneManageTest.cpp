// The map director: the chosen plane, the start, and the end card back to the title.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrLevel.h"
#include "core/helpers/MyData.h"
#include "engine/platform/Input.h"
#include "engine/physics/Collider2D.h"

namespace sky {
namespace {

// Opens real flight maps through the map fixture and checks how the director spawns the plane,
// starts the take-off and ends the flight. Tests call Open before they use director, plane or
// world. Touches go through the host, and simulated time is advanced with Step or Run between
// checks. The end sequence is started directly as a routine on the plane, so its tests need no
// flight first.
class DirectorTest : public test::MapFixture {};

TEST_F(DirectorTest, SpawnsTheChosenPlaneOnTheSpawnPointAndClearsTheChoice) {
    Open("e_01", "playerplane_d");
    ASSERT_NE(director->planeObject(), nullptr);
    EXPECT_EQ(director->planeObject()->name(), "playerplane_d(Clone)");
    EXPECT_EQ(director->planeObject()->position(), world().Find("PlaneSpawn")->position());
    // Both names are expected to be empty after the spawn: the director consumes the choice once
    // it has used it.
    EXPECT_TRUE(MyData::Of(world()).planeName.empty());
    EXPECT_TRUE(MyData::Of(world()).mapName.empty());
    EXPECT_TRUE(director->ready());
    EXPECT_TRUE(App::Audio()->IsPlaying("bgm_china"));
}

TEST_F(DirectorTest, EveryMapRunsItsDirector) {
    // The other tests name e_01 or the default map, so this loop covers the rest; the streamed map
    // name tells which pass failed.
    for (const char* map : {"e_02", "e_03", "e_04", "e_05", "e_06"}) {
        Open(map);
        EXPECT_TRUE(director->ready()) << map;
        EXPECT_NE(director->planeObject(), nullptr) << map;
    }
}

TEST_F(DirectorTest, UnknownPlaneLeavesThePromptOff) {
    Open("e_01", "no_such_plane");
    EXPECT_EQ(director->planeObject(), nullptr);
    EXPECT_FALSE(director->ready());
}

TEST_F(DirectorTest, GuidePressStartsTheTakeOffOnce) {
    Open();
    GameObject* guide = director->guideButton;
    Run(0.6);
    auto at = game->host->Locate("GuideButton");
    ASSERT_TRUE(at.has_value());
    // Down and up each get a step of their own, so the press spans separate frames.
    game->host->input().PointerDown(0, *at);
    Step(1);
    game->host->input().PointerUp(0, *at);
    Step(1);
    EXPECT_TRUE(director->started());
    EXPECT_FALSE(guide->GetComponent<Collider2D>()->enabled());
    EXPECT_EQ(plane->GetControlMode(), PlayerPlane::ControlMode::SystemControl);
    // Four seconds outlast the 3.5 s take-off, so control must be back with the player and the
    // start runway gone.
    Run(4);
    EXPECT_EQ(plane->GetControlMode(), PlayerPlane::ControlMode::PlayerControl);
    EXPECT_EQ(world().Find("StartRunway"), nullptr);
}

TEST_F(DirectorTest, TapOnTheOpenSkyStartsTheTakeOffButNotBeforeThePlaneIsReady) {
    Open("e_01", "no_such_plane");
    game->host->input().PointerDown(0, Vec2(300, 150));
    Step(1);
    game->host->input().PointerUp(0, Vec2(300, 150));
    Step(1);
    EXPECT_FALSE(director->started());

    // The same tap at the same point now works, so the missing plane alone held it back above.
    Open();
    game->host->input().PointerDown(0, Vec2(300, 150));
    Step(1);
    game->host->input().PointerUp(0, Vec2(300, 150));
    Step(1);
    EXPECT_TRUE(director->started());
    EXPECT_EQ(plane->GetControlMode(), PlayerPlane::ControlMode::SystemControl);
}

TEST_F(DirectorTest, EndCardHeldKeepsTheMapAndReleaseGoesToTitle) {
    Open();
    plane->StartRoutine(director->EndSequence());
    Run(11.4);
    GameObject* card = director->endPhoto;
    EXPECT_TRUE(card->activeInHierarchy());
    int shown = 0;
    // Each active photo adds one, so the sum proves that exactly one picture is on the card.
    for (auto& p : director->photos) shown += p->activeInHierarchy();
    EXPECT_EQ(shown, 1);
    Run(0.2);
    EXPECT_TRUE(card->GetComponent<Collider2D>()->enabled());

    auto at = game->host->Locate("EndPhoto");
    ASSERT_TRUE(at.has_value());
    game->host->input().PointerDown(0, *at);
    Run(8);  // longer than the card's own 6 s
    EXPECT_FALSE(App::Level()->busy());
    game->host->input().PointerUp(0, *at);
    Step(2);
    EXPECT_TRUE(App::Level()->busy());
    EXPECT_EQ(App::Level()->targetName(), "title");
}

TEST_F(DirectorTest, EndCardLeavesByItselfAfterSixSeconds) {
    Open();
    plane->StartRoutine(director->EndSequence());
    // The six seconds count from about 11.6 s: at 17.4 s the map must still be there, at 17.8 s
    // the title is the target.
    Run(11.6 + 5.8);
    EXPECT_FALSE(App::Level()->busy());
    Run(0.4);
    EXPECT_EQ(App::Level()->targetName(), "title");
}

}  // namespace
}  // namespace sky
