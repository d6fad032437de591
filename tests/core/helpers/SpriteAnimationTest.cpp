// Flip-book frames from an atlas: order, durations, loop start, and what follows the last frame.
#include <gtest/gtest.h>

#include "TestGame.h"
#include "core/helpers/SpriteAnimation.h"
#include "engine/core/GameObject.h"
#include "ui/UISprite.h"

namespace sky {
namespace {

// Make has to be called first in each test: it boots the game and sets sprite, which Shown then
// reads.
class SpriteAnimationTest : public ::testing::Test {
protected:
    SpriteAnimation* Make(std::function<void(SpriteAnimation&)> author) {
        // EXPECT, not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(game.BootEmpty());
        GameObject* o = game.world().CreateObject("Anim");
        o->SetActive(false);  // authored fields are in place before it starts, as a scene load does
        sprite = o->AddComponent<UISprite>();
        sprite->SetAtlas("Demo");
        auto* a = o->AddComponent<SpriteAnimation>();
        a->m_Prefix = "item_";
        // Runs after the defaults above, so a test can replace them, as the single-frame test does
        // with the prefix.
        author(*a);
        o->SetActive(true);
        return a;
    }
    std::string Shown() const { return sprite->spriteName(); }
    test::TestGame game;
    UISprite* sprite = nullptr;
};

// With 0.1 s a frame, the checks at about 0.02, 0.15 and 0.27 s each fall well inside one frame:
// blue, green, red.
TEST_F(SpriteAnimationTest, PrefixFramesInTextOrderEachForTheDefaultDelta) {
    auto* a = Make([](SpriteAnimation& s) { s.m_DefaultDelta = 0.1f; });
    game.Run(1.0 / 60);
    EXPECT_EQ(a->frames(), (std::vector<std::string>{"item_blue", "item_green", "item_red"}));
    EXPECT_EQ(a->m_FixedDeltas.size(), 3u);
    EXPECT_EQ(Shown(), "item_blue");
    game.Run(0.13);
    EXPECT_EQ(Shown(), "item_green");
    game.Run(0.12);
    EXPECT_EQ(Shown(), "item_red");
}

// Frame 2 is the last of three, so the loop consists of item_red alone; a restart at 0 would show
// item_blue or item_green.
TEST_F(SpriteAnimationTest, LoopStartsAgainAtTheStartFrame) {
    auto* a = Make([](SpriteAnimation& s) { s.m_StartFrame = 2; });
    game.Run(1.0 / 60);
    EXPECT_EQ(Shown(), "item_red");
    game.Run(0.25);  // past the last frame: back to frame 2, not 0
    EXPECT_EQ(Shown(), "item_red");
    EXPECT_TRUE(a->playing());
}

// No loop field is set here, and the loop test above shows that this default repeats. The Empty
// type still ends the animation after a single pass.
TEST_F(SpriteAnimationTest, EmptyHidesAfterOnePassEvenWhenAuthoredToLoop) {
    auto* a = Make([](SpriteAnimation& s) { s.m_LastFrameType = LastFrameType::Empty; });
    game.Run(0.6);
    EXPECT_FALSE(a->playing());
    EXPECT_TRUE(a->hidden());
}

TEST_F(SpriteAnimationTest, FirstFrameReturnsToFrameZeroAfterOnePass) {
    auto* a = Make([](SpriteAnimation& s) { s.m_LastFrameType = LastFrameType::FirstFrame; });
    game.Run(0.6);
    EXPECT_FALSE(a->playing());
    EXPECT_EQ(Shown(), "item_blue");
}

// While hidden, the sprite already carries the first frame's name. The delay is added to that
// frame's duration: at 1.05 s it is shown and still blue, and at 1.15 s, past 1.1 s, it is green.
TEST_F(SpriteAnimationTest, DelayedStartShowsAfterTheDelayAndHoldsTheFirstFrameLonger) {
    auto* a = Make([](SpriteAnimation& s) {
        s.m_Delay = 1;
        s.m_StartHide = true;
    });
    game.Run(0.9);
    EXPECT_TRUE(a->hidden());
    EXPECT_EQ(Shown(), "item_blue");
    game.Run(0.15);
    EXPECT_FALSE(a->hidden());
    EXPECT_EQ(Shown(), "item_blue");  // 1 s + its own 0.1 s
    game.Run(0.1);
    EXPECT_EQ(Shown(), "item_green");
}

TEST_F(SpriteAnimationTest, SingleFrameNeverChanges) {
    auto* a = Make([](SpriteAnimation& s) { s.m_Prefix = "item_red"; });
    game.Run(1);
    EXPECT_EQ(a->frames().size(), 1u);
    EXPECT_EQ(Shown(), "item_red");
}

}  // namespace
}  // namespace sky
