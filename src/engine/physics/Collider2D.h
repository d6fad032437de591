// 2D colliders: the shapes the physics bridge turns into Box2D fixtures.
//
// A collider attaches to the nearest enabled Rigidbody2D on its own object or a parent; without
// one it is static and follows its object when the object moves. Shapes are authored in the
// object's local space and follow its lossy scale. Contacts are reported to the components of the
// collider's object and, when the body sits on a parent, of the body's object too; see Physics2D.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;
class b2Fixture;

namespace sky {

class Rigidbody2D;
class Collider2D;

// What a collider reports to the simulation that holds it. The simulation (Physics2D) makes and
// ends the collider's Box2D bodies and fixtures; the collider only says what changed, and asks.
class ColliderHost {
public:
    virtual ~ColliderHost() = default;
    virtual void ColliderEnabled(Collider2D& c) = 0;
    virtual void ColliderDisabled(Collider2D& c) = 0;
    // The outline, offset, friction or bounciness changed: the fixtures are made again.
    virtual void ColliderShapeChanged(Collider2D& c) = 0;
    // Current contacts exit, and enter again as the new kind.
    virtual void ColliderTriggerChanged(Collider2D& c, bool trigger) = 0;
    virtual bool CollidersTouching(const Collider2D& a, const Collider2D& b) const = 0;
};

struct ContactPoint2D {
    Vec2 point{0, 0};   // world space
    Vec2 normal{0, 0};  // unit, pointing from the other collider towards this one
    float separation = 0;  // negative while overlapping
};

// What a collision callback receives, seen from the receiving object.
struct Collision2D {
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // the receiving side's own collider (named as the familiar engine does)
    GameObject* gameObject = nullptr;     // the other collider's object
    Rigidbody2D* rigidbody = nullptr;     // the other collider's body, null when static
    std::vector<ContactPoint2D> contacts; // empty on exit
    // The other body's linear velocity minus this one's; for enter, as it was at first touch.
    Vec2 relativeVelocity{0, 0};
};

// Receives a collider's outline in its object's local space; the physics bridge maps it onto the
// body through the object's scale and its placement relative to the body.
class ShapeSink {
public:
    virtual ~ShapeSink() = default;
    // A closed outline; convex outlines of up to 8 points make one fixture, others are split.
    virtual void Polygon(std::span<const Vec2> points) = 0;
    virtual void Circle(Vec2 center, float radius) = 0;
};

class Collider2D : public Component {
public:
    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    bool isTrigger() const { return isTrigger_; }
    // Switching re-makes the fixtures: current contacts exit, and enter again as the new kind.
    void SetIsTrigger(bool trigger);
    const Vec2& offset() const { return offset_; }
    void SetOffset(const Vec2& offset);
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    // The body this collider is part of; null when static (or not in the simulation).
    Rigidbody2D* attachedRigidbody() const { return attached_; }
    // Whether the point (world space) lies inside the collider's current shape.
    bool OverlapPoint(const Vec2& point) const;
    // Whether the two touched at the end of the last physics step.
    bool IsTouching(const Collider2D& other) const;

protected:
    // The outline in local space (the offset already added); called whenever the shape is re-made.
    virtual void MakeShape(ShapeSink& sink) const = 0;
    // Subclasses call this when a shape field changes at run time.
    void ShapeChanged();

private:
    friend class Physics2D;
    friend class Rigidbody2D;

    // placement: the collider's local space in its body's frame.
    void CreateFixtures(const glm::mat3& placement);
    void DestroyFixtures();

    bool isTrigger_ = false;
    Vec2 offset_{0, 0};
    float friction_ = 0.4f;
    float bounciness_ = 0;

    ColliderHost* physics_ = nullptr;  // set while in the simulation
    Rigidbody2D* attached_ = nullptr;
    b2Body* body_ = nullptr;           // the attached body's, or the own static body
    b2Body* staticBody_ = nullptr;     // owned when no rigidbody is attached
    std::vector<b2Fixture*> fixtures_;
    std::uint64_t stamp_ = 0;          // transform chain up to the body's object, at the last sync
    Vec2 builtScale_{1, 1};
    glm::mat3 builtPlacement_{1};      // local-to-body mapping the fixtures were made with
    std::uint64_t shapeSerial_ = 0;    // counts the times the fixtures were made

    // What the trigger query of the last physics step saw of this collider; see Physics2D.
    struct QuerySeen {
        const b2Body* body = nullptr;
        Vec2 position{0, 0};
        float angle = 0;
        int type = -1;
        bool enabled = false;
        int layer = 0;
        std::uint64_t shape = 0;
        bool operator==(const QuerySeen&) const = default;
    };
    QuerySeen querySeen_;
    bool queryChanged_ = true;         // differs from querySeen_ in this step: its overlaps are tested
    bool requery_ = false;             // its contacts were ended outside the step
};

}  // namespace sky
