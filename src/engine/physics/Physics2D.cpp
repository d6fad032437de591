/*
 * Runs a Box2D world behind the engine's components and turns its contacts into enter, stay and
 * exit callbacks. A fixed step copies moved objects into bodies, steps Box2D, writes the results
 * back, looks for trigger overlaps between non-dynamic bodies, which Box2D does not report, and
 * then delivers events. Touching colliders are kept as pairs in pairs_, found through a hash
 * table; the contact listener and the trigger query only update them. Callbacks may add, remove or
 * change components, so pairs are marked dead rather than erased, and their places hold until the
 * next step compacts the list.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <utility>

#include <box2d/box2d.h>

#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Joint2D.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"

namespace sky {
namespace {

// Spreads the input bits over the whole word: the pair table keeps only the low bits of a hash,
// and those differ little between pointers.
std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Relies on a fixture's user data being either 0 or a Collider2D pointer; null stands for a
// fixture without a collider.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

b2Vec2 ToB2(const Vec2& v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

bool Near(const glm::mat3& a, const glm::mat3& b) {
    // Two rows are enough, since Placement fills the third with 0, 0, 1. The tolerance keeps
    // rounding from causing needless fixture rebuilds.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 2; ++r)
            if (std::abs(a[c][r] - b[c][r]) > 1e-5f) return false;
    return true;
}

// Contact points of one touching fixture pair, with normals seen from collider `self`.
void AppendPoints(b2Contact* contact, const Collider2D* self, std::vector<ContactPoint2D>& out) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    // Box2D's normal points from fixture A to fixture B; ours points from the other towards self.
    Vec2 n = FromB2(wm.normal);
    if (ColliderOf(contact->GetFixtureA()) == self) n = -n;
    const int count = contact->GetManifold()->pointCount;
    for (int i = 0; i < count; ++i) out.push_back({FromB2(wm.points[i]), n, wm.separations[i]});
}

}  // namespace

// ---- books of touching pairs ------------------------------------------------------------------

struct Physics2D::Pair {
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    // Unique for each pair made, so Deliver can check that a place still holds the pair its event
    // was made for.
    std::uint64_t serial = 0;
    // A count, not a flag: a collider can have several fixtures, and the pair touches until the
    // last of them parts.
    int boxTouching = 0;           // touching fixture pairs Box2D reports
    std::uint64_t queryStep = 0;   // the step the kinematic trigger query last saw them overlap
    bool trigger = false;
    bool entered = false;          // enter queued
    // An exit goes only to a side whose flag is set, so a side gets no exit for an enter that was
    // not sent to it.
    bool deliveredA = false, deliveredB = false;  // enter reached that side
    bool dead = false;
    std::vector<ContactPoint2D> enterPoints;  // seen from a
    Vec2 enterVelocity{0, 0};                  // b's minus a's at first touch
};

struct Physics2D::Event {
    EventKind kind = EventKind::Enter;
    bool trigger = false;
    std::uint64_t serial = 0;
    std::uint32_t pair = 0;  // place in `pairs_` while the step's events are delivered
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    // Receivers, fixed when the event is made: exits still reach a body's object after the
    // collider left it.
    GameObject* objA = nullptr;
    GameObject* bodyObjA = nullptr;
    GameObject* objB = nullptr;
    GameObject* bodyObjB = nullptr;
    Rigidbody2D* rbA = nullptr;
    Rigidbody2D* rbB = nullptr;
    bool toA = true, toB = true;
    std::vector<ContactPoint2D> points;  // seen from a
    Vec2 velocity{0, 0};                 // b's minus a's
};

// Linear probing: returns the slot that holds the pair, or the empty slot where it belongs. The
// addresses must come in ascending order and the table must have slots. The loop ends because Set
// keeps at least half of them empty.
std::size_t Physics2D::PairTable::SlotOf(const Collider2D* a, const Collider2D* b) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = std::size_t(Mix(reinterpret_cast<std::uintptr_t>(a) * 0x9E3779B97F4A7C15ull ^
                                    reinterpret_cast<std::uintptr_t>(b))) & mask;
    while (slots_[i].a && (slots_[i].a != a || slots_[i].b != b)) i = (i + 1) & mask;
    return i;
}

std::uint32_t Physics2D::PairTable::Find(const Collider2D* a, const Collider2D* b) const {
    // Also covers the table before its first Set, when there are no slots and SlotOf has nothing
    // to index.
    if (used_ == 0) return kNone;
    // Lower address first, so (a, b) and (b, a) share one entry; Set does the same.
    if (a > b) std::swap(a, b);
    return slots_[SlotOf(a, b)].index;
}

void Physics2D::PairTable::Set(const Collider2D* a, const Collider2D* b, std::uint32_t index) {
    if (a > b) std::swap(a, b);
    if (2 * (used_ + 1) > slots_.size()) {  // at most half full
        // With 64 slots the 33rd entry doubles the table, as 2 * 33 > 64. Sizes run 64, 128, 256
        // and so on; the mask in SlotOf needs a power of two. The entries are placed anew because
        // a slot depends on the table size.
        std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
        old.swap(slots_);
        // The recursive calls below count the entries up again; the new table is large enough that
        // none of them grows it.
        used_ = 0;
        for (const Slot& s : old)
            if (s.a) Set(s.a, s.b, s.index);
    }
    Slot& s = slots_[SlotOf(a, b)];
    if (!s.a) ++used_;
    s = {a, b, index};
}

void Physics2D::PairTable::Clear() {
    if (used_ == 0) return;
    std::fill(slots_.begin(), slots_.end(), Slot{});
    used_ = 0;
}

// Finds the live pair or appends a new one. The order in which a and b are first given is kept and
// decides from whose side points and velocities are stored. The reference holds only until the
// next append to pairs_. A dead entry for the same colliders stays in the list, but the index now
// leads to the new one.
Physics2D::Pair& Physics2D::PairOf(Collider2D* a, Collider2D* b) {
    if (Pair* p = FindPair(a, b)) return *p;
    pairIndex_.Set(a, b, std::uint32_t(pairs_.size()));
    Pair& p = pairs_.emplace_back();
    p.a = a;
    p.b = b;
    p.serial = nextSerial_++;
    // Fixed for the life of the pair, which is why ColliderTriggerChanged ends the pairs of its
    // collider.
    p.trigger = a->isTrigger() || b->isTrigger();
    return p;
}

// The index can still lead to a pair that has died, so the flag is checked too and such a pair
// counts as absent.
Physics2D::Pair* Physics2D::FindPair(const Collider2D* a, const Collider2D* b) {
    const std::uint32_t i = pairIndex_.Find(a, b);
    return i != PairTable::kNone && !pairs_[i].dead ? &pairs_[i] : nullptr;
}

const Physics2D::Pair* Physics2D::FindPair(const Collider2D* a, const Collider2D* b) const {
    const std::uint32_t i = pairIndex_.Find(a, b);
    return i != PairTable::kNone && !pairs_[i].dead ? &pairs_[i] : nullptr;
}

// With 10 pairs, 4 dead ones leave the list as it is, while 5 dead ones shrink it to 5. Erasing
// shifts the survivors, so the index is built anew from their new places.
void Physics2D::CompactPairs() {
    // Dead pairs are skipped where the books are read, and dropped once they are half of them.
    if (deadPairs_ == 0 || 2 * deadPairs_ < pairs_.size()) return;
    deadPairs_ = 0;
    std::erase_if(pairs_, [](const Pair& p) { return p.dead; });
    pairIndex_.Clear();
    for (std::size_t i = 0; i < pairs_.size(); ++i) pairIndex_.Set(pairs_[i].a, pairs_[i].b, std::uint32_t(i));
}

// Box2D reports only land in the books; nothing of the game runs inside a Box2D callback.
class Physics2D::Listener final : public b2ContactListener {
public:
    explicit Listener(Physics2D& physics) : p_(physics) {}

    void BeginContact(b2Contact* contact) override {
        Collider2D* ca = ColliderOf(contact->GetFixtureA());
        Collider2D* cb = ColliderOf(contact->GetFixtureB());
        if (!ca || !cb || ca == cb) return;
        Pair& p = p_.PairOf(ca, cb);
        ++p.boxTouching;
        // Enter data is gathered only until the enter event is queued. Later steps read the points
        // afresh in FillCollision, and trigger events carry none.
        if (p.entered || p.trigger) return;
        // Velocities before the solver resolves the impact.
        if (p.enterPoints.empty()) {
            Vec2 va = FromB2(p.a->body_->GetLinearVelocity());
            Vec2 vb = FromB2(p.b->body_->GetLinearVelocity());
            p.enterVelocity = vb - va;
        }
        // Several fixture pairs that start touching in one step add their points to the same list.
        AppendPoints(contact, p.a, p.enterPoints);
    }

    void EndContact(b2Contact* contact) override {
        // Also called outside the step when fixtures or bodies go away.
        Collider2D* ca = ColliderOf(contact->GetFixtureA());
        Collider2D* cb = ColliderOf(contact->GetFixtureB());
        if (!ca || !cb) return;
        // FindPair, not PairOf: a pair already ended by TakePairs must not come back when its
        // fixtures are destroyed afterwards.
        if (Pair* p = p_.FindPair(ca, cb); p && p->boxTouching > 0) --p->boxTouching;
    }

private:
    Physics2D& p_;
};

class Physics2D::Filter final : public b2ContactFilter {
public:
    explicit Filter(Physics2D& physics) : p_(physics) {}
    // Takes the place of Box2D's own category, mask and group test, so the layer table alone
    // decides between two colliders.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider2D* ca = ColliderOf(fa);
        Collider2D* cb = ColliderOf(fb);
        if (!ca || !cb) return true;
        return p_.LayersCollide(ca->gameObject()->layer(), cb->gameObject()->layer());
    }

private:
    Physics2D& p_;
};

// ---- the system -------------------------------------------------------------------------------

Physics2D::Physics2D()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      listener_(std::make_unique<Listener>(*this)),
      filter_(std::make_unique<Filter>(*this)) {
    // Box2D keeps plain pointers to both objects; the unique_ptrs own them, so they have to live
    // as long as the world may call them.
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(filter_.get());
    // All bits set: the layers all collide with one another until IgnoreLayerCollision clears a
    // bit.
    collides_.fill(~0u);
}

Physics2D::~Physics2D() {
    // The world tears objects down before its systems, so every component has let go by now.
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
    world_.reset();
}

Vec2 Physics2D::gravity() const { return FromB2(world_->GetGravity()); }

void Physics2D::SetGravity(const Vec2& gravity) {
    // Box2D does not apply gravity to sleeping bodies, so without the wake-up below a resting body
    // would ignore the change.
    world_->SetGravity(ToB2(gravity));
    for (Rigidbody2D* rb : bodies_)
        if (rb->body_) rb->body_->SetAwake(true);
}

// Counts Box2D bodies, not Rigidbody2D components: a collider without a rigidbody has a static
// body of its own, and the ground body counts once it is made.
std::size_t Physics2D::bodyCount() const { return std::size_t(world_->GetBodyCount()); }

// A touch counts from the moment its enter event is queued. boxTouching covers the contacts Box2D
// reports; queryStep equal to step_ means the overlap held in the latest step's trigger query.
std::size_t Physics2D::touchingPairCount() const {
    return std::size_t(std::count_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) {
        return !p.dead && p.entered && (p.boxTouching > 0 || p.queryStep == step_);
    }));
}

bool Physics2D::IsTouching(const Collider2D& a, const Collider2D& b) const {
    const Pair* p = FindPair(&a, &b);
    return p && p->entered && (p->boxTouching > 0 || p->queryStep == step_);
}

// ---- layers -----------------------------------------------------------------------------------

bool Physics2D::LayersCollide(int a, int b) const {
    // Layers outside the table collide with everything.
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return true;
    // Row a, bit b: for layers 3 and 5, row 3 is shifted right by 5 and its lowest bit is read.
    return (collides_[std::size_t(a)] >> b) & 1u;
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) {
        Log::Warning("IgnoreLayerCollision: layers are 0.." + std::to_string(kLayerCount - 1));
        return;
    }
    // LayersCollide reads only row a, so both directions are written: ignoring 3 and 5 clears bit
    // 5 of row 3 and bit 3 of row 5.
    auto set = [&](int x, int y) {
        if (ignore)
            collides_[std::size_t(x)] &= ~(1u << y);
        else
            collides_[std::size_t(x)] |= 1u << y;
    };
    set(a, b);
    set(b, a);
    // Existing contacts are checked again at the next step.
    requeryAll_ = true;
    // Refilter reaches only Box2D's own contacts; requeryAll_ covers the overlaps that
    // FindKinematicTriggers finds, for which Box2D has no contact.
    for (Collider2D* c : colliders_)
        for (b2Fixture* f : c->fixtures_) f->Refilter();
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) const { return !LayersCollide(a, b); }

// ---- transforms -------------------------------------------------------------------------------

std::uint64_t Physics2D::Stamp(const GameObject* o, const GameObject* stop) {
    // Without stop, the object's placementStamp is used as it is. With stop, the hash covers the
    // objects from o up to but not including stop, so it follows moves and new parents in between
    // and is not changed by a move of stop itself.
    if (!stop) return o ? o->placementStamp() : 0;
    std::uint64_t h = 0x243F6A8885A308D3ull;
    for (; o && o != stop; o = o->parent())
        h = Mix(Mix(h ^ reinterpret_cast<std::uintptr_t>(o)) ^ o->transformVersion());
    return h;
}

float Physics2D::AngleOf(const GameObject& o) {
    Quat q = o.rotation();
    // Without tilt the quaternion is (0, 0, sin(a/2), cos(a/2)): z = w = 0.7071 gives 2 * 45 = 90
    // degrees, here in radians. The result is not wrapped to half a turn.
    if (std::abs(q.x) < 1e-6f && std::abs(q.y) < 1e-6f) return 2.0f * std::atan2(q.z, q.w);
    return o.eulerAngles().z * kDeg2Rad;
}

// Keeps any tilt about x or y: a flat object gets a pure z rotation, a tilted one has only its z
// Euler angle replaced. The test has to match the one in AngleOf, or angles would be read one way
// and written another.
void Physics2D::WriteAngle(GameObject& o, float angle) {
    Quat q = o.rotation();
    if (std::abs(q.x) < 1e-6f && std::abs(q.y) < 1e-6f) {
        o.SetRotation(glm::angleAxis(angle, Vec3(0, 0, 1)));
    } else {
        Vec3 e = o.eulerAngles();
        o.SetEulerAngles({e.x, e.y, angle * kRad2Deg});
    }
}

// The collider's 2D transform relative to its body: x axis, y axis and offset as columns. For a
// body at (2, 0) turned by 90 degrees and a collider object at (3, 1), the world offset (1, 1)
// becomes (1, -1). Only the body's position and angle are taken out, so scale stays in the axes.
glm::mat3 Physics2D::Placement(const Collider2D& c) {
    const GameObject* o = c.gameObject();
    const GameObject* bodyObject = c.attached_ ? c.attached_->gameObject() : o;
    const Vec3 p = bodyObject->position();
    const float angle = AngleOf(*bodyObject);
    const float cs = std::cos(-angle), sn = std::sin(-angle);
    auto unrotate = [&](float x, float y) { return Vec2(cs * x - sn * y, sn * x + cs * y); };
    const glm::mat4 m = o->localToWorld();
    // Body-local = R(-angle) * (world - p), with world = m * local.
    Vec2 ex = unrotate(m[0].x, m[0].y);
    Vec2 ey = unrotate(m[1].x, m[1].y);
    Vec2 t = unrotate(m[3].x - p.x, m[3].y - p.y);
    return glm::mat3(Vec3(ex, 0), Vec3(ey, 0), Vec3(t, 1));
}

// Wakes what may be affected by a static body that was moved or added: first the bodies it has
// contacts with, then those within reach of its present bounds. Without this a sleeping body could
// stay hanging where its support had been.
void Physics2D::WakeAround(b2Body* body) {
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
    b2AABB box;
    bool any = false;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            if (!any)
                box = f->GetAABB(i);
            else
                box.Combine(f->GetAABB(i));
            any = true;
        }
    if (!any) return;
    struct Waker final : b2QueryCallback {
        b2Body* self;
        explicit Waker(b2Body* s) : self(s) {}
        bool ReportFixture(b2Fixture* f) override {
            if (f->GetBody() != self && f->GetBody()->GetType() != b2_staticBody) f->GetBody()->SetAwake(true);
            return true;
        }
    } waker(body);
    world_->QueryAABB(&waker, box);
}

// ---- registration -----------------------------------------------------------------------------

Rigidbody2D* Physics2D::BodyFor(const Collider2D& c) {
    for (const GameObject* o = c.gameObject(); o; o = o->parent())
        if (Rigidbody2D* rb = o->GetComponent<Rigidbody2D>(); rb && rb->body_) return rb;
    return nullptr;
}

void Physics2D::AddBody(Rigidbody2D& rb) {
    Learn(rb.world());
    rb.physics_ = this;
    // Has to come before the search below, because BodyFor recognises only rigidbodies that have a
    // body.
    rb.CreateBody();
    bodies_.push_back(&rb);
    // Colliders below that were static, or on a body further up, now belong to this one.
    for (Collider2D* c : rb.gameObject()->GetComponentsInChildren<Collider2D>())
        if (c->physics_ == this && c->attached_ != &rb && BodyFor(*c) == &rb) Reattach(*c);
    // Also needed when no collider was taken over, since then no Attach has called it.
    rb.ApplyMass();
}

void Physics2D::RemoveBody(Rigidbody2D& rb) {
    if (!rb.body_) return;
    DestroyJointsOf(rb.body_);
    // A copy, because Detach erases from rb.colliders_ while the loop runs.
    std::vector<Collider2D*> colliders = rb.colliders_;
    for (Collider2D* c : colliders) Detach(*c);
    // Read before the body is destroyed, so the component keeps its last motion.
    rb.velocity_ = FromB2(rb.body_->GetLinearVelocity());
    rb.angularVelocity_ = rb.body_->GetAngularVelocity();
    world_->DestroyBody(rb.body_);
    // Must be null before the colliders are attached again, or BodyFor would choose this rigidbody
    // once more.
    rb.body_ = nullptr;
    rb.physics_ = nullptr;
    std::erase(bodies_, &rb);
    // Their contacts carry on from the next step on whatever they attach to now.
    for (Collider2D* c : colliders)
        if (c->physics_ == this) Attach(*c);
}

void Physics2D::AddCollider(Collider2D& c) {
    Learn(c.world());
    c.physics_ = this;
    colliders_.push_back(&c);
    Attach(c);
}

void Physics2D::RemoveCollider(Collider2D& c) {
    // Exits are collected first, while the collider still knows its rigidbody, because AddEvent
    // records the receivers. They are delivered last, so callbacks run when the collider is
    // already out of the simulation.
    std::vector<Event> exits = TakePairs(c);
    Detach(c);
    std::erase(colliders_, &c);
    c.physics_ = nullptr;
    Deliver(exits);
}

// Gives the collider a body to carry its fixtures: the rigidbody's, shared with its other
// colliders, or a static one that belongs to this collider alone. The body has to be set before
// the fixtures are made, and the mass is applied after them.
void Physics2D::Attach(Collider2D& c) {
    GameObject* o = c.gameObject();
    Rigidbody2D* rb = BodyFor(c);
    c.attached_ = rb;
    if (rb) {
        c.body_ = rb->body_;
        rb->colliders_.push_back(&c);
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        Vec3 p = o->position();
        def.position.Set(p.x, p.y);
        def.angle = AngleOf(*o);
        c.staticBody_ = c.body_ = world_->CreateBody(&def);
    }
    c.CreateFixtures(Placement(c));
    if (rb) {
        rb->ApplyMass();
        rb->body_->SetAwake(true);
        // On the body's own object a collider cannot move relative to the body, so its stamp is a
        // constant 0. SyncBeforeStep uses the same rule.
        c.stamp_ = o == rb->gameObject() ? 0 : Stamp(o, rb->gameObject());
    } else {
        c.stamp_ = Stamp(o);
        WakeAround(c.staticBody_);
    }
}

// Swaps the fixtures without ending pairs: losing the old ones only lowers boxTouching, and if the
// new ones touch at the next step the pair goes on with a stay, not a second enter. Without a body
// there is nothing to do, as Attach makes the fixtures later.
void Physics2D::ColliderShapeChanged(Collider2D& c) {
    if (!c.body_) return;
    c.DestroyFixtures();
    c.CreateFixtures(Placement(c));
    if (c.attached_) c.attached_->ApplyMass();
}

void Physics2D::ColliderTriggerChanged(Collider2D& c, bool trigger) {
    Collider2D* self = &c;
    // Pairs end with exits of the old kind, and what still overlaps starts again with enters of
    // the new kind.
    EndContacts({&self, 1}, [&] {
        c.isTrigger_ = trigger;
        ColliderShapeChanged(c);
    });
}

void Physics2D::Detach(Collider2D& c) {
    // Fixtures go before the body: destroying a b2Body destroys its fixtures with it, which would
    // leave the collider holding dangling pointers. A rigidbody's body is shared and stays.
    c.DestroyFixtures();
    if (c.staticBody_) {
        world_->DestroyBody(c.staticBody_);
        c.staticBody_ = nullptr;
    }
    if (Rigidbody2D* rb = c.attached_) {
        std::erase(rb->colliders_, &c);
        rb->ApplyMass();
    }
    c.attached_ = nullptr;
    c.body_ = nullptr;
}

void Physics2D::AddJoint(Joint2D& j) {
    Learn(j.world());
    j.physics_ = this;
    joints_.push_back(&j);
    // May fail while a body is missing; SyncBeforeStep tries again before each step.
    j.TryCreate();
}

void Physics2D::RemoveJoint(Joint2D& j) {
    j.DestroyJoint();
    std::erase(joints_, &j);
    j.physics_ = nullptr;
}

// Box2D destroys a body's joints along with it, which would leave joint_ dangling, so they are
// dropped here first. The Joint2D stays registered and is tried again at later steps.
void Physics2D::DestroyJointsOf(b2Body* body) {
    for (Joint2D* j : joints_)
        if (j->joint_ && (j->joint_->GetBodyA() == body || j->joint_->GetBodyB() == body)) j->DestroyJoint();
}

// One static body without fixtures, unrotated at the origin and made at first need, so world
// points are also its local points. A default b2BodyDef is static.
b2Body* Physics2D::Ground() {
    if (!ground_) {
        b2BodyDef def;
        ground_ = world_->CreateBody(&def);
    }
    return ground_;
}

// ---- the step ---------------------------------------------------------------------------------

void Physics2D::BeginFrame() { unloading_ = nullptr; }

// While this is set, Send passes over objects of that scene; the next frame or fixed step clears
// it.
void Physics2D::OnSceneUnloading(Scene& scene) { unloading_ = &scene; }

void Physics2D::AfterFixedUpdate() {
    if (!owner_) return;  // nothing has joined the simulation yet
    unloading_ = nullptr;
    const float dt = owner_->GetTime().fixedDeltaTime;
    // Advanced before the trigger query, so a pair stamped with step_ was seen in this step, and
    // the test stays true between steps.
    ++step_;
    // Only here: the step's events find their pairs by place until the next one.
    CompactPairs();
    SyncBeforeStep(dt);
    world_->Step(dt, velocityIterations, positionIterations);
    SyncAfterStep();
    FindKinematicTriggers();
    CollectEvents();
    // events_ keeps entries from busier steps for reuse, so only the first eventCount_ belong to
    // this one.
    Deliver({events_.data(), eventCount_});
}

// Bodies come first, then colliders, whose placement is relative to them, then joints, whose
// anchors need both ends in place.
void Physics2D::SyncBeforeStep(float dt) {
    for (Rigidbody2D* rb : bodies_) {
        b2Body* body = rb->body_;
        GameObject* o = rb->gameObject();
        if (std::uint64_t stamp = Stamp(o); stamp != rb->stamp_) {
            rb->stamp_ = stamp;
            Vec3 p3 = o->position();
            Vec2 p(p3.x, p3.y);
            float angle = AngleOf(*o);
            // A changed stamp need not mean a changed 2D pose, so a body whose x, y and angle are
            // the same is left undisturbed.
            if (p != rb->syncedPosition_ || angle != rb->syncedAngle_) {
                body->SetTransform(ToB2(p), angle);
                rb->syncedPosition_ = p;
                rb->syncedAngle_ = angle;
                if (body->GetType() == b2_staticBody)
                    WakeAround(body);
                else
                    body->SetAwake(true);
            }
        }
        if (rb->hasMoveTarget_ || rb->hasRotateTarget_) {
            if (body->GetType() == b2_staticBody) {
                // A static body does not move by velocity in Box2D, so it is placed at its target
                // directly.
                body->SetTransform(rb->hasMoveTarget_ ? ToB2(rb->moveTarget_) : body->GetPosition(),
                                   rb->hasRotateTarget_ ? rb->rotateTarget_ : body->GetAngle());
                rb->hasMoveTarget_ = rb->hasRotateTarget_ = false;
                WakeAround(body);
            } else {
                // Velocity that arrives in one step; the old one comes back after it.
                rb->velocity_ = FromB2(body->GetLinearVelocity());
                rb->angularVelocity_ = body->GetAngularVelocity();
                // From x = 1 to x = 1.1 with dt = 0.02 this gives 5 units per second. Moving by
                // velocity lets the solver push what is in the way, which SetTransform would not.
                if (rb->hasMoveTarget_)
                    body->SetLinearVelocity(ToB2((rb->moveTarget_ - FromB2(body->GetPosition())) / dt));
                if (rb->hasRotateTarget_) body->SetAngularVelocity((rb->rotateTarget_ - body->GetAngle()) / dt);
                body->SetAwake(true);
            }
        }
        // Frozen axes start the step without speed. A move target is exempt, as zeroing would
        // cancel the velocity just set for it.
        if ((rb->freezePositionX_ || rb->freezePositionY_) && body->GetType() == b2_dynamicBody &&
            !rb->hasMoveTarget_) {
            b2Vec2 v = body->GetLinearVelocity();
            if (rb->freezePositionX_) v.x = 0;
            if (rb->freezePositionY_) v.y = 0;
            body->SetLinearVelocity(v);
        }
    }

    for (Collider2D* c : colliders_) {
        GameObject* o = c->gameObject();
        if (!c->attached_) {
            std::uint64_t stamp = Stamp(o);
            if (stamp == c->stamp_) continue;
            c->stamp_ = stamp;
            if (BodyFor(*c)) {  // moved under a body
                Reattach(*c);
                continue;
            }
            Vec3 p = o->position();
            c->staticBody_->SetTransform(b2Vec2(p.x, p.y), AngleOf(*o));
            // The static body has taken up position and angle, so a difference here comes from
            // scale or skew, and only that needs new fixtures.
            if (!Near(Placement(*c), c->builtPlacement_)) {
                c->DestroyFixtures();
                c->CreateFixtures(Placement(*c));
            }
            WakeAround(c->staticBody_);
        } else {
            GameObject* bodyObject = c->attached_->gameObject();
            std::uint64_t stamp = o == bodyObject ? 0 : Stamp(o, bodyObject);
            bool mayChange = stamp != c->stamp_;
            if (mayChange) {
                c->stamp_ = stamp;
                // A new stamp can also mean a new chain of parents, so the owning body is looked
                // up again first.
                if (BodyFor(*c) != c->attached_) {
                    Reattach(*c);
                    continue;
                }
            }
            // The stamp stops below the body's object, so a scale set there or higher up does not
            // show in it and is compared separately.
            Vec3 s = o->lossyScale();
            mayChange = mayChange || Vec2(s.x, s.y) != c->builtScale_;
            if (mayChange && !Near(Placement(*c), c->builtPlacement_)) {
                c->DestroyFixtures();
                c->CreateFixtures(Placement(*c));
                c->attached_->ApplyMass();
            }
        }
    }

    for (Joint2D* j : joints_)
        if (!j->joint_) j->TryCreate();
}

void Physics2D::SyncAfterStep() {
    for (Rigidbody2D* rb : bodies_) {
        b2Body* body = rb->body_;
        if (rb->hasMoveTarget_ || rb->hasRotateTarget_) {
            // The velocity that led to the target lasts one step; left in place it would carry the
            // body on past it.
            body->SetLinearVelocity(ToB2(rb->velocity_));
            body->SetAngularVelocity(rb->angularVelocity_);
            if (body->GetType() == b2_kinematicBody)  // exact, without the step's rounding
                body->SetTransform(rb->hasMoveTarget_ ? ToB2(rb->moveTarget_) : body->GetPosition(),
                                   rb->hasRotateTarget_ ? rb->rotateTarget_ : body->GetAngle());
            rb->hasMoveTarget_ = rb->hasRotateTarget_ = false;
        } else if ((rb->freezePositionX_ || rb->freezePositionY_) && body->GetType() == b2_dynamicBody) {
            // Contacts can push a frozen body during the step even though it began without speed,
            // so each frozen axis goes back to its last synced position.
            b2Vec2 p = body->GetPosition();
            b2Vec2 v = body->GetLinearVelocity();
            if (rb->freezePositionX_) p.x = rb->syncedPosition_.x, v.x = 0;
            if (rb->freezePositionY_) p.y = rb->syncedPosition_.y, v.y = 0;
            body->SetTransform(p, body->GetAngle());
            body->SetLinearVelocity(v);
        }
        if (body->GetType() == b2_staticBody) continue;
        Vec2 p = FromB2(body->GetPosition());
        float angle = body->GetAngle();
        GameObject* o = rb->gameObject();
        if (p != rb->syncedPosition_) {
            // Box2D knows only x and y, so the object keeps its own z.
            o->SetPosition({p.x, p.y, o->position().z});
            rb->syncedPosition_ = p;
        }
        if (angle != rb->syncedAngle_) {
            WriteAngle(*o, angle);
            rb->syncedAngle_ = angle;
        }
    }
    // Our own writes are not moves to follow; a parent written back moves its children too.
    for (Rigidbody2D* rb : bodies_) rb->stamp_ = Stamp(rb->gameObject());
}

void Physics2D::FindKinematicTriggers() {
    // What changed since the last step: a non-dynamic collider's overlaps can only change when it
    // or the other side moved, was re-shaped, switched body, type, layer or simulation, or had its
    // contacts ended outside the step.
    const bool all = std::exchange(requeryAll_, false);
    for (Collider2D* c : colliders_) {
        Collider2D::QuerySeen now;
        if (b2Body* body = c->body_) {
            now.body = body;
            now.position = FromB2(body->GetPosition());
            now.angle = body->GetAngle();
            now.type = int(body->GetType());
            now.enabled = body->IsEnabled();
        }
        now.layer = c->gameObject()->layer();
        now.shape = c->shapeSerial_;
        // Compared before querySeen_ is overwritten. The flags are set for all colliders before
        // the first query, because a query reads the other side's flag and CollectEvents reads
        // both later in the step.
        c->queryChanged_ = all || c->requery_ || !(now == c->querySeen_);
        c->querySeen_ = now;
        c->requery_ = false;
    }
    struct Query final : b2QueryCallback {
        Physics2D& physics;
        b2Fixture* self = nullptr;
        int child = 0;
        explicit Query(Physics2D& p) : physics(p) {}
        bool ReportFixture(b2Fixture* other) override {
            b2Body* mine = self->GetBody();
            b2Body* theirs = other->GetBody();
            if (theirs == mine || theirs->GetType() == b2_dynamicBody) return true;  // Box2D has those
            // What gets past these tests is a trigger overlap with at least one kinematic side;
            // solid pairs and pairs of static bodies are passed over.
            if (!self->IsSensor() && !other->IsSensor()) return true;
            const bool mineKinematic = mine->GetType() == b2_kinematicBody;
            const bool theirsKinematic = theirs->GetType() == b2_kinematicBody;
            if (!mineKinematic && !theirsKinematic) return true;
            Collider2D* ca = ColliderOf(self);
            Collider2D* cb = ColliderOf(other);
            if (!ca || !cb || ca == cb) return true;
            // The kinematic side is pair member a; of two kinematic bodies the lower address.
            const bool theirsFirst = !mineKinematic || (theirsKinematic && std::less<b2Body*>()(theirs, mine));
            // When a static and a kinematic collider both changed, only the kinematic side tests
            // the overlap, so it is not done twice. When only the static one changed, it asks for
            // itself and the pair is still stored with the kinematic side as a.
            if (cb->queryChanged_ && theirsFirst) return true;  // both changed: that side asks
            if (!physics.LayersCollide(ca->gameObject()->layer(), cb->gameObject()->layer())) return true;
            // The tree query compares bounding boxes only; b2TestOverlap decides on the real
            // shapes, and one overlapping child is enough.
            for (int i = 0; i < other->GetShape()->GetChildCount(); ++i)
                if (b2TestOverlap(self->GetShape(), child, other->GetShape(), i, mine->GetTransform(),
                                  theirs->GetTransform())) {
                    (theirsFirst ? physics.PairOf(cb, ca) : physics.PairOf(ca, cb)).queryStep = physics.step_;
                    break;
                }
            return true;
        }
    } query(*this);
    auto ask = [&](b2Fixture* f) {
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            query.self = f;
            query.child = i;
            world_->QueryAABB(&query, f->GetAABB(i));
        }
    };

    // Kinematic bodies first, in the order they joined, then static colliders.
    for (Rigidbody2D* rb : bodies_) {
        b2Body* body = rb->body_;
        if (body->GetType() != b2_kinematicBody || !body->IsEnabled()) continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            if (const Collider2D* c = ColliderOf(f); c && c->queryChanged_) ask(f);
    }
    for (Collider2D* c : colliders_) {
        // Goes by body type, so colliders of a static Rigidbody2D are handled here too, not just
        // those with a static body of their own.
        if (!c->queryChanged_ || !c->body_ || c->body_->GetType() != b2_staticBody || !c->body_->IsEnabled()) continue;
        for (b2Fixture* f : c->fixtures_) ask(f);
    }
}

// Fills a stay event from Box2D's present contacts. The edge list belongs to the whole body of a,
// so contacts of its other colliders are sorted out, and the two may appear in either order as
// fixtures A and B.
void Physics2D::FillCollision(const Pair& p, Event& e) const {
    e.velocity = FromB2(p.b->body_->GetLinearVelocity()) - FromB2(p.a->body_->GetLinearVelocity());
    for (b2ContactEdge* edge = p.a->body_->GetContactList(); edge; edge = edge->next) {
        b2Contact* contact = edge->contact;
        if (!contact->IsTouching()) continue;
        Collider2D* ca = ColliderOf(contact->GetFixtureA());
        Collider2D* cb = ColliderOf(contact->GetFixtureB());
        if ((ca == p.a && cb == p.b) || (ca == p.b && cb == p.a)) AppendPoints(contact, p.a, e.points);
    }
}

namespace {
// Null when the rigidbody sits on the collider's own object, so that this object is not called
// twice for one event.
GameObject* BodyObjectOf(const Collider2D* c) {
    Rigidbody2D* rb = c->attachedRigidbody();
    return rb && rb->gameObject() != c->gameObject() ? rb->gameObject() : nullptr;
}
}  // namespace

Physics2D::Event& Physics2D::AddEvent(std::vector<Event>& out, std::size_t& count, const Pair& p, EventKind kind) {
    // Every field is written: a reused event keeps only the memory of its contact points.
    Event& e = count < out.size() ? out[count] : out.emplace_back();
    ++count;
    e.kind = kind;
    e.trigger = p.trigger;
    e.serial = p.serial;
    e.a = p.a;
    e.b = p.b;
    e.objA = p.a->gameObject();
    e.objB = p.b->gameObject();
    e.bodyObjA = BodyObjectOf(p.a);
    e.bodyObjB = BodyObjectOf(p.b);
    e.rbA = p.a->attachedRigidbody();
    e.rbB = p.b->attachedRigidbody();
    // A placeholder: CollectEvents sets the place for events of its live pairs, and Deliver does
    // not look it up for exits.
    e.pair = 0;
    e.toA = e.toB = true;
    e.points.clear();
    e.velocity = {0, 0};
    return e;
}

// Gives each live pair an enter the first time it touches, a stay while it goes on and an exit
// when it parts. The entered flag is raised only after the event kind has been chosen from it.
void Physics2D::CollectEvents() {
    eventCount_ = 0;
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        Pair& p = pairs_[i];
        if (p.dead) continue;
        // An overlap the query found last step holds untested while neither collider changed.
        if (p.queryStep != 0 && p.queryStep + 1 == step_ && !p.a->queryChanged_ && !p.b->queryChanged_)
            p.queryStep = step_;
        // An overlap found in step 7 is raised to step 8 while neither collider changed, giving a
        // stay. If one moved and the query did not find the pair again, queryStep stays 7 and the
        // pair ends.
        const bool touching = p.boxTouching > 0 || p.queryStep == step_;
        if (touching) {
            Event& e = AddEvent(events_, eventCount_, p, p.entered ? EventKind::Stay : EventKind::Enter);
            e.pair = std::uint32_t(i);
            if (!p.trigger) {
                if (p.entered) {
                    FillCollision(p, e);
                } else {
                    // Hands over the points that BeginContact gathered; the clear below makes the
                    // list empty whatever state the move left it in.
                    e.points = std::move(p.enterPoints);
                    e.velocity = p.enterVelocity;
                    p.enterPoints.clear();
                }
            }
            p.entered = true;
        } else {
            // A pair that began and ended within one step was not entered, and one whose enter
            // reached neither side has nothing to close. Both die without an event.
            if (p.entered && (p.deliveredA || p.deliveredB)) {
                Event& e = AddEvent(events_, eventCount_, p, EventKind::Exit);
                e.toA = p.deliveredA;
                e.toB = p.deliveredB;
                if (!p.trigger)
                    e.velocity = FromB2(p.b->body_->GetLinearVelocity()) - FromB2(p.a->body_->GetLinearVelocity());
            }
            p.dead = true;
            ++deadPairs_;
        }
    }
}

// Ends the live pairs of c and returns exits for the sides that got an enter. Pairs are only
// marked, because this can run inside a callback while Deliver relies on places in pairs_. Enter
// and stay events still queued for them are then dropped there.
std::vector<Physics2D::Event> Physics2D::TakePairs(const Collider2D& c) {
    std::vector<Event> exits;
    std::size_t count = 0;
    for (Pair& p : pairs_) {
        if (p.dead || (p.a != &c && p.b != &c)) continue;
        if (p.deliveredA || p.deliveredB) {
            Event& e = AddEvent(exits, count, p, EventKind::Exit);
            e.toA = p.deliveredA;
            e.toB = p.deliveredB;
        }
        p.dead = true;
        ++deadPairs_;
        // Whatever still overlaps is found again at the next step.
        p.a->requery_ = p.b->requery_ = true;
    }
    return exits;
}

// Exits are gathered before the change, so they name the old receivers, and sent after it, so
// callbacks see the new state. Two listed colliders that touch each other give one event, as the
// first TakePairs already marks their pair dead.
void Physics2D::EndContacts(std::span<Collider2D* const> colliders, const std::function<void()>& change) {
    std::vector<Event> exits;
    for (Collider2D* c : colliders) {
        std::vector<Event> some = TakePairs(*c);
        std::move(some.begin(), some.end(), std::back_inserter(exits));
    }
    if (change) change();
    Deliver(exits);
}

namespace {

enum class Call { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };

// Components may add components (appended) or destroy things while we walk; destroyed ones stay
// in the list until the end of the frame and read as disabled.
void Send(GameObject* o, const Scene* unloading, Call call, Collider2D* other, const Collision2D& collision) {
    if (!o || !o->IsAlive()) return;
    if (unloading && o->scene() == unloading) return;
    // By index, with the size read each time: a callback that appends a component can move the
    // vector's storage, which would break iterators.
    for (std::size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        // Stays are sent at each step of a touch, so a component without the hook is left out
        // early.
        if (call == Call::TriggerStay && !c->Handles(Component::kTriggerStayHook)) continue;
        if (call == Call::CollisionStay && !c->Handles(Component::kCollisionStayHook)) continue;
        if (!c->IsActiveAndEnabled()) continue;
        switch (call) {
            case Call::TriggerEnter: c->OnTriggerEnter2D(other); break;
            case Call::TriggerStay: c->OnTriggerStay2D(other); break;
            case Call::TriggerExit: c->OnTriggerExit2D(other); break;
            case Call::CollisionEnter: c->OnCollisionEnter2D(collision); break;
            case Call::CollisionStay: c->OnCollisionStay2D(collision); break;
            case Call::CollisionExit: c->OnCollisionExit2D(collision); break;
        }
        if (!o->IsAlive()) return;
    }
}

}  // namespace

void Physics2D::Deliver(std::span<Event> events) {
    for (Event& e : events) {
        // Exits skip the pair check below: their pair is already dead, and the event itself holds
        // the receivers.
        const bool live = e.kind != EventKind::Exit;
        // Enter and stay only while the pair still exists: an earlier callback may have ended it.
        // Pairs keep their places until the next step.
        auto current = [&]() -> Pair* {
            if (!e.a->IsAlive() || !e.b->IsAlive()) return nullptr;
            Pair& p = pairs_[e.pair];
            return !p.dead && p.serial == e.serial ? &p : nullptr;
        };
        Call call;
        if (e.trigger)
            call = e.kind == EventKind::Enter  ? Call::TriggerEnter
                   : e.kind == EventKind::Stay ? Call::TriggerStay
                                               : Call::TriggerExit;
        else
            call = e.kind == EventKind::Enter  ? Call::CollisionEnter
                   : e.kind == EventKind::Stay ? Call::CollisionStay
                                           : Call::CollisionExit;

        Collision2D seenByA;
        if (!e.trigger) {
            seenByA.collider = e.b;
            seenByA.otherCollider = e.a;
            seenByA.gameObject = e.objB;
            seenByA.rigidbody = e.rbB;
            seenByA.contacts = e.points;
            seenByA.relativeVelocity = e.velocity;
        }
        if (e.toA) {
            Pair* p = live ? current() : nullptr;
            if (!live || p) {
                // Set before the callbacks run: if one of them ends the pair, TakePairs sees the
                // flag and sends this side its exit.
                if (e.kind == EventKind::Enter) p->deliveredA = true;
                Send(e.objA, unloading_, call, e.b, seenByA);
                Send(e.bodyObjA, unloading_, call, e.b, seenByA);
            }
        }
        if (e.toB) {
            // Asked again because callbacks on side A may have ended the pair. An enter is then
            // not sent to B, and with deliveredB still false no exit is either.
            Pair* p = live ? current() : nullptr;
            if (!live || p) {
                if (e.kind == EventKind::Enter) p->deliveredB = true;
                Collision2D seenByB;
                if (!e.trigger) {
                    seenByB.collider = e.a;
                    seenByB.otherCollider = e.b;
                    seenByB.gameObject = e.objA;
                    seenByB.rigidbody = e.rbA;
                    // The sends to A are done, so its points can be moved. Normals and velocity
                    // turn round for B: with a at rest and b moving at -3 along x, A is told -3
                    // and B is told 3.
                    seenByB.contacts = std::move(seenByA.contacts);
                    for (ContactPoint2D& cp : seenByB.contacts) cp.normal = -cp.normal;
                    seenByB.relativeVelocity = -e.velocity;
                }
                Send(e.objB, unloading_, call, e.a, seenByB);
                Send(e.bodyObjB, unloading_, call, e.a, seenByB);
            }
        }
    }
}

// ---- queries ----------------------------------------------------------------------------------

std::vector<Collider2D*> Physics2D::OverlapPoint(const Vec2& point, std::uint32_t layerMask) const {
    struct Query final : b2QueryCallback {
        b2Vec2 point;
        std::uint32_t mask;
        std::vector<Collider2D*> hits;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ColliderOf(f);
            if (!c) return true;
            const int layer = c->gameObject()->layer();
            // A mask of 5 has bits 0 and 2 set and lets those two layers through. A layer outside
            // the table is not held back by the mask.
            if (layer >= 0 && layer < kLayerCount && !((mask >> layer) & 1u)) return true;
            // A collider with several fixtures at the point is listed once. Triggers are not left
            // out.
            if (f->TestPoint(point) && std::find(hits.begin(), hits.end(), c) == hits.end()) hits.push_back(c);
            return true;
        }
    } query;
    query.point = ToB2(point);
    query.mask = layerMask;
    b2AABB box;
    // A tiny box around the point finds the candidates; TestPoint then decides.
    box.lowerBound = query.point - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = query.point + b2Vec2(1e-4f, 1e-4f);
    world_->QueryAABB(&query, box);
    return std::move(query.hits);
}

RaycastHit2D Physics2D::Raycast(const Vec2& origin, const Vec2& direction, float distance,
                                std::uint32_t layerMask) const {
    const float len = glm::length(direction);
    // Written with ! so that NaN ends here too, and a zero direction does not reach the division
    // below.
    if (!(len > 0) || !(distance > 0)) return {};
    // Keeps the end point finite when the given distance is infinite.
    distance = std::min(distance, 1e6f);
    struct Cast final : b2RayCastCallback {
        std::uint32_t mask;
        RaycastHit2D hit;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            Collider2D* c = ColliderOf(f);
            // Returning -1 tells Box2D to ignore this fixture and go on with the ray at its
            // present length.
            if (!c) return -1;
            const int layer = c->gameObject()->layer();
            if (layer >= 0 && layer < kLayerCount && !((mask >> layer) & 1u)) return -1;
            hit.collider = c;
            hit.point = FromB2(point);
            hit.normal = FromB2(normal);
            hit.fraction = fraction;
            // Cuts the ray at this hit, so Box2D goes on only with what is nearer and the last hit
            // stored is the closest.
            return fraction;  // keep looking for a closer one
        }
    } cast;
    cast.mask = layerMask;
    // The direction need not have unit length: (0, 2) with distance 10 from the origin ends at (0,
    // 10), and a hit at fraction 0.25 gives a distance of 2.5.
    const Vec2 end = origin + direction / len * distance;
    world_->RayCast(&cast, ToB2(origin), ToB2(end));
    cast.hit.distance = cast.hit.fraction * distance;
    return cast.hit;
}

}  // namespace sky
