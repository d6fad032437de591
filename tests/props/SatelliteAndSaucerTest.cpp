// The satellites' hit, drift away and return, their riders' animations, and the saucer's two
// alternating trips.
#include <gtest/gtest.h>

#include "PropFixture.h"
#include "core/App.h"
#include "core/MgrAudio.h"
#include "props/FlyingSaucer.h"
#include "props/ForeignSatellite.h"
#include "props/TelescopeSatellite.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {
namespace {

using FS = ForeignSatellite::SatelliteState;
using TS = TelescopeSatellite::SatelliteState;

// A hit is made by placing the plane beside the satellite, and the side it stands on decides the
// direction of the push. Flat drops z because home() and pushTarget() are two-dimensional.
class SatelliteTest : public test::PropFixture {
protected:
    Vec2 Flat(Vec3 p) { return {p.x, p.y}; }
    // The plane touches for two frames and is then sent off without a further step, so the caller
    // reads the state as the hit left it. The departure only takes effect with the caller's next
    // step.
    void HitFrom(GameObject* target, Vec2 side) {
        plane->SetPosition(target->position() + Vec3(side, 0));
        Step(2);
        plane->SetPosition(kAway);
    }
};

TEST_F(SatelliteTest, ForeignSatelliteIsPushed13AwayAndDriftsBackBeforeItCanBeHitAgain) {
    GameObject* o = Place("ForeignSatellite", {0, 3, 0});
    auto* sat = o->GetComponent<ForeignSatellite>();
    LookAt({0, 3, 0});
    Step(2);
    EXPECT_EQ(sat->_SA->AnimationName(), "1");
    HitFrom(o, {1, 0.2f});  // the plane on its right
    EXPECT_EQ(sat->satelliteState(), FS::BeHit);
    EXPECT_EQ(Sounds("hit_satellite"), 1);
    Vec2 away = sat->pushTarget() - sat->home();
    // With the plane at (1, 0.2) from the satellite, the opposite direction scaled to 13 is about
    // (-12.7, -2.5), which is why x must be below -12.
    EXPECT_NEAR(glm::length(away), 13, 1e-3f);
    EXPECT_LT(away.x, -12) << "pushed to the side away from the plane";

    // The way out ends between 2.9 and 3.4 s after the hit: this check still finds BeHit, and the
    // one half a second later finds Back.
    Run(2.9);
    EXPECT_EQ(sat->satelliteState(), FS::BeHit);
    EXPECT_LT(Flat(o->position()).x, -10);
    // Still on its way back: a second pass does nothing.
    Run(0.5);
    EXPECT_EQ(sat->satelliteState(), FS::Back);
    plane->SetPosition(o->position());
    Step(2);
    plane->SetPosition(kAway);
    EXPECT_EQ(Sounds("hit_satellite"), 1);
    Run(7);
    EXPECT_EQ(sat->satelliteState(), FS::Idle);
    // Idle after drifting back only means near home, so half a unit is allowed. Leaving the view,
    // as the next test shows, restores the exact place.
    EXPECT_LT(glm::length(Flat(o->position()) - sat->home()), 0.5f);
    HitFrom(o, {0, 1});
    EXPECT_EQ(Sounds("hit_satellite"), 2);
}

TEST_F(SatelliteTest, AlienRiderPlaysItsSequenceOnlyFromItsIdleAndLeavingResetsIt) {
    GameObject* o = Place("ForeignSatellite", {0, 3, 0});
    auto* sat = o->GetComponent<ForeignSatellite>();
    LookAt({0, 3, 0});
    Step(2);
    HitFrom(o, {1, 0});
    EXPECT_EQ(sat->_SA->AnimationName(), "2");
    Run(5);
    EXPECT_EQ(sat->_SA->AnimationName(), "5") << "2, 3, 4, then 5 looping";
    EXPECT_EQ(Sounds("aliendino_appear"), 1);
    EXPECT_EQ(Sounds("aline_appear"), 1);
    // Together with the 5 s above this makes 11 s, longer than the round trip of about 10.4 s
    // checked in the previous test. The satellite can therefore be hit again and sounds a second
    // time, while the rider stays in its last animation.
    Run(6);
    HitFrom(o, {1, 0});
    EXPECT_EQ(Sounds("hit_satellite"), 2);
    EXPECT_EQ(sat->_SA->AnimationName(), "5") << "a hit while showing 5 changes nothing";

    // The second hit has only just begun its push, so two frames out of view must cut it short and
    // put satellite and rider back to their start.
    LookAway();
    Step(2);
    LookAt({0, 3, 0});
    Step(2);
    EXPECT_EQ(sat->_SA->AnimationName(), "1");
    EXPECT_EQ(sat->satelliteState(), FS::Idle);
    EXPECT_EQ(Flat(o->position()), sat->home());
}

TEST_F(SatelliteTest, WavingDinosaurWavesAgainAfterTheHitAndItsEventsAreHookedOnce) {
    GameObject* o = Place("ForeignSatelliteDino", {0, 3, 0});
    auto* sat = o->GetComponent<ForeignSatellite>();
    // Three wakes here and a fourth below. If each wake hooked the animation events again, a
    // single wave would sound "dino_hi" several times, which the last check would catch.
    for (int i = 0; i < 3; ++i) {
        LookAt({0, 3, 0});
        Step(10);
        LookAway();
        Step(2);
    }
    LookAt({0, 3, 0});
    Step(2);
    HitFrom(o, {-1, 0});
    EXPECT_EQ(sat->_SA->AnimationName(), "2");
    Run(2.5);
    EXPECT_EQ(sat->_SA->AnimationName(), "3-2");
    // The window is narrow: the wave is still running 2.5 s after the hit and over at 2.7 s, so a
    // change to the animations' lengths shows up here.
    EXPECT_NE(sat->_hiSA->AnimationName(), "idle1");
    Run(0.2);
    EXPECT_EQ(sat->_hiSA->AnimationName(), "idle1");
    Run(0.5);
    EXPECT_EQ(Sounds("dino_hi"), 1) << "one wave, one hello";
}

TEST_F(SatelliteTest, TelescopeTurnsAfterThePlaneAndIsPushedTenAwayFromIt) {
    GameObject* o = Place("TelescopeSatellite", {0, 3, 0});
    auto* sat = o->GetComponent<TelescopeSatellite>();
    LookAt({0, 3, 0});
    plane->SetPosition({0, 13, 0});  // straight above, out of reach
    Step(2);
    Run(4);
    // aimAngle is where it wants to point, counted from the x axis, so a plane straight above
    // gives 90. The object's own rotation trails behind it, and after 4 s must lie between 20 and
    // 90.
    EXPECT_NEAR(sat->aimAngle(), 90, 0.5f);
    float turned = o->eulerAngles().z;
    EXPECT_GT(turned, 20);
    EXPECT_LT(turned, 90) << "turns slowly";

    HitFrom(o, {0, 0.5f});
    EXPECT_EQ(sat->satelliteState(), TS::BeHit);
    EXPECT_EQ(sat->_SA->AnimationName(), "3");
    EXPECT_NEAR(sat->pushTarget().y - sat->home().y, -10, 1e-2f) << "away from where the plane was";
    Run(3.1);
    EXPECT_EQ(sat->satelliteState(), TS::Back);
    EXPECT_EQ(sat->_SA->AnimationName(), "2");
    LookAway();
    // Home and Idle are checked while still out of view, so the reset belongs to leaving and
    // doesn't wait for the return.
    Step(2);
    EXPECT_EQ(sat->satelliteState(), TS::Idle) << "leaving the view puts it home";
    EXPECT_EQ(Flat(o->position()), sat->home());
    EXPECT_EQ(sat->_SA->AnimationName(), "1");
}

// The saucer is placed at the origin, and the plane touches it at (-7, 5). Touches during a trip
// are ignored, and each finished trip flips lettersTaken, so the tests have to let a trip run out
// before they touch again.
class SaucerTest : public test::PropFixture {};

TEST_F(SaucerTest, FirstTouchTakesTheLettersAndTheNextPutsThemBack) {
    GameObject* o = Place("FlyingSaucer", {0, 0, 0});
    auto* ufo = o->GetComponent<FlyingSaucer>();
    LookAt({-5, 6, 0});
    Step(1);
    ASSERT_EQ(ufo->hollywood.size(), 5u);
    auto touch = [&] {
        plane->SetPosition(Vec3(-7, 5, 0));
        Step(2);
        plane->SetPosition(kAway);
    };
    touch();
    Run(1.4);
    EXPECT_NEAR(ufo->lightFx->localScale().x, 1, 1e-3f) << "the beam is open";
    Run(1.4);
    Shot("FlyingSaucer_beam");
    Run(2.2);
    // About 5 s in, the letters hang under the saucer at scale 0. They are kept and not destroyed,
    // because the next trip has to put the same objects back.
    for (auto& letter : ufo->hollywood) {
        EXPECT_EQ(letter->parent(), ufo->saucer.Get());
        EXPECT_NEAR(letter->localScale().x, 0, 1e-3f);
    }
    touch();  // still on its trip: ignored
    // This brings the first trip to about 8.9 s. Had the touch above been accepted, "ufo_in" would
    // have sounded twice.
    Run(3.8);
    EXPECT_TRUE(ufo->lettersTaken());
    EXPECT_NEAR(ufo->saucer->localPosition().x, -2, 1e-3f);
    EXPECT_EQ(Sounds("ufo_in"), 1);
    EXPECT_EQ(Sounds("ufo_away"), 1);
    EXPECT_FALSE(App::Audio()->IsPlaying("ufo"));

    touch();
    Run(8.8);
    EXPECT_FALSE(ufo->lettersTaken());
    // letterHomes() runs parallel to hollywood, so the index pairs each letter with its own place.
    for (std::size_t i = 0; i < ufo->hollywood.size(); ++i) {
        GameObject* letter = ufo->hollywood[i];
        EXPECT_EQ(letter->parent(), o);
        EXPECT_LT(glm::length(letter->localPosition() - ufo->letterHomes()[i]), 1e-3f);
        EXPECT_LT(glm::length(letter->localScale() - Vec3(1)), 1e-3f);
        float z = letter->localEulerAngles().z;
        // Angles wrap at 360: a letter at 359.98 degrees is only 0.02 off upright, which taking
        // the smaller of z and 360 - z accounts for.
        EXPECT_LT(std::min(z, 360 - z), 0.05f);
    }
    EXPECT_EQ(Sounds("ufo_in"), 2);
}

TEST_F(SaucerTest, WithoutLettersItStillFliesInAndOutAndToggles) {
    GameObject* o = Place("FlyingSaucer", {0, 0, 0});
    auto* ufo = o->GetComponent<FlyingSaucer>();
    // Emptied before the host steps again. With nothing to carry, the trip must still play its
    // leaving sound and flip lettersTaken, or the two kinds of trip would stop alternating.
    ufo->hollywood.clear();
    Step(1);
    plane->SetPosition(Vec3(-7, 5, 0));
    Step(2);
    plane->SetPosition(kAway);
    Run(5.7);
    EXPECT_TRUE(ufo->lettersTaken());
    EXPECT_EQ(Sounds("ufo_away"), 1);
}

}  // namespace
}  // namespace sky
