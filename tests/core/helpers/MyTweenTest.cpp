// The one-call tween shortcuts of the game core.
#include <gtest/gtest.h>

#include "core/helpers/MyTween.h"
#include "engine/core/World.h"
#include "ui/UISprite.h"

namespace sky {
namespace {

// A bare World is enough here: the tweens advance with World::Step, without a booted game.
class MyTweenTest : public ::testing::Test {
protected:
    // Steps are 0.1 s long. Rounding gives 0.7 s its 7 steps even if the product falls a hair
    // short of 7; cutting off the fraction could lose one.
    void Run(double seconds) {
        for (int i = 0, n = int(std::lround(seconds * 10)); i < n; ++i) world.Step(0.1f);
    }
    // Must stay above go, whose initializer uses it: members are built in the order of their
    // declaration.
    World world;
    GameObject* go = world.CreateObject("Tweened");
};

// The scale is checked before any step has run, so the value is set inside the call itself.
TEST_F(MyTweenTest, ZeroDurationSetsAtOnceAndLeavesTheTweenDisabled) {
    TweenScale* t = MyTween::ScaleTo(go, 0, {2, 3, 1});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(go->localScale(), Vec3(2, 3, 1));
    EXPECT_FALSE(t->enabled());
    Run(0.5);
    EXPECT_EQ(go->localScale(), Vec3(2, 3, 1));
}

TEST_F(MyTweenTest, SecondMoveRestartsTheSameTweenFromWhereTheObjectIs) {
    TweenPosition* first = MyTween::MoveTo(go, 1, {10, 0, 0});
    Run(0.5);
    TweenPosition* second = MyTween::MoveTo(go, 1, {0, 0, 0});
    EXPECT_EQ(first, second);
    EXPECT_EQ(go->GetComponents<TweenPosition>().size(), 1u);
    EXPECT_NEAR(second->from.x, 5, 1e-3);
    Run(0.6);  // a restarted tween moves from its next frame on
    EXPECT_NEAR(go->localPosition().x, 2.5f, 1e-3);
}

TEST_F(MyTweenTest, LongFormSetsEasingStyleAndDelayInGameTime) {
    // A tween left running in real time by someone else is brought back to game time.
    auto* old = go->AddComponent<TweenRotation>();
    old->ignoreTimeScale = true;
    TweenRotation* t = MyTween::RotateTo(go, 1, EulerDegrees({0, 0, 90}), UITweener::Method::EaseInOut,
                                         UITweener::Style::PingPong, 0.2f);
    EXPECT_EQ(t, old);
    EXPECT_EQ(t->method, UITweener::Method::EaseInOut);
    EXPECT_EQ(t->style, UITweener::Style::PingPong);
    EXPECT_FLOAT_EQ(t->delay, 0.2f);
    EXPECT_FALSE(t->ignoreTimeScale);
    // A full second at time scale 0 must use up neither the delay nor the turn.
    world.GetTime().timeScale = 0;
    Run(1);
    EXPECT_NEAR(go->localEulerAngles().z, 0, 1e-3);
    world.GetTime().timeScale = 1;
    Run(0.7);  // 0.2 s of delay, then half way: ease in-out is symmetric
    EXPECT_NEAR(go->localEulerAngles().z, 45, 0.5);
}

TEST_F(MyTweenTest, ColourAlphaAndFadeOnAWidget) {
    auto* w = go->AddComponent<UISprite>();
    MyTween::ColorTo(go, 1, Color(1, 0, 0, 1));
    Run(0.5);
    EXPECT_NEAR(w->color.g, 0.5f, 1e-3);
    EXPECT_NEAR(w->color.r, 1, 1e-3);
    Run(0.6);
    // Alpha is half way from 1 to 0.5, at 0.75, when FadeTo takes over. Ending at exactly 0 shows
    // that the unfinished alpha tween no longer writes to the widget.
    MyTween::AlphaTo(go, 1, 0.5f, UITweener::Method::Linear, UITweener::Style::Once, 0);
    Run(0.5);
    EXPECT_NEAR(w->color.a, 0.75f, 1e-3);
    int done = 0;
    TweenAlpha* fade = MyTween::FadeTo(go, 0.4f, 0);
    fade->onFinished.Add([&] { ++done; });
    EXPECT_EQ(fade->method, UITweener::Method::Linear);
    EXPECT_EQ(fade->style, UITweener::Style::Once);
    Run(0.6);
    EXPECT_EQ(w->color.a, 0);
    EXPECT_EQ(w->color.r, 1);  // an alpha tween leaves the colour alone
    EXPECT_EQ(done, 1);
}

// The null comes back to the caller, who must check it before setting anything on the tween.
TEST_F(MyTweenTest, NullObjectGivesNoTween) {
    EXPECT_EQ(MyTween::MoveTo(nullptr, 1, {1, 0, 0}), nullptr);
    EXPECT_EQ(MyTween::FadeTo(nullptr, 1, 0), nullptr);
}

}  // namespace
}  // namespace sky
