// The plane's flight model, driven by touches through the real host on the flight test map.
#include <gtest/gtest.h>

#include "PlayerPlaneFixture.h"
#include "core/App.h"
#include "core/MgrTool.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "flight/PlaneTrail.h"
#include "flight/PlayerPlane.h"

namespace sky {
namespace {

using CM = PlayerPlane::ControlMode;
using DS = PlayerPlane::DriveState;
using FD = PlayerPlane::FlyDirection;
using WS = PlayerPlane::WheelState;

class PlayerPlaneTest : public test::PlayerPlaneFixture {};

TEST_F(PlayerPlaneTest, FingerDownSpeedsUpAndUpCruisesButTouchesOnUiDoNothing) {
    Cruise({0, 20, 0});
    ASSERT_EQ(plane->GetWheelState(), WS::FoldIn);
    // The home button is tagged "UI": neither a speed-up nor a slow-down.
    auto button = game->host->Locate("HomeButton");
    ASSERT_TRUE(button);
    input().PointerDown(0, *button);
    Step(3);
    EXPECT_TRUE(plane->isFingerDown);
    EXPECT_EQ(plane->GetDriveState(), DS::SelfDriving);
    input().PointerUp(0, *button);
    Step(2);
    EXPECT_FALSE(plane->isFingerDown);

    Vec2 ahead = ScreenOf(planeObject()->position() + Vec3(4, 2, 0));
    input().PointerDown(0, ahead);
    Step(1);
    EXPECT_EQ(plane->GetDriveState(), DS::FastDriving);
    Run(1);
    EXPECT_NEAR(plane->speed(), plane->flySpeedRang.y, 1e-4f);
    EXPECT_GT(BodyAngle(), 1.0f);  // the nose swings up toward the finger
    EXPECT_LT(BodyAngle(), 60.0f);
    input().PointerUp(0, ahead);
    Step(1);
    EXPECT_EQ(plane->GetDriveState(), DS::SelfDriving);
    Step(4);
    // Cruising slows by at most one unit per step, from the step of the frame the finger lifted.
    EXPECT_NEAR(plane->speed(), plane->flySpeedRang.y - 5, 1e-4f);
    Run(1);
    EXPECT_NEAR(plane->speed(), plane->flySpeedRang.x, 1e-4f);
    EXPECT_EQ(plane->GetControlMode(), CM::PlayerControl);  // wheels up: no landing

    // Dragged onto the home button and lifted there: the lift still ends fast flight.
    Cruise({0, 20, 0});
    ahead = ScreenOf(planeObject()->position() + Vec3(4, 2, 0));
    input().PointerDown(0, ahead);
    Run(1);  // held: no tap
    ASSERT_EQ(plane->GetDriveState(), DS::FastDriving);
    input().PointerMove(0, *button);
    Step(1);
    input().PointerUp(0, *button);
    Step(1);
    EXPECT_EQ(plane->GetDriveState(), DS::SelfDriving);
}

struct TapCase {
    const char* name;
    float hold;      // seconds the finger stays down
    float fingerDx;  // world x of the touch from the plane
    bool turns;
};

class PlayerPlaneTapTest : public test::PlayerPlaneFixture, public ::testing::WithParamInterface<TapCase> {};

TEST_P(PlayerPlaneTapTest, ShortTapBehindTurnsOnTheSpot) {
    const TapCase& c = GetParam();
    // Steps of 0.01 s so that 0.2 s and 0.21 s are whole numbers of steps.
    world().GetTime().fixedDeltaTime = 0.01f;
    Cruise({0, 20, 0});
    Vec2 touch = ScreenOf(planeObject()->position() + Vec3(c.fingerDx, 0.3f, 0));
    input().PointerDown(0, touch);
    game->host->Frame(0.01f);  // the down arrives
    int steps = int(c.hold / 0.01f + 0.5f);
    for (int i = 0; i < steps - 1; ++i) game->host->Frame(0.01f);
    input().PointerUp(0, touch);
    game->host->Frame(0.01f);  // the last held step, then the up
    game->host->Frame(0.01f);  // a cruising step: the tap is judged
    if (!c.turns) {
        EXPECT_EQ(plane->GetFlyDirection(), FD::Right);
        EXPECT_FALSE(plane->isTurning());
        EXPECT_EQ(plane->GetControlMode(), CM::PlayerControl);
        return;
    }
    EXPECT_EQ(plane->GetFlyDirection(), FD::Left);
    EXPECT_TRUE(plane->isTurning());
    EXPECT_EQ(plane->GetControlMode(), CM::LoseControl);
    game->host->Frame(0.01f);
    EXPECT_EQ(plane->speed(), 0.0f);  // halts and swings round
    Vec3 stop = planeObject()->position();
    for (int i = 0; i < 40; ++i) game->host->Frame(0.01f);
    EXPECT_NEAR(planeObject()->position().x, stop.x, 1e-3f);
    for (int i = 0; i < 30; ++i) game->host->Frame(0.01f);
    EXPECT_FALSE(plane->isTurning());
    EXPECT_EQ(plane->GetControlMode(), CM::PlayerControl);
    EXPECT_EQ(plane->GetDriveState(), DS::SelfDriving);
    EXPECT_EQ(plane->planeBodyObject->localScale().y, -1.0f);
    for (int i = 0; i < 20; ++i) game->host->Frame(0.01f);
    EXPECT_NEAR(BodyAngle(), 180, 10.0f);
    EXPECT_NEAR(plane->speed(), plane->flySpeedRang.x, 1e-4f);  // back to cruising
    EXPECT_LT(planeObject()->position().x, stop.x);              // now flying left
}

INSTANTIATE_TEST_SUITE_P(Taps, PlayerPlaneTapTest,
                         ::testing::Values(TapCase{"Behind02", 0.2f, -5, true}, TapCase{"Behind021", 0.21f, -5, false},
                                           TapCase{"InFront02", 0.2f, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerPlaneTest, TapTurnNeedsHeightAboveFour) {
    Cruise({0, 3.5f, 0});
    Vec2 touch = ScreenOf(planeObject()->position() + Vec3(-5, 0.3f, 0));
    input().PointerDown(0, touch);
    Step(5);
    input().PointerUp(0, touch);
    Step(3);
    EXPECT_EQ(plane->GetFlyDirection(), FD::Right);
    EXPECT_FALSE(plane->isTurning());
}

struct HeadingCase {
    float angle;
    FD heading;
};

TEST_F(PlayerPlaneTest, HeadingFollowsTheNoseWithDeadZones) {
    // Scripted control: the plane does not rotate by itself, so the nose stays where it is put.
    const HeadingCase cases[] = {{75, FD::Right}, {100, FD::Right}, {260, FD::Right}, {280, FD::Right},
                                 {105, FD::Left}, {255, FD::Left}};
    for (const HeadingCase& c : cases) {
        SetUp();
        plane->SetControlMode(CM::SystemControl);
        planeObject()->SetPosition({0, 20, 0});
        planeObject()->SetEulerAngles({0, 0, c.angle});
        Step(3);
        EXPECT_EQ(plane->GetFlyDirection(), c.heading) << c.angle;
        EXPECT_NEAR(BodyAngle(), c.angle, 1e-3f);
    }
}

TEST_F(PlayerPlaneTest, TurnPlaysAndFlipsTheBodyAboutOneSecondLater) {
    plane->SetControlMode(CM::SystemControl);
    planeObject()->SetPosition({0, 20, 0});
    planeObject()->SetEulerAngles({0, 0, 105});
    Step(1);
    EXPECT_EQ(plane->GetFlyDirection(), FD::Left);
    EXPECT_TRUE(plane->isTurning());
    EXPECT_EQ(plane->GetWheelState(), WS::FoldOut);  // wheel changes wait for the turn
    Run(0.46);
    EXPECT_EQ(plane->planeBodyObject->localScale().y, 1.0f) << "swinging through first";
    // Every frame of the turn the plane's parts keep their size against the body: they turn
    // over with it, a sliver halfway and mirrored at the end.
    const Vec3 pilot = plane->dinosaurPlayer->localScale();
    float thinnest = 1;
    for (int i = 0; i < 30; ++i) {
        Step(1);
        EXPECT_EQ(plane->dinosaurPlayer->localScale(), pilot);
        EXPECT_EQ(plane->dinosaurPlayer->parent(), plane->planeBodyObject.Get());
        thinnest = std::min(thinnest, std::abs(plane->planeBodyObject->localScale().y));
    }
    EXPECT_LT(thinnest, 0.1f);
    EXPECT_EQ(plane->planeBodyObject->localScale(), Vec3(1, -1, 1));
    EXPECT_FALSE(plane->isTurning());
    EXPECT_EQ(plane->GetWheelState(), WS::FoldIn);
}

TEST_F(PlayerPlaneTest, HeightIsClampedToTheBandWithZeroDepth) {
    struct { Vec3 at; float y; } cases[] = {{{3, 1, 0.5f}, 2}, {{3, 70, -0.3f}, 62}};
    for (auto& c : cases) {
        plane->SetControlMode(CM::SystemControl);
        planeObject()->SetEulerAngles({0, 0, 0});
        planeObject()->SetPosition(c.at);
        Step(1);
        EXPECT_FLOAT_EQ(planeObject()->position().y, c.y);
        EXPECT_EQ(planeObject()->position().z, 0.0f);
    }
}

// The line from the plane's node to the floor (or ceiling) point 400 pixels ahead of the screen
// centre, as the guard sees it.
float LimitAngle(PlayerPlane* plane, float offsetPx, float height) {
    Camera* cam = Camera::main();
    Vec3 p = cam->ScreenToWorldPoint({cam->pixelWidth() / 2 + offsetPx, cam->pixelHeight(), -cam->gameObject()->position().z});
    Vec3 node = plane->planeNode->position();
    return std::atan2(height - node.y, p.x - node.x) * kRad2Deg;
}

struct GuardCase {
    const char* name;
    float startY;
    float fingerDy;  // finger straight below (or above) the plane, world units
    bool floor;
};

class PlayerPlaneGuardTest : public test::PlayerPlaneFixture, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(PlayerPlaneGuardTest, NoseHeldAtTheLimitLine) {
    const GuardCase& c = GetParam();
    Cruise({0, c.startY, 0});
    Vec3 at = planeObject()->position();
    input().PointerDown(0, ScreenOf({at.x + 0.5f, at.y + c.fingerDy, 0}));
    float worst = 0;  // how far the nose got beyond the line
    float lastLimit = 0;
    for (int i = 0; i < 60; ++i) {
        Step(1);
        if (plane->GetFlyDirection() != FD::Right) break;
        // The finger follows the camera; keep it straight below/above the plane.
        Vec3 now = planeObject()->position();
        input().PointerMove(0, ScreenOf({now.x + 0.5f, now.y + c.fingerDy, 0}));
        float limit = c.floor ? LimitAngle(plane, 400, plane->minHigh - 0.1f) : LimitAngle(plane, 400, plane->maxHigh + 0.1f);
        float beyond = c.floor ? limit - SignedBodyAngle() : SignedBodyAngle() - limit;
        worst = std::max(worst, beyond);
        lastLimit = limit;
        EXPECT_GE(now.y, plane->minHigh);
        EXPECT_LE(now.y, plane->maxHigh);
    }
    EXPECT_EQ(plane->GetFlyDirection(), FD::Right);
    EXPECT_LT(worst, 2.5f);                              // never steeper than the line
    EXPECT_NEAR(SignedBodyAngle(), lastLimit, 4.0f);     // and held on it
    EXPECT_GT(std::fabs(lastLimit), 2.0f);  // the nose really was held off the limit
}

INSTANTIATE_TEST_SUITE_P(Guards, PlayerPlaneGuardTest,
                         ::testing::Values(GuardCase{"Floor", 6, -4, true}, GuardCase{"Ceiling", 58, 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerPlaneTest, FingerBehindNearTheFloorLoopsUpInsteadOfThroughIt) {
    Cruise({0, 5, 0}, 340);  // nose a little down
    Vec3 at = planeObject()->position();
    input().PointerDown(0, ScreenOf({at.x - 4, at.y + 0.4f, 0}));
    bool noseUp = false;
    float lowest = at.y;
    for (int i = 0; i < 80 && !noseUp; ++i) {
        Step(1);
        Vec3 now = planeObject()->position();
        input().PointerMove(0, ScreenOf({now.x - 4, now.y + 0.4f, 0}));
        float a = BodyAngle();
        noseUp = a > 45 && a < 135;
        // Never swings clockwise through straight down.
        EXPECT_FALSE(a > 200 && a < 320) << "step " << i << " angle " << a;
        lowest = std::min(lowest, now.y);
    }
    EXPECT_TRUE(noseUp);
    EXPECT_GT(lowest, plane->minHigh);
}

TEST_F(PlayerPlaneTest, OverlappingSpeedBoostsAddUpAndEachEndsAfterItsOwnTime) {
    Cruise({0, 20, 0});
    plane->SpeedBoost();
    Run(0.3);
    plane->SpeedBoost();
    Run(0.1);
    EXPECT_EQ(plane->flySpeedRang, Vec2(33, 42));
    Run(0.26);  // 0.66 s after the first
    EXPECT_EQ(plane->flySpeedRang, Vec2(18, 27));
    Run(0.3);
    EXPECT_EQ(plane->flySpeedRang, Vec2(3, 12));
}

TEST_F(PlayerPlaneTest, FastFlightTrailFlipsWithTheBodyAndFadesOnCruise) {
    Cruise({0, 20, 0});
    planeObject()->SetEulerAngles({0, 0, 180});
    plane->SetControlMode(CM::SystemControl);
    Run(1.2);  // turned to the left: body flipped
    ASSERT_EQ(plane->planeBodyObject->localScale().y, -1.0f);
    plane->SetControlMode(CM::PlayerControl);
    Vec2 touch = ScreenOf(planeObject()->position() + Vec3(-4, 0, 0));
    input().PointerDown(0, touch);
    Step(1);
    Ref<GameObject> trail(plane->currentTrail());
    ASSERT_TRUE(trail);
    EXPECT_EQ(trail->parent(), plane->effectTail.Get());
    EXPECT_EQ(trail->localScale(), Vec3(1, -1, 1));
    input().PointerUp(0, touch);
    Step(1);
    EXPECT_EQ(plane->currentTrail(), nullptr);
    ASSERT_TRUE(trail);
    EXPECT_TRUE(trail->GetComponent<PlaneTrail>()->_ending);
    Run(1.4);
    EXPECT_TRUE(trail);
    Run(0.2);
    EXPECT_FALSE(trail);  // gone 1.5 s after it ended
}

TEST_F(PlayerPlaneTest, OtherTrailWaitsForFastFlightAndLastsTenSeconds) {
    Cruise({0, 20, 0});
    plane->ApplyOtherTrail(TemplateRef{"Prefabs/Trails/trail_rainbow"});
    Step(1);
    EXPECT_EQ(plane->currentTrail(), nullptr);  // nothing visible while cruising
    Vec2 touch = ScreenOf(planeObject()->position() + Vec3(5, 0, 0));
    input().PointerDown(0, touch);
    Step(1);
    ASSERT_NE(plane->currentTrail(), nullptr);
    EXPECT_EQ(plane->currentTrail()->name(), "trail_rainbow(Clone)");
    Run(10);
    // The special trail ends while flying fast: the default one takes over at once.
    EXPECT_FALSE(plane->usesOtherTrail());
    ASSERT_NE(plane->currentTrail(), nullptr);
    EXPECT_EQ(plane->currentTrail()->name(), "trail_default(Clone)");
    input().PointerUp(0, touch);
}

TEST_F(PlayerPlaneTest, TakeOffHandsOverAfterThreeAndAHalfSeconds) {
    plane->StartRoutine(plane->TakeOff());
    EXPECT_EQ(plane->GetControlMode(), CM::SystemControl);
    EXPECT_EQ(plane->GetDriveState(), DS::FastDriving);
    Run(1.3);
    EXPECT_GT(BodyAngle(), 0.5f);  // nose coming up
    Run(0.5);
    EXPECT_EQ(plane->GetWheelState(), WS::FoldIn);
    EXPECT_EQ(follow->offsetRatio, Vec3(9, 9, 1));
    Run(1.6);
    EXPECT_EQ(plane->GetControlMode(), CM::SystemControl);
    Run(0.3);
    EXPECT_EQ(plane->GetControlMode(), CM::PlayerControl);
    EXPECT_EQ(plane->GetDriveState(), DS::SelfDriving);
    EXPECT_EQ(follow->offset, Vec3(0, 0, -10));
    EXPECT_GT(planeObject()->position().y, 4.0f);
}

}  // namespace
}  // namespace sky
