// What the simple props do of their own: the balloon's tap, the Ferris wheel's sounds, the tower's
// one tilt, the monster cloud's sky and the penguin's interrupted hop.
#include <gtest/gtest.h>

#include "PropFixture.h"
#include "core/App.h"
#include "core/MgrAudio.h"
#include "engine/platform/Input.h"
#include "props/Ballon.h"
#include "props/Fireworks.h"
#include "props/JumpFish.h"
#include "props/LeaningTower.h"
#include "props/MonsterCloud.h"
#include "props/Penguin.h"
#include "skeleton/SkeletonAnimation.h"
#include "ui/UICamera.h"
#include "ui/UIColorAccess.h"

namespace sky {
namespace {

// Drives single props by moving the plane and the camera, stepping the game, and then reading the
// prop's animation, transforms and sounds. Fly puts the plane on a prop and Away takes it off, so
// a second pass needs an Away between two Fly calls. Sound counts add up over a whole test, so
// later checks expect totals or subtract an earlier count. Most time spans are picked to fall just
// before or after a delay in the prop, so changing a Run can make a check meaningless.
class SimplePropsTest : public test::PropFixture {
protected:
    // The plane is teleported rather than flown, so the prop learns of it in the two steps that
    // follow.
    void Fly(GameObject* into, Vec2 offset = {0, 0}) {
        plane->SetPosition(into->position() + Vec3(offset, 0));
        Step(2);
    }
    void Away() {
        plane->SetPosition(kAway);
        Step(2);
    }
};

TEST_F(SimplePropsTest, BalloonTappedBurstsLikeOneHitByThePlaneAndIsGoneWithItsProxy) {
    camera->AddComponent<UICamera>();
    GameObject* tapped = Place("Ballon", {-4, 3, 0});
    GameObject* hit = Place("Ballon", {4, 3, 0});
    LookAt({0, 3, 0});
    Step(2);
    auto* a = tapped->GetComponent<Ballon>();
    auto* b = hit->GetComponent<Ballon>();
    // Held as Ref because a and b go away with their balloons: after the burst, the proxies can
    // still be asked whether they are gone.
    Ref<GameObject> proxyA = a->vr.Get(), proxyB = b->vr.Get();

    // The tap goes through the screen, so the camera must already have been aimed and stepped. The
    // point is 0.2 above the balloon's origin, the same spot at which the plane meets the other
    // one.
    Vec3 s = Camera::main()->WorldToScreenPoint(tapped->position() + Vec3(0, 0.2f, 0));
    game->host->input().PointerDown(0, {s.x, s.y});
    Step(2);
    game->host->input().PointerUp(0, {s.x, s.y});
    Fly(hit, {0, 0.2f});
    for (Ballon* balloon : {a, b}) {
        EXPECT_TRUE(balloon->burst());
        EXPECT_EQ(balloon->_SA->AnimationName(), "boom");
    }
    EXPECT_EQ(Sounds("ballon_break"), 2);
    // Long enough for both balloons to be removed, so a and b must not be used below this line.
    Run(1.1);
    EXPECT_FALSE(proxyA);
    EXPECT_FALSE(proxyB);
    EXPECT_EQ(world().Find("Ballon(Clone)"), nullptr);
}

TEST_F(SimplePropsTest, FerrisWheelInAndOutQuicklyNeverStartsItsLoop) {
    GameObject* wheel = Place("Motianlun", {0, 0, 0});
    Step(1);
    Fly(wheel, {0, 4.9f});
    // With Fly's two steps of 0.02 s this is about 0.34 s, short of the 0.55 s at which the loop
    // would start.
    Run(0.3);
    Away();
    // Waiting well past 0.55 s shows that the pending loop was cancelled by leaving, not merely
    // late.
    Run(1);
    EXPECT_EQ(Sounds("ferris_in"), 1);
    EXPECT_EQ(Sounds("ferris_out"), 1);
    EXPECT_EQ(Sounds("ferris"), 0) << "no loop";

    Fly(wheel, {0, 4.9f});
    Run(0.8);
    EXPECT_EQ(Sounds("ferris"), 1) << "the loop after 0.55 s";
    EXPECT_TRUE(App::Audio()->IsPlaying("ferris"));
    Away();
    EXPECT_FALSE(App::Audio()->IsPlaying("ferris"));
}

TEST_F(SimplePropsTest, LeaningTowerTiltsOnTheFirstPassOnly) {
    GameObject* tower = Place("LeaningTower", {0, 0, 0});
    Step(1);
    Fly(tower, {0, 3});
    Run(0.6);
    // Angles are read in the range 0 to 360, so a tilt of -5.3 degrees shows up as 354.7.
    EXPECT_NEAR(tower->localEulerAngles().z, 360 - 5.3f, 0.05f);
    EXPECT_TRUE(tower->GetComponent<LeaningTower>()->tilted());
    Away();
    Fly(tower, {0, 3});
    Run(0.6);
    // A second tilt would raise the count to 2 and lean the tower further.
    EXPECT_EQ(Sounds("hit_pisa"), 1);
    EXPECT_NEAR(tower->localEulerAngles().z, 360 - 5.3f, 0.05f);
}

TEST_F(SimplePropsTest, MonsterCloudDarkensTheSkyAndLeavingBrightensItAgain) {
    GameObject* group = Place("MonsterCloud", {0, 3, 0});
    auto* cloud = group->GetComponentInChildren<MonsterCloud>(true);
    GameObject* mask = cloud->skyMask;
    LookAt({0, 3, 0});
    Step(2);
    Fly(cloud->gameObject());
    EXPECT_EQ(cloud->_SA->AnimationName(), "5-3");
    // Two steps and 0.4 s make 0.44 s, just before the darkening is due.
    Run(0.4);
    EXPECT_NEAR(*UIColorAccess::GetAlpha(*mask), 0, 1e-3f) << "darkening starts after 0.5 s";
    Run(1.2);
    EXPECT_NEAR(*UIColorAccess::GetAlpha(*mask), 0.4f, 1e-3f);
    int thunder = Sounds("monster_thunder");
    EXPECT_GE(thunder, 1);

    LookAway();
    Step(2);
    // The fade from 0.4 takes about a second, so half-way it is near 0.2. The slack of 0.03 covers
    // the two steps already taken.
    Run(0.5);
    EXPECT_NEAR(*UIColorAccess::GetAlpha(*mask), 0.2f, 0.03f);
    Run(0.6);
    EXPECT_NEAR(*UIColorAccess::GetAlpha(*mask), 0, 1e-3f);

    // Coming back again and again hooks the thunder once: one sound per "qiao".
    for (int i = 0; i < 3; ++i) {
        LookAt({0, 3, 0});
        Step(2);
        LookAway();
        Step(2);
    }
    LookAt({0, 3, 0});
    Step(2);
    // One showing at the start, three in the loop and this last one make five.
    EXPECT_EQ(cloud->appearances(), 5);
    int before = Sounds("monster_thunder");
    // The plane has been at the cloud since the first pass, so it has to leave before Fly counts
    // as a new one. Thunder hooked again at each of the five showings would sound more than once
    // here.
    Away();
    Fly(cloud->gameObject());
    Run(0.5);
    EXPECT_EQ(Sounds("monster_thunder") - before, 1);
}

TEST_F(SimplePropsTest, PenguinLeavingMidHopComesBackHomeIdleAndHopsAgain) {
    GameObject* penguin = Place("Penguin", {0, 1, 0});
    auto* p = penguin->GetComponent<Penguin>();
    LookAt({0, 2, 0});
    Step(2);
    // Read before the hop, as the skeleton has a rise and fall of its own, apart from the movement
    // of penguinObj.
    Vec3 skeletonHome = p->_SA->gameObject()->localPosition();
    Fly(penguin, {0, 1.5f});
    Run(0.4);
    EXPECT_GT(p->_SA->gameObject()->localPosition().y, skeletonHome.y + 0.5f);
    Away();
    LookAway();
    Step(2);
    Run(1);
    LookAt({0, 2, 0});
    Step(3);
    EXPECT_EQ(p->penguinObj->localPosition(), Vec3(0));
    EXPECT_EQ(p->_SA->gameObject()->localPosition(), skeletonHome);
    EXPECT_EQ(p->_SA->AnimationName(), "pg1");
    // A tween that outlived the reset would carry the penguin off during this second.
    Run(1);
    EXPECT_EQ(p->penguinObj->localPosition(), Vec3(0)) << "no tween left running";

    Away();
    Fly(penguin, {0, 1.5f});
    Run(1.5);
    // The interrupted hop counts as well, so the second one brings the total to 2.
    EXPECT_EQ(Sounds("penguin_jump"), 2);
    EXPECT_NEAR(p->penguinObj->localPosition().x, -2.4f, 1e-3f);
    EXPECT_NEAR(p->penguinObj->localPosition().y, -2, 1e-3f);
    EXPECT_NEAR(p->_SA->gameObject()->localPosition().y, skeletonHome.y, 1e-3f) << "up 2 and down 2";
}

TEST_F(SimplePropsTest, JumpingFishArcsAcrossAndDivesBackFrozen) {
    GameObject* root = Place("JumpFish", {0, 0, 0});
    auto* fish = root->GetComponent<JumpFish>();
    Step(1);
    EXPECT_FALSE(fish->_SA->gameObject()->activeSelf()) << "under water until it jumps";
    Fly(root, {0, 2});
    // Timed for the top of the arc, 3 units up. After 0.7 s more the fish is back at height 0, 1.5
    // units along.
    Run(0.665);
    EXPECT_NEAR(fish->_SA->gameObject()->localPosition().y, 3, 0.05f);
    Run(0.7);
    EXPECT_NEAR(fish->fish->localPosition().x, 1.5f, 1e-3f);
    EXPECT_NEAR(fish->_SA->gameObject()->localPosition().y, 0, 1e-3f);
    EXPECT_FALSE(fish->_SA->enabled());
    EXPECT_EQ(Sounds("fish_jump"), 1);
    EXPECT_EQ(Sounds("fish_into_water"), 1);
}

// The rockets go up one after another, kInterval apart, from the moment the display comes into view.
TEST_F(SimplePropsTest, FireworksIgniteInTurn) {
    GameObject* o = Place("Fireworks", {0, 3, 0});
    auto* fw = o->GetComponentInChildren<Fireworks>(true);
    ASSERT_NE(fw, nullptr);
    ASSERT_GE(fw->_SA.size(), 3u);
    LookAt(fw->vr ? fw->vr->position() : Vec3(0, 3, 0));
    Step(2);
    // Counts the lit rockets from the front and stops at the first unlit one, so a rocket lit out
    // of turn doesn't add to the number.
    auto lit = [&] {
        std::size_t n = 0;
        while (n < fw->_SA.size() && fw->_SA[n]->AnimationName() == "1") ++n;
        return n;
    };
    // The checks fall at 0.5, 1.5 and 2.5 intervals. With rockets due at 0, 1 and 2 that gives 1,
    // 2 and 3 lit, with half an interval of slack either way.
    Run(Fireworks::kInterval / 2);  // halfway between two rockets, each time
    EXPECT_EQ(lit(), 1u);
    Run(Fireworks::kInterval);
    EXPECT_EQ(lit(), 2u);
    Run(Fireworks::kInterval);
    EXPECT_EQ(lit(), 3u);
}

}  // namespace
}  // namespace sky
