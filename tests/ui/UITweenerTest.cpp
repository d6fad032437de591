// Tween styles, delay, reverse, finish handlers, time scale and easing ends.
#include <gtest/gtest.h>

#include "core/helpers/MyTween.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/World.h"
#include "ui/TweenPosition.h"

namespace sky {
namespace {

// Frames of 0.1 s on a plain world; a linear position tween from x 0 to x 10 over 1 s.
class UITweenerTest : public ::testing::Test {
protected:
    // Leaves the start and the duration at the tween's defaults, which the expected values take as
    // x 0 and 1 s. Each call adds one more component to the shared object, and all of them count
    // into the same `finished`.
    TweenPosition* Make(UITweener::Style style, float delay = 0) {
        auto* t = object->AddComponent<TweenPosition>();
        t->to = {10, 0, 0};
        t->style = style;
        t->delay = delay;
        t->onFinished.Add([this] { ++finished; });
        return t;
    }
    void Run(double seconds) {
        // Rounding to whole frames keeps a product slightly below an integer from losing a step:
        // 1.3 s is 13 steps.
        for (int i = 0, n = int(std::lround(seconds * 10)); i < n; ++i) world.Step(0.1f);
    }
    float x() const { return object->localPosition().x; }

    // Must stay declared before `object`, whose initializer already creates something in this
    // world.
    World world;
    GameObject* object = world.CreateObject("Tweened");
    int finished = 0;
};

TEST_F(UITweenerTest, StylesOnceLoopAndPingPong) {
    struct Case {
        UITweener::Style style;
        double seconds;
        float x;
        bool running;
    };
    // Once stops at its end value and switches itself off. Loop wraps, so 1.3 s shows 0.3 of a
    // pass, x 3. PingPong turns round: 1.3 s is 0.3 into the way back, x 7, and 2.3 s is 0.3 into
    // the next way forward, x 3.
    for (const Case& c : {Case{UITweener::Style::Once, 0.5, 5, true}, Case{UITweener::Style::Once, 1.3, 10, false},
                          Case{UITweener::Style::Loop, 1.3, 3, true}, Case{UITweener::Style::Loop, 2.7, 7, true},
                          Case{UITweener::Style::PingPong, 1.3, 7, true},
                          Case{UITweener::Style::PingPong, 2.3, 3, true}}) {
        SCOPED_TRACE(testing::Message() << "style " << int(c.style) << " after " << c.seconds << " s");
        object->SetLocalPosition({0, 0, 0});
        finished = 0;
        TweenPosition* t = Make(c.style);
        Run(c.seconds);
        EXPECT_NEAR(x(), c.x, 1e-3);
        EXPECT_EQ(t->enabled(), c.running);
        EXPECT_EQ(finished, c.running ? 0 : 1);  // only a Once tween finishes, and just once
        // Looping tweens are still running here; left alive, one would go on moving the object
        // during the next case.
        world.DestroyImmediate(t);
    }
}

TEST_F(UITweenerTest, DelayHoldsTheStart) {
    Make(UITweener::Style::Once, 0.5f);
    Run(0.5);
    EXPECT_NEAR(x(), 0, 1e-4);
    // Ten frames in all: five spent waiting, five moving, which is half of the 1 s path.
    Run(0.5);
    EXPECT_NEAR(x(), 5, 1e-3);
}

TEST_F(UITweenerTest, ReversePlaysBackAndFinishesAgain) {
    TweenPosition* t = Make(UITweener::Style::Once);
    Run(1.2);
    ASSERT_EQ(finished, 1);
    // The finished tween has switched itself off, so this call must also start it again. It runs
    // from x 10 down to 0; 0.5 + 0.7 s overshoots the 1 s path, and the position must stop at 0
    // with a second finish.
    t->PlayReverse();
    EXPECT_EQ(t->direction(), -1);
    Run(0.5);
    EXPECT_NEAR(x(), 5, 1e-3);
    Run(0.7);
    EXPECT_NEAR(x(), 0, 1e-4);
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(t->enabled());
}

TEST_F(UITweenerTest, TimeScaleZeroHoldsGameTimeTweensOnly) {
    TweenPosition* held = Make(UITweener::Style::Once);
    GameObject* other = world.CreateObject("Unscaled");
    auto* free = other->AddComponent<TweenPosition>();
    free->to = {10, 0, 0};
    free->ignoreTimeScale = true;
    Run(0.3);
    world.GetTime().timeScale = 0;
    Run(0.4);
    // The held tween keeps the 0.3 s it had; the other one has seen 0.3 + 0.4 s and stands at 7.
    EXPECT_NEAR(x(), 3, 1e-3);
    EXPECT_NEAR(other->localPosition().x, 7, 1e-3);
    world.GetTime().timeScale = 1;
    Run(0.2);
    // Time spent at scale 0 is not made up for: 0.3 + 0.2 s gives 5. Being held does not count as
    // finishing either, so the tween stays enabled.
    EXPECT_NEAR(x(), 5, 1e-3);
    EXPECT_TRUE(held->enabled());
}

TEST(UITweenerEase, EveryMethodStartsAtZeroAndEndsAtOne) {
    using M = UITweener::Method;
    for (M m : {M::Linear, M::EaseIn, M::EaseOut, M::EaseInOut, M::BounceIn, M::BounceOut}) {
        SCOPED_TRACE(int(m));
        EXPECT_NEAR(UITweener::Ease(m, 0), 0, 1e-5);
        EXPECT_NEAR(UITweener::Ease(m, 1), 1, 1e-5);
    }
    // The easing shapes, half way: slow start, fast start, symmetric.
    EXPECT_LT(UITweener::Ease(M::EaseIn, 0.5f), 0.5f);
    EXPECT_GT(UITweener::Ease(M::EaseOut, 0.5f), 0.5f);
    EXPECT_NEAR(UITweener::Ease(M::EaseInOut, 0.5f), 0.5f, 1e-5);
}

}  // namespace
}  // namespace sky

namespace sky {
namespace {

TEST(SpriteTintTest, AlphaTweenFadesAWorldSprite) {
    World w;
    GameObject* o = w.CreateObject("sprite");
    auto* s = o->AddComponent<SpriteRenderer>();
    s->color = Color(1, 0.5f, 0.5f, 1);
    MyTween::FadeTo(o, 0.5f, 0.0f, 0);
    // 40 frames are about 0.67 s, longer than the 0.5 passed to FadeTo, so the checks see the
    // settled end. Alpha must arrive at 0 itself, and green shows that the fade leaves the colour
    // alone.
    for (int i = 0; i < 40; ++i) w.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(s->color.a, 0.0f);
    EXPECT_FLOAT_EQ(s->color.g, 0.5f);
}

}  // namespace
}  // namespace sky
