// A flight test map with the test plane, driven through the real host: clock, touches, physics.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "TestGame.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "flight/Camera2DFollow.h"
#include "flight/PlayerPlane.h"

namespace sky::test {

class PlayerPlaneFixture : public ::testing::Test {
protected:
    // One physics step per frame, so counts of frames are counts of steps.
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        Options o;
        o.scene = "flight_test";
        game = std::make_unique<TestGame>(std::filesystem::path{}, o);
        ASSERT_TRUE(game->host->Boot());
        Step(1);
        plane = world().FindObjectOfType<PlayerPlane>();
        ASSERT_NE(plane, nullptr);
        follow = world().FindObjectOfType<Camera2DFollow>();
        ASSERT_NE(follow, nullptr);
    }

    World& world() { return game->world(); }
    Input& input() { return game->host->input(); }
    GameObject* planeObject() { return plane->gameObject(); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) game->host->Frame(kStep);
    }
    void Run(double seconds) { Step(int(seconds / kStep + 0.5)); }

    // The plane under the child's control, cruising at `position` with its nose at `angle`.
    void Cruise(Vec3 position, float angle = 0) {
        planeObject()->SetPosition(position);
        planeObject()->SetEulerAngles({0, 0, angle});
        plane->SetControlMode(PlayerPlane::ControlMode::PlayerControl);
        plane->SetDriveState(PlayerPlane::DriveState::SelfDriving);
        Camera* cam = Camera::main();
        cam->gameObject()->SetPosition({position.x, position.y, -10});
        Step(2);
    }

    // Engine screen pixels (top-left origin) of a world point at z = 0.
    Vec2 ScreenOf(Vec3 worldPoint) {
        Vec3 s = Camera::main()->WorldToScreenPoint(worldPoint);
        return {s.x, s.y};
    }
    float BodyAngle() { return planeObject()->localEulerAngles().z; }
    // The nose angle as atan2 gives it, -180..180.
    float SignedBodyAngle() {
        float a = BodyAngle();
        return a > 180 ? a - 360 : a;
    }

    std::unique_ptr<TestGame> game;
    PlayerPlane* plane = nullptr;
    Camera2DFollow* follow = nullptr;
};

}  // namespace sky::test
