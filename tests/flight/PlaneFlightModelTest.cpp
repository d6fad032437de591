// The flight model on its own: a bare object in the flight test world, stepped without the plane
// component, its looks or any touch.
#include <gtest/gtest.h>

#include "PlayerPlaneFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "flight/PlaneFlightModel.h"

namespace sky {
namespace {

using DS = PlaneFlightModel::DriveState;

class PlaneFlightModelTest : public test::PlayerPlaneFixture {};

// Speed rates are per physics step: the same number of steps reaches the drive state's speed
// whatever the step length, and the plane moves along its nose by the speed times each step.
TEST_F(PlaneFlightModelTest, SpeedRampsPerStepWhateverTheStepLength) {
    struct Case {
        DS drive;
        float from, to;
        int steps;  // to reach `to`
        float fastAccelPerStep = 0.5f;
        float nose = 0;  // deg
    } cases[] = {
        {DS::FastDriving, 0, 12, 24},                 // 0.5 per step up to full speed
        {DS::SelfDriving, 12, 3, 9},                  // 1 per step down to cruising
        {DS::SelfDriving, 0, 3, 3, 0.5f, 180},        // up to cruising, heading left
        {DS::StopDriving, 12, 0, 1},                  // a halt is at once
        {DS::FastDriving, 0, 12, 6, 2.0f},            // the tuning's rate is the one used
    };
    for (const Case& c : cases) {
        for (float dt : {0.02f, 0.005f}) {
            GameObject* body = world().CreateObject("Body");
            body->SetPosition({0, 20, 0});
            body->SetEulerAngles({0, 0, c.nose});
            PlaneFlightModel model;
            model.tuning.fastAccelPerStep = c.fastAccelPerStep;
            model.controlMode = PlaneFlightModel::ControlMode::LoseControl;
            model.driveState = c.drive;
            model.speed = c.from;
            PlaneFlightModel::Surroundings s;
            s.turnRate = 0;  // the nose stays where it is put
            float travelled = 0;
            for (int i = 0; i < c.steps; ++i) {
                EXPECT_NE(model.speed, c.to) << "reached early at step " << i << ", dt " << dt;
                model.Step(*body, s, dt);
                travelled += model.speed * dt;
            }
            EXPECT_EQ(model.speed, c.to) << int(c.drive) << " dt " << dt;
            const float dir = c.nose == 180 ? -1.0f : 1.0f;
            EXPECT_NEAR(body->position().x, dir * travelled, 1e-4f) << int(c.drive) << " dt " << dt;
            EXPECT_NEAR(body->position().y, 20, 1e-4f);
            world().DestroyImmediate(body);
        }
    }
}

TEST_F(PlaneFlightModelTest, DecelerationRunsDownToAHaltAndStays) {
    GameObject* body = world().CreateObject("Body");
    body->SetPosition({0, 20, 0});
    PlaneFlightModel model;
    model.driveState = DS::DecelerateDriving;
    model.speed = 3;
    PlaneFlightModel::Surroundings s;
    s.turnRate = 0;
    for (int i = 0; i < 25; ++i) model.Step(*body, s, 0.02f);
    EXPECT_NEAR(model.speed, 1.5f, 1e-4f);  // 0.06 a step
    for (int i = 0; i < 40; ++i) model.Step(*body, s, 0.02f);
    EXPECT_EQ(model.speed, 0.0f);
}

}  // namespace
}  // namespace sky
