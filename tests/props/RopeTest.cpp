// Ropes on real jointed bodies, stepped by the host; the drivers through the clock and the pointer.
#include <gtest/gtest.h>

#include "PropsFixture.h"
#include "RopeDoc.h"
#include "engine/physics/Joint2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "props/DragRopeWithMouse.h"
#include "props/MyRope.h"
#include "props/Rope.h"
#include "props/RopeSlefMovementControl.h"

namespace sky::test {
namespace {

using nlohmann::json;

// Every test runs at least one 0.02 s frame between building its rope and reading it. In a RopeDoc
// rope at y = 3 the centre of segment i lies at 3 - 0.25 - 0.5 * i, so the first hangs at 2.75 and
// the sixth at 0.25.
class RopeFixture : public PropsFixture {};

TEST_F(RopeFixture, LineFollowsTheSegmentsAndHidesTheirSprites) {
    GameObject* rope = Make(RopeDoc(0, 3, 6, {{"component", "Rope"}, {"UseLineRenderer", true}, {"Width", 0}}));
    Step(1);
    auto* line = rope->GetComponent<LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->positionCount(), 6);
    EXPECT_FLOAT_EQ(line->startWidth, 0.5f) << "a width of 0 draws 0.5";
    for (auto* s : rope->GetComponentsInChildren<SpriteRenderer>(true)) EXPECT_FALSE(s->enabled());
    // A push on the last segment swings the chain; the line goes with it.
    GameObject* last = rope->GetChild(5);
    last->GetComponent<Rigidbody2D>()->SetVelocity({6, 0});
    Run(0.5);
    EXPECT_GT(last->position().x, 0.2f);
    // The comparison is exact, so the line has to be filled from the positions the segments hold
    // in this same frame. A line running one frame behind a swinging chain would fail here.
    EXPECT_EQ(line->GetPosition(5), last->position());
    EXPECT_TRUE(rope->GetChild(1)->GetComponent<Joint2D>()->IsConnected());
}

// Without UseLineRenderer the rope must neither add a LineRenderer nor switch off the segments'
// sprites, which are then the only thing that draws it.
TEST_F(RopeFixture, RopeWithoutLineLeavesItsSegmentsAlone) {
    GameObject* rope = Make(RopeDoc(0, 3, 3, {{"component", "Rope"}}));
    Step(2);
    EXPECT_EQ(rope->GetComponent<LineRenderer>(), nullptr);
    for (auto* s : rope->GetComponentsInChildren<SpriteRenderer>(true)) EXPECT_TRUE(s->enabled());
}

TEST_F(RopeFixture, RopeGoesAwayTheFrameAfterItsLastSegment) {
    GameObject* rope = Make(RopeDoc(0, 3, 2, {{"component", "Rope"}, {"UseLineRenderer", true}}));
    // Once the rope is destroyed the plain pointer dangles, so its survival is asked of this Ref,
    // which turns false.
    Ref<GameObject> alive(rope);
    Step(1);
    world().Destroy(rope->GetChild(0));
    Step(2);
    EXPECT_TRUE(alive) << "one segment left";
    EXPECT_EQ(rope->GetComponent<LineRenderer>()->positionCount(), 1);
    // After the destruction above, child 0 is the former second segment. It is moved out, not
    // destroyed, so the rope has to go by the segments it still holds and not by their
    // destruction.
    rope->GetChild(0)->SetParent(nullptr, true);  // the last one moved away
    Step(2);
    EXPECT_FALSE(alive);
}

// A rope that never had segments stays, unlike one that lost them all in the test above. The log
// capture opens before the rope is built, so warnings given during its creation count too.
TEST_F(RopeFixture, RopeWithNoSegmentsWarnsOnceAndStays) {
    LogCapture log;
    GameObject* rope = Make(RopeDoc(0, 3, 0, {{"component", "Rope"}, {"UseLineRenderer", true}},
                                    {{"component", "RopeSlefMovementControl"}}));
    Ref<GameObject> alive(rope);
    Step(5);
    EXPECT_TRUE(alive);
    int warnings = 0;
    // Over five frames a warning repeated per frame would push the count well past 2. The quote
    // after the object's name is left out of the search text, so any name starting with "Rope"
    // matches.
    for (auto& [level, text] : log.lines)
        if (level == LogLevel::Warning && text.find("on 'Rope") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 2) << "the rope and its driver each say so once";
}

// The numbers in "chains" are the ids of the child objects below, and their order is the order of
// the line's points. Moving L1 and running one frame must move point 1, so the points are read
// again after the start.
TEST_F(RopeFixture, MyRopeDrawsThroughItsLinks) {
    json doc = {{"id", 1}, {"name", "Chain"},
                {"components", {{{"component", "LineRenderer"}}, {{"component", "MyRope"}, {"chains", {2, 3, 4}}, {"order", 12}}}},
                {"children", {{{"id", 2}, {"name", "L0"}, {"position", {-1, 0, 0}}},
                              {{"id", 3}, {"name", "L1"}, {"position", {0, -1, 0}}},
                              {{"id", 4}, {"name", "L2"}, {"position", {1, 0, 0}}}}}};
    GameObject* chain = Make(doc);
    Step(1);
    auto* line = chain->GetComponent<LineRenderer>();
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->sortingOrder, 12);
    EXPECT_FLOAT_EQ(line->startWidth, 0.3f);
    chain->Find("L1")->SetLocalPosition({0, -2, 0});
    Step(1);
    EXPECT_EQ(line->GetPosition(1), Vec3(0, -2, 0));
}

TEST_F(RopeFixture, SelfMovingRopeSwingsItsFirstSegment) {
    GameObject* rope = Make(RopeDoc(0, 3, 4, {{"component", "Rope"}, {"UseLineRenderer", true}},
                                    {{"component", "RopeSlefMovementControl"}}));
    Step(1);
    auto* first = rope->GetChild(0)->GetComponent<Rigidbody2D>();
    EXPECT_TRUE(first->isKinematic());
    // The checks fit a speed of 2 * sin(t). This runs 78 frames, which with the one above makes
    // 1.58 s, close to a quarter period of 1.57 s. The speed is then about 2 and the distance 2 *
    // (1 - cos t), also about 2, hence the limit of 1.5 on x. Half a period later the speed is
    // about -2.
    Run(3.14159 / 2 - 0.02);
    EXPECT_NEAR(first->velocity().x, 2.0f, 0.05f) << "peak speed a quarter period in";
    float x = rope->GetChild(0)->position().x;
    EXPECT_GT(x, 1.5f);
    Run(3.14159);
    EXPECT_LT(first->velocity().x, -1.9f);
}

// Only a finger that went down on the rope takes it; one pressed elsewhere (steering, a tap) and
// the pointer's moves after the lift leave it hanging.
TEST_F(RopeFixture, DraggedRopeFollowsOnlyAFingerThatWentDownOnIt) {
    // ScreenOf turns world points into screen points through the main camera, so the finger can be
    // aimed at the rope itself. Both halves move the finger to the same point (2, 1), so only the
    // place where it went down decides whether the rope follows.
    GameObject* rope = Make(RopeDoc(0, 3, 4, {{"component", "Rope"}, {"UseLineRenderer", true}},
                                    {{"component", "DragRopeWithMouse"}}));
    Step(1);
    GameObject* first = rope->GetChild(0);
    const Vec3 hanging = first->position();
    input().PointerDown(0, ScreenOf({4, -1, 0}));  // away from the rope
    Step(2);
    input().PointerMove(0, ScreenOf({2, 1, 0}));
    Step(3);
    EXPECT_LT(glm::length(first->position() - hanging), 0.05f);
    input().PointerUp(0, ScreenOf({2, 1, 0}));
    Step(1);

    // The same pointer id is used again after its lift, so the refusal of the first press must not
    // outlast that press.
    input().PointerDown(0, ScreenOf(hanging));
    Step(1);
    input().PointerMove(0, ScreenOf({2, 1, 0}));
    Step(3);
    Vec3 p = first->position();
    EXPECT_NEAR(p.x, 2, 0.05f);
    EXPECT_NEAR(p.y, 1, 0.05f);
    input().PointerUp(0, ScreenOf({2, 1, 0}));
    Step(1);
    input().PointerMove(0, ScreenOf({-2, 2, 0}));
    Step(3);
    // A rope still held would have gone to x = -2. In these few frames it also must not spring
    // back to its old pin at x = 0.
    EXPECT_NEAR(first->position().x, 2, 0.05f) << "let go with the lift";
}

}  // namespace
}  // namespace sky::test
