// Delayed calls, repeating calls and press bounces, in game time.
#include <gtest/gtest.h>

#include "TestGame.h"
#include "core/App.h"
#include "core/MgrTool.h"
#include "engine/core/GameObject.h"
#include "ui/TweenScale.h"

namespace sky {
namespace {

// Each test gets its own booted game and two root objects at scale 1. The tool is fetched only
// after the boot has succeeded; if the boot fails, ASSERT_TRUE leaves SetUp and gtest skips the
// test body, so the null pointers are not used.
class MgrToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.BootEmpty());
        tool = App::Tool();
        a = game.world().CreateObject("A");
        b = game.world().CreateObject("B");
    }
    test::TestGame game;
    MgrTool* tool = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
};

// Presses come at 0, 0.3 and 0.6 s. At 0.4 s an accepted second press would have the button close
// to 1.3 again, so a scale below 1.1 shows that it was dropped and the first animation simply went
// on.
TEST_F(MgrToolTest, BounceGuardsTheSameButtonForHalfASecond) {
    tool->Bounce(a, 0);
    game.Run(0.1);
    EXPECT_GT(a->localScale().x, 1.15f);  // step 1 grows to 1.3 over 0.1 s
    game.Run(0.2);
    tool->Bounce(a, 0);  // 0.3 s after the first: ignored
    game.Run(0.1);
    EXPECT_LT(a->localScale().x, 1.1f);
    game.Run(0.2);
    EXPECT_FLOAT_EQ(a->localScale().x, 1.0f);
    tool->Bounce(a, 0);  // 0.6 s after the first: animates again
    game.Run(0.1);
    EXPECT_GT(a->localScale().x, 1.15f);
}

// The guard of Bounce compares the object as well as the time, so b animates 0.1 s after a. The
// guard of BounceSoft looks at the time alone, so the same gap stops b.
TEST_F(MgrToolTest, BounceOnAnotherButtonIsNotGuardedButBounceSoftIs) {
    tool->Bounce(a, 0);
    game.Run(0.1);
    tool->Bounce(b, 0);
    game.Run(0.1);
    EXPECT_GT(b->localScale().x, 1.15f);
    // Both bounces end and the half second runs out here; otherwise the soft bounce on a would
    // itself be refused.
    game.Run(1);
    tool->BounceSoft(a, 0);
    game.Run(0.1);
    tool->BounceSoft(b, 0);  // within 0.5 s of any accepted bounce
    game.Run(0.1);
    EXPECT_FLOAT_EQ(b->localScale().x, 1.0f);
    EXPECT_NE(a->localScale().x, 1.0f);
}

// The steps multiply the scale the object had at the start instead of setting fixed sizes: from 2,
// step 1 aims at 2 x 1.3 = 2.6 and the last step returns to 2, not to 1.
TEST_F(MgrToolTest, BounceStepsScaleToTheTableAndEndOnTheStartScale) {
    a->SetLocalScale(Vec3(2));
    tool->Bounce(a, 0.2f);
    game.Run(0.2);
    EXPECT_FLOAT_EQ(a->localScale().x, 2.0f);  // still waiting for its delay
    game.Run(0.1 + 1.0 / 60);
    EXPECT_NEAR(a->localScale().x, 2.6f, 0.05f);  // step 1: 1.3 x s after 0.1 s
    game.Run(1);
    EXPECT_FLOAT_EQ(a->localScale().x, 2.0f);
}

// Three seconds at time scale 0 use up none of the 0.5 s delay. Once time flows, the call is still
// waiting at 0.45 s and has run by 0.55 s.
TEST_F(MgrToolTest, DelayCallWaitsForGameTimeAndIsCancelledWithTheScene) {
    int runs = 0;
    game.world().GetTime().timeScale = 0;
    tool->DelayCall(0.5f, [&] { ++runs; });
    game.Run(3);
    EXPECT_EQ(runs, 0);
    game.world().GetTime().timeScale = 1;
    game.Run(0.45);
    EXPECT_EQ(runs, 0);
    game.Run(0.1);
    EXPECT_EQ(runs, 1);
    tool->DelayCall(0.5f, [&] { ++runs; });
    tool->DelayCall(0, {});  // an empty action is skipped
    // The second call is still pending here, so the count must stay at 1 even after twice its
    // delay.
    tool->CancelAllDelays();
    game.Run(1);
    EXPECT_EQ(runs, 1);
}

// Cancelling at 0.05 s, half way through the first growth, freezes the scale between 1 and 1.25.
// Nothing puts the rest scale back, so a caller that keeps the object has to do so.
TEST_F(MgrToolTest, CancelledBounceStaysWhereItWas) {
    tool->Bounce(a, 0);
    game.Run(0.05);
    tool->CancelAllDelays();
    float held = a->localScale().x;
    game.Run(0.5);
    EXPECT_FLOAT_EQ(a->localScale().x, held);  // its tween stopped with it, short of 1.3
    EXPECT_GT(held, 1.0f);
    EXPECT_LT(held, 1.25f);
}

// Presses that overlap on one object: whatever the order, it comes back to the scale it had.
TEST_F(MgrToolTest, OverlappingAnimationsOnOneObjectEndAtItsRestScale) {
    // Each press runs its own clock with game.Run, so the overlap is part of the case. The rest
    // scale is 2 for x and 1 for other, which tells a true return from a reset to 1.
    struct Case {
        const char* name;
        std::function<void(GameObject* x, GameObject* other)> press;
    };
    const Case cases[] = {
        {"bounce, bounce elsewhere, bounce again", [&](GameObject* x, GameObject* other) {
             // The second press on x comes at 0.2 s, in the middle of its animation. Taking the
             // scale of that moment as the rest scale would leave x at the wrong size for good.
             tool->Bounce(x, 0);
             game.Run(0.1);
             tool->Bounce(other, 0);
             game.Run(0.1);
             tool->Bounce(x, 0);  // accepted: the last bounce was on the other object
         }},
        {"delayed bounce pressed again mid-way", [&](GameObject* x, GameObject*) {
             // The press at 0.6 s is past the half-second guard, counted from the first press, yet
             // the delayed animation still has 0.15 s to go.
             tool->Bounce(x, 0.3f);  // the home button's delay: animates from 0.3 s to 0.75 s
             game.Run(0.6);
             tool->Bounce(x, 0);
         }},
        {"pop twice", [&](GameObject* x, GameObject*) {
             tool->PopScale(x, 0.2f, 1.2f);
             game.Run(0.05);
             tool->PopScale(x, 0.2f, 1.2f);
         }},
        {"pop during a bounce", [&](GameObject* x, GameObject*) {
             // At 0.12 s the bounce has just passed its peak of about 2.6, the worst moment to
             // mistake the current scale for the rest scale.
             tool->Bounce(x, 0);
             game.Run(0.12);
             tool->PopScale(x, 0.2f, 1.2f);
         }},
        {"soft bounce after a bounce", [&](GameObject* x, GameObject*) {
             tool->Bounce(x, 0);
             game.Run(0.55);
             tool->BounceSoft(x, 0);
         }},
    };
    for (const Case& c : cases) {
        // New objects for each case keep a wrong end scale in one case from spoiling the next.
        GameObject* x = game.world().CreateObject("X");
        GameObject* other = game.world().CreateObject("Other");
        x->SetLocalScale(Vec3(2));
        game.Run(1);  // clear of the press guard
        c.press(x, other);
        game.Run(1.5);
        EXPECT_FLOAT_EQ(x->localScale().x, 2.0f) << c.name;
        EXPECT_FLOAT_EQ(other->localScale().x, 1.0f) << c.name;
    }
}

// The button goes during step 1. The following 0.6 s covers the time when the remaining steps
// would have touched it.
TEST_F(MgrToolTest, BounceEndsQuietlyWhenItsButtonGoes) {
    tool->Bounce(a, 0);
    game.Run(0.05);
    game.world().Destroy(a);
    game.Run(0.6);  // no crash, the routine is gone
    EXPECT_EQ(game.world().Find("A"), nullptr);
}

// At 0.2 s each, about five calls fit in a second; the bounds of 3 and 4 leave room for frame
// rounding. Destroying a must remove its entry alone and leave the rhythm of b as it was.
TEST_F(MgrToolTest, RepeatingCallOfADestroyedOwnerGoesOthersKeepTiming) {
    int ra = 0, rb = 0;
    float lastInterval = 0;
    tool->AddRepeatingCall(a, [&] { ++ra; }, 0.2f, 0.2f);
    // Naming std::function<void(float)> picks the form whose callback is handed the interval.
    tool->AddRepeatingCall(b, std::function<void(float)>([&](float interval) { ++rb, lastInterval = interval; }), 0.2f, 0.2f);
    game.Run(1);
    EXPECT_GE(ra, 3);
    EXPECT_GE(rb, 3);
    EXPECT_FLOAT_EQ(lastInterval, 0.2f);
    game.world().Destroy(a);
    game.Run(0.05);
    EXPECT_EQ(tool->repeatingCalls().size(), 1u);
    int before = rb;
    game.Run(1);
    EXPECT_GE(rb - before, 4);
}

TEST_F(MgrToolTest, PopScaleGrowsAndComesBack) {
    tool->PopScale(a, 0.2f, 1.2f);
    game.Run(0.1);
    EXPECT_GT(a->localScale().x, 1.05f);
    game.Run(0.4);
    EXPECT_FLOAT_EQ(a->localScale().x, 1.0f);
}

// The upper bound is exclusive: (0, 3) without 1 leaves 0 and 2, and (4, 5) holds only 4, the
// exception itself.
TEST_F(MgrToolTest, RandomIntExceptNeverDrawsTheException) {
    for (int i = 0; i < 200; ++i) {
        int v = MgrTool::RandomIntExcept(0, 3, 1);
        EXPECT_TRUE(v == 0 || v == 2);
    }
    EXPECT_EQ(MgrTool::RandomIntExcept(4, 5, 4), 4);  // no other value: returns rather than spins
}

TEST_F(MgrToolTest, DropIntoParentMovesTheItemAndHopsTheHopper) {
    GameObject* slot = game.world().CreateObject("Slot");
    slot->SetPosition({5, 0, 0});
    a->SetPosition({0, 3, 0});
    bool done = false;
    tool->DropIntoParent(slot, a, b, 1.0f, 0.4f, 0.1f, [&] { done = true; });
    game.Run(0.35);
    EXPECT_GT(b->position().y, 0.5f);
    game.Run(0.4);
    EXPECT_TRUE(done);
    EXPECT_EQ(a->parent(), slot);
    EXPECT_NEAR(glm::length(a->localPosition()), 0.0f, 1e-4f);
    EXPECT_NEAR(b->position().y, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace sky
