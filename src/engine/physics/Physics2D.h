// The 2D physics bridge: one Box2D world per World, stepped once per fixed step.
//
//   world.AddSystem(std::make_unique<Physics2D>());
//
// Each step (after every component's FixedUpdate): bodies and static colliders whose object was
// moved are teleported to it, shapes re-made where scale or placement changed, Box2D steps, bodies
// write their pose back, and contact callbacks are delivered. Box2D's begin/end contact reports
// only count touching fixture pairs; every callback runs after the step, never inside Box2D.
//
// Contacts, per pair of colliders (several fixtures of one collider count as one):
//  - Enter on the step the pair starts touching, Stay on every later step while it still does,
//    Exit on the step it stops, or at once when either collider is disabled, deactivated or
//    destroyed, or its body stops being simulated. A pair is a trigger pair if either is a trigger.
//  - Delivered to every enabled component of both colliders' objects, and of the body's object
//    when the collider sits on a child of it; Stay only to types that override it (the default
//    does nothing, and Stay comes every step).
//  - Box2D never makes contacts between two non-dynamic bodies. Trigger pairs of a kinematic body
//    with a static or kinematic one (the plane, moved by its transform, against static props) are
//    found by querying the broad phase after the step around the fixtures of every non-dynamic
//    collider that moved or changed since the last one, and testing the shapes exactly; an
//    overlap of two unchanged colliders carries on untested. Such pairs report exactly like the
//    others. Solid kinematic/static pairs report nothing, as in the familiar engine.
//  - Objects of a scene being unloaded get no exit callbacks; objects that survive the unload do.
//  - Layer changes of an object take effect for contacts made after them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"

class b2World;
class b2Body;
class b2Fixture;

namespace sky {

class Collider2D;
class Rigidbody2D;
class Joint2D;
struct Collision2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;  // null: nothing hit
    Vec2 point{0, 0};
    Vec2 normal{0, 0};
    float distance = 0;
    float fraction = 0;              // of the cast distance
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D final : public WorldSystem, public ColliderHost {
public:
    static constexpr int kLayerCount = 32;
    static constexpr std::uint32_t kAllLayers = ~0u;

    Physics2D();
    ~Physics2D() override;

    // The physics system of that world, or null when none was added.
    static Physics2D* Of(World& world) { return world.GetSystem<Physics2D>(); }

    Vec2 gravity() const;
    void SetGravity(const Vec2& gravity);
    int velocityIterations = 8;
    int positionIterations = 3;

    // Collision matrix by object layer (read when contacts are made). Default: all collide.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // Queries against the shapes as of the last step (an object moved since then is found where
    // it was); triggers included. The layer mask has bit n for layer n.
    std::vector<Collider2D*> OverlapPoint(const Vec2& point, std::uint32_t layerMask = kAllLayers) const;
    RaycastHit2D Raycast(const Vec2& origin, const Vec2& direction,
                         float distance = std::numeric_limits<float>::infinity(),
                         std::uint32_t layerMask = kAllLayers) const;
    bool IsTouching(const Collider2D& a, const Collider2D& b) const;

    std::size_t bodyCount() const;        // Box2D bodies, static colliders' included
    std::size_t touchingPairCount() const;

    void BeginFrame() override;
    void AfterFixedUpdate() override;
    void OnSceneUnloading(Scene& scene) override;

private:
    friend class Rigidbody2D;
    friend class Joint2D;
    class Listener;
    class Filter;
    struct Pair;
    struct Event;
    enum class EventKind { Enter, Stay, Exit };
    // Open-addressed map from an unordered pair of colliders to its place in `pairs_`. Keys are
    // never erased: a dead pair's entry is repointed when the two touch again, and the table is
    // rebuilt (keeping its memory) when dead pairs are dropped.
    class PairTable {
    public:
        static constexpr std::uint32_t kNone = ~0u;
        std::uint32_t Find(const Collider2D* a, const Collider2D* b) const;
        void Set(const Collider2D* a, const Collider2D* b, std::uint32_t index);
        void Clear();

    private:
        struct Slot {
            const Collider2D* a = nullptr;  // null: empty
            const Collider2D* b = nullptr;
            std::uint32_t index = kNone;
        };
        std::size_t SlotOf(const Collider2D* a, const Collider2D* b) const;
        std::vector<Slot> slots_;
        std::size_t used_ = 0;
    };

    // What the colliders report.
    void ColliderEnabled(Collider2D& c) override { AddCollider(c); }
    void ColliderDisabled(Collider2D& c) override { RemoveCollider(c); }
    void ColliderShapeChanged(Collider2D& c) override;
    void ColliderTriggerChanged(Collider2D& c, bool trigger) override;
    bool CollidersTouching(const Collider2D& a, const Collider2D& b) const override { return IsTouching(a, b); }

    // Registration from the components.
    void Learn(World& world) { owner_ = &world; }
    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    void AddJoint(Joint2D& j);
    void RemoveJoint(Joint2D& j);
    // The enabled rigidbody a collider belongs to, or null.
    static Rigidbody2D* BodyFor(const Collider2D& c);
    void Attach(Collider2D& c);
    void Detach(Collider2D& c);
    void Reattach(Collider2D& c) { Detach(c); Attach(c); }
    // Current contacts of the collider end now: removed from the books, exits returned.
    std::vector<Event> TakePairs(const Collider2D& c);
    // Ends the colliders' contacts (exits delivered), with `change` run in between.
    void EndContacts(std::span<Collider2D* const> colliders, const std::function<void()>& change);
    void DestroyJointsOf(b2Body* body);
    b2Body* Ground();
    void WakeAround(b2Body* body);
    bool LayersCollide(int a, int b) const;

    // Transform helpers. A stamp changes whenever the transform of the object or of an ancestor
    // below `stop` is set. The 2D angle is the z Euler angle, in radians.
    static std::uint64_t Stamp(const GameObject* o, const GameObject* stop = nullptr);
    static float AngleOf(const GameObject& o);
    // Sets the z Euler angle, keeping x and y.
    static void WriteAngle(GameObject& o, float angle);
    // Maps the collider's local space into its body's frame.
    static glm::mat3 Placement(const Collider2D& c);

    // The step.
    void SyncBeforeStep(float dt);
    void SyncAfterStep();
    void FindKinematicTriggers();
    void CollectEvents();  // into events_
    void Deliver(std::span<Event> events);
    void FillCollision(const Pair& p, Event& e) const;
    // The event of that kind for the pair, its receivers fixed now: out[count], reused or appended.
    static Event& AddEvent(std::vector<Event>& out, std::size_t& count, const Pair& p, EventKind kind);
    Pair& PairOf(Collider2D* a, Collider2D* b);
    Pair* FindPair(const Collider2D* a, const Collider2D* b);
    const Pair* FindPair(const Collider2D* a, const Collider2D* b) const;
    void CompactPairs();

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::unique_ptr<Filter> filter_;
    World* owner_ = nullptr;
    b2Body* ground_ = nullptr;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    std::vector<Joint2D*> joints_;
    std::vector<Pair> pairs_;  // in the order they first touched, so delivery order is stable; dead ones linger
    PairTable pairIndex_;
    std::size_t deadPairs_ = 0;
    bool requeryAll_ = false;  // the layer matrix changed: every trigger overlap is tested again
    std::vector<Event> events_;  // the step's events are the first eventCount_; kept for reuse
    std::size_t eventCount_ = 0;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t step_ = 0;
    std::array<std::uint32_t, kLayerCount> collides_;  // bit b of [a]: layers a and b collide
    const Scene* unloading_ = nullptr;
};

}  // namespace sky
