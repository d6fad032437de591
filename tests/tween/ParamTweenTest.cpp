// Rotate-to, rotate-add and move-by: end values, easing, spaces and game time.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tween/ParamTween.h"

namespace sky {
namespace {

// Steps the world at 60 frames a second. The small margin keeps rounding in the summed t from
// adding a frame: 0.1 s gives 6 steps.
void Frames(World& w, float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) w.Step(1.0f / 60);
}

TEST(ParamTweenTest, EasingsStartAtZeroAndEndAtOne) {
    // Walks the enum by number, so an easing declared outside these two ends is not covered.
    for (int e = int(EaseType::Linear); e <= int(EaseType::EaseInOutSine); ++e) {
        EXPECT_NEAR(ParamTween::Ease(EaseType(e), 0), 0, 1e-5) << e;
        EXPECT_NEAR(ParamTween::Ease(EaseType(e), 1), 1, 1e-5) << e;
    }
    EXPECT_LT(ParamTween::Ease(EaseType::EaseInQuad, 0.5f), 0.5f);
    EXPECT_GT(ParamTween::Ease(EaseType::EaseOutCubic, 0.5f), 0.5f);
}

TEST(ParamTweenTest, MoveByInLocalSpaceFollowsTheObjectsAxesAndCompletes) {
    World w;
    GameObject* o = w.CreateObject("o");
    o->SetEulerAngles({0, 0, 90});
    bool done = false;
    // The object is turned 90 degrees about z, so 2 along its own x axis is 2 up in the world.
    ParamTween::MoveBy(o, {Vec3(2, 0, 0), 0.5f, 0, EaseType::EaseOutQuad, TweenSpace::Local, [&] { done = true; }});
    Frames(w, 0.6f);
    EXPECT_TRUE(done);
    EXPECT_NEAR(o->position().x, 0, 1e-4);
    EXPECT_NEAR(o->position().y, 2, 1e-4);
    EXPECT_EQ(o->GetComponent<ParamTween>(), nullptr);  // removed itself
}

TEST(ParamTweenTest, RotateToTakesTheShortWayAndRotateAddAdds) {
    World w;
    GameObject* o = w.CreateObject("o");
    o->SetEulerAngles({0, 0, 350});
    ParamTween::RotateTo(o, {Vec3(0, 0, 10), 0.2f, 0, EaseType::Linear, TweenSpace::World});
    Frames(w, 0.1f);
    float mid = o->eulerAngles().z;
    // Halfway from 350 to 10 the short way is 360, which may read as just under 360 or just over
    // 0. The long way would be near 180.
    EXPECT_TRUE(mid > 355 || mid < 5) << mid;
    Frames(w, 0.2f);
    EXPECT_NEAR(o->eulerAngles().z, 10, 1e-3);
    ParamTween::RotateAdd(o, {Vec3(0, 0, 45), 0.2f, 0, EaseType::Linear, TweenSpace::Local});
    Frames(w, 0.3f);
    // 45 is added to the 10 reached before.
    EXPECT_NEAR(o->eulerAngles().z, 55, 1e-3);
}

TEST(ParamTweenTest, HoldsStillUnderTimeScaleZero) {
    World w;
    GameObject* o = w.CreateObject("o");
    ParamTween::MoveBy(o, {Vec3(0, 4, 0), 1, 0, EaseType::Linear, TweenSpace::World});
    Frames(w, 0.5f);
    float y = o->position().y;
    w.GetTime().timeScale = 0;
    // Longer than the half second the tween has left, so any progress would show.
    Frames(w, 2);
    EXPECT_FLOAT_EQ(o->position().y, y);
}

}  // namespace
}  // namespace sky
