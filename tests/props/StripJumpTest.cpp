// Props inside a world strip after the strip has jumped ahead (by 480 units, as the two strips of
// a map leapfrog): whatever a prop keeps for later, its home, its target, its wrap bounds, is
// where the strip is now, not where it was.
#include <gtest/gtest.h>

#include "PropFixture.h"
#include "props/Airship.h"
#include "props/Kite.h"
#include "props/SpaceRock.h"
#include "props/WildGooses.h"

namespace sky {
namespace {

constexpr float kJump = 480;

class StripJump : public test::PropFixture {
protected:
    // The strip (the fixture's map object) jumps while out of view, and the camera follows it.
    void Jump(Vec3 lookAt) {
        LookAway();
        Step(2);
        map->SetPosition(map->position() + Vec3(kJump, 0, 0));
        LookAt(lookAt + Vec3(kJump, 0, 0));
        Step(2);
    }
};

TEST_F(StripJump, KiteGlidesAroundItsPlaceInTheStrip) {
    GameObject* o = Place("Kite", {0, 6, 0});
    auto* kite = o->GetComponent<Kite>();
    LookAt({0, 6, 0});
    Run(1);
    const Vec3 home = kite->home();
    Jump({0, 6, 0});
    EXPECT_EQ(kite->home(), home + Vec3(kJump, 0, 0));
    for (int i = 0; i < 300; ++i) {
        Step(1);
        ASSERT_LE(std::abs(o->position().x - kite->home().x), 10.01f) << "glided off its place, frame " << i;
    }
}

TEST_F(StripJump, SpaceRockHitOnALaterLapComesBackToItsPlace) {
    GameObject* rock = Place("SpaceRock", {2, 3, 0});
    LookAt({2, 3, 0});
    Step(2);
    Jump({2, 3, 0});
    plane->SetPosition(rock->position() + Vec3(1, 0, 0));
    Step(2);
    plane->SetPosition(kAway);
    Run(SpaceRock::kPushedSeconds + SpaceRock::kFadeSeconds + SpaceRock::kReturnSeconds + 0.3);
    EXPECT_LT(glm::length(Vec2(rock->position()) - Vec2(2 + kJump, 3)), 1e-3f);
}

TEST_F(StripJump, AirshipWandersAroundItsPlaceInTheStrip) {
    GameObject* o = Place("Airship", {0, 6, 0});
    auto* ship = o->GetComponent<Airship>();
    LookAt({0, 6, 0});
    Run(1);  // a target chosen, on its way to it
    const Vec3 home = ship->home();
    Jump({0, 6, 0});
    EXPECT_EQ(ship->home(), home + Vec3(kJump, 0, 0));
    EXPECT_LE(std::abs(ship->target().x - ship->home().x), 30.01f) << "the target went with the strip";
    for (int i = 0; i < 200; ++i) {
        Step(1);
        ASSERT_LE(std::abs(o->position().x - ship->home().x), 30.01f) << "frame " << i;
    }
}

TEST_F(StripJump, MyCloudWrapsWithinItsStrip) {
    GameObject* cloud = Place("MyCloud", {-19.9f, 6, 3});  // bounds -20 and 20 in the strip
    Jump({0, 6, 0});
    EXPECT_NEAR(cloud->position().x, -19.9f + kJump, 0.05f) << "drifting with the strip";
    Run(0.5);
    EXPECT_NEAR(cloud->position().x, 20 + kJump, 0.3f) << "wrapped to the strip's right bound";
}

TEST_F(StripJump, FlockHeadsBackAcrossItsPlaceInTheStrip) {
    GameObject* o = Place("WildGooses", {0, 8, 0});
    auto* flock = o->GetComponent<WildGooses>();
    Step(1);
    Jump({0, 8, 0});
    LookAway();
    Step(1);
    o->SetLocalPosition({-3, 8, 0});  // left of its place in the strip
    LookAt(o->position());
    Step(2);
    EXPECT_EQ(flock->direction(), 1) << "flies right, across its place";
}

}  // namespace
}  // namespace sky
