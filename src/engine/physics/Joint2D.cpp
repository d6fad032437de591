/*
 * Keeps one Box2D joint in step with the component's settings. Physics2D holds the list of enabled
 * joints and calls TryCreate at registration and again before each step while no joint exists, so
 * a setter only has to drop the old joint. TryCreate refuses until both bodies are simulated, then
 * takes the anchors from object space to world space and on into each body's local space. The
 * joint pointer is shared state: Physics2D also has it cleared when a body goes away.
 */
#include "engine/physics/Joint2D.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/World.h"

namespace sky {

SKY_REGISTER_COMPONENT(Joint2D);

void Joint2D::Fields(FieldVisitor& v) {
    v.Field("jointType", jointType_);
    v.Field("connectedBody", connectedBody_);
    v.Field("anchor", anchor_);
    v.Field("connectedAnchor", connectedAnchor_);
    v.Field("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor_);
    v.Field("enableCollision", enableCollision_);
    v.Field("distance", distance_);
    v.Field("maxDistanceOnly", maxDistanceOnly_);
    v.Field("useLimits", useLimits_);
    v.Field("lowerAngle", lowerAngle_, {-360, 360, "deg"});
    v.Field("upperAngle", upperAngle_, {-360, 360, "deg"});
}

void Joint2D::OnEnable() {
    // Remembers that a body was asked for, so that a reference that later goes dead is not
    // mistaken for a joint to the world.
    wantsBody_ = bool(connectedBody_);
    if (Physics2D* physics = Physics2D::Of(world()))
        physics->AddJoint(*this);
    else
        Log::Warning("Joint2D on " + name() + " has no Physics2D system in its world");
}

void Joint2D::OnDisable() {
    if (physics_) physics_->RemoveJoint(*this);
}

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
    connectedBody_.Reset(body);
    wantsBody_ = body != nullptr;
    Remake();
}

void Joint2D::SetLimits(float lowerDegrees, float upperDegrees) {
    useLimits_ = true;
    // The lower limit must not exceed the upper, so SetLimits(30, -10) is stored as -10..30.
    lowerAngle_ = std::min(lowerDegrees, upperDegrees);
    upperAngle_ = std::max(lowerDegrees, upperDegrees);
    Remake();
}

// Destroying is enough: the next SyncBeforeStep finds joint_ null and calls TryCreate with the new
// settings.
void Joint2D::Remake() { DestroyJoint(); }

void Joint2D::DestroyJoint() {
    if (joint_ && physics_) physics_->world_->DestroyJoint(joint_);
    joint_ = nullptr;
}

Vec2 Joint2D::reactionForce() const {
    if (!joint_ || !physics_ || !physics_->owner_) return {0, 0};
    // Box2D keeps the impulse of the step; times 1/dt it becomes a force, so with 0.02 s it is
    // multiplied by 50.
    b2Vec2 f = joint_->GetReactionForce(1.0f / physics_->owner_->GetTime().fixedDeltaTime);
    return {f.x, f.y};
}

bool Joint2D::TryCreate() {
    if (joint_) return true;
    if (!physics_) return false;
    Rigidbody2D* own = GetComponent<Rigidbody2D>();
    if (!own || !own->body_) return false;
    Rigidbody2D* other = connectedBody_.Get();
    if (wantsBody_ && (!other || !other->body_)) return false;
    b2Body* bodyA = own->body_;
    b2Body* bodyB = other ? other->body_ : physics_->Ground();
    if (bodyA == bodyB) {
        Log::Warning("Joint2D on " + name() + " is connected to its own body");
        return false;
    }

    // Anchors in world space, from the objects (the bodies stand where their objects are now).
    const Vec3 a3 = gameObject()->TransformPoint(Vec3(anchor_, 0));
    const b2Vec2 worldA(a3.x, a3.y);
    b2Vec2 worldB = worldA;
    if (autoConfigureConnectedAnchor_) {
        Vec3 local = other ? other->gameObject()->InverseTransformPoint(a3) : a3;
        connectedAnchor_ = Vec2(local.x, local.y);
    } else if (other) {
        Vec3 b3 = other->gameObject()->TransformPoint(Vec3(connectedAnchor_, 0));
        worldB.Set(b3.x, b3.y);
    } else {
        worldB.Set(connectedAnchor_.x, connectedAnchor_.y);
    }

    if (jointType_ == JointType2D::Distance) {
        b2DistanceJointDef def;
        def.bodyA = bodyA;
        def.bodyB = bodyB;
        def.localAnchorA = bodyA->GetLocalPoint(worldA);
        def.localAnchorB = bodyB->GetLocalPoint(worldB);
        // A negative distance is measured once and stored: anchors at (0, 0) and (3, 4) give 5,
        // and later remakes keep 5 wherever the bodies are by then.
        if (distance_ < 0) distance_ = b2Distance(worldA, worldB);
        def.length = std::max(distance_, b2_linearSlop);
        def.minLength = maxDistanceOnly_ ? b2_linearSlop : def.length;
        def.maxLength = def.length;
        def.collideConnected = enableCollision_;
        joint_ = physics_->world_->CreateJoint(&def);
    } else {
        b2RevoluteJointDef def;
        def.bodyA = bodyA;
        def.bodyB = bodyB;
        def.localAnchorA = bodyA->GetLocalPoint(worldA);
        def.localAnchorB = bodyB->GetLocalPoint(worldB);
        // Makes the present pose angle zero for the limits: bodies at 10 and 40 degrees give a
        // reference of 30.
        def.referenceAngle = bodyB->GetAngle() - bodyA->GetAngle();
        def.enableLimit = useLimits_;
        def.lowerAngle = lowerAngle_ * kDeg2Rad;
        def.upperAngle = upperAngle_ * kDeg2Rad;
        def.collideConnected = enableCollision_;
        joint_ = physics_->world_->CreateJoint(&def);
    }
    bodyA->SetAwake(true);
    bodyB->SetAwake(true);
    return true;
}

}  // namespace sky
