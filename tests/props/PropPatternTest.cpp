// The behaviour every scenery prop shares, one row per prop: asleep while its proxy is off screen,
// awake in view, one reaction per entry of a "Player" collider and none for others, and re-armed
// the way the prop says. A new prop is covered by adding a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "PropFixture.h"
#include "flight/DinosaurPilot.h"
#include "props/PropReaction.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {
namespace {

using State = PropReaction::State;

enum class Sleep { OffScreen, Never };
enum class Trigger { PlaneEntry, ComingIntoView, Nothing };
enum class Rearm {
    OnReappear,   // after leaving the view and coming back
    AfterWait,    // `seconds` after the reaction, by itself
    EveryEntry,   // each entry reacts
    Never,        // once per map
    Gone,         // the prop is destroyed `seconds` later
};

enum class Pilot { None, Joyful, Surprised };

struct Row {
    const char* prefab;
    Vec2 entry;          // where the plane's collider goes to enter, from the prop's object
    const char* sound;   // the reaction's sound ("a|b": either); empty for a silent one
    Sleep sleep;
    Trigger trigger;
    Rearm rearm;
    float seconds = 0;   // AfterWait, Gone; OnReappear: how long its reaction runs first;
                         // ComingIntoView: the length of one showing
    Pilot pilot = Pilot::None;  // how the pilot answers the first reaction
    const char* animation = "";  // what the prop's skeleton plays then ("a|b": either), if it shows that way
};

std::ostream& operator<<(std::ostream& os, const Row& r) { return os << r.prefab; }

const Row kRows[] = {
    {"Ballon", {0, 0.2f}, "ballon_break", Sleep::OffScreen, Trigger::PlaneEntry, Rearm::Gone, 1},
    {"Gorilla", {0, 2}, "chimpanzee|chimpanzee_hi", Sleep::OffScreen, Trigger::PlaneEntry, Rearm::OnReappear, 0, Pilot::Surprised},
    {"Goddess", {0, 2.7f}, "", Sleep::OffScreen, Trigger::PlaneEntry, Rearm::OnReappear, 0, Pilot::None, "idle01|idle01_2"},
    {"LinoMan", {0, 1.8f}, "sphinxes_open", Sleep::OffScreen, Trigger::PlaneEntry, Rearm::OnReappear, 0, Pilot::Surprised},
    {"LeaningTower", {0, 3}, "hit_pisa", Sleep::Never, Trigger::PlaneEntry, Rearm::Never},
    {"Motianlun", {0, 4.9f}, "ferris_in", Sleep::Never, Trigger::PlaneEntry, Rearm::EveryEntry},
    {"Fireworks", {0, 0}, "fireworks_bomb", Sleep::OffScreen, Trigger::ComingIntoView, Rearm::OnReappear, 1.2f},
    {"MonsterCloud", {0, 0}, "", Sleep::OffScreen, Trigger::PlaneEntry, Rearm::OnReappear, 0, Pilot::Joyful},
    {"Penguin", {0, 1.5f}, "penguin_jump", Sleep::OffScreen, Trigger::PlaneEntry, Rearm::OnReappear},
    {"JumpFish", {0, 2}, "fish_jump", Sleep::Never, Trigger::PlaneEntry, Rearm::AfterWait, 3.4f},
    {"ForeignSatellite", {0, 0.2f}, "hit_satellite", Sleep::OffScreen, Trigger::PlaneEntry, Rearm::OnReappear, 0, Pilot::Surprised},
    {"ForeignSatelliteDino", {0, 0.2f}, "hit_satellite", Sleep::OffScreen, Trigger::PlaneEntry, Rearm::OnReappear},
    {"TelescopeSatellite", {0, 0}, "hit_satellite", Sleep::OffScreen, Trigger::PlaneEntry, Rearm::OnReappear, 0, Pilot::Surprised},
    {"FlyingSaucer", {-7, 5}, "ufo_in", Sleep::Never, Trigger::PlaneEntry, Rearm::AfterWait, 8.7f},
    {"SpaceShuttle", {0, 2.3f}, "rocket", Sleep::Never, Trigger::PlaneEntry, Rearm::OnReappear, 11, Pilot::Joyful},
    {"SpaceRock", {0, 0}, "hit_starone", Sleep::Never, Trigger::PlaneEntry, Rearm::AfterWait, 5.4f},
    {"Meteorites", {0, 0}, "meteor_fly", Sleep::Never, Trigger::ComingIntoView, Rearm::OnReappear, 5.2f},
    {"Star", {0, 0}, "coin", Sleep::Never, Trigger::PlaneEntry, Rearm::Gone, 1.1f},
    {"Radar", {0, 5}, "radar_position", Sleep::Never, Trigger::PlaneEntry, Rearm::EveryEntry},
    {"Airship", {0, 0}, "quorvane_airship", Sleep::OffScreen, Trigger::PlaneEntry, Rearm::EveryEntry, 0, Pilot::Joyful},
    {"Kite", {0, 0}, "", Sleep::OffScreen, Trigger::Nothing, Rearm::OnReappear},
    {"PassengerPlane", {0, 0}, "aircraft", Sleep::Never, Trigger::ComingIntoView, Rearm::OnReappear, 0.5f},
    {"WildGooses", {0, 0}, "", Sleep::Never, Trigger::Nothing, Rearm::OnReappear},
};

class PropPatternTest : public test::PropFixture, public ::testing::WithParamInterface<Row> {
protected:
    static constexpr Vec3 kAt{0, 3, 0};

    // A pilot of its own, far from everything, to hear the props' reactions.
    void SetUp() override {
        PropFixture::SetUp();
        GameObject* o = world().CreateObject("TestPilot");
        o->SetPosition(kAway);
        pilotSA = world().CreateObject("PilotSA", o)->AddComponent<SkeletonAnimation>();
        pilotSA->skeletonDataAsset = "Animations/Pilot/dino_pilot";
        pilotSA->Initialize();
        o->AddComponent<DinosaurPilot>()->_SA = pilotSA;
        Step(1);
    }
    SkeletonAnimation* pilotSA = nullptr;
    // One of the names "a|b".
    static bool OneOf(const std::string& name, const std::string& names) {
        for (std::size_t at = 0; at <= names.size();) {
            std::size_t bar = std::min(names.find('|', at), names.size());
            if (names.substr(at, bar - at) == name) return true;
            at = bar + 1;
        }
        return false;
    }

    PropReaction* prop = nullptr;

    Vec3 Here() { return prop->gameObject()->position(); }
    void Enter(GameObject* who) {
        Vec2 e = GetParam().entry;
        who->SetPosition(Here() + Vec3(e.x, e.y, 0));
        Step(3);
    }
    void Leave(GameObject* who) {
        who->SetPosition(kAway);
        Step(3);
    }
    // Where to look to see the prop: its proxy, or where it was placed.
    Vec3 ViewPoint() { return prop->vr ? prop->vr->position() : kAt; }
    void LeaveAndComeBack() {
        Vec3 back = ViewPoint();
        LookAway();
        Step(3);
        LookAt(back);
        Step(3);
    }
    int Reactions() {
        int n = 0;
        std::string names = GetParam().sound;
        for (std::size_t at = 0; at < names.size();) {
            std::size_t bar = std::min(names.find('|', at), names.size());
            n += Sounds(names.substr(at, bar - at));
            at = bar + 1;
        }
        return n;
    }
    bool Silent() { return !*GetParam().sound; }
};

TEST_P(PropPatternTest, SleepsWakesReactsOncePerEntryAndRearms) {
    const Row& row = GetParam();
    GameObject* placed = Place(row.prefab, kAt);
    ASSERT_NE(placed, nullptr);
    prop = placed->GetComponentInChildren<PropReaction>(true);
    ASSERT_NE(prop, nullptr);
    // A prop that removes itself takes `prop` with it: ask this instead once it may be gone.
    const Ref<GameObject> propObject(prop->gameObject());
    Step(2);

    // Off screen.
    if (row.sleep == Sleep::OffScreen) EXPECT_EQ(prop->state(), State::Asleep);
    else EXPECT_NE(prop->state(), State::Asleep);
    EXPECT_EQ(Reactions(), 0);

    // In view.
    LookAt(ViewPoint());
    Step(2);
    EXPECT_NE(prop->state(), State::Asleep);

    if (row.trigger == Trigger::ComingIntoView) {
        Run(row.seconds);
        Shot(std::string("close_") + row.prefab);
        int shown = Reactions();
        EXPECT_GE(shown, 1) << "coming into view";
        Run(6 - row.seconds);
        shown = Reactions();
        Vec3 back = ViewPoint();
        LookAway();
        Run(3);
        if (row.sleep == Sleep::OffScreen) { EXPECT_EQ(prop->state(), State::Asleep); }
        EXPECT_LE(Reactions(), shown + 1) << "quiet out of view";
        shown = Reactions();
        LookAt(back);
        Run(row.seconds);
        EXPECT_GT(Reactions(), shown) << "and again when it comes back into view";
        return;
    }
    if (row.trigger == Trigger::Nothing) {
        Enter(plane);
        Run(0.5);
        Shot(std::string("close_") + row.prefab);
        EXPECT_NE(prop->state(), State::Asleep);
        LeaveAndComeBack();
        EXPECT_NE(prop->state(), State::Asleep);
        return;
    }
    EXPECT_EQ(prop->state(), State::Armed) << "armed before the plane came";

    // A stranger does nothing.
    Enter(stranger);
    Run(0.5);
    EXPECT_EQ(prop->state(), State::Armed);
    EXPECT_EQ(Reactions(), 0);
    Leave(stranger);

    Enter(plane);
    Run(0.6);
    Shot(std::string("close_") + row.prefab);
    if (!Silent()) { EXPECT_EQ(Reactions(), 1); }
    const char* pilotAnimation = row.pilot == Pilot::Joyful ? "idle03_joyful" : row.pilot == Pilot::Surprised ? "idle02_suprized" : "";
    if (row.pilot != Pilot::None) { EXPECT_EQ(pilotSA->AnimationName(), pilotAnimation) << "the pilot answers"; }
    if (*row.animation) {
        auto* sa = placed->GetComponentInChildren<SkeletonAnimation>(true);
        ASSERT_NE(sa, nullptr);
        EXPECT_TRUE(OneOf(sa->AnimationName(), row.animation)) << "plays " << sa->AnimationName();
    }
    if (row.rearm != Rearm::EveryEntry && row.rearm != Rearm::Never) {
        EXPECT_EQ(prop->state(), State::Reacted);
    }

    // Back and forth through it.
    Leave(plane);
    if (row.rearm == Rearm::EveryEntry) Run(2);  // its tracked sound has ended
    Enter(plane);
    Run(0.6);
    int second = row.rearm == Rearm::EveryEntry ? 2 : 1;
    if (!Silent()) { EXPECT_EQ(Reactions(), second) << "re-entering"; }
    Leave(plane);

    switch (row.rearm) {
    case Rearm::OnReappear:
        Run(row.seconds);
        LeaveAndComeBack();
        EXPECT_EQ(prop->state(), State::Armed);
        Enter(plane);
        Run(0.6);
        if (!Silent()) { EXPECT_EQ(Reactions(), 2); }
        EXPECT_EQ(prop->state(), State::Reacted);
        break;
    case Rearm::AfterWait:
        Run(row.seconds);
        EXPECT_EQ(prop->state(), State::Armed);
        Enter(plane);
        Run(0.6);
        EXPECT_EQ(Reactions(), 2);
        break;
    case Rearm::Never:
        Run(3);
        LeaveAndComeBack();
        Enter(plane);
        Run(0.6);
        EXPECT_EQ(Reactions(), 1);
        break;
    case Rearm::Gone: {
        Run(row.seconds);
        EXPECT_FALSE(propObject) << "destroyed";
        break;
    }
    case Rearm::EveryEntry:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProp, PropPatternTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.prefab); });

}  // namespace
}  // namespace sky
