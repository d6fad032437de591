// Camera maths: screen <-> world both ways, known screen positions, and parallax by depth.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace sky {
namespace {

// The name becomes the suffix of the generated test's name, so it must be unique in the suite and
// hold only letters, digits and underscores.
struct CameraCase {
    const char* name;
    bool orthographic;
    Vec3 position;
    float rollDegrees;
};

class RenderCameraTrip : public ::testing::TestWithParam<CameraCase> {};

// Without a device or platform a camera draws onto 1280x720.
TEST_P(RenderCameraTrip, ScreenWorldRoundTripsAtSeveralDepths) {
    const CameraCase& c = GetParam();
    World world;
    GameObject* o = world.CreateObject("cam");
    o->SetPosition(c.position);
    // Roll turns the camera about its viewing axis, so it mixes screen x and y but leaves depth
    // alone.
    o->SetEulerAngles({0, 0, c.rollDegrees});
    auto* cam = o->AddComponent<Camera>();
    cam->orthographic = c.orthographic;
    for (float depth : {0.5f, 10.0f, 30.0f})
        for (Vec2 px : {Vec2(0, 0), Vec2(640, 360), Vec2(1280, 720), Vec2(100, 650)}) {
            // The z given here is the distance in front of the camera, not a world z: from z -10,
            // depth 10 lands on the world plane z = 0.
            Vec3 w = cam->ScreenToWorldPoint({px.x, px.y, depth});
            // Checked separately, because a wrong depth undone by the way back would still pass
            // the round trip.
            EXPECT_NEAR(cam->ToCameraSpace(w).z, depth, 1e-3f);
            Vec3 back = cam->WorldToScreenPoint(w);
            EXPECT_NEAR(back.x, px.x, 1e-2f) << depth;
            EXPECT_NEAR(back.y, px.y, 1e-2f) << depth;
            EXPECT_NEAR(back.z, depth, 1e-3f);
        }
}

INSTANTIATE_TEST_SUITE_P(Cameras, RenderCameraTrip,
                         ::testing::Values(CameraCase{"perspective", false, {3, 2, -10}, 0},
                                           CameraCase{"perspectiveRolled", false, {-4, 7, -11}, 30},
                                           CameraCase{"orthographic", true, {1, -2, -10}, 0},
                                           CameraCase{"orthographicRolled", true, {0, 0, -5}, -45}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderCamera, EdgesOfTheViewLandOnTheScreenCorners) {
    World world;
    GameObject* o = world.CreateObject("cam");
    o->SetPosition({3, 2, -10});
    auto* cam = o->AddComponent<Camera>();
    // 60 degrees at 10 units: half height 10 tan 30; x right, y up on screen is y down.
    const float halfH = 10 * std::tan(30 * kDeg2Rad), halfW = halfH * 1280.0f / 720.0f;
    // The camera stands at z -10 looking along +z, so points at z 0 are 10 units deep, the
    // distance halfH was worked out for.
    Vec3 topLeft = cam->WorldToScreenPoint({3 - halfW, 2 + halfH, 0});
    EXPECT_NEAR(topLeft.x, 0, 1e-2f);
    EXPECT_NEAR(topLeft.y, 0, 1e-2f);
    EXPECT_NEAR(topLeft.z, 10, 1e-4f);
    // About 62.35 pixels per unit: 720 pixels over a view 11.547 units high.
    EXPECT_NEAR(cam->PixelsPerUnitAt(10), 720 / (2 * halfH), 1e-3f);

    cam->orthographic = true;
    cam->orthographicSize = 5;
    // The orthographic size is half the view's height, so 10 units fill 720 pixels and half the
    // width is 8.89 units.
    Vec3 bottomRight = cam->WorldToScreenPoint({3 + 5 * 1280.0f / 720.0f, 2 - 5, 40});
    EXPECT_NEAR(bottomRight.x, 1280, 1e-2f);
    EXPECT_NEAR(bottomRight.y, 720, 1e-2f);
    EXPECT_NEAR(cam->PixelsPerUnitAt(123), 72, 1e-3f);  // depth does not matter
}

TEST(RenderCamera, FartherLayersMoveLessWhenTheCameraPans) {
    World world;
    GameObject* o = world.CreateObject("cam");
    o->SetPosition({0, 0, -10});
    auto* cam = o->AddComponent<Camera>();
    const Vec3 near{2, 1, 0}, far{2, 1, 20};
    // Taken before the camera moves, as the shifts below are measured against these positions.
    Vec3 nearBefore = cam->WorldToScreenPoint(near), farBefore = cam->WorldToScreenPoint(far);
    o->SetPosition({1, 0, -10});
    float nearShift = nearBefore.x - cam->WorldToScreenPoint(near).x;
    float farShift = farBefore.x - cam->WorldToScreenPoint(far).x;
    EXPECT_GT(nearShift, 0);  // panning right moves the world left
    EXPECT_GT(farShift, 0);
    // A one-unit pan shifts a point by the pixels per unit at its depth: about 62.35 at 10 and
    // 20.78 at 30.
    EXPECT_NEAR(nearShift / farShift, 3.0f, 1e-3f);  // 30 units away against 10

    cam->orthographic = true;  // no parallax without perspective
    o->SetPosition({0, 0, -10});
    // Measured afresh, since the earlier positions came from the perspective projection and cannot
    // be compared with orthographic ones.
    nearBefore = cam->WorldToScreenPoint(near), farBefore = cam->WorldToScreenPoint(far);
    o->SetPosition({1, 0, -10});
    EXPECT_NEAR(nearBefore.x - cam->WorldToScreenPoint(near).x, farBefore.x - cam->WorldToScreenPoint(far).x, 1e-3f);
}

}  // namespace
}  // namespace sky
