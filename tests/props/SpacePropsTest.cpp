// The shuttle's launch and boosters, the rock's return, the meteor shower, the star's bag and the
// radar's tracking.
#include <gtest/gtest.h>

#include "PropFixture.h"
#include "core/App.h"
#include "core/MgrAudio.h"
#include "engine/audio/AudioSource.h"
#include "flight/PlayerPlane.h"
#include "props/Meteorites.h"
#include "props/Radar.h"
#include "props/SpaceRock.h"
#include "props/SpaceShuttle.h"
#include "props/Star.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {
namespace {

// Follows props through long reactions and checks both the stages on the way and the state they
// return to. Touch brings the plane to a prop and takes it away again, three steps in all, so the
// reaction then runs without it. The Run calls add up along each test, and a check depends on all
// the time spent before it. Most tests end with a second round or an extra wait, to show that
// nothing is left over from the first.
class SpacePropsTest : public test::PropFixture {
protected:
    void Touch(GameObject* target, Vec2 offset = {0, 0}) {
        plane->SetPosition(target->position() + Vec3(offset, 0));
        Step(2);
        plane->SetPosition(kAway);
        Step(1);
    }
};

TEST_F(SpacePropsTest, ShuttleLaunchesShedsItsBoostersFadesItsRoarAndStandsReadyAfterLeavingTheView) {
    GameObject* root = Place("SpaceShuttle", {0, -8, 0});
    auto* shuttle = root->GetComponentInChildren<SpaceShuttle>();
    GameObject* s = shuttle->gameObject();
    LookAt({0, 4, 0});
    Step(2);
    Touch(s, {0, 2.3f});
    Run(0.3);
    EXPECT_NEAR(shuttle->fire[0]->localScale().y, 1.3f, 0.05f) << "flames flare";
    // The target is the shuttle itself, already rising, so Touch reads its present position.
    Touch(s, {0, 2.3f});  // a second touch while it flies does nothing
    EXPECT_EQ(Sounds("rocket"), 1);
    // About 4.4 s after the first touch the roar is still at full volume. The boosters come off in
    // the 0.6 s that follow.
    Run(4);
    EXPECT_GT(s->localPosition().y, 14);
    AudioSource* roar = App::Audio()->Tracked("rocket_fly");
    ASSERT_NE(roar, nullptr);
    EXPECT_FLOAT_EQ(roar->volume, 1);
    Run(0.6);
    EXPECT_EQ(shuttle->parts_1->parent(), root) << "the boosters come off";
    EXPECT_EQ(shuttle->parts_2->parent(), root);
    EXPECT_EQ(Sounds("rocket_down"), 1);
    std::vector<float> volumes;
    for (int i = 0; i < 5; ++i) {
        // The first drop comes later than the others, so the first sample waits 2 s and the rest 1
        // s each.
        Run(i == 0 ? 2.0 : 1.0);
        // A roar that has stopped counts as 0, whatever volume its source still holds.
        volumes.push_back(roar->isPlaying() ? roar->volume : 0);
    }
    // Compared exactly, which works because the volume falls in steps of 0.2 and is steady at the
    // moments of sampling.
    EXPECT_EQ(volumes, (std::vector<float>{0.8f, 0.6f, 0.4f, 0.2f, 0}));
    EXPECT_NEAR(shuttle->fire[2]->localScale().x, 0, 1e-3f) << "the boosters' flames are out";
    EXPECT_GT(shuttle->parts_1->localPosition().x, 15);
    EXPECT_LT(shuttle->parts_2->localPosition().x, -15);

    // Leaving the view after the launch triggers the reset: the boosters are children of the
    // shuttle again, at their old offsets, and the flames have no size.
    LookAway();
    Step(2);
    EXPECT_EQ(s->localPosition(), Vec3(0, 10, 0));
    EXPECT_EQ(shuttle->parts_1->parent(), s);
    EXPECT_EQ(shuttle->parts_1->localPosition(), Vec3(1.38f, 2.26f, 0));
    EXPECT_EQ(shuttle->parts_2->localPosition(), Vec3(-1.31f, 2.26f, 0));
    for (auto& f : shuttle->fire) EXPECT_EQ(f->localScale(), Vec3(0));
    LookAt({0, 4, 0});
    Step(2);
    Touch(s, {0, 2.3f});
    EXPECT_EQ(Sounds("rocket"), 2) << "ready for another launch";
}

TEST_F(SpacePropsTest, ShuttleLeavingTheViewMidLaunchFinishesItAndIsBackOnItsPad) {
    GameObject* root = Place("SpaceShuttle", {0, -8, 0});
    auto* shuttle = root->GetComponentInChildren<SpaceShuttle>();
    LookAt({0, 4, 0});
    Step(2);
    Touch(shuttle->gameObject(), {0, 2.3f});
    // Mid-launch: the boosters are still on, as they come off some 5 s after the touch.
    Run(3.5);
    LookAway();
    Step(2);
    EXPECT_TRUE(shuttle->launching());
    // Long enough for the rest of the launch and the reset after it, although the shuttle is out
    // of view throughout.
    Run(8);
    EXPECT_EQ(Sounds("rocket_down"), 1) << "the boosters came off out of view";
    EXPECT_EQ(shuttle->gameObject()->localPosition(), Vec3(0, 10, 0));
    EXPECT_EQ(shuttle->parts_1->parent(), shuttle->gameObject());
    EXPECT_FALSE(App::Audio()->IsPlaying("rocket_fly"));
    // A tween left from the launch would move the shuttle off its pad during these 3 s.
    Run(3);
    EXPECT_EQ(shuttle->gameObject()->localPosition(), Vec3(0, 10, 0)) << "nothing carries it off again";
}

TEST_F(SpacePropsTest, RockKnockedAwayComesBackAtItsPlaceAndSizeAfterFiveSeconds) {
    GameObject* rock = Place("SpaceRock", {2, 3, 0});
    // A size other than 1, so that a reset to the default scale would not pass for a return to its
    // own.
    rock->SetLocalScale({1.5f, 1.2f, 1});
    Step(2);
    // The plane touches it from the right, so the rock is pushed left, from 2 to below 1.
    Touch(rock, {1, 0});
    Run(0.9);
    EXPECT_LT(rock->position().x, 1) << "pushed away from the plane";
    // With the touch this makes 4.86 s, just before the return, when the rock has shrunk almost to
    // nothing.
    Run(3.9);
    EXPECT_LT(rock->localScale().x, 0.3f);
    Run(0.6);
    EXPECT_EQ(Vec2(rock->position()), Vec2(2, 3));
    EXPECT_LT(glm::length(Vec2(rock->localScale()) - Vec2(1.5f, 1.2f)), 1e-3f);
    auto* body = rock->GetComponent<Rigidbody2D>();
    EXPECT_FALSE(body->freezePositionX());
    // Speed left over from the push would carry the rock away from its place again.
    Run(0.5);
    EXPECT_EQ(Vec2(rock->position()), Vec2(2, 3)) << "and stays there";
    Touch(rock, {-1, 0});
    EXPECT_EQ(Sounds("hit_starone"), 2);
}

TEST_F(SpacePropsTest, MeteorShowerRunsOnceAShowingAndStartsOverFromItsPlaces) {
    GameObject* root = Place("Meteorites", {0, 3, 0});
    auto* shower = root->GetComponent<Meteorites>();
    std::vector<Vec3> homes;
    // The places are taken before the first step, while no meteor has moved.
    for (auto& m : shower->metes) homes.push_back(m->localPosition());
    LookAt({0, 6, 0});
    Step(2);
    EXPECT_TRUE(shower->running());
    Run(0.6);
    EXPECT_EQ(Sounds("meteor_fly"), 1);
    // Leaving and returning during the shower must not start a second one, so the sound count
    // stays at 1.
    LookAway();
    Step(2);
    LookAt({0, 6, 0});
    Step(2);
    Run(1);
    EXPECT_EQ(Sounds("meteor_fly"), 1) << "already running";
    Run(3.6);
    EXPECT_FALSE(shower->running());
    // Each meteor must be exactly back where it began, or the next shower would start from shifted
    // places.
    for (std::size_t i = 0; i < homes.size(); ++i) EXPECT_EQ(shower->metes[i]->localPosition(), homes[i]);
    LookAway();
    Step(2);
    LookAt({0, 6, 0});
    Step(2);
    Run(0.6);
    EXPECT_EQ(Sounds("meteor_fly"), 2);
    EXPECT_NE(shower->metes[0]->localPosition(), homes[0]);
}

TEST_F(SpacePropsTest, StarFliesIntoThePlanesBagTurnedOverWhenThePlaneIsUpsideDown) {
    GameObject* upright = Place("Star", {0, 3, 0});
    Step(1);
    Touch(upright);
    EXPECT_EQ(upright->parent(), bag);
    Run(1.1);
    // One sound is for the touch and the other for the arrival in the bag. The star without a bag
    // makes just the first.
    EXPECT_EQ(Sounds("coin"), 1);
    EXPECT_EQ(Sounds("pickup_coin"), 1);
    EXPECT_EQ(world().Find("Star(Clone)"), nullptr);
    EXPECT_NE(world().Find("StarSparkle(Clone)"), nullptr) << "the sparkle in the bag";

    // A negative y scale is what turns the plane upside down here. The star is turned by 180
    // degrees to match.
    plane->SetLocalScale({1, -1, 1});
    GameObject* flipped = Place("Star", {0, 3, 0});
    Step(1);
    Touch(flipped);
    EXPECT_NEAR(flipped->localEulerAngles().z, 180, 1e-3f);
    Run(1.1);
    EXPECT_EQ(Sounds("pickup_coin"), 2);
}

TEST_F(SpacePropsTest, StarWithoutABagRingsAndStaysPutWithItsColliderOff) {
    // The star looks for the bag by name, so renaming it is enough to leave the star with nowhere
    // to fly.
    bag->SetName("Luggage");
    GameObject* star = Place("Star", {0, 3, 0});
    Step(1);
    Touch(star);
    Run(1.2);
    EXPECT_EQ(Sounds("coin"), 1);
    EXPECT_EQ(Sounds("pickup_coin"), 0);
    EXPECT_EQ(star->parent(), map);
    EXPECT_EQ(star->GetComponent<Star>()->state(), PropReaction::State::Reacted);
}

TEST_F(SpacePropsTest, RadarFollowsWithinItsRangeTwoDegreesAFrameAndNeverPastItsLimits) {
    GameObject* root = Place("Radar", {0, 0, 0});
    auto* radar = root->GetComponent<Radar>();
    Step(1);
    // Seen from the radar's origin the plane stands at atan(1/2), about 26.6 degrees, which is
    // below the lower limit.
    plane->SetPosition({2, 1, 0});  // low on the right: the dish stops at 30 degrees
    Step(1);
    EXPECT_TRUE(radar->tracking());
    float last = radar->myRadar->localEulerAngles().z;
    for (int i = 0; i < 40; ++i) {
        Step(1);
        float now = radar->myRadar->localEulerAngles().z;
        // DeltaAngle takes the short way round. A plain difference between 359 and 1 would be 358
        // instead of 2.
        EXPECT_LE(std::abs(DeltaAngle(last, now)), 2.0f + 1e-3f);
        last = now;
    }
    EXPECT_NEAR(last, 30, 1e-3f);
    plane->SetPosition({-2, 0.5f, 0});
    // From 30 to 150 are 120 degrees, 60 steps at 2 degrees each, so 2.5 s leaves plenty to spare.
    Run(2.5);
    EXPECT_NEAR(radar->myRadar->localEulerAngles().z, 150, 1e-3f);
    EXPECT_TRUE(App::Audio()->IsPlaying("radar_rotate"));

    plane->SetPosition(kAway);
    Step(2);
    EXPECT_FALSE(radar->tracking());
    EXPECT_FALSE(App::Audio()->IsPlaying("radar_rotate"));
    EXPECT_EQ(Sounds("radar_rotate_release"), 1);
    float held = radar->myRadar->localEulerAngles().z;
    Run(0.5);
    // The exact comparison shows that the dish holds its angle, without drifting or turning back.
    EXPECT_EQ(radar->myRadar->localEulerAngles().z, held) << "still outside its range";
}

TEST_F(SpacePropsTest, RadarLetsGoWhenThePlaneSlowsDownWhileTheDishTurns) {
    GameObject* root = Place("Radar", {0, 0, 0});
    auto* radar = root->GetComponent<Radar>();
    auto* pp = plane->parent()->AddComponent<PlayerPlane>();
    Step(1);
    plane->SetPosition({1.5f, 3.5f, 0});  // above the dish
    Run(1);
    EXPECT_TRUE(radar->tracking());
    // The plane stays where it is, so the release can come from the change of drive state alone
    // and not from the range.
    pp->SetDriveState(PlayerPlane::DriveState::DecelerateDriving);
    Step(2);
    EXPECT_FALSE(radar->tracking());
    EXPECT_EQ(Sounds("radar_rotate_release"), 1);
}

}  // namespace
}  // namespace sky
