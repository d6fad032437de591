// Tracks (set, queue, loop, delay), events and callbacks, freezing, setup pose and bone maths of
// SkeletonAnimation, on a small skeleton made in the test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonReader.h"

namespace sky {
namespace {

// root -> arm (at (1, 0), turned 90) -> hand (at (2, 0), turned 30); one slot on the hand.
const char* kSkeleton = R"({
  "bones": [ { "name": "root" },
             { "name": "arm", "parent": "root", "position": [1, 0], "rotation": 90 },
             { "name": "hand", "parent": "arm", "position": [2, 0], "rotation": 30 } ],
  "attachments": [ { "name": "box", "image": "x" }, { "name": "box2", "image": "y" } ],
  "slots": [ { "name": "s", "bone": "hand", "attachment": "box", "color": "#ff0000" } ],
  "animations": [
    { "name": "a", "duration": 1,
      "bones": { "root": { "rotate": [ { "time": 0, "value": 0 }, { "time": 1, "value": 90 } ] } },
      "events": [ { "time": 0.45, "name": "a_mid", "int": 7, "string": "hi" } ] },
    { "name": "b", "duration": 0.5,
      "slots": { "s": { "color": [ { "time": 0, "value": "#00ff00" } ],
                        "attachment": [ { "time": 0, "value": "box2" } ] } } },
    { "name": "loop", "duration": 0.4, "events": [ { "time": 0.15, "name": "tick" } ] },
    { "name": "still", "duration": 0.5, "bones": { "root": { "rotate": [ { "time": 0, "value": 0 } ] } } }
  ] })";

// Builds a world with one SkeletonAnimation on kSkeleton and turns its events into text lines such
// as "start:a", so that order and counts can be checked as plain strings. The tests set or queue
// animations, advance the world in fixed steps through Run, then look at the current entry, the
// pose or the log. Time moves only through those steps, so each expected number follows from the
// durations in kSkeleton. The handlers capture this, so a Fixture has to stay where it was built.
struct Fixture {
    Fixture() {
        object = world.CreateObject("Dino");
        sa = object->AddComponent<SkeletonAnimation>();
        sa->Initialize(SkeletonReader::Read(nlohmann::json::parse(kSkeleton), "test"));
        sa->Event_Start.Add([this](TrackEntry& e) { log.push_back("start:" + e.animationName()); });
        sa->Event_Complete.Add([this](TrackEntry& e) { log.push_back("complete:" + e.animationName()); });
        sa->Event_End.Add([this](TrackEntry& e) { log.push_back("end:" + e.animationName()); });
        sa->Event_Event.Add([this](TrackEntry&, const SkeletonEvent& ev) { log.push_back("event:" + ev.name); });
    }
    // Rounds to whole steps: 0.7 / 0.1f may land just under 7, and a plain cast would then lose a
    // frame.
    void Run(float seconds, float dt = 0.1f) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) world.Step(dt);
    }
    // Matches whole lines only, so "end:a" does not count "end:a_mid" or the like.
    int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
    bool Logged(const std::string& line) const { return Count(line) > 0; }
    // The root is the first bone in kSkeleton. This is its local rotation, the value that the
    // rotate keys of "a" and "still" drive.
    float RootRotation() { return sa->skeleton()->bones()[0].rotation; }

    World world;
    GameObject* object = nullptr;
    SkeletonAnimation* sa = nullptr;
    std::vector<std::string> log;
};

// On one time line: "a" plays from 0 to 1.0, "b" from 1.0 to 1.5, then "loop" repeats every 0.4 s.
// The checks fall at 0.5, 1.2, 1.7 and 2.7 s, inside an animation and not on a border, where
// rounding could tip the result.
TEST(SkeletonAnimationTest, SetThenQueueRunsInOrderAndTheLastLoopStays) {
    Fixture f;
    f.sa->SetAnimation(0, "a", false);
    f.sa->AddAnimation(0, "b", false);
    f.sa->AddAnimation(0, "loop", true);
    f.Run(0.5);
    EXPECT_EQ(f.sa->AnimationName(), "a");
    f.Run(0.7);
    EXPECT_EQ(f.sa->AnimationName(), "b");
    f.Run(0.5);
    EXPECT_EQ(f.sa->AnimationName(), "loop");
    f.Run(1.0);
    EXPECT_EQ(f.sa->AnimationName(), "loop");
    std::vector<std::string> expected = {"start:a", "event:a_mid", "complete:a", "end:a", "start:b", "complete:b",
                                         "end:b", "start:loop", "event:tick", "complete:loop", "event:tick"};
    // The loop goes on logging for as long as the world runs, so only the first eleven lines are
    // compared. The size has to be asserted first, or begin() + expected.size() could pass the end
    // of the log.
    ASSERT_GE(f.log.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(f.log.begin(), f.log.begin() + expected.size()), expected);
}

TEST(SkeletonAnimationTest, OneShotHoldsItsEndAndSetDropsTheQueue) {
    Fixture f;
    auto a = f.sa->SetAnimation(0, "a", false);
    // Three times the length of "a": a one-shot that wrongly started over would complete and fire
    // its event again, and the counts below would show it.
    f.Run(3.0);
    EXPECT_EQ(f.sa->AnimationName(), "a");  // ended, holding its last pose, still current
    EXPECT_TRUE(a->IsComplete());
    EXPECT_EQ(f.Count("complete:a"), 1);
    EXPECT_EQ(f.Count("event:a_mid"), 1);
    EXPECT_NEAR(f.RootRotation(), 90, 1e-3);

    f.log.clear();
    f.sa->SetAnimation(0, "a", false);
    f.sa->AddAnimation(0, "b", false);
    // Stops at 0.3 s, well before "a" ends, so "b" is still waiting in the queue when "loop"
    // replaces the track.
    f.Run(0.3);
    f.sa->SetAnimation(0, "loop", true);
    f.Run(1.0);
    EXPECT_EQ(f.sa->AnimationName(), "loop");
    EXPECT_TRUE(f.Logged("end:a"));
    EXPECT_FALSE(f.Logged("start:b"));  // the queued one was dropped with its track's contents

    // Handlers run after the update, so they may set animations themselves.
    Fixture g;
    // Reacts to "a" alone, so the completion of "b" sets nothing further. The handler joins the
    // one the Fixture added, which still writes the log.
    g.sa->Event_Complete.Add([&](TrackEntry& e) {
        if (e.animationName() == "a") g.sa->SetAnimation(0, "b", false);
    });
    g.sa->SetAnimation(0, "a", false);
    // "a" completes at 1.0 s and its handler sets "b", which is then current at 1.1 s.
    g.Run(1.1);
    EXPECT_EQ(g.sa->AnimationName(), "b");
    EXPECT_TRUE(g.Logged("end:a"));
}

TEST(SkeletonAnimationTest, QueueDelays) {
    {  // > 0: that long after the one before it started, even mid-pass
        Fixture f;
        f.sa->SetAnimation(0, "loop", true);
        // 0.25 s falls inside the first 0.4 s pass. At 0.2 s the loop is still current; the step
        // to 0.3 s crosses 0.25, so "b" has 0.05 s behind it.
        f.sa->AddAnimation(0, "b", false, 0.25f);
        f.Run(0.2);
        EXPECT_EQ(f.sa->AnimationName(), "loop");
        f.Run(0.1);
        EXPECT_EQ(f.sa->AnimationName(), "b");
        EXPECT_NEAR(f.sa->GetCurrent(0)->TrackTime(), 0.05f, 1e-4);  // the rest of the frame carries over
    }
    {  // <= 0 after a loop: at the end of the pass now playing
        Fixture f;
        f.sa->SetAnimation(0, "loop", true);
        // At 0.5 s the loop is 0.1 s into its second pass, which ends at 0.8 s. The loop is
        // therefore still current at 0.7 s, and at 0.9 s "b" has played for 0.1 s.
        f.Run(0.5);
        f.sa->AddAnimation(0, "b", false, 0);
        f.Run(0.2);
        EXPECT_EQ(f.sa->AnimationName(), "loop");
        f.Run(0.2);
        EXPECT_EQ(f.sa->AnimationName(), "b");
        EXPECT_NEAR(f.sa->GetCurrent(0)->TrackTime(), 0.1f, 1e-4);
    }
    {  // on an empty track the delay counts from now
        Fixture f;
        auto e = f.sa->AddAnimation(0, "a", false, 0.3f);
        // The entry is current at once, though its start event waits for the delay. Being current
        // does not mean having started.
        EXPECT_EQ(f.sa->AnimationName(), "a");
        f.Run(0.2);
        EXPECT_FALSE(f.Logged("start:a"));
        f.Run(0.2);
        EXPECT_TRUE(f.Logged("start:a"));
        // Track time counts from the start and leaves the delay out: 0.4 s run less 0.3 s waited.
        EXPECT_NEAR(e->TrackTime(), 0.1f, 1e-4);
    }
}

TEST(SkeletonAnimationTest, EventsFireOncePerPassAtAnyFrameRate) {
    // The coarse steps are the hard ones. At 0.25 the last step spans 0.75 to 1.0 and must raise
    // both the completion at 0.8 and the event at 0.95, so an update has to cover the whole span
    // it crosses, not just the time it lands on.
    for (float dt : {1.0f / 60, 0.05f, 0.1f, 0.25f}) {
        Fixture f;
        auto e = f.sa->SetAnimation(0, "loop", true);
        int entryCompletes = 0;
        // The entry has a Complete event of its own beside the component's Event_Complete; both
        // must report the same two passes.
        e->Complete.Add([&](TrackEntry&) { ++entryCompletes; });
        f.Run(1.0f, dt);
        // Passes end at 0.4 and 0.8; the event at 0.15 comes at 0.15, 0.55 and 0.95.
        EXPECT_EQ(f.Count("event:tick"), 3) << "dt " << dt;
        EXPECT_EQ(f.Count("complete:loop"), 2) << "dt " << dt;
        EXPECT_EQ(entryCompletes, 2) << "dt " << dt;
    }
    Fixture f;
    std::vector<SkeletonEvent> seen;
    // push_back keeps a copy of the event, so its values can be checked after the run.
    f.sa->Event_Event.Add([&](TrackEntry&, const SkeletonEvent& ev) { seen.push_back(ev); });
    f.sa->SetAnimation(0, "a", false);
    f.Run(3.0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].intValue, 7);
    EXPECT_EQ(seen[0].stringValue, "hi");
}

// Each way of freezing must stop track time, pose and events alike, and letting go must resume
// from the same point without catching up on the time lost.
TEST(SkeletonAnimationTest, FrozenByTimeScalesAndByDisabling) {
    struct Case {
        const char* name;
        // Called with true to freeze and with false to put the normal state back.
        std::function<void(Fixture&, bool frozen)> apply;
    } cases[] = {
        {"component time scale", [](Fixture& f, bool frozen) { f.sa->timeScale = frozen ? 0.0f : 1.0f; }},
        {"game time scale", [](Fixture& f, bool frozen) { f.world.GetTime().timeScale = frozen ? 0.0f : 1.0f; }},
        {"entry time scale", [](Fixture& f, bool frozen) { f.sa->GetCurrent(0)->timeScale = frozen ? 0.0f : 1.0f; }},
        {"disabled", [](Fixture& f, bool frozen) { f.sa->SetEnabled(!frozen); }},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.sa->SetAnimation(0, "a", false);
        f.Run(0.3);
        float time = f.sa->GetCurrent(0)->TrackTime();
        float rotation = f.RootRotation();
        c.apply(f, true);
        // From 0.3 s, half a second would carry "a" past its event at 0.45 s, so a leak in the
        // freeze shows up as a logged event too.
        f.Run(0.5);
        // Compared exactly, not within a tolerance: a frozen entry gets no time added at all.
        EXPECT_EQ(f.sa->GetCurrent(0)->TrackTime(), time) << c.name;
        EXPECT_EQ(f.RootRotation(), rotation) << c.name;
        EXPECT_FALSE(f.Logged("event:a_mid")) << c.name;
        c.apply(f, false);
        // Resumes at 0.3 s and reaches 0.5 s, crossing the event at 0.45 s that was held back.
        f.Run(0.2);
        EXPECT_NEAR(f.sa->GetCurrent(0)->TrackTime(), time + 0.2f, 1e-4) << c.name;
        EXPECT_TRUE(f.Logged("event:a_mid")) << c.name;
    }
}

TEST(SkeletonAnimationTest, ClearedTracksStandStillUntilSetupPose) {
    Fixture f;
    f.sa->SetAnimation(0, "b", false);
    f.Run(0.1);
    const SlotPose& slot = f.sa->skeleton()->slots()[0];
    EXPECT_EQ(slot.color, Color(0, 1, 0, 1));
    // An index into the attachment list: "box2" is second, so 1. The setup attachment "box" is 0.
    EXPECT_EQ(slot.attachment, 1);
    f.sa->SetAnimation(0, "a", false);
    f.Run(0.5);
    // Halfway through the keys 0 and 90.
    EXPECT_NEAR(f.RootRotation(), 45, 1e-3);
    EXPECT_EQ(f.sa->skeleton()->slots()[0].attachment, 0);  // "a" has no slot keys: setup

    // The end event comes from the call itself, before another step runs. The pose is left as it
    // was, so the root keeps its 45 degrees until SetToSetupPose.
    f.sa->ClearTracks();
    EXPECT_TRUE(f.Logged("end:a"));
    f.Run(0.5);
    EXPECT_EQ(f.sa->AnimationName(), "");
    EXPECT_NEAR(f.RootRotation(), 45, 1e-3);
    f.sa->SetToSetupPose();
    EXPECT_EQ(f.RootRotation(), 0);
    // Back to the slot's own "#ff0000", not the green that "b" keyed.
    EXPECT_EQ(f.sa->skeleton()->slots()[0].color, Color(1, 0, 0, 1));
}

TEST(SkeletonAnimationTest, ChildBonesFollowTheirRotatedParents) {
    Fixture f;
    Skeleton& sk = *f.sa->skeleton();
    int arm = sk.data().FindBone("arm"), hand = sk.data().FindBone("hand");
    // arm at (1, 0) turned 90: the hand's (2, 0) points up.
    EXPECT_NEAR(glm::distance(sk.BoneWorldPosition(hand), Vec2(1, 2)), 0, 1e-5);
    // Rotations add up along the chain: 0 + 90 + 30.
    EXPECT_NEAR(sk.BoneWorldRotation(hand), 120, 1e-4);
    // The hand's unit box, turned 120: its bounds reach (cos 30 + sin 30) / 2 each way.
    Bounds b = f.sa->worldBounds();
    // The attachment gives no offset, size or pivot, so its box is one unit wide and centred on
    // the hand.
    EXPECT_NEAR(glm::distance(b.centre(), Vec3(1, 2, 0)), 0, 1e-5);
    EXPECT_NEAR(b.size().x, 1.36603f, 1e-4);
    EXPECT_NEAR(b.size().y, 1.36603f, 1e-4);

    // The whole skeleton turned 90 by "a"'s end pose.
    f.sa->SetAnimation(0, "a", false);
    // Runs past the 1 s of "a" so that the root holds at 90 degrees. Turning by 90 takes (x, y) to
    // (-y, x): the arm's (1, 0) becomes (0, 1) and the hand's (1, 2) becomes (-2, 1).
    f.Run(1.5);
    EXPECT_NEAR(glm::distance(f.sa->skeleton()->BoneWorldPosition(arm), Vec2(0, 1)), 0, 1e-5);
    EXPECT_NEAR(glm::distance(f.sa->skeleton()->BoneWorldPosition(hand), Vec2(-2, 1)), 0, 1e-5);
    // 120 + 90. DeltaAngle compares around the circle, so -150 would pass as the same angle.
    EXPECT_NEAR(DeltaAngle(f.sa->skeleton()->BoneWorldRotation(hand), 210), 0, 1e-3);

    // A parent's scale stretches along its own (turned) axes; the object's transform comes on top.
    f.sa->ClearTracks();
    // Clearing alone would leave the root at 90 degrees, and the numbers below assume the setup
    // pose.
    f.sa->SetToSetupPose();
    Skeleton& s2 = *f.sa->skeleton();
    s2.bones()[static_cast<std::size_t>(arm)].scale = {2, 1};
    // World positions have to be worked out again after a bone is edited by hand. The hand's (2,
    // 0) is stretched to (4, 0), turned up to (0, 4), and added to the arm's (1, 0).
    s2.UpdateWorldTransform();
    EXPECT_NEAR(glm::distance(s2.BoneWorldPosition(hand), Vec2(1, 4)), 0, 1e-5);
    s2.bones()[static_cast<std::size_t>(arm)].scale = {1, 1};
    f.object->SetPosition({10, 0, 0});
    // Mirrors x about the object: the hand's (1, 2) becomes (-1, 2), and adding (10, 0) gives (9,
    // 2).
    f.object->SetLocalScale({-1, 1, 1});
    f.sa->SetToSetupPose();
    auto p = f.sa->BoneWorldPosition("hand");
    ASSERT_TRUE(p);
    EXPECT_NEAR(glm::distance(*p, Vec3(9, 2, 0)), 0, 1e-5);
    // An unknown bone gives an empty result, so callers have to test it before using the position.
    EXPECT_FALSE(f.sa->BoneWorldPosition("tail"));
}

TEST(SkeletonAnimationTest, UnknownNamesWarnAndChangeNothing) {
    Fixture f;
    f.sa->SetAnimation(0, "a", false);
    f.sa->AddAnimation(0, "b", false);
    // Made after the valid calls, so the messages looked for come from the bad ones.
    test::LogCapture logs;
    EXPECT_EQ(f.sa->SetAnimation(0, "nope", true), nullptr);
    EXPECT_EQ(f.sa->AddAnimation(0, "nope2", true), nullptr);
    EXPECT_EQ(f.sa->SetAnimation(99, "a", true), nullptr);
    EXPECT_TRUE(logs.Contains("no animation \"nope\""));
    EXPECT_TRUE(logs.Contains("no animation \"nope2\""));
    EXPECT_TRUE(logs.Contains("track 99 is out of range"));
    // At 1.2 s "a" has ended and "b" has taken over, so none of the refused calls touched the
    // track or its queue.
    f.Run(1.2);
    EXPECT_EQ(f.sa->AnimationName(), "b");  // the queue survived

    World w;
    // Never initialised, so it has no skeleton: playing is refused with a warning, and a world
    // step must still get through it.
    auto* bare = w.CreateObject("Bare")->AddComponent<SkeletonAnimation>();
    EXPECT_EQ(bare->SetAnimation(0, "a", false), nullptr);
    EXPECT_TRUE(logs.Contains("no skeleton to play \"a\""));
    w.Step(0.1f);
}

// While a fade runs, the old entry still counts as playing, so its end event comes when the fade
// is over and not when the new animation is set.
TEST(SkeletonAnimationTest, CrossfadeBlendsThenEndsTheOldEntry) {
    Fixture f;
    f.sa->SetAnimation(0, "a", false);
    f.Run(1.0);
    f.sa->defaultMix = 0.2f;
    f.sa->SetAnimation(0, "still", false);
    EXPECT_FALSE(f.Logged("end:a"));
    f.Run(0.1);
    // Half of the 0.2 s mix has passed: midway between the 90 held by "a" and the 0 of "still".
    EXPECT_NEAR(f.RootRotation(), 45, 1);
    f.Run(0.2);
    // 0.3 s after the switch the mix is complete, and nothing of "a" is left in the pose.
    EXPECT_NEAR(f.RootRotation(), 0, 1e-4);
    EXPECT_TRUE(f.Logged("end:a"));
}

}  // namespace
}  // namespace sky
