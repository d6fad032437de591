// The pilot's reactions and busy window, its animations, and the friend's two cheers.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "flight/DinosaurFriend.h"
#include "flight/DinosaurPilot.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {
namespace {

// Plays the pilot and the friend on an open flight map and reads the name of the animation on
// track 0 at chosen moments, mostly just before and just after a timer should fire. SetUp names
// the skeleton asset before Initialize and hands the animation to the pilot before the first step;
// the tests then call reactions directly and let Run pass the time.
class PilotTest : public test::MapFixture {
protected:
    void SetUp() override {
        Open();
        // A pilot of its own, away from the plane, so the plane's drive changes do not reach it.
        GameObject* o = world().CreateObject("TestPilot");
        sa = world().CreateObject("PilotSA", o)->AddComponent<SkeletonAnimation>();
        sa->skeletonDataAsset = "Animations/Pilot/dino_pilot";
        sa->Initialize();
        pilot = o->AddComponent<DinosaurPilot>();
        pilot->_SA = sa;
        Step(1);
        // The pilot found through the world must be the one made here, or the tests would watch a
        // different pilot from the one they drive.
        ASSERT_EQ(DinosaurPilot::Instance(world()), pilot);
    }
    std::string Playing() { return sa->CurrentAnimationName(0); }
    SkeletonAnimation* sa = nullptr;
    DinosaurPilot* pilot = nullptr;
};

// The names must match the asset letter for letter, including their uneven spelling and mixed
// dashes and underscores.
TEST_F(PilotTest, SkeletonHasEveryAnimationThePilotPlays) {
    for (const char* name : {"idle01_stand", "idle04_asleep", "idle04_asleep2", "idle07-backwards", "idle03_joyful",
                             "idle02_suprized", "idle09-dizzy", "idle03_joyful2", "idle05_jump", "idle05_wave",
                             "idle06-daiji"})
        EXPECT_NE(sa->SetAnimation(0, name, false), nullptr) << name;
}

TEST_F(PilotTest, AReactionMakesThePilotDeafForItsWholeWindow) {
    pilot->StartDrive(false);
    pilot->ReactJoyful();
    EXPECT_TRUE(pilot->busy());
    EXPECT_EQ(Playing(), "idle03_joyful");
    Run(0.6);
    // The ignored calls must not extend the window either. If this one restarted it, the pilot
    // would stay busy until 0.6 + 1.3 = 1.9 s, and the check at 1.4 s would fail.
    pilot->ReactSurprised();   // a second prop within 1.3 s
    pilot->StartDrive(true);   // and a speed-up: no look-back
    pilot->StartIdle();
    pilot->ReactToTurn();
    EXPECT_EQ(Playing(), "idle03_joyful");
    EXPECT_EQ(pilot->mode(), DinosaurPilot::PilotMode::Drive);
    Run(0.6);
    EXPECT_TRUE(pilot->busy());
    Run(0.2);  // 1.4 s: back to the drive pose
    EXPECT_FALSE(pilot->busy());
    EXPECT_EQ(Playing(), "idle01_stand");
    pilot->ReactSurprised();
    EXPECT_EQ(Playing(), "idle02_suprized");
}

TEST_F(PilotTest, TurnReactionLeavesThePilotFreeForProps) {
    pilot->ReactToTurn();
    EXPECT_FALSE(pilot->busy());
    // Either of two animations may be picked, so the test accepts both.
    std::string turn = Playing();
    EXPECT_TRUE(turn == "idle09-dizzy" || turn == "idle03_joyful2") << turn;
    pilot->ReactJoyful();
    EXPECT_EQ(Playing(), "idle03_joyful");
}

TEST_F(PilotTest, IdleCycleNapsAfterFiveSecondsAndJumpOutEndsIt) {
    pilot->StartIdle();
    Run(4.9);
    EXPECT_EQ(Playing(), "idle01_stand");
    Run(0.2);
    std::string nap = Playing();
    EXPECT_TRUE(nap == "idle04_asleep" || nap == "idle04_asleep2") << nap;

    // Gives the pilot a parent, so that the jump has something to detach it from.
    GameObject* holder = world().CreateObject("Seat");
    pilot->gameObject()->SetParent(holder, true);
    holder->SetPosition(Vec3(3, 6, 0));
    pilot->StartRoutine(pilot->JumpOut(1));
    Run(0.1);
    EXPECT_EQ(pilot->gameObject()->parent(), nullptr);
    EXPECT_EQ(Playing(), "idle05_jump");
    // The nap timer must be gone, or it could replace the jump with an idle animation.
    EXPECT_FALSE(pilot->IsInvoking("DinosaurIdleOther"));
    Run(2.5);
    EXPECT_NEAR(pilot->gameObject()->position().y, 0.3f, 0.01f);  // on the ground below the view's centre
    EXPECT_FLOAT_EQ(sa->timeScale, 1);
    EXPECT_EQ(sa->gameObject()->localPosition(), Vec3(0));
}

TEST_F(PilotTest, FriendCheersExactlyTwice) {
    GameObject* o = world().CreateObject("Friend");
    auto* sa = o->AddComponent<SkeletonAnimation>();
    sa->skeletonDataAsset = "Animations/Pilot/dino_friend";
    sa->Initialize();
    auto* friendDino = o->AddComponent<DinosaurFriend>();
    friendDino->_SA = sa;
    friendDino->StartCheering();
    // The times bracket the first cheer between 4.7 and 4.8 s. The second has come by 7.8 s, and
    // 20 s more must add none: the repeating call is cancelled and the friend is back on "huxi".
    Run(4.7);
    EXPECT_EQ(friendDino->cheerCount(), 0);
    Run(0.1);
    EXPECT_EQ(friendDino->cheerCount(), 1);
    EXPECT_EQ(sa->CurrentAnimationName(0), "kaixin");
    Run(3);
    EXPECT_EQ(friendDino->cheerCount(), 2);
    Run(20);
    EXPECT_EQ(friendDino->cheerCount(), 2);
    EXPECT_FALSE(friendDino->IsInvoking("HappyAnimPlay"));
    EXPECT_EQ(sa->CurrentAnimationName(0), "huxi");
}

}  // namespace
}  // namespace sky
