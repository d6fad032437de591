// Landing on the test map's runway stand-in: wheels down on touch, the seven timed steps.
#include <gtest/gtest.h>

#include "PlayerPlaneFixture.h"
#include "core/App.h"
#include "core/MgrAudio.h"
#include "engine/physics/Collider2D.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {
namespace {

using CM = PlayerPlane::ControlMode;
using DS = PlayerPlane::DriveState;
using WS = PlayerPlane::WheelState;

class PlayerPlaneLandingTest : public test::PlayerPlaneFixture {
protected:
    void SetUp() override {
        PlayerPlaneFixture::SetUp();
        // The test plane is drawn with sprites; give it the two skeleton layers the landing drives.
        plane->planeFlySA.Reset(plane->planeBodyObject->AddComponent<SkeletonAnimation>());
        plane->propellerSA.Reset(world().CreateObject("Propeller", planeObject())->AddComponent<SkeletonAnimation>());
    }
    void Tap(Vec3 worldPoint) {
        Vec2 s = ScreenOf(worldPoint);
        input().PointerDown(0, s);
        Step(3);
        input().PointerUp(0, s);
        Step(1);
    }
};

TEST_F(PlayerPlaneLandingTest, WheelsTouchTheRunwayAndLiftingTheFingerLandsInSevenSteps) {
    // The runway stand-in spans x -100..-60 with its top at y 1.5.
    Cruise({-90, 6, 0});
    ASSERT_EQ(plane->GetWheelState(), WS::FoldIn);
    Tap(planeObject()->position() + Vec3(5, 0, 0));
    EXPECT_EQ(plane->GetControlMode(), CM::PlayerControl);  // wheels up: only cruising again
    EXPECT_EQ(plane->GetDriveState(), DS::SelfDriving);

    planeObject()->SetPosition({-90, 2.2f, 0});
    Step(2);
    ASSERT_EQ(plane->GetWheelState(), WS::FoldOut);
    EXPECT_EQ(follow->offset, Vec3(0, 0, -11));

    Tap(planeObject()->position() + Vec3(5, 1, 0));
    EXPECT_EQ(plane->GetControlMode(), CM::SystemControl);
    EXPECT_EQ(plane->GetDriveState(), DS::FastDriving);
    EXPECT_TRUE(plane->isAutoLanding());
    GameObject* pilotParent = plane->dinosaurPlayer->parent();

    struct Checkpoint {
        DS drive;
        float propeller, fly, cameraX;
    };
    // Half a second into each one-second step of the landing.
    const Checkpoint steps[] = {
        {DS::FastDriving, 3, 1, 0},           // 1: let the towed items go
        {DS::DecelerateDriving, 3, 1, 0},     // 2: end runway placed, engine slows
        {DS::DecelerateDriving, 2, 0.7f, 2},  // 3: effects off
        {DS::DecelerateDriving, 1, 0.5f, 3},
        {DS::DecelerateDriving, 0.5f, 0.3f, 4},
        {DS::DecelerateDriving, 0.3f, 0.1f, 5},  // 6: engine winds down
        {DS::DecelerateDriving, 0, 0, 5},        // 7: the pilot jumps out
    };
    Run(0.5);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Checkpoint& c = steps[i];
        SCOPED_TRACE("landing step " + std::to_string(i + 1));
        EXPECT_EQ(plane->GetDriveState(), c.drive);
        EXPECT_FLOAT_EQ(plane->propellerSA->timeScale, c.propeller);
        EXPECT_FLOAT_EQ(plane->planeFlySA->timeScale, c.fly);
        if (c.cameraX > 0) {
            EXPECT_EQ(follow->offset, Vec3(c.cameraX, 0, -11));
        }
        if (i >= 2) {
            EXPECT_EQ(plane->currentTrail(), nullptr);
        }
        if (i == 5) {
            EXPECT_TRUE(App::Audio()->IsPlaying("plane_down"));
        }
        const bool landed = i == 6;
        EXPECT_EQ(plane->planeBodyObject->GetComponent<Collider2D>()->enabled(), !landed);
        EXPECT_EQ(plane->dinosaurPlayer->parent() != pilotParent, landed);  // out of the plane
        Run(1);
    }
    EXPECT_FLOAT_EQ(planeObject()->position().y, plane->minHigh);  // glided down to the floor
    EXPECT_EQ(plane->speed(), 0.0f);
}

}  // namespace
}  // namespace sky
