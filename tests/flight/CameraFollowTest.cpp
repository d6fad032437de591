// The map camera's lead on the flight test map, and the plain follower on a bare world.
#include <gtest/gtest.h>

#include "PlayerPlaneFixture.h"
#include "engine/render/Camera.h"
#include "engine/core/World.h"
#include "flight/Camera2DFollow.h"
#include "flight/CameraFollow.h"

namespace sky {
namespace {

using CM = PlayerPlane::ControlMode;

class Camera2DFollowTest : public test::PlayerPlaneFixture {
protected:
    Vec2 Ahead() { return ScreenOf(planeObject()->position() + Vec3(6, 0, 0)); }
};

TEST_F(Camera2DFollowTest, LeadWaitsAboutNineTenthsOfASecondOfFastFlight) {
    Cruise({0, 20, 0});
    Step(1);
    EXPECT_EQ(follow->ratio, Vec3(1.5f, 0, 0));
    // Half a second: no lead at all, and back to the cruise lead on release.
    input().PointerDown(0, Ahead());
    Step(1);
    for (int i = 0; i < 25; ++i) {
        Step(1);
        EXPECT_EQ(follow->ratio.x, 0.0f);
        EXPECT_EQ(follow->ratio.z, follow->offsetRatio.z);
    }
    input().PointerUp(0, Ahead());
    Step(2);
    EXPECT_EQ(follow->ratio, Vec3(1.5f, 0, 0));

    input().PointerDown(0, Ahead());
    Run(0.86);
    EXPECT_EQ(follow->ratio.x, 0.0f);
    Run(0.1);
    // Same side as before: no jump, the lead slides out at 8 units a second.
    EXPECT_GT(follow->ratio.x, 0.0f);
    EXPECT_LT(follow->ratio.x, 8 * 0.1f + 1e-4f);
    Run(1.2);
    EXPECT_NEAR(follow->ratio.x, 9 * follow->_heading.x, 0.05f);
    EXPECT_NEAR(follow->ratio.y, 9 * follow->_heading.y, 0.05f);
    // The camera backs off by the pull-back while leading.
    EXPECT_NEAR(Camera::main()->gameObject()->position().z, follow->offset.z - follow->offsetRatio.z, 0.05f);
    input().PointerUp(0, Ahead());
}

TEST_F(Camera2DFollowTest, TurnWhileLeadingJumpsTheLeadToTheOtherSide) {
    Cruise({0, 20, 0});
    input().PointerDown(0, Ahead());
    Run(2);
    ASSERT_GT(follow->ratio.x, 8.0f);
    // Freeze steering, then point the plane the other way while it still flies fast.
    plane->SetControlMode(CM::SystemControl);
    planeObject()->SetEulerAngles({0, 0, 180});
    Step(1);
    EXPECT_EQ(follow->GetSide(), Camera2DFollow::FollowSide::Left);
    EXPECT_NEAR(follow->ratio.x, -5 - 8 * kStep, 1e-3f);  // the jump, then one step of glide
    Run(0.5);
    EXPECT_NEAR(follow->ratio.x, -9, 1e-3f);
    input().PointerUp(0, Ahead());
}

TEST_F(Camera2DFollowTest, HeightLimitAndNoTarget) {
    GameObject* cam = follow->gameObject();
    follow->isFollow = false;
    follow->isLimit = true;
    struct { float y, expected; } cases[] = {{8, 8}, {60, 56}, {30, 30}, {2, 8}};
    for (auto& c : cases) {
        cam->SetPosition({1, c.y, -11});
        Step(1);
        EXPECT_EQ(cam->position(), Vec3(1, c.expected, -11)) << c.y;
    }
    follow->SetTarget(nullptr);
    cam->SetPosition({1, 60, -11});
    Step(3);
    EXPECT_EQ(cam->position(), Vec3(1, 60, -11));
}

TEST(CameraFollowTest, TracksExactlyAfterTheFirstSecondAndClampsOnlyWhenBounded) {
    for (bool bounded : {false, true}) {
        World world;
        GameObject* target = world.CreateObject("Target");
        target->SetPosition({40, 30, 0});
        GameObject* camObj = world.CreateObject("Camera");
        camObj->SetPosition({0, 0, -10});
        auto* cam = camObj->AddComponent<Camera>();
        cam->orthographic = true;
        // Fields are set before Awake, as a scene load does.
        camObj->SetActive(false);
        auto* follow = camObj->AddComponent<CameraFollow>();
        follow->_Target.Reset(target);
        if (bounded) {
            follow->_MaxXAndY = {20, 25};
            follow->_MinXAndY = {-20, -25};
        }
        camObj->SetActive(true);
        EXPECT_EQ(follow->bounded(), bounded);
        for (int i = 0; i < 70; ++i) world.Step(1.0f / 60);
        const float widen = (cam->aspect() - 1024.0f / 768.0f) * cam->orthographicSize;
        if (bounded)
            EXPECT_NEAR(camObj->position().x, 20 - widen, 1e-3f);
        else
            EXPECT_EQ(camObj->position().x, 40.0f);
        EXPECT_EQ(camObj->position().y, bounded ? 25.0f : 30.0f);
        EXPECT_EQ(camObj->position().z, -10.0f);
    }
}

}  // namespace
}  // namespace sky
