// A joint between this object's Rigidbody2D and a connected body (or a point in the world when
// none is set): a hinge pinning the two anchors together, or a distance joint holding them apart,
// rigidly or, with maxDistanceOnly, like a rope. Chains of segments joined this way make ropes.
//
// The Box2D joint is made at the first physics step at which both bodies are simulated, and
// dropped when either goes away; changing a setting re-makes it at the next step.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Joint;

namespace sky {

class Physics2D;
class Rigidbody2D;

enum class JointType2D { Hinge, Distance };

template <>
struct EnumNames<JointType2D> {
    static constexpr const char* const names[] = {"Hinge", "Distance"};
    static constexpr int count = 2;
};

class Joint2D final : public Component {
    SKY_COMPONENT(Joint2D)
public:
    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    JointType2D jointType() const { return jointType_; }
    void SetJointType(JointType2D type) { jointType_ = type; Remake(); }
    Rigidbody2D* connectedBody() const { return connectedBody_.Get(); }
    // Null joins the body to the world at connectedAnchor.
    void SetConnectedBody(Rigidbody2D* body);
    // In this object's local space.
    const Vec2& anchor() const { return anchor_; }
    void SetAnchor(const Vec2& anchor) { anchor_ = anchor; Remake(); }
    // In the connected object's local space, or world space without a connected body.
    const Vec2& connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(const Vec2& anchor) { connectedAnchor_ = anchor; autoConfigureConnectedAnchor_ = false; Remake(); }
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable) { enableCollision_ = enable; Remake(); }

    // Distance joints: the distance between the anchors, taken from the placement when the joint
    // is made if negative.
    float distance() const { return distance_; }
    void SetDistance(float distance) { distance_ = distance; Remake(); }
    bool maxDistanceOnly() const { return maxDistanceOnly_; }
    void SetMaxDistanceOnly(bool maxOnly) { maxDistanceOnly_ = maxOnly; Remake(); }

    // Hinge joints: the allowed angle of the connected body relative to this one, in degrees.
    bool useLimits() const { return useLimits_; }
    void SetLimits(float lowerDegrees, float upperDegrees);
    void ClearLimits() { useLimits_ = false; Remake(); }

    // Whether the Box2D joint exists now.
    bool IsConnected() const { return joint_ != nullptr; }
    // The force the joint applied on the connected body during the last step, in newtons.
    Vec2 reactionForce() const;

private:
    friend class Physics2D;

    void Remake();
    // Makes the Box2D joint if both bodies are in the simulation; true when it exists.
    bool TryCreate();
    void DestroyJoint();

    JointType2D jointType_ = JointType2D::Hinge;
    Ref<Rigidbody2D> connectedBody_;
    Vec2 anchor_{0, 0};
    Vec2 connectedAnchor_{0, 0};
    bool autoConfigureConnectedAnchor_ = true;
    bool enableCollision_ = false;
    float distance_ = -1;
    bool maxDistanceOnly_ = false;
    bool useLimits_ = false;
    float lowerAngle_ = 0, upperAngle_ = 0;

    Physics2D* physics_ = nullptr;
    b2Joint* joint_ = nullptr;
    bool wantsBody_ = false;  // a connected body was given: no joint to the world once it dies
    float lastDt_ = 0.02f;
};

}  // namespace sky
