// Bubbles, bubble birds and the bubble cannon with the real test plane, through the host: the
// plane's trigger, taps on the screen, the frame clock.
#include <gtest/gtest.h>

#include "flight/PlayerPlaneFixture.h"
#include "engine/core/Animator.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/EventLog.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/SceneLoader.h"
#include "props/Bubble.h"
#include "props/BubbleBird.h"
#include "props/BubbleCannon.h"

namespace sky::test {
namespace {

using nlohmann::json;
using Mode = PlayerPlane::ControlMode;

class BubbleFixture : public PlayerPlaneFixture {
protected:
    Bubble* Spawn(Vec3 at) {
        auto doc = world().FindTemplate("Prefabs/World/Bubble");
        EXPECT_TRUE(doc);
        GameObject* o = SceneLoader::Instantiate(world(), *doc);
        o->SetPosition(at);
        return o->GetComponent<Bubble>();
    }
    // Matches by the start of the name, so numbered variants of a sound count as well.
    int Sounds(const std::string& prefix) {
        int n = 0;
        for (auto& e : game->events().Of("sound"))
            if (e.value("name", "").rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // The world point is turned into a screen point once, at the press. Frames run after the press
    // and after the release so that the game sees both.
    void Tap(Vec3 worldPoint) {
        Vec2 p = ScreenOf(worldPoint);
        input().PointerDown(0, p);
        Step(2);
        input().PointerUp(0, p);
        Step(2);
    }
    // The animator's enabled state serves as the sign of a bursting bubble.
    bool Popping(Bubble* b) { return b->GetComponent<Animator>()->enabled(); }
    // The plane under the child's control, hovering (engine stopped) so the camera stays put.
    void Park(Vec3 at) {
        Cruise(at);
        plane->SetDriveState(PlayerPlane::DriveState::StopDriving);
        Step(1);
    }
};

TEST_F(BubbleFixture, EmptyBubbleBurstsByItselfAfterGrowing) {
    Park({0, 20, 0});
    Bubble* b = Spawn({0, 24, 0});
    GameObject* o = b->gameObject();
    Run(0.5);
    EXPECT_FALSE(b->GetComponent<Collider2D>()->enabled()) << "still growing";
    // 0.5 + 0.6 = 1.1 s in total, past the 0.9 s of growing; the collider must be on by now and
    // the scale at 0.8.
    Run(0.6);  // grown: 0.9 s and a frame per step
    EXPECT_TRUE(b->GetComponent<Collider2D>()->enabled());
    EXPECT_NEAR(o->localScale().x, 0.8f, 1e-3);
    Run(3.6);  // 4.7 s
    EXPECT_FALSE(Popping(b));
    // Reaches 5.1 s, so the burst is bracketed: not yet at 4.7 s, under way here.
    Run(0.4);  // about 4.9 s after it started, give or take the frames the waits end on
    EXPECT_TRUE(Popping(b));
    EXPECT_EQ(Sounds("bubble_break"), 1);
    Run(1.1);
    EXPECT_FALSE(o->activeSelf()) << "used once";
}

TEST_F(BubbleFixture, BubbleBurstingOffScreenIsSilent) {
    Park({0, 20, 0});
    // Far to the side of the parked plane and so outside the camera's view. The bubble still
    // bursts on time, as the empty one above does, but without the sound.
    Bubble* b = Spawn({80, 20, 0});
    Run(5.2);
    EXPECT_TRUE(Popping(b));
    EXPECT_EQ(Sounds("bubble_break"), 0);
}

TEST_F(BubbleFixture, CaughtPlaneFloatsAndATapAfterTheWobbleLetsItGo) {
    Park({0, 20, 0});
    // Spawned away from the plane so that it can finish growing; its collider is off until then.
    // Moving it onto the plane afterwards sets off the catch at a known moment.
    Bubble* b = Spawn({30, 20, 0});
    Run(1);
    b->gameObject()->SetPosition(planeObject()->position());
    Step(3);
    ASSERT_TRUE(b->havePlane);
    EXPECT_EQ(planeObject()->parent(), b->gameObject());
    EXPECT_EQ(plane->GetControlMode(), Mode::SystemControl);
    EXPECT_TRUE(planeObject()->GetComponent<Rigidbody2D>()->isKinematic());
    EXPECT_EQ(Sounds("bubble_in"), 1);
    Run(0.5);
    Tap(b->gameObject()->position());  // during the wobble: nothing
    EXPECT_TRUE(b->havePlane);
    EXPECT_EQ(planeObject()->parent(), b->gameObject());
    EXPECT_NEAR(planeObject()->localPosition().y, -0.5f, 0.05f) << "floats low in the bubble";
    Run(0.6);
    EXPECT_TRUE(b->_catchDone);
    // The plane is now a child of the bubble and inherits its scale. With the bubble at 0.8, a
    // world scale of 1 needs a local scale of 1 / 0.8 = 1.25, which must be back at 1 after the
    // release.
    EXPECT_NEAR(planeObject()->lossyScale().x, 1, 1e-3) << "its own size in the bubble";
    EXPECT_NEAR(planeObject()->lossyScale().y, 1, 1e-3);
    Tap(b->gameObject()->position());
    EXPECT_EQ(planeObject()->parent(), nullptr);
    EXPECT_EQ(plane->GetControlMode(), Mode::PlayerControl);
    EXPECT_EQ(plane->GetDriveState(), PlayerPlane::DriveState::SelfDriving);
    // Checked before, during and after the catch in effect: being held makes the body kinematic,
    // and letting go must not switch it to another type.
    EXPECT_TRUE(planeObject()->GetComponent<Rigidbody2D>()->isKinematic()) << "the body type it came with";
    EXPECT_NEAR(planeObject()->localScale().x, 1, 1e-3);
    EXPECT_EQ(Sounds("bubble_break"), 1);
}

TEST_F(BubbleFixture, CaughtPlaneIsLetGoAboutFourSecondsAfterTheCatch) {
    Park({0, 20, 0});
    Bubble* b = Spawn({30, 20, 0});
    Run(1);
    b->gameObject()->SetPosition(planeObject()->position());
    Step(2);
    ASSERT_TRUE(b->havePlane);
    // The release is bracketed without any tap: still held after 3.8 s, free after 4.2 s, each
    // plus the few frames stepped above.
    Run(3.8);
    EXPECT_EQ(planeObject()->parent(), b->gameObject());
    Run(0.4);
    EXPECT_EQ(planeObject()->parent(), nullptr);
    EXPECT_EQ(plane->GetControlMode(), Mode::PlayerControl);
}

TEST_F(BubbleFixture, PlaneNotUnderTheChildsControlBurstsTheBubble) {
    Park({0, 20, 0});
    // Set after Park, which leaves the plane under the child's control; a plane in this mode is
    // not caught, and the touch bursts the bubble.
    plane->SetControlMode(Mode::LoseControl);  // as when taking off, landing or turning
    Bubble* b = Spawn({30, 20, 0});
    Run(1);
    b->gameObject()->SetPosition(planeObject()->position());
    Step(2);
    EXPECT_FALSE(b->havePlane);
    EXPECT_TRUE(Popping(b));
    EXPECT_EQ(planeObject()->parent(), nullptr);
}

TEST_F(BubbleFixture, MeetingCannonBubblesBurstTheOneFurtherRightUnlessItHoldsThePlane) {
    Park({0, 20, 0});
    Bubble* left = Spawn({-30, 30, 0});
    // Half a unit to the right of the other, so the two overlap once grown. Both are renamed "POP"
    // to meet as cannon bubbles, and -29.5 being greater than -30, this one bursts.
    Bubble* right = Spawn({-29.5f, 30, 0});
    left->gameObject()->SetName("POP");
    right->gameObject()->SetName("POP");
    Run(1.1);
    EXPECT_TRUE(Popping(right));
    EXPECT_FALSE(Popping(left));

    Bubble* holder = Spawn({40, 20, 0});
    // Kept 20 units from the holder while both grow, so they do not meet before the plane has been
    // caught.
    Bubble* empty = Spawn({60, 20, 0});
    holder->gameObject()->SetName("POP");
    empty->gameObject()->SetName("POP");
    Run(1);
    holder->gameObject()->SetPosition(planeObject()->position());
    Step(3);
    ASSERT_TRUE(holder->havePlane);
    // Placed on the left, where position alone would spare it and burst the holder. That it bursts
    // all the same shows that holding the plane outweighs position.
    empty->gameObject()->SetPosition(planeObject()->position() + Vec3(-0.5f, 0, 0));  // left of the holder
    Step(3);
    EXPECT_TRUE(Popping(empty)) << "an empty bubble meeting one with the plane bursts";
    EXPECT_FALSE(Popping(holder));
}

}  // namespace
}  // namespace sky::test
