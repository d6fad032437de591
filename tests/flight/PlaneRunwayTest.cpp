// The conveyor runway: when it is laid, parked and laid again, recycling, and turns over it.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "flight/DinosaurFriend.h"
#include "flight/PlaneRunwayItem.h"

namespace sky {
namespace {

class RunwayTest : public test::MapFixture {
protected:
    void SetUp() override {
        Open();
        ASSERT_NE(plane, nullptr);
        planeObject = plane->gameObject();
    }
    // The plane held still at a height, under the given control.
    void Hold(float x, float y, PlayerPlane::ControlMode mode) {
        plane->SetControlMode(mode);
        plane->SetDriveState(PlayerPlane::DriveState::StopDriving);
        planeObject->SetPosition(Vec3(x, y, 0));
        planeObject->SetRotation(Quat(1, 0, 0, 0));
        cameraObject()->SetPosition(Vec3(x, y, -11));
    }
    float SegX(std::size_t i) { return runway->runways[i]->position().x; }
    int PoppedSegments() {
        int n = 0;
        for (auto& seg : runway->runways)
            if (seg->GetComponent<PlaneRunwayItem>()->runway->localPosition().y < -2.9f) ++n;
        return n;
    }
    GameObject* planeObject = nullptr;
};

TEST_F(RunwayTest, LaidOnlyBelowFiveUnderTheChildsControl) {
    struct Case {
        float y;
        PlayerPlane::ControlMode mode;
        bool laid;
    } cases[] = {
        {4.9f, PlayerPlane::ControlMode::PlayerControl, true},
        {5.0f, PlayerPlane::ControlMode::PlayerControl, false},
        {4.9f, PlayerPlane::ControlMode::SystemControl, false},
        {4.9f, PlayerPlane::ControlMode::LoseControl, false},
    };
    for (const Case& c : cases) {
        runway->SetRunway(PlaneRunwayManage::RunwaySide::NoRunway);
        Hold(30, c.y, c.mode);
        Step(1);
        EXPECT_EQ(runway->placed(), c.laid) << "y " << c.y << " mode " << int(c.mode);
        if (c.laid) {
            EXPECT_EQ(runway->GetRunwaySide(), PlaneRunwayManage::RunwaySide::RightRunway);
            EXPECT_NEAR(SegX(0), 30 + runway->leadDistance(), 0.3f);  // just past the right edge
            EXPECT_FLOAT_EQ(runway->runways[0]->position().y, -0.5f);
            EXPECT_NEAR(SegX(19) - SegX(0), 76, 1e-3f);
            EXPECT_EQ(PoppedSegments(), 0);
        } else {
            EXPECT_FLOAT_EQ(runway->runways[0]->position().y, -5);
        }
    }
}

TEST_F(RunwayTest, ParkedAboveElevenAndLaidAgainWithoutPopUp) {
    Hold(30, 4, PlayerPlane::ControlMode::PlayerControl);
    Step(1);
    ASSERT_TRUE(runway->placed());
    // Climb: the camera follows and passes y 11 while the plane is up there.
    Hold(30, 20, PlayerPlane::ControlMode::PlayerControl);
    Step(1);
    EXPECT_FALSE(runway->placed());
    for (auto& seg : runway->runways) EXPECT_EQ(seg->position(), Vec3(0, -5, 0));
    // Stacked in one spot, the parked segments make no contacts with each other.
    Step(1);
    Physics2D* physics = Physics2D::Of(world());
    auto strip = [](GameObject* seg) { return seg->GetComponentInChildren<BoxCollider2D>(); };
    for (std::size_t i = 1; i < runway->runways.size(); ++i)
        EXPECT_FALSE(physics->IsTouching(*strip(runway->runways[0]), *strip(runway->runways[i]))) << i;
    Hold(80, 4, PlayerPlane::ControlMode::PlayerControl);
    Step(1);
    EXPECT_TRUE(runway->placed());
    for (auto& seg : runway->runways) EXPECT_TRUE(seg->GetComponent<Rigidbody2D>()->simulated());
    EXPECT_NEAR(SegX(0), 80 + runway->leadDistance(), 0.3f);
    EXPECT_EQ(PoppedSegments(), 0);
}

TEST_F(RunwayTest, RecyclesTheRearSegmentToTheFront) {
    Hold(0, 4, PlayerPlane::ControlMode::PlayerControl);
    Step(1);
    GameObject* rear = runway->runways[0];
    float last = SegX(19);
    Hold(SegX(14) + 0.1f, 4, PlayerPlane::ControlMode::PlayerControl);
    Step(1);
    EXPECT_EQ(runway->runways[19].Get(), rear);
    EXPECT_NEAR(SegX(19), last + 4, 1e-3f);
    for (std::size_t i = 1; i < 20; ++i) EXPECT_NEAR(SegX(i) - SegX(i - 1), 4, 1e-3f);
}

TEST_F(RunwayTest, TurnRelaysFromTheFarEndAndPopsUpOnce) {
    Hold(0, 4, PlayerPlane::ControlMode::PlayerControl);
    Step(1);
    float first = SegX(0);
    plane->SetFlyDirection(PlayerPlane::FlyDirection::Left);
    Step(1);
    EXPECT_EQ(runway->GetRunwaySide(), PlaneRunwayManage::RunwaySide::LeftRunway);
    EXPECT_NEAR(SegX(19), first - 4, 1e-3f);  // the old leftmost segment's far side
    for (std::size_t i = 1; i < 20; ++i) EXPECT_NEAR(SegX(i) - SegX(i - 1), 4, 1e-3f);
    EXPECT_EQ(PoppedSegments(), 20);
    EXPECT_TRUE(runway->raised());
    Run(0.3);  // the pop-up has played
    EXPECT_EQ(PoppedSegments(), 0);

    float left = SegX(0);
    runway->SetRunway(PlaneRunwayManage::RunwaySide::RightRunway);
    EXPECT_NEAR(SegX(0), left + 76 + 4, 1e-3f);  // laid again beyond the right end
    EXPECT_EQ(PoppedSegments(), 0);           // without a second pop-up
}

TEST_F(RunwayTest, EndRunwayIsMirroredForALeftHeadingPlane) {
    Hold(50, 2, PlayerPlane::ControlMode::SystemControl);
    runway->PlaceEndRunway(-1);
    GameObject* end = runway->endRunway;
    EXPECT_TRUE(end->activeInHierarchy());
    EXPECT_EQ(end->position(), Vec3(50 - 36.5f, -0.5f, 0));
    EXPECT_EQ(end->localScale(), Vec3(-1, 1, 1));
    ASSERT_NE(runway->_DF.Get(), nullptr);
    EXPECT_TRUE(runway->_DF->gameObject()->activeInHierarchy());
}

// On a laid runway the end runway lands on the segments' grid, no more than half a segment from
// its distance, and the segments under its strips are hidden, so a landing shows one runway; laid
// again, every segment shows.
TEST_F(RunwayTest, EndRunwayJoinsTheLaidSegmentsAsOneRunway) {
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        runway->SetRunway(PlaneRunwayManage::RunwaySide::NoRunway);
        plane->SetFlyDirection(side > 0 ? PlayerPlane::FlyDirection::Right : PlayerPlane::FlyDirection::Left);
        Hold(30, 4, PlayerPlane::ControlMode::PlayerControl);
        Step(1);
        ASSERT_TRUE(runway->placed());
        runway->PlaceEndRunway(side);
        const float end = runway->endRunway->position().x;
        EXPECT_NEAR(end, 30 + side * PlaneRunwayManage::kEndDistance, PlaneRunwayManage::kSpacing / 2 + 1e-3f);
        const float steps = (end - SegX(0)) / PlaneRunwayManage::kSpacing;
        EXPECT_NEAR(steps, std::round(steps), 1e-3f) << "off the segments' grid";
        // The strips reach 8 back and 12 ahead of the end's place, mirrored for a left turn.
        const float lo = std::min(end - side * 8, end + side * 12), hi = std::max(end - side * 8, end + side * 12);
        int hidden = 0;
        for (std::size_t i = 0; i < runway->runways.size(); ++i) {
            const bool under = SegX(i) > lo - 2 && SegX(i) < hi + 2;
            EXPECT_EQ(runway->runways[i]->activeSelf(), !under) << "segment at " << SegX(i);
            hidden += under;
        }
        EXPECT_EQ(hidden, 6);
        runway->SetRunway(PlaneRunwayManage::RunwaySide::NoRunway);
        for (auto& seg : runway->runways) EXPECT_TRUE(seg->activeSelf());
    }
}

}  // namespace
}  // namespace sky
