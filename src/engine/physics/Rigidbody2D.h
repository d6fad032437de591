// A 2D rigid body simulated by the world's Physics2D.
//
// The body lives while the component is enabled on an active object. Its pose is the object's
// world position (x, y) and z Euler angle. Moving the object directly (SetPosition, a tween, a
// parent moving) teleports the body at the next physics step; after each step dynamic bodies, and
// kinematic ones with a velocity, write their pose back into the object, keeping its z.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

namespace sky {

class Collider2D;
class Physics2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

template <>
struct EnumNames<RigidbodyType2D> {
    static constexpr const char* const names[] = {"Dynamic", "Kinematic", "Static"};
    static constexpr int count = 3;
};

class Rigidbody2D final : public Component {
    SKY_COMPONENT(Rigidbody2D)
public:
    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    // Kinematic, or back to dynamic.
    void SetIsKinematic(bool kinematic) { SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
    // A body that is not simulated has no contacts (current ones exit) and does not move.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);

    float mass() const { return mass_; }            // kg; dynamic bodies only
    void SetMass(float mass);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float linearDrag() const { return linearDrag_; }
    void SetLinearDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    // Constraints.
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    bool freezePositionX() const { return freezePositionX_; }
    void SetFreezePositionX(bool freeze) { freezePositionX_ = freeze; }
    bool freezePositionY() const { return freezePositionY_; }
    void SetFreezePositionY(bool freeze) { freezePositionY_ = freeze; }

    // Units per second; angular in degrees per second, counter-clockwise positive.
    Vec2 velocity() const;
    void SetVelocity(const Vec2& velocity);
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    // The body's pose (the object's when not in the simulation); rotation in degrees.
    Vec2 position() const;
    float rotation() const;
    // Moves the body there over the next physics step, pushing what is in the way, rather than
    // teleporting it.
    void MovePosition(const Vec2& position);
    void MoveRotation(float degrees);

    // Force in newtons (continuous), or impulse in N*s (at once), at the centre of mass.
    void AddForce(const Vec2& force, ForceMode2D mode = ForceMode2D::Force);
    // The same with the force given in the body's own axes.
    void AddRelativeForce(const Vec2& force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(const Vec2& force, const Vec2& worldPoint, ForceMode2D mode = ForceMode2D::Force);
    // N*m, or N*m*s as an impulse; counter-clockwise positive.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    bool IsAwake() const;
    void WakeUp();

    const std::vector<Collider2D*>& attachedColliders() const { return colliders_; }

private:
    friend class Physics2D;
    friend class Collider2D;
    friend class Joint2D;

    bool InSimulation() const { return body_ != nullptr; }
    void CreateBody();
    // Box2D derives mass from the fixtures; keep the authored mass and scale the inertia with it.
    void ApplyMass();

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    float mass_ = 1;
    float gravityScale_ = 1;
    float linearDrag_ = 0;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    bool freezePositionX_ = false;
    bool freezePositionY_ = false;

    // Kept while out of the simulation and given to the body when it is made.
    Vec2 velocity_{0, 0};
    float angularVelocity_ = 0;  // rad/s

    Physics2D* physics_ = nullptr;
    b2Body* body_ = nullptr;
    std::vector<Collider2D*> colliders_;
    std::uint64_t stamp_ = 0;  // object transform chain at the last sync
    Vec2 syncedPosition_{0, 0};
    float syncedAngle_ = 0;    // radians
    bool hasMoveTarget_ = false, hasRotateTarget_ = false;
    Vec2 moveTarget_{0, 0};
    float rotateTarget_ = 0;   // radians
};

}  // namespace sky
