// The endless strip, culling markers and sky bands, driven through the host: physics triggers,
// the camera's view and the frame clock.
#include <gtest/gtest.h>

#include "PropsFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "props/LoopScene.h"
#include "props/SkyMask.h"
#include "props/VisibleRange.h"

namespace sky::test {
namespace {

using nlohmann::json;

// Only 1 wide, so the plane must land close to x, but 40 high, so its height hardly matters.
json Trigger(const char* name, long long id, float x) {
    return {{"id", id}, {"name", name}, {"position", {x, 0, 0}},
            {"components", {{{"component", "BoxCollider2D"}, {"isTrigger", true}, {"size", {1, 40}}}}}};
}

// Takes three ids in a row: `self` for the strip, then its left and right triggers. Strips in one
// document therefore need ids at least 3 apart, as 10 and 20 are, and `other` must be the other
// strip's `self`.
json Strip(const char* name, float x, long long self, long long other) {
    return {{"id", self},
            {"name", name},
            {"position", {x, 0, 0}},
            {"components", {{{"component", "LoopScene"}, {"otherScene", other}, {"sceneLength", 100},
                             {"leftTrigger", self + 1}, {"rightTrigger", self + 2}}}},
            {"children", {Trigger("Left", self + 1, -40), Trigger("Right", self + 2, 40)}}};
}

class WorldWrap : public PropsFixture {};

TEST_F(WorldWrap, StripsLeapfrogBothWays) {
    // Both strips share one document because each refers to the other by id.
    json scene = {{"name", "Strips"}, {"children", {Strip("A", 0, 10, 20), Strip("B", 100, 20, 10)}}};
    GameObject* root = Make(scene);
    GameObject* a = root->Find("A");
    GameObject* b = root->Find("B");
    GameObject* plane = MakePlayer({0, 0, 0});
    Step(2);

    // Jumps straight to x and gives physics two frames to report the trigger. The stops at 0 and
    // -100 between triggers take the plane out of one before it enters the next.
    auto flyTo = [&](float x) {
        plane->SetPosition({x, 0, 0});
        Step(2);
    };
    // B already lies at 0 + 100, so nothing moves.
    flyTo(40);  // into A's right trigger
    EXPECT_FLOAT_EQ(b->position().x, 100);
    flyTo(0);
    flyTo(-40);  // back into A's left trigger: B is laid out on A's left
    EXPECT_FLOAT_EQ(b->position().x, -100);
    // B is at -100, which puts its right trigger at -60; A belongs at -100 + 100 = 0, where it
    // already is.
    flyTo(-60);  // over B, into its right trigger: A stays on B's right
    EXPECT_FLOAT_EQ(a->position().x, 0);
    flyTo(-100);
    // B's left trigger is at -100 - 40 = -140, and A goes to -100 - 100 = -200.
    flyTo(-140);  // B's left trigger: A leapfrogs to B's left
    EXPECT_FLOAT_EQ(a->position().x, -200);
    flyTo(-100);
    flyTo(-60);  // and flying right again: A comes back to B's right
    EXPECT_FLOAT_EQ(a->position().x, 0);
    // The rock has a body and sits right in B's left trigger, so it would send A back to -200 if
    // any body counted.
    GameObject* other = Make({{"name", "Rock"}, {"position", {-140, 0, 0}},
                              {"components", {{{"component", "Rigidbody2D"}}, {{"component", "BoxCollider2D"}}}}});
    Step(2);
    EXPECT_FLOAT_EQ(a->position().x, 0) << "only the plane moves the strips";
    (void)other;
}

TEST_F(WorldWrap, StripIgnoresOtherBodiesAndWarnsOnceWithoutReferences) {
    LogCapture log;
    json bad = {{"name", "Lonely"}, {"components", {{{"component", "LoopScene"}, {"sceneLength", 100}}}}};
    Make(bad);
    // Ten frames give a warning repeated on every frame the chance to show up; the count below
    // must still be one.
    Step(10);
    int warnings = 0;
    for (auto& [level, text] : log.lines)
        if (level == LogLevel::Warning && text.find("LoopScene on 'Lonely") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

// The marker is built with VisibleRange as its second component, and the `_Target` line below
// relies on that index. Target 3 is the Scenery child; without it the marker acts on its parent,
// the group itself.
json Group(const char* name, float x, bool withTarget) {
    json marker = {{"id", 2}, {"name", "Marker"},
                   {"components", {{{"component", "SpriteRenderer"}, {"sprite", "Textures/Map/probe"}, {"size", {1, 1}}},
                                   {{"component", "VisibleRange"}}}}};
    if (withTarget) marker["components"][1]["_Target"] = 3;
    return {{"id", 1}, {"name", name}, {"position", {x, 0, 0}},
            {"children", {marker, {{"id", 3}, {"name", "Scenery"}}}}};
}

TEST_F(WorldWrap, MarkerSwitchesItsGroupWithTheView) {
    // Both groups use ids 1 to 3, which is fine because they are separate documents.
    GameObject* withParent = Make(Group("ParentGroup", 0, false));
    GameObject* withTarget = Make(Group("TargetGroup", 0, true));
    GameObject* scenery = withTarget->Find("Scenery");
    Step(2);
    auto* root = VisibleRange::VisibleRoot.Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Visible Root");
    // Out of its group, a marker stays active when that group is switched off; left inside, it
    // would go to sleep with the group and could not wake it.
    EXPECT_EQ(root->childCount(), 2u) << "markers move under the common root";
    EXPECT_TRUE(withParent->activeSelf());
    EXPECT_TRUE(scenery->activeSelf());
    // The marker's name shows its state, zeros in view and dashes out of view, and the spacing has
    // to match exactly.
    EXPECT_NE(root->Find("( 0 0 )   Marker"), nullptr);

    LookAt(500, 0);
    Step(2);
    EXPECT_FALSE(withParent->activeSelf()) << "no _Target: the marker's parent is switched";
    EXPECT_FALSE(scenery->activeSelf());
    EXPECT_TRUE(withTarget->activeSelf()) << "only the target goes to sleep";
    EXPECT_NE(root->Find("( -  - )   Marker"), nullptr);

    LookAt(0, 0);
    Step(2);
    EXPECT_TRUE(withParent->activeSelf());
    EXPECT_TRUE(scenery->activeSelf());
}

// The group is out of view from its first frame, so it must be put to sleep without ever having
// been seen and still wake later.
TEST_F(WorldWrap, GroupStartingOffScreenSleepsUntilSeen) {
    GameObject* far = Make(Group("FarGroup", 300, false));
    Step(2);
    EXPECT_FALSE(far->activeSelf());
    LookAt(300, 0);
    Step(2);
    EXPECT_TRUE(far->activeSelf());
}

// A marker inside a strip stays with the strip: after the strip jumps ahead, its group wakes
// where the strip is now and sleeps where it was.
TEST_F(WorldWrap, MarkerInAStripWakesItsGroupWhereTheStripIsNow) {
    json strip = Strip("A", 0, 10, 20);
    // The group's ids 1 to 3 do not clash with the strips' 10 to 12 and 20 to 22. Its x is local
    // to the strip, so moving the strip moves it too.
    strip["children"].push_back(Group("Clouds", 0, false));
    json scene = {{"name", "Strips"}, {"children", {strip, Strip("B", 100, 20, 10)}}};
    GameObject* a = Make(scene)->Find("A");
    GameObject* clouds = a->Find("Clouds");
    Step(2);
    EXPECT_TRUE(clouds->activeSelf());
    LookAt(500, 0);
    Step(2);
    EXPECT_FALSE(clouds->activeSelf());
    // Moved by hand while the group is asleep: the marker must follow the strip although it no
    // longer hangs under it.
    a->SetPosition({480, 0, 0});  // as the strips leapfrog
    LookAt(480, 0);
    Step(2);
    EXPECT_TRUE(clouds->activeSelf()) << "woken where the strip is now";
    LookAt(0, 0);
    Step(2);
    EXPECT_FALSE(clouds->activeSelf()) << "asleep where it was";
}

// Colours and heights pair up by index, one per zone. Blue falls from 1 through 0.9 and 0.5 to
// 0.1, which lets the fade test follow that channel alone.
json Sky(json heights) {
    return {{"name", "Sky"},
            {"components",
             {{{"component", "SpriteRenderer"}, {"sprite", "Textures/Map/white"}, {"size", {4, 4}}, {"color", {0.5, 0.8, 1, 1}}},
              {{"component", "SkyMask"},
               {"m_Color", {{0.5, 0.8, 1, 1}, {0.3, 0.5, 0.9, 1}, {0.1, 0.2, 0.5, 1}, {0.02, 0.02, 0.1, 1}}},
               {"m_High", heights}}}}};
}

// An upper edge belongs to the band below it: 10 is still zone one, 10.01 is zone two. Above the
// last height no band matches and the zone passed in is kept, so 45 gives two from two and four
// from four.
TEST_F(WorldWrap, SkyBandEdges) {
    GameObject* sky = Make(Sky({10, 20, 30, 40}));
    auto* mask = sky->GetComponent<SkyMask>();
    using Z = SkyMask::SkyZone;
    struct Case {
        float y;
        Z from, expect;
    } cases[] = {{-50, Z::three, Z::one}, {10, Z::three, Z::one},   {10.01f, Z::one, Z::two}, {20, Z::one, Z::two},
                 {20.5f, Z::one, Z::three}, {40, Z::one, Z::four}, {45, Z::two, Z::two},   {45, Z::four, Z::four}};
    for (auto& c : cases) EXPECT_EQ(mask->ZoneFor(c.y, c.from), c.expect) << "y " << c.y;
}

TEST_F(WorldWrap, SkyFadesToTheBandColourOnlyAfterLeavingTheFirstBand) {
    GameObject* sky = Make(Sky({10, 20, 30, 40}));
    auto* sprite = sky->GetComponent<SpriteRenderer>();
    Run(1);
    EXPECT_EQ(sprite->color, Color(0.5f, 0.8f, 1, 1)) << "band one keeps the authored colour";
    // y 25 lies between 20 and 30, in zone three, whose blue is 0.5. The sprite starts at blue 1,
    // so a value still above 0.5 means the fade is under way; 1.1 s after the move it must be
    // done.
    LookAt(0, 25);
    Run(0.5);
    EXPECT_EQ(sky->GetComponent<SkyMask>()->_zone, SkyMask::SkyZone::three);
    EXPECT_GT(sprite->color.b, 0.5f) << "half-way through the fade";
    Run(0.6);
    EXPECT_NEAR(sprite->color.b, 0.5f, 1e-3);
    LookAt(0, 60);  // above the top band: nothing changes
    Run(1.5);
    EXPECT_NEAR(sprite->color.b, 0.5f, 1e-3);
}

TEST_F(WorldWrap, SkyWithHeightsOutOfOrderWarnsOnceAndStaysPut) {
    LogCapture log;
    GameObject* sky = Make(Sky({10, 30, 20, 40}));
    // A height that would leave zone one if the list were in order, so the zone staying at one
    // shows that the whole list is ignored.
    LookAt(0, 25);
    Run(1.5);
    EXPECT_EQ(sky->GetComponent<SkyMask>()->_zone, SkyMask::SkyZone::one);
    int warnings = 0;
    for (auto& [level, text] : log.lines)
        if (text.find("m_High is not ascending") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace sky::test
