// Props that move by themselves: the three clouds' wrapping and gaps, the passenger plane's turns,
// the flock's crossing, the airship's and the kite's wandering.
#include <gtest/gtest.h>

#include "PropFixture.h"
#include "core/App.h"
#include "core/MgrAudio.h"
#include "props/Airship.h"
#include "props/CloudMove.h"
#include "props/CloudSmartMove.h"
#include "props/Kite.h"
#include "props/MyCloud.h"
#include "props/PassengerPlane.h"
#include "props/WildGooses.h"
#include "engine/render/SpriteRenderer.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {
namespace {

// Checks props that travel without being touched, by reading how far they get in a known time and
// where they turn or wrap. LookAt and LookAway matter here because several props pick a direction,
// wake or fall silent when they enter or leave the view. Where a prop moves by chance, the tests
// check bounds over many steps instead of exact places. The camera-bound cloud has a fixture of
// its own with a wider screen.
class SkyTrafficTest : public test::PropFixture {};

TEST_F(SkyTrafficTest, SimpleCloudDriftsLeftHalfAUnitASecondAndWrapsAtMinus20) {
    GameObject* cloud = Place("MyCloud", {-17, 6, 3});
    Step(1);
    Run(2);
    EXPECT_NEAR(cloud->position().x, -18, 0.02f);
    // From -18 the cloud needs 4 s to reach -20. It reappears at 20 and drifts left for the
    // remaining 0.1 s, which gives 19.95.
    Run(4.1);
    EXPECT_NEAR(cloud->position().x, 19.95f, 0.06f) << "wrapped";
    EXPECT_EQ(cloud->position().y, 6);
    EXPECT_EQ(cloud->position().z, 3);
}

TEST_F(SkyTrafficTest, CloudMoveWrapsWithinItsWidthAtANewSpeed) {
    GameObject* cloud = Place("CloudMove", {0, 4, 0});
    auto* c = cloud->GetComponent<CloudMove>();
    // Set before the first step, because the speed is checked against these limits right after it.
    c->_MoveWidth = 10;
    c->_MinSpeed = 1;
    c->_MaxSpeed = 2;
    Step(1);
    EXPECT_GE(c->speed(), 1);
    EXPECT_LE(c->speed(), 2);
    // With a width of 10 the edges are at -5 and 5. Even at the lowest speed, one step of 0.02 s
    // moves the cloud from 4.99 to 5.01, so it wraps within the two steps.
    cloud->SetLocalPosition({4.99f, 4, 0});
    Step(2);
    EXPECT_NEAR(cloud->localPosition().x, -5, 0.05f);
    EXPECT_EQ(cloud->localPosition().y, 4);
}

class SmartCloudTest : public test::PropFixture {
protected:
    // Set in the constructor, which googletest runs before SetUp, so whatever is set up there
    // already finds the wide screen.
    SmartCloudTest() { screenWidth = 1440; }  // aspect 2
    CloudSmartMove* Make() {
        GameObject* o = Place("CloudSmartMove", {0, 4, 2});
        auto* c = o->GetComponent<CloudSmartMove>();
        // The camera is aimed before the cloud's first step, so the cloud starts out relative to
        // the origin.
        LookAt({0, 0, 0});
        Step(1);
        return c;
    }
};

TEST_F(SmartCloudTest, WrapsSixtyUnitsEitherSideOfTheCameraOnAWideScreen) {
    auto* c = Make();
    // The width grows with the aspect: 80 * 2 / (4/3) = 120, so the edges lie 60 to either side of
    // the camera.
    EXPECT_NEAR(c->_MoveWidth, 120, 1e-3f) << "80 at 4:3 is 120 at 2:1";
    EXPECT_GE(c->verticalOffset(), -6);
    EXPECT_LE(c->verticalOffset(), 11);
    GameObject* o = c->gameObject();

    // Right of the camera by more than 60: back at the left edge, at once or after 3 s.
    int gaps = 0;
    // Whether a wrap leaves a gap is a matter of chance, so it is tried 40 times. Three in ten
    // would be 12 gaps, and the limits of 5 to 23 leave room for luck.
    for (int i = 0; i < 40; ++i) {
        o->SetPosition({60.5f, 4, 2});
        Step(1);
        if (c->hidden()) {
            ++gaps;
            EXPECT_FALSE(c->GetComponent<SpriteRenderer>()->enabled());
            LookAt({5, 0, 0});  // the camera moves on meanwhile
            // Slightly more than the 3 s gap. The cloud must come back at 5 - 60 = -55; an edge
            // stored when it vanished would put it at -60.
            Run(3.05);
            EXPECT_FALSE(c->hidden());
            EXPECT_NEAR(o->position().x, 5 - 60, 1) << "at the then-current left edge";
            // The camera goes back to the origin so that 60.5 is again just past the right edge in
            // the next round.
            LookAt({0, 0, 0});
        } else {
            EXPECT_NEAR(o->position().x, -60, 0.6f);
        }
        EXPECT_NEAR(o->position().y, c->verticalOffset(), 1e-3f);
        EXPECT_EQ(o->position().z, 2);
        float s = o->localScale().x;
        EXPECT_GE(s, 0.8f);
        EXPECT_LE(s, 1.2f);
    }
    EXPECT_GT(gaps, 4);
    EXPECT_LT(gaps, 24) << "about three in ten";

    // Left behind by a camera flying on to the right: back on the right.
    float camX = 0;
    // Moves the camera 0.2 units a step, 10 units a second, with a step after each move so that
    // the cloud can follow it.
    auto flyOn = [&](int steps) {
        for (int k = 0; k < steps; ++k) {
            camX += 0.2f;
            LookAt({camX, 0, 0});
            Step(1);
        }
    };
    for (int i = 0; i < 10; ++i) {
        o->SetPosition({camX - 61, 4, 2});
        flyOn(2);
        // 153 steps are 3.06 s, just over the gap. The camera covers 30.6 units meanwhile, so a
        // right edge remembered from the start would fail the next check.
        if (c->hidden()) flyOn(153);
        EXPECT_NEAR(o->position().x - camX, 60, 1);
    }
}

TEST_F(SkyTrafficTest, PassengerPlaneTurnsBackOnlyWhenSeenBeyondFortyUnits) {
    // Beyond 40 on the right the plane turns to fly left, mirrored; beyond 40 on the left it flies
    // right. At 20 it keeps its starting direction.
    struct Case {
        float x, scale, speed;
    } cases[] = {{45, -1, -4}, {-45, 1, 4}, {20, 1, 4}};
    for (const Case& k : cases) {
        GameObject* o = Place("PassengerPlane", {k.x, 30, 0});
        auto* pp = o->GetComponent<PassengerPlane>();
        Step(1);
        LookAt(o->position());
        Step(2);
        EXPECT_EQ(o->localScale().x, k.scale) << k.x;
        EXPECT_EQ(pp->speed(), k.speed) << k.x;
        // Measured from after the turn, so the distance holds just the steady flight.
        float x = o->position().x;
        Run(1);
        EXPECT_NEAR(o->position().x - x, k.speed, 0.1f) << "4 units a second";
        EXPECT_TRUE(App::Audio()->IsPlaying("aircraft"));
        LookAway();
        Step(2);
        EXPECT_FALSE(App::Audio()->IsPlaying("aircraft"));
        EXPECT_FALSE(pp->_SA->enabled());
        x = o->position().x;
        Run(1);
        EXPECT_NEAR(o->position().x - x, k.speed, 0.1f) << "it flies on out of view";
        // Removed at once, so in the next case the aircraft sound can come from the new plane
        // alone.
        world().DestroyImmediate(o);
    }
}

TEST_F(SkyTrafficTest, FlockHeadsBackAcrossItsHomeWakingBirdByBird) {
    GameObject* o = Place("WildGooses", {0, 8, 0});
    auto* flock = o->GetComponent<WildGooses>();
    Step(1);
    // Moved after the first step, so the flock keeps 0 as its home and finds itself 6 units to the
    // right of it.
    o->SetPosition({6, 8, 0});  // right of home
    LookAt({6, 8, 0});
    Step(1);
    EXPECT_TRUE(flock->flying());
    EXPECT_EQ(flock->direction(), -1);
    EXPECT_EQ(o->localScale().x, -1);
    // 0 and 3 flap at once, then 1, 4 and 2 a tenth of a second apart.
    auto flapping = [&] {
        std::string on;
        for (std::size_t i = 0; i < flock->_SA.size(); ++i)
            if (flock->_SA[i]->timeScale > 0) on += char('0' + i);
        return on;
    };
    // Leaving the view puts the birds back to rest, so the wake-up can be watched from its
    // beginning.
    LookAway();
    Step(1);
    EXPECT_EQ(flapping(), "");
    EXPECT_FALSE(flock->flying());
    LookAt(o->position());
    Step(1);
    EXPECT_EQ(flapping(), "03");
    // Each wait is a little over a tenth of a second: the totals 0.12, 0.24 and 0.36 s pass the
    // marks at 0.1, 0.2 and 0.3 s one at a time.
    Run(0.12);
    EXPECT_EQ(flapping(), "013");
    Run(0.12);
    EXPECT_EQ(flapping(), "0134");
    Run(0.12);
    EXPECT_EQ(flapping(), "01234");
    float x = o->position().x;
    Run(1);
    EXPECT_NEAR(o->position().x - x, -4, 0.1f);

    o->SetPosition({-3, 8, 0});  // left of home: turns and flies right
    // The direction is chosen when the flock comes into view, so it must leave the view before its
    // new side of home counts.
    LookAway();
    Step(1);
    LookAt(o->position());
    Step(1);
    EXPECT_EQ(flock->direction(), 1);
    EXPECT_EQ(o->localScale().x, 1);
}

TEST_F(SkyTrafficTest, AirshipWandersNearItsHomeAndGreetsEveryPass) {
    GameObject* o = Place("Airship", {0, 6, 0});
    auto* ship = o->GetComponent<Airship>();
    LookAt({0, 6, 0});
    Step(2);
    Vec3 home = ship->home();
    Vec3 last = o->position();
    // 500 steps are 10 s. At one unit a second a step covers at most 0.02 units, so a jump to a
    // new target would show as a longer one.
    for (int i = 0; i < 500; ++i) {
        Step(1);
        Vec3 p = o->position();
        EXPECT_LE(glm::length(p - last), 0.02f + 1e-4f) << "one unit a second";
        EXPECT_LE(std::abs(p.x - home.x), 30.01f);
        EXPECT_LE(std::abs(p.y - home.y), 5.01f);
        last = p;
    }
    for (int pass = 0; pass < 2; ++pass) {
        // The ship has wandered on, so its position is read afresh for each pass.
        plane->SetPosition(o->position());
        Step(2);
        EXPECT_EQ(ship->_SA->AnimationName(), "2");
        plane->SetPosition(kAway);
        Run(2);
        EXPECT_EQ(ship->_SA->AnimationName(), "1");
    }
    EXPECT_EQ(Sounds("quorvane_airship"), 2);
}

TEST_F(SkyTrafficTest, KiteGlidesAroundItsHome) {
    GameObject* o = Place("Kite", {0, 6, 0});
    auto* kite = o->GetComponent<Kite>();
    LookAt({0, 6, 0});
    Step(2);
    Vec3 home = kite->home();
    for (int i = 0; i < 600; ++i) {
        Step(1);
        Vec3 p = o->position();
        EXPECT_LE(std::abs(p.x - home.x), 10.01f);
        EXPECT_LE(std::abs(p.y - home.y), 8.01f);
    }
    // The bounds above would also hold for a kite that never left its home.
    EXPECT_GT(glm::length(o->position() - home), 0.01f) << "it moved";
}

}  // namespace
}  // namespace sky
