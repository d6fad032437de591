// The 2D physics bridge: contact callbacks (kinematic/static triggers above all), transform and
// body sync, forces, shapes, joints and clean-up on destroy and scene switch.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/World.h"

namespace sky {
namespace {

// Step raises this before it runs the world, so callbacks inside the nth step are stamped n. A
// callback fired between two steps carries the number of the step already finished, which is how
// "TX3" and "TX4" tell an immediate exit from one found by the next step.
int g_step = 0;  // the physics step being run, for the logs

// Writes down every contact callback its object receives.
class ContactLog : public Component {
    SKY_COMPONENT(ContactLog)
public:
    struct Entry {
        std::string kind;   // TE TS TX CE CS CX
        std::string other;  // name/tag of the other collider's object
        int step;
    };
    // Entries stay in order of arrival, and both Last and Folded rely on that order.
    std::vector<Entry> entries;
    Collision2D lastCollision;
    // Optional hook that lets a test act from inside a callback. It is empty by default, and Note
    // checks it before calling.
    std::function<void(const std::string& kind, Collider2D* other)> react;

    void OnTriggerEnter2D(Collider2D* o) override { Note("TE", o); }
    void OnTriggerStay2D(Collider2D* o) override { Note("TS", o); }
    void OnTriggerExit2D(Collider2D* o) override { Note("TX", o); }
    // The collision is stored before Note runs, so a react hook already sees the new value in
    // lastCollision. Each later callback of the three collision kinds overwrites it.
    void OnCollisionEnter2D(const Collision2D& c) override { lastCollision = c; Note("CE", c.collider); }
    void OnCollisionStay2D(const Collision2D& c) override { lastCollision = c; Note("CS", c.collider); }
    void OnCollisionExit2D(const Collision2D& c) override { lastCollision = c; Note("CX", c.collider); }

    int Count(const std::string& kind) const {
        int n = 0;
        for (auto& e : entries) n += e.kind == kind;
        return n;
    }
    // Gives the step of the first entry of that kind, or -1 when there is none. As steps count
    // from 1, -1 cannot be mistaken for a real one.
    int StepOf(const std::string& kind) const {
        for (auto& e : entries)
            if (e.kind == kind) return e.step;
        return -1;
    }
    // An empty log yields an empty string, so comparing the result with a kind such as "TX" just
    // fails and needs no check beforehand.
    std::string Last() const { return entries.empty() ? "" : entries.back().kind; }

private:
    // Names are copied into the entry at once, so the log stays readable after the other object is
    // destroyed. The hook comes last because it may destroy either object: the entry must be in
    // place by then, and nothing after it touches a member or the collider.
    void Note(const char* kind, Collider2D* other) {
        GameObject* o = other->gameObject();
        entries.push_back({kind, o->name() + "/" + o->tag(), g_step});
        if (react) react(kind, other);
    }
};

// Moves its object by a fixed step along x in every FixedUpdate, the way the plane is flown.
class Mover : public Component {
    SKY_COMPONENT(Mover)
public:
    float dx = 0.3f;
    int steps = 0;
    void FixedUpdate() override {
        ++steps;
        Vec3 p = gameObject()->position();
        // The position is worked out from the step count instead of being added up, so rounding
        // errors don't build up and the expected contact steps hold: with dx 0.3, step 7 gives
        // 2.1. The y and z of the object are kept.
        gameObject()->SetPosition({start + dx * float(steps), p.y, p.z});
    }
    float start = 0;
};

// Shared set-up for the tests below: a fresh world with one physics system, and helpers that build
// objects piece by piece. A collider made without Body on its object or a parent acts as a static
// one.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { g_step = 0; }

    // Advances n physics steps of 0.02 s. The counter goes up first so that callbacks raised
    // within the step are logged under its own number.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ++g_step;
            world.Step(0.02f);  // one physics step per frame
        }
    }
    GameObject* Make(const char* name, Vec2 at, const char* tag = "Untagged") {
        GameObject* o = world.CreateObject(name);
        o->SetTag(tag);
        o->SetPosition({at.x, at.y, 0});
        return o;
    }
    // Pass a gravityScale of 0 for a dynamic body that has to stay where it was put; otherwise it
    // starts falling with the first step.
    Rigidbody2D* Body(GameObject* o, RigidbodyType2D type, float gravityScale = 1) {
        auto* rb = o->AddComponent<Rigidbody2D>();
        rb->SetBodyType(type);
        rb->SetGravityScale(gravityScale);
        return rb;
    }
    BoxCollider2D* Box(GameObject* o, Vec2 size, bool trigger = false) {
        auto* c = o->AddComponent<BoxCollider2D>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        return c;
    }
    CircleCollider2D* Circle(GameObject* o, float radius, bool trigger = false) {
        auto* c = o->AddComponent<CircleCollider2D>();
        c->SetRadius(radius);
        c->SetIsTrigger(trigger);
        return c;
    }

    // The world must be declared before physics: members are initialised in order of declaration,
    // and the next initialiser already calls into it. The world takes over the system through the
    // unique_ptr, so physics is a plain pointer that is valid only as long as the world is.
    World world;
    Physics2D* physics = world.AddSystem(std::make_unique<Physics2D>());
};

// ---- triggers -------------------------------------------------------------------------------

enum class Kind { None, Static, Kinematic, DynamicNoGravity };

struct PassCase {
    const char* name;
    // Kind::None means no Rigidbody2D at all, only a collider.
    Kind planeBody;
    bool planeTrigger;
    Kind propBody;
    bool propTrigger;
    bool ignoreLayers;
    // Whether any callback is expected. When false, both logs must stay entirely empty.
    bool reports;
};
// GoogleTest finds this overload through the namespace of the argument and prints the case's name
// in its messages; without it a struct like this would be shown as raw bytes.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class PhysicsTriggerTest : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

// The plane (a 1x1 box moved by its transform, 0.3 per step from x 0) flies through a prop (a
// circle of radius 0.5 at x 3): they overlap from x 2.1 (step 7) to x 3.9 (step 13).
TEST_P(PhysicsTriggerTest, EnterOnceStayEveryStepExitOnceOnBothSides) {
    // The expected steps follow from the sizes: half the box plus the radius is 1, so the two
    // overlap while their centres are less than 1 apart. Step 6 (x 1.8) is 1.2 away and step 7 (x
    // 2.1) is 0.9 away; step 13 (x 3.9) is still 0.9 away and step 14 (x 4.2) is 1.2 away.
    const PassCase& tc = GetParam();
    GameObject* plane = Make("Plane", {0, 0}, "Player");
    GameObject* prop = Make("Star", {3, 0}, "Prop");
    // Kind::None matches none of the branches, so the object is left without a body. The dynamic
    // kind gets gravity scale 0, or it would drop out of the prop's path.
    auto addBody = [&](GameObject* o, Kind k) {
        if (k == Kind::Static) Body(o, RigidbodyType2D::Static);
        if (k == Kind::Kinematic) Body(o, RigidbodyType2D::Kinematic);
        if (k == Kind::DynamicNoGravity) Body(o, RigidbodyType2D::Dynamic, 0);
    };
    addBody(plane, tc.planeBody);
    addBody(prop, tc.propBody);
    Box(plane, {1, 1}, tc.planeTrigger);
    Circle(prop, 0.5f, tc.propTrigger);
    plane->AddComponent<Mover>();
    auto* planeLog = plane->AddComponent<ContactLog>();
    auto* propLog = prop->AddComponent<ContactLog>();
    // The layers are set after the colliders exist, so this case also depends on a layer change
    // reaching colliders that are already there.
    if (tc.ignoreLayers) {
        plane->SetLayer(3);
        prop->SetLayer(5);
        physics->IgnoreLayerCollision(3, 5);
    }

    Step(20);

    if (!tc.reports) {
        EXPECT_TRUE(planeLog->entries.empty());
        EXPECT_TRUE(propLog->entries.empty());
        return;
    }
    // Both sides must tell the same story, each naming the other object. The pairs decay the
    // literals to const char*, which gives the two elements one type although the strings differ
    // in length.
    for (auto [log, other] : {std::pair{planeLog, "Star/Prop"}, std::pair{propLog, "Plane/Player"}}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(log->StepOf("TE"), 7);
        EXPECT_EQ(log->Count("TE"), 1);
        EXPECT_EQ(log->Count("TS"), 6);  // steps 8..13
        EXPECT_EQ(log->StepOf("TX"), 14);
        EXPECT_EQ(log->Count("TX"), 1);
        // One trigger in the pair is enough to turn it into a trigger contact, so the solid side
        // must not hear a collision either.
        EXPECT_EQ(log->Count("CE"), 0);
        for (auto& e : log->entries) EXPECT_EQ(e.other, other);
    }
}

// The first five cases put a trigger on one side and a moving body on the plane, and must report.
// The last three must stay silent: an ignored layer pair, two solids of which neither is dynamic,
// and two colliders with no body between them, where moving the transform alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    Pairs, PhysicsTriggerTest,
    ::testing::Values(
        PassCase{"KinematicBoxThroughStaticTrigger", Kind::Kinematic, false, Kind::None, true, false, true},
        PassCase{"KinematicTriggerThroughStaticSolid", Kind::Kinematic, true, Kind::None, false, false, true},
        PassCase{"KinematicThroughStaticBodyTrigger", Kind::Kinematic, false, Kind::Static, true, false, true},
        PassCase{"KinematicThroughKinematicTrigger", Kind::Kinematic, false, Kind::Kinematic, true, false, true},
        PassCase{"DynamicThroughStaticTrigger", Kind::DynamicNoGravity, false, Kind::None, true, false, true},
        PassCase{"IgnoredLayers", Kind::Kinematic, false, Kind::None, true, true, false},
        PassCase{"KinematicSolidAgainstStaticSolid", Kind::Kinematic, false, Kind::None, false, false, false},
        PassCase{"StaticColliderMovedByTransform", Kind::None, false, Kind::None, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Stay is called only on types that override it; an override inherited from a base class counts.
class InheritedLog final : public ContactLog {
    SKY_COMPONENT(InheritedLog)
};
class Quiet final : public Component {
    SKY_COMPONENT(Quiet)
};
class TriggerStayOnly final : public Component {
    SKY_COMPONENT(TriggerStayOnly)
public:
    void OnTriggerStay2D(Collider2D*) override {}
};
// The hook mask is worked out from the type at compile time. ContactLog also overrides the enter
// and exit callbacks, yet only its two stay bits appear, so enter and exit are not part of the
// mask. The comparisons are exact: overriding FixedUpdate in ContactLog, for instance, would add a
// bit and stop the build here.
static_assert(HooksOf<Quiet>() == 0);
static_assert(HooksOf<TriggerStayOnly>() == Component::kTriggerStayHook);
static_assert(HooksOf<InheritedLog>() == (Component::kTriggerStayHook | Component::kCollisionStayHook));
static_assert(HooksOf<Mover>() == Component::kFixedUpdateHook);

TEST_F(PhysicsTest, StayReachesInheritedHandlersBesideComponentsWithout) {
    GameObject* plane = Make("Plane", {0, 0}, "Player");
    Body(plane, RigidbodyType2D::Kinematic);
    Box(plane, {1, 1});
    plane->AddComponent<Mover>();
    GameObject* prop = Make("Star", {3, 0}, "Prop");
    Circle(prop, 0.5f, true);
    prop->AddComponent<Quiet>();  // passed by, ahead of the one that listens
    // InheritedLog declares no handler of its own, so entries arrive here only if the overrides it
    // inherits from ContactLog are recognised.
    auto* log = prop->AddComponent<InheritedLog>();
    Step(20);
    EXPECT_EQ(log->StepOf("TE"), 7);
    EXPECT_EQ(log->Count("TS"), 6);  // steps 8..13
    EXPECT_EQ(log->StepOf("TX"), 14);
}

// Switching the body type inside a trigger hands the pair between Box2D and the kinematic query
// without a spurious exit or enter.
TEST_F(PhysicsTest, SwitchingKinematicAndDynamicInsideTriggerKeepsTheContact) {
    GameObject* plane = Make("Plane", {0, 0}, "Player");
    // Gravity scale 0 matters once the body turns dynamic: it then stays at the centre of the
    // trigger, and a logged exit could only come from the switch itself.
    auto* rb = Body(plane, RigidbodyType2D::Kinematic, 0);
    Box(plane, {1, 1});
    GameObject* prop = Make("Cloud", {0, 0}, "Prop");
    Circle(prop, 1, true);
    auto* log = plane->AddComponent<ContactLog>();
    Step(2);
    rb->SetIsKinematic(false);
    Step(2);
    rb->SetIsKinematic(true);
    Step(2);
    EXPECT_EQ(log->Count("TE"), 1);
    // The enter falls on step 1, and steps 2 to 6 each give one stay. A switch that lost a step
    // would leave fewer than five, and one that reported the pair twice would leave more.
    EXPECT_EQ(log->Count("TS"), 5);
    EXPECT_EQ(log->Count("TX"), 0);
}

// A kinematic trigger and a box both at rest: their overlap carries on untested between steps, so
// each way one of them can change must be seen. `change` runs after step 3; the log is the
// kinematic side's, stays folded into ranges ("TS2-3").
struct RestingCase {
    const char* name;
    Kind boxBody;       // Static: a static collider (no body)
    Vec2 boxAt;
    std::function<void(Physics2D&, GameObject* trigger, GameObject* box)> setUp;  // may be null
    std::function<void(Physics2D&, GameObject* trigger, GameObject* box)> change;
    // Expected output of Folded, with each kind followed by its step: "TE1 TS2-3 TX4" is an enter
    // at step 1, stays at steps 2 and 3 and an exit at step 4.
    const char* log;
};
void PrintTo(const RestingCase& c, std::ostream* os) { *os << c.name; }

class PhysicsRestingTest : public PhysicsTest, public ::testing::WithParamInterface<RestingCase> {};

// Writes the log as one line and joins stays only while their steps are consecutive. TE1, TS2,
// TS3, TX4 becomes "TE1 TS2-3 TX4". A gap starts a new range, and two stays in the same step are
// not joined either, so a missed or doubled callback shows up in the text.
std::string Folded(const ContactLog& log) {
    std::string out;
    for (std::size_t i = 0; i < log.entries.size(); ++i) {
        const auto& e = log.entries[i];
        std::size_t j = i;
        while (e.kind == "TS" && j + 1 < log.entries.size() && log.entries[j + 1].kind == "TS" &&
               log.entries[j + 1].step == log.entries[j].step + 1)
            ++j;
        out += (out.empty() ? "" : " ") + e.kind + std::to_string(e.step);
        if (j > i) out += "-" + std::to_string(log.entries[j].step);
        // Jumps to the last entry of the range; the loop's own increment then moves on to the
        // first one not yet written.
        i = j;
    }
    return out;
}

// Both boxes are 1 wide, so they overlap while their centres are less than 1 apart along x: a
// crate at 0.5 starts inside the gate, one at 1.5 or 5 starts outside.
TEST_P(PhysicsRestingTest, OverlapFollowsWhatChanged) {
    const RestingCase& tc = GetParam();
    GameObject* trigger = Make("Gate", {0, 0});
    Body(trigger, RigidbodyType2D::Kinematic);
    Box(trigger, {1, 1}, true);
    auto* log = trigger->AddComponent<ContactLog>();
    GameObject* box = Make("Crate", tc.boxAt);
    // For Kind::Static nothing is added, which leaves the crate as a bare collider.
    if (tc.boxBody == Kind::Kinematic) Body(box, RigidbodyType2D::Kinematic);
    Box(box, {1, 1});
    // Runs before the first step, so layer rules set here already apply when the pair is tested
    // for the first time.
    if (tc.setUp) tc.setUp(*physics, trigger, box);
    Step(3);
    tc.change(*physics, trigger, box);
    Step(3);
    EXPECT_EQ(Folded(*log), tc.log);
}

// The moves, the resize and the layer changes are noticed by the next step, so their enter or exit
// carries step 4. StaticGrewIntoIt widens the crate at 1.5 from 1 to 3, which brings its left edge
// from 1 to 0, past the gate's right edge at 0.5.
INSTANTIATE_TEST_SUITE_P(
    Changes, PhysicsRestingTest,
    ::testing::Values(
        RestingCase{"StaticMovedIn", Kind::Static, {5, 0}, nullptr,
                    [](Physics2D&, GameObject*, GameObject* box) { box->SetPosition({0.5f, 0, 0}); }, "TE4 TS5-6"},
        RestingCase{"StaticMovedOut", Kind::Static, {0.5f, 0}, nullptr,
                    [](Physics2D&, GameObject*, GameObject* box) { box->SetPosition({5, 0, 0}); }, "TE1 TS2-3 TX4"},
        RestingCase{"KinematicMovedOut", Kind::Kinematic, {0.5f, 0}, nullptr,
                    [](Physics2D&, GameObject*, GameObject* box) { box->SetPosition({5, 0, 0}); }, "TE1 TS2-3 TX4"},
        RestingCase{"StaticGrewIntoIt", Kind::Static, {1.5f, 0}, nullptr,
                    [](Physics2D&, GameObject*, GameObject* box) { box->GetComponent<BoxCollider2D>()->SetSize({3, 1}); },
                    "TE4 TS5-6"},
        RestingCase{"LayerNowCollides", Kind::Static, {0.5f, 0},
                    [](Physics2D& p, GameObject* trigger, GameObject* box) {
                        // The pair starts out ignored although the boxes overlap, so steps 1 to 3
                        // log nothing. The change then puts the crate on layer 0, which is not
                        // part of the ignored pair.
                        trigger->SetLayer(3);
                        box->SetLayer(5);
                        p.IgnoreLayerCollision(3, 5);
                    },
                    [](Physics2D&, GameObject*, GameObject* box) { box->SetLayer(0); }, "TE4 TS5-6"},
        RestingCase{"LayerNowIgnored", Kind::Static, {0.5f, 0},
                    [](Physics2D& p, GameObject* trigger, GameObject*) {
                        // Only the gate gets its layer here. The crate keeps its default one, so
                        // the pair collides until the change moves the crate to layer 5.
                        trigger->SetLayer(3);
                        p.IgnoreLayerCollision(3, 5);
                    },
                    [](Physics2D&, GameObject*, GameObject* box) { box->SetLayer(5); }, "TE1 TS2-3 TX4"},
        RestingCase{"LayerPairAllowedAgain", Kind::Static, {0.5f, 0},
                    [](Physics2D& p, GameObject* trigger, GameObject* box) {
                        trigger->SetLayer(3);
                        box->SetLayer(5);
                        p.IgnoreLayerCollision(3, 5);
                    },
                    [](Physics2D& p, GameObject*, GameObject*) { p.IgnoreLayerCollision(3, 5, false); }, "TE4 TS5-6"},
        RestingCase{"SimulationOffAndOnBetweenSteps", Kind::Static, {0.5f, 0}, nullptr,
                    [](Physics2D&, GameObject* trigger, GameObject*) {
                        auto* rb = trigger->GetComponent<Rigidbody2D>();
                        // Switching simulation off ends the contact inside this call, while the
                        // step counter still reads 3, hence TX3. Switching it on again does not
                        // cancel that exit: the pair enters anew at step 4 rather than carrying on
                        // with a stay.
                        rb->SetSimulated(false);
                        rb->SetSimulated(true);
                    },
                    "TE1 TS2-3 TX3 TE4 TS5-6"},
        RestingCase{"OtherColliderOffAndOnBetweenSteps", Kind::Static, {0.5f, 0}, nullptr,
                    [](Physics2D&, GameObject*, GameObject* box) {
                        auto* c = box->GetComponent<Collider2D>();
                        // The same rule seen from the other side of the pair: disabling the
                        // crate's collider sends the gate its exit at once, and the next step
                        // brings a new enter.
                        c->SetEnabled(false);
                        c->SetEnabled(true);
                    },
                    "TE1 TS2-3 TX3 TE4 TS5-6"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- collisions -----------------------------------------------------------------------------

// A crate whose collider sits on a child of the body falls onto static ground.
TEST_F(PhysicsTest, FallingBoxCollidesWithGroundBothSidesSeeEachOther) {
    GameObject* ground = Make("Ground", {0, 0}, "Ground");
    Box(ground, {10, 1});
    auto* groundLog = ground->AddComponent<ContactLog>();
    GameObject* crate = Make("Crate", {0, 3}, "Crate");
    auto* rb = Body(crate, RigidbodyType2D::Dynamic);
    GameObject* shape = world.CreateObject("CrateShape", crate);
    auto* collider = Box(shape, {1, 1});
    auto* crateLog = crate->AddComponent<ContactLog>();
    auto* shapeLog = shape->AddComponent<ContactLog>();
    // The collider's own object has no body, so it attaches to the one on its parent.
    EXPECT_EQ(collider->attachedRigidbody(), rb);

    // The crate's underside starts at 2.5 and the ground's top is at 0.5. A 2 unit fall takes
    // about 0.64 s, or some 32 steps, so 100 is only a bound against hanging. The loop stops on
    // the very step of the enter, which makes the stay counts further down exact.
    for (int i = 0; i < 100 && crateLog->Count("CE") == 0; ++i) Step();
    ASSERT_EQ(crateLog->Count("CE"), 1);
    // The callback reaches both the collider's object and the object that holds the body, so crate
    // and shape each log it.
    EXPECT_EQ(shapeLog->Count("CE"), 1);
    EXPECT_EQ(groundLog->Count("CE"), 1);
    EXPECT_EQ(crateLog->entries[0].other, "Ground/Ground");
    // The other side is named after the object that carries the collider, not the parent with the
    // body.
    EXPECT_EQ(groundLog->entries[0].other, "CrateShape/Untagged");

    // This is a reference to the log's field, which the next collision callback overwrites, so the
    // enter has to be checked before any further step. The rigidbody is null here because the
    // ground is a bare collider.
    const Collision2D& seenByCrate = crateLog->lastCollision;
    EXPECT_EQ(seenByCrate.gameObject, ground);
    EXPECT_EQ(seenByCrate.otherCollider, collider);
    EXPECT_EQ(seenByCrate.rigidbody, nullptr);
    ASSERT_FALSE(seenByCrate.contacts.empty());
    // The normal points towards the side that receives the callback: up for the crate and, further
    // down, -1 for the ground.
    EXPECT_NEAR(seenByCrate.contacts[0].normal.y, 1, 1e-4);
    EXPECT_NEAR(seenByCrate.contacts[0].point.y, 0.5, 0.05);
    // The relative velocity is the other side's minus the receiver's own. The crate falls at about
    // sqrt(2 * 9.81 * 2) = 6.3, so it sees a positive y and the ground a negative one.
    EXPECT_GT(seenByCrate.relativeVelocity.y, 5);  // the impact speed, from a 2 unit fall
    const Collision2D& seenByGround = groundLog->lastCollision;
    EXPECT_EQ(seenByGround.rigidbody, rb);
    EXPECT_EQ(seenByGround.gameObject, shape);
    ASSERT_FALSE(seenByGround.contacts.empty());
    EXPECT_NEAR(seenByGround.contacts[0].normal.y, -1, 1e-4);
    EXPECT_LT(seenByGround.relativeVelocity.y, -5);

    Step(10);
    EXPECT_EQ(crateLog->Count("CS"), 10);
    EXPECT_EQ(groundLog->Count("CS"), 10);
    EXPECT_EQ(shapeLog->Count("CS"), 10);

    crate->SetPosition({0, 5, 0});  // lifted away by its transform
    Step();
    EXPECT_EQ(crateLog->Last(), "CX");
    EXPECT_EQ(groundLog->Last(), "CX");
    // An exit carries no contact points, as the shapes no longer touch.
    EXPECT_TRUE(groundLog->lastCollision.contacts.empty());
    // From y 5 the crate cannot get back to the ground within these steps, so neither a second
    // exit nor another stay may be logged.
    Step(3);
    EXPECT_EQ(groundLog->Count("CX"), 1);
    EXPECT_EQ(groundLog->Count("CS"), 10);
}

// ---- ending contacts ------------------------------------------------------------------------

struct EndCase {
    const char* name;
    std::function<void(World&, GameObject* plane, GameObject* prop)> end;
    std::function<void(World&, GameObject* plane, GameObject* prop)> restore;  // null: gone for good
    // Whether the prop's own log gets the exit as well. Of the cases below only deactivating the
    // prop's object says no: an inactive object is not told.
    bool propHearsExit;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class PhysicsEndContactTest : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

// A kinematic plane rests inside a static trigger; ending the contact delivers exit at once.
TEST_P(PhysicsEndContactTest, ExitIsDeliveredAtOnceAndEnterFollowsOnReturn) {
    const EndCase& tc = GetParam();
    GameObject* plane = Make("Plane", {0, 0}, "Player");
    Body(plane, RigidbodyType2D::Kinematic);
    Box(plane, {1, 1});
    GameObject* prop = Make("Cloud", {0.5f, 0}, "Prop");
    Circle(prop, 1, true);
    auto* planeLog = plane->AddComponent<ContactLog>();
    auto* propLog = prop->AddComponent<ContactLog>();
    // Step 1 gives the enter, steps 2 and 3 a stay each.
    Step(3);
    ASSERT_EQ(planeLog->Count("TE"), 1);
    ASSERT_EQ(planeLog->Count("TS"), 2);

    tc.end(world, plane, prop);
    // No step has run since the contact was ended, so the exit must have been delivered from
    // within that call.
    EXPECT_EQ(planeLog->Last(), "TX");
    EXPECT_EQ(propLog->Last() == "TX", tc.propHearsExit);
    Step(2);
    // The steps in between must not repeat the exit or go on sending stays, and the pair must be
    // gone from the physics system's own count.
    EXPECT_EQ(planeLog->Count("TX"), 1);
    EXPECT_EQ(planeLog->Count("TS"), 2);
    EXPECT_EQ(physics->touchingPairCount(), 0u);
    if (!tc.restore) return;

    tc.restore(world, plane, prop);
    Step();
    // Undoing the change counts as a new contact: the overlap comes back as an enter at the next
    // step, not as a stay.
    EXPECT_EQ(planeLog->Count("TE"), 2);
    EXPECT_EQ(planeLog->Last(), "TE");
    EXPECT_EQ(propLog->Last(), "TE");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsEndContactTest,
    ::testing::Values(
        EndCase{"DisableCollider",
                [](World&, GameObject*, GameObject* prop) { prop->GetComponent<Collider2D>()->SetEnabled(false); },
                [](World&, GameObject*, GameObject* prop) { prop->GetComponent<Collider2D>()->SetEnabled(true); },
                true},
        EndCase{"DeactivateObject", [](World&, GameObject*, GameObject* prop) { prop->SetActive(false); },
                [](World&, GameObject*, GameObject* prop) { prop->SetActive(true); }, false},
        EndCase{"StopSimulatingBody",
                [](World&, GameObject* plane, GameObject*) { plane->GetComponent<Rigidbody2D>()->SetSimulated(false); },
                [](World&, GameObject* plane, GameObject*) { plane->GetComponent<Rigidbody2D>()->SetSimulated(true); },
                true},
        EndCase{"DestroyColliderNow",
                [](World& w, GameObject*, GameObject* prop) { w.DestroyImmediate(prop->GetComponent<Collider2D>()); },
                nullptr, true},
        EndCase{"DestroyObjectNow", [](World& w, GameObject*, GameObject* prop) { w.DestroyImmediate(prop); }, nullptr,
                true}),
    [](const auto& info) { return std::string(info.param.name); });

struct DestroyCase {
    const char* name;
    bool propReacts;    // else the plane reacts
    const char* on;     // the callback that destroys
    // True destroys the object whose log reacts, false the one at the other end of the contact.
    bool destroySelf;
    bool deferred;
};
void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.name; }

class PhysicsDestroyInCallbackTest : public PhysicsTest, public ::testing::WithParamInterface<DestroyCase> {};

// Destroying either object from inside a contact callback is safe; the survivor hears one exit
// (or the pair's exit at the step the destroy lands), and nothing after.
TEST_P(PhysicsDestroyInCallbackTest, SurvivorHearsOneExit) {
    const DestroyCase& tc = GetParam();
    GameObject* plane = Make("Plane", {0, 0}, "Player");
    Body(plane, RigidbodyType2D::Kinematic);
    Box(plane, {1, 1});
    // The centres start exactly 1 apart, where the shapes only just meet. Step 1 brings them to
    // 0.9, so the enter comes then and the first stay at step 2. After ten steps the plane stands
    // at the coin's centre, still overlapping, so an exit can only stem from the destruction.
    plane->AddComponent<Mover>()->dx = 0.1f;
    GameObject* prop = Make("Coin", {1, 0}, "Coin");
    Circle(prop, 0.5f, true);
    auto* planeLog = plane->AddComponent<ContactLog>();
    auto* propLog = prop->AddComponent<ContactLog>();
    ContactLog* reactor = tc.propReacts ? propLog : planeLog;
    GameObject* self = tc.propReacts ? prop : plane;
    bool done = false;
    reactor->react = [&, self](const std::string& kind, Collider2D* other) {
        // Acts on the first matching callback only. The flag is set before the destroy call,
        // because that call can itself bring on further callbacks.
        if (done || kind != tc.on) return;
        done = true;
        GameObject* victim = tc.destroySelf ? self : other->gameObject();
        if (tc.deferred)
            world.Destroy(victim);
        else
            world.DestroyImmediate(victim);
    };
    // Unlike plain pointers, these handles turn false once their object is destroyed, which is how
    // the test finds out who is left.
    Ref<GameObject> planeRef(plane), propRef(prop);
    Step(10);
    ASSERT_TRUE(done);
    // Exactly one of the two must be gone. The log belongs to its object, so from here on only the
    // survivor's may be read.
    ASSERT_NE(bool(planeRef), bool(propRef));
    ContactLog* survivor = planeRef ? planeLog : propLog;
    EXPECT_EQ(survivor->Count("TE"), 1);
    EXPECT_EQ(survivor->Count("TX"), 1);
    EXPECT_EQ(survivor->Last(), "TX");
    EXPECT_EQ(physics->touchingPairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsDestroyInCallbackTest,
    ::testing::Values(DestroyCase{"PlaneDestroysPropOnEnter", false, "TE", false, false},
                      DestroyCase{"PropDestroysItselfOnEnter", true, "TE", true, false},
                      DestroyCase{"PropDestroysPlaneOnStay", true, "TS", false, false},
                      DestroyCase{"PlaneDestroysPropLaterOnEnter", false, "TE", false, true},
                      DestroyCase{"PropDestroysItselfLaterOnStay", true, "TS", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- transforms and bodies ------------------------------------------------------------------

TEST_F(PhysicsTest, DynamicBodiesWriteBackKinematicAndStaticFollowTheirTransform) {
    GameObject* falling = Make("Falling", {1, 5});
    // The z of 3 has no meaning for 2D physics; it is set to show that writing back the body's
    // position leaves it alone.
    falling->SetLocalPosition({1, 5, 3});
    falling->SetEulerAngles({0, 0, 30});
    auto* rb = Body(falling, RigidbodyType2D::Dynamic);
    Box(falling, {1, 1});
    // Without drag the spin stays at 90 degrees per second, so half a second adds 45 to the
    // initial 30.
    rb->SetAngularDrag(0);
    rb->SetAngularVelocity(90);
    Step(25);  // half a second
    Vec3 p = falling->position();
    // Half a second of free fall covers about 1.2 units, from 5 to roughly 3.8.
    EXPECT_LT(p.y, 4);
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_EQ(p.z, 3);
    EXPECT_NEAR(rb->position().y, p.y, 1e-5);
    EXPECT_NEAR(falling->eulerAngles().z, 30 + 45, 0.1);

    GameObject* plane = Make("Plane", {0, 0});
    auto* kinematic = Body(plane, RigidbodyType2D::Kinematic);
    Box(plane, {1, 1});
    GameObject* prop = Make("Prop", {0, -10});
    Box(prop, {1, 1}, true);
    Step();
    plane->SetPosition({4, 2, 0});
    prop->SetPosition({10, -10, 0});
    EXPECT_NEAR(kinematic->position().x, 0, 1e-6);  // teleports at the next step
    Step();
    EXPECT_NEAR(kinematic->position().x, 4, 1e-6);
    EXPECT_NEAR(kinematic->position().y, 2, 1e-6);
    // Point queries use the positions taken over by the last step, and they find triggers as well
    // as solid colliders. The old place of the prop must be empty.
    EXPECT_EQ(physics->OverlapPoint({4, 2}), std::vector<Collider2D*>{plane->GetComponent<Collider2D>()});
    EXPECT_EQ(physics->OverlapPoint({10, -10}), std::vector<Collider2D*>{prop->GetComponent<Collider2D>()});
    EXPECT_TRUE(physics->OverlapPoint({0, -10}).empty());

    // Unlike setting the transform, this moves the body during the next step and the result is
    // written back to the object. Covering 2 units in 0.02 s takes a speed of 100; if that were
    // left over, the second step would carry the plane on past 6.
    kinematic->MovePosition({6, 2});
    Step();
    EXPECT_NEAR(plane->position().x, 6, 1e-5);
    EXPECT_NEAR(kinematic->velocity().x, 0, 1e-6);  // the move's velocity lasts one step
    Step();
    EXPECT_NEAR(plane->position().x, 6, 1e-5);
}

struct ForceCase {
    const char* name;
    float mass, gravityScale, zRotation;
    std::function<void(Rigidbody2D&)> act;
    Vec2 velocity;  // after one step
};
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class PhysicsForceTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// Each expected velocity is one step's worth: a force of 10 on mass 1 for 0.02 s gives 0.2, an
// impulse of 1 on mass 2 gives 0.5 at once, and gravity scale 2 gives -0.3924. The relative
// impulse points along x in the body's frame, and its quarter turn makes that y.
TEST_P(PhysicsForceTest, VelocityAfterOneStep) {
    const ForceCase& tc = GetParam();
    GameObject* o = Make("Body", {0, 0});
    o->SetEulerAngles({0, 0, tc.zRotation});
    auto* rb = Body(o, RigidbodyType2D::Dynamic, tc.gravityScale);
    Box(o, {1, 1});
    rb->SetMass(tc.mass);
    if (tc.act) tc.act(*rb);
    Step();
    EXPECT_NEAR(rb->velocity().x, tc.velocity.x, 1e-4);
    EXPECT_NEAR(rb->velocity().y, tc.velocity.y, 1e-4);
    Step(9);
    // Only the case that expects no motion is followed further: after ten steps it must still be
    // at the origin.
    if (tc.velocity == Vec2(0, 0)) {
        EXPECT_NEAR(glm::length(Vec2(o->position())), 0, 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsForceTest,
    ::testing::Values(
        ForceCase{"GravityScaleZeroStaysPut", 1, 0, 0, nullptr, {0, 0}},
        ForceCase{"GravityScaleTwo", 1, 2, 0, nullptr, {0, -2 * 9.81f * 0.02f}},
        ForceCase{"ImpulseOverMass", 2, 0, 0, [](Rigidbody2D& rb) { rb.AddForce({1, 0}, ForceMode2D::Impulse); }, {0.5f, 0}},
        ForceCase{"ForceOverOneStep", 1, 0, 0, [](Rigidbody2D& rb) { rb.AddForce({10, 0}); }, {0.2f, 0}},
        ForceCase{"RelativeImpulseTurnsWithTheBody", 2, 0, 90,
                  [](Rigidbody2D& rb) { rb.AddRelativeForce({1, 0}, ForceMode2D::Impulse); }, {0, 0.5f}},
        ForceCase{"FrozenXKeepsOnlyY", 1, 0, 0,
                  [](Rigidbody2D& rb) {
                      rb.SetFreezePositionX(true);
                      rb.AddForce({1, 1}, ForceMode2D::Impulse);
                  },
                  {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, FrozenRotationIgnoresTorque) {
    GameObject* o = Make("Body", {0, 0});
    auto* rb = Body(o, RigidbodyType2D::Dynamic, 0);
    Box(o, {1, 1});
    rb->SetFreezeRotation(true);
    rb->AddTorque(5, ForceMode2D::Impulse);
    Step(5);
    EXPECT_EQ(rb->angularVelocity(), 0);
    // The same impulse now has to turn the body, which shows that the zero above came from the
    // freeze and not from a torque without effect.
    rb->SetFreezeRotation(false);
    rb->AddTorque(5, ForceMode2D::Impulse);
    Step();
    EXPECT_GT(rb->angularVelocity(), 0);
}

// ---- shapes and queries ---------------------------------------------------------------------

TEST_F(PhysicsTest, ShapesFollowScaleOffsetAndBodyPlacement) {
    GameObject* wide = Make("Wide", {0, 0});
    wide->SetLocalScale({2, 1, 1});
    Box(wide, {1, 1});
    GameObject* tall = Make("Tall", {10, 0});
    tall->SetLocalScale({1, 3, 1});
    Circle(tall, 0.5f);
    GameObject* arm = Make("Arm", {20, 0});
    arm->SetEulerAngles({0, 0, 90});
    auto* rb = Body(arm, RigidbodyType2D::Kinematic);
    GameObject* hand = world.CreateObject("Hand", arm);
    hand->SetLocalPosition({2, 0, 0});
    auto* handCollider = Circle(hand, 0.25f);
    handCollider->SetOffset({0.5f, 0});
    GameObject* mirrored = Make("Mirrored", {30, 0});
    mirrored->SetLocalScale({-1, 1, 1});
    auto* tri = mirrored->AddComponent<PolygonCollider2D>();
    tri->SetPoints({{0, 0}, {1, 0}, {0, 1}});

    // Queried before any step has run, so the shapes must exist as soon as the components are set
    // up. The x scale of 2 gives the box a half width of 1: 0.9 is inside and 1.1 outside, while
    // 0.6 is above its unscaled half height.
    EXPECT_TRUE(wide->GetComponent<Collider2D>()->OverlapPoint({0.9f, 0}));
    EXPECT_FALSE(wide->GetComponent<Collider2D>()->OverlapPoint({1.1f, 0}));
    EXPECT_FALSE(wide->GetComponent<Collider2D>()->OverlapPoint({0, 0.6f}));
    // The y scale of 3 takes the radius from 0.5 to 1.5, so a point 1.4 up is inside.
    EXPECT_TRUE(tall->GetComponent<Collider2D>()->OverlapPoint({10, 1.4f}));
    EXPECT_EQ(handCollider->attachedRigidbody(), rb);
    // The hand's 2 and the collider's offset of 0.5 add up to 2.5 along the arm, and the arm
    // points straight up from x 20.
    EXPECT_TRUE(handCollider->OverlapPoint({20, 2.5f}));  // rotated a quarter turn with the arm
    // The negative scale mirrors the triangle to the left of x 30 and reverses the winding of its
    // points; it must still be a valid shape. The point at 29.8 is 0.2 along the outline's own x
    // axis, and 30.2 would be -0.2.
    EXPECT_TRUE(tri->OverlapPoint({29.8f, 0.1f}));
    EXPECT_FALSE(tri->OverlapPoint({30.2f, 0.1f}));

    wide->SetLocalScale({1, 1, 1});  // re-made at the next step
    Step();
    EXPECT_FALSE(wide->GetComponent<Collider2D>()->OverlapPoint({0.9f, 0}));

    RaycastHit2D hit = physics->Raycast({-5, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, wide->GetComponent<Collider2D>());
    // Back at scale 1 the box's left face is at -0.5, 4.5 from the ray's origin, and its normal
    // points back along the ray.
    EXPECT_NEAR(hit.distance, 4.5f, 0.02f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-5);
    // At y 5 the ray passes above all the shapes, and a miss converts to false.
    EXPECT_FALSE(physics->Raycast({-5, 5}, {1, 0}));
}

// An L-shaped outline splits into several fixtures yet reports as one collider.
TEST_F(PhysicsTest, ConcavePolygonSplitsButReportsOnce) {
    GameObject* ell = Make("Ell", {0, 0}, "Prop");
    auto* poly = ell->AddComponent<PolygonCollider2D>();
    poly->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    poly->SetIsTrigger(true);
    EXPECT_TRUE(poly->OverlapPoint({0.5f, 1.5f}));
    EXPECT_TRUE(poly->OverlapPoint({1.5f, 0.5f}));
    EXPECT_FALSE(poly->OverlapPoint({1.5f, 1.5f}));  // the notch

    // Runs once per route a trigger contact can take, the kinematic query and Box2D's own
    // contacts. On both, overlaps with several fixtures must be merged into one enter, one stay
    // per step and one exit.
    for (auto type : {RigidbodyType2D::Kinematic, RigidbodyType2D::Dynamic}) {
        GameObject* plane = Make("Plane", {0.9f, 0.9f});
        Body(plane, type, 0);
        Box(plane, {0.9f, 0.9f});  // over several of the pieces
        auto* log = plane->AddComponent<ContactLog>();
        Step(3);
        // Steps 1 to 3 gave one enter and two stays; the jump takes the plane clear of every piece
        // at once, so one exit must follow.
        plane->SetPosition({10, 10, 0});
        Step(2);
        EXPECT_EQ(log->Count("TE"), 1);
        EXPECT_EQ(log->Count("TS"), 2);
        EXPECT_EQ(log->Count("TX"), 1);
        world.DestroyImmediate(plane);
    }
}

// ---- joints ---------------------------------------------------------------------------------

TEST_F(PhysicsTest, HingedSegmentsHangAsARopeAndLetGoWhenOneDies) {
    // Five 1-unit segments laid out to the right of a point in the world, hinged end to end.
    std::vector<GameObject*> segments;
    std::vector<Joint2D*> joints;
    for (int i = 0; i < 5; ++i) {
        GameObject* s = Make("Segment", {0.5f + float(i), 0});
        Body(s, RigidbodyType2D::Dynamic);
        Box(s, {1, 0.2f});
        auto* j = s->AddComponent<Joint2D>();
        // The anchor is the segment's left end. The first joint has no connected body and so holds
        // on to the world, at the origin where that end lies.
        j->SetAnchor({-0.5f, 0});
        // The new segment is added to the list only further down, so back() is still the previous
        // one.
        if (i > 0) j->SetConnectedBody(segments.back()->GetComponent<Rigidbody2D>());
        segments.push_back(s);
        joints.push_back(j);
    }
    // Gives the world position of a segment's left (-1) or right (1) end. It goes through the
    // object's transform, so it also checks that the physics wrote position and rotation back.
    auto ends = [&](std::size_t i, float side) { return segments[i]->TransformPoint({side * 0.5f, 0, 0}); };
    Step(50);
    for (auto* j : joints) EXPECT_TRUE(j->IsConnected());
    EXPECT_LT(segments.back()->position().y, -1.5f);  // swinging down
    EXPECT_NEAR(glm::length(ends(0, -1)), 0, 0.05);
    for (std::size_t i = 1; i < segments.size(); ++i)
        EXPECT_NEAR(glm::distance(ends(i, -1), ends(i - 1, 1)), 0, 0.05);

    // Joint 3 hangs on this segment and must let go at once, without a step. Joint 2 dies with its
    // object, so its pointer may not be used any more, while joint 1 only links segments 0 and 1
    // and must hold.
    world.DestroyImmediate(segments[2]);
    EXPECT_FALSE(joints[3]->IsConnected());
    Step(5);
    EXPECT_TRUE(joints[1]->IsConnected());
    // Having lost its body, the joint must stay released and not fall back to a point in the
    // world, as a joint that started without a connected body would.
    EXPECT_FALSE(joints[3]->IsConnected());
}

TEST_F(PhysicsTest, MaxDistanceJointIsSlackUntilTaut) {
    GameObject* weight = Make("Weight", {0, -1});
    Body(weight, RigidbodyType2D::Dynamic);
    Circle(weight, 0.2f);
    auto* rope = weight->AddComponent<Joint2D>();
    rope->SetJointType(JointType2D::Distance);
    rope->SetConnectedAnchor({0, 0});  // a point in the world
    rope->SetDistance(3);
    rope->SetMaxDistanceOnly(true);
    Step(10);
    // In 0.2 s the weight falls about 0.2 units, from -1 to around -1.2, well short of the 3
    // allowed. A joint that held it at its starting length would keep it at -1.
    EXPECT_LT(weight->position().y, -1.15f);  // falls freely at first
    EXPECT_GT(weight->position().y, -2.9f);
    Step(100);
    EXPECT_NEAR(weight->position().y, -3, 0.05);
}

// ---- scenes ---------------------------------------------------------------------------------

TEST_F(PhysicsTest, SceneSwitchCleansUpAndOnlySurvivorsHearExits) {
    // The crate's underside starts at 1 and the ground's top is at 0.5, so it lands after about
    // 0.32 s, within the 20 steps run below. The link's joint refers to the plane by its id in the
    // scene.
    nlohmann::json level = nlohmann::json::parse(R"({ "name": "level", "objects": [
        { "id": 1, "name": "Ground", "position": [0, 0, 0],
          "components": [ { "component": "BoxCollider2D", "size": [10, 1] } ] },
        { "id": 2, "name": "Crate", "position": [0, 1.5, 0],
          "components": [ { "component": "Rigidbody2D", "mass": 2 }, { "component": "BoxCollider2D" } ] },
        { "id": 3, "name": "Plane", "position": [3, 3, 0],
          "components": [ { "component": "Rigidbody2D", "bodyType": "Kinematic" },
                          { "component": "CircleCollider2D", "radius": 0.5, "isTrigger": true } ] },
        { "id": 4, "name": "Link", "position": [3, 5, 0],
          "components": [ { "component": "Rigidbody2D" }, { "component": "CircleCollider2D", "radius": 0.2 },
                          { "component": "Joint2D", "jointType": "Distance", "connectedBody": 3 } ] }
    ] })");
    nlohmann::json empty = {{"name", "empty"}, {"objects", nlohmann::json::array()}};
    // Any name but "level" gets the empty scene. The lambda refers to the two local documents, so
    // scenes may only be loaded while this function runs.
    world.SetSceneSource([&](std::string_view name) {
        return std::make_shared<nlohmann::json>(name == "level" ? level : empty);
    });
    ASSERT_TRUE(world.LoadSceneNow("level"));
    // Placed over the crate's start, so the two overlap from the first step and still do after it
    // has landed half a unit lower. The keeper has no Rigidbody2D; the pair reports because the
    // crate is dynamic.
    GameObject* keeper = Make("Keeper", {0, 1.5f}, "Keeper");
    Circle(keeper, 0.5f, true);
    auto* keeperLog = keeper->AddComponent<ContactLog>();
    world.DontDestroyOnLoad(keeper);
    GameObject* crate = world.Find("Crate");
    // This log is destroyed along with the crate, so it may only be read before the scene switch.
    auto* crateLog = crate->AddComponent<ContactLog>();
    EXPECT_EQ(crate->GetComponent<Rigidbody2D>()->mass(), 2);
    EXPECT_TRUE(world.Find("Plane")->GetComponent<Rigidbody2D>()->isKinematic());
    Step(20);
    EXPECT_TRUE(world.Find("Link")->GetComponent<Joint2D>()->IsConnected());
    ASSERT_EQ(keeperLog->Count("TE"), 1);
    ASSERT_EQ(crateLog->Count("CE"), 1);

    ASSERT_TRUE(world.LoadScene("empty"));
    Step(3);
    EXPECT_EQ(world.Find("Crate"), nullptr);
    // The crate vanishes while still inside the keeper's trigger, which must produce one exit on
    // the side that lives on.
    EXPECT_EQ(keeperLog->Count("TX"), 1);
    EXPECT_EQ(keeperLog->Last(), "TX");
    EXPECT_EQ(physics->touchingPairCount(), 0u);
    // A collider without a Rigidbody2D still counts as one body, so the keeper accounts for the 1
    // and nothing of the old scene may be left.
    EXPECT_EQ(physics->bodyCount(), 1u);  // the keeper's
}

}  // namespace
}  // namespace sky
