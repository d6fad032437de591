/*
 * Wraps one Box2D body behind settings that outlive it. Setters store their value and pass it on
 * if a body exists, so whatever was set earlier is picked up when CreateBody runs. Pose and
 * velocity are read from the body while there is one, otherwise from the transform or the stored
 * values. Forces need a body and are dropped without one. Angles are degrees for callers and
 * radians inside.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/core/World.h"

namespace sky {
namespace {

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

// Keeps the mass positive: Box2D's SetMassData turns a mass of zero or less into 1 kg.
constexpr float kMinMass = 1e-4f;

}  // namespace

SKY_REGISTER_COMPONENT(Rigidbody2D);

// Fills the members without calling Box2D; CreateBody reads them when the body is made.
void Rigidbody2D::Fields(FieldVisitor& v) {
    v.Field("bodyType", bodyType_);
    v.Field("simulated", simulated_);
    v.Field("mass", mass_, {kMinMass, 1e6f, "kg"});
    v.Field("gravityScale", gravityScale_);
    v.Field("linearDrag", linearDrag_, {0, 1e6f});
    v.Field("angularDrag", angularDrag_, {0, 1e6f});
    v.Field("freezeRotation", freezeRotation_);
    v.Field("freezePositionX", freezePositionX_);
    v.Field("freezePositionY", freezePositionY_);
}

void Rigidbody2D::OnEnable() {
    if (Physics2D* physics = Physics2D::Of(world()))
        physics->AddBody(*this);
    else
        Log::Warning("Rigidbody2D on " + name() + " has no Physics2D system in its world");
}

void Rigidbody2D::OnDisable() {
    if (physics_) physics_->RemoveBody(*this);
}

// Needs physics_ to be set already. The pose and stamp recorded at the end describe the transform
// the body was made from, so later transform changes can be told apart from it. Move targets left
// from before are dropped.
void Rigidbody2D::CreateBody() {
    GameObject* o = gameObject();
    const Vec3 p = o->position();
    b2BodyDef def;
    def.type = ToB2(bodyType_);
    def.position.Set(p.x, p.y);
    def.angle = Physics2D::AngleOf(*o);
    // Box2D copies these velocities whatever the type, so a static body would otherwise report a
    // motion it never makes.
    if (bodyType_ != RigidbodyType2D::Static) {
        def.linearVelocity.Set(velocity_.x, velocity_.y);
        def.angularVelocity = angularVelocity_;
    }
    def.linearDamping = linearDrag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    def.fixedRotation = freezeRotation_;
    def.enabled = simulated_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    body_ = physics_->world_->CreateBody(&def);
    syncedPosition_ = Vec2(p.x, p.y);
    syncedAngle_ = def.angle;
    stamp_ = Physics2D::Stamp(o);
    hasMoveTarget_ = hasRotateTarget_ = false;
}

// Box2D derives mass from the shapes' densities; this rescales the result to the configured mass,
// keeping the centre of mass. Shapes weighing 4 kg with inertia 2 and a configured mass of 1 give
// inertia 0.5. Run it again after anything that makes Box2D recompute the mass.
void Rigidbody2D::ApplyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    body_->ResetMassData();
    b2MassData md;
    body_->GetMassData(&md);
    if (md.mass > 0) {
        md.I *= mass_ / md.mass;  // inertia about the origin scales with the density
    } else {
        // No shapes: a small disc, so torque still turns it.
        md.center.SetZero();
        // Half of m times r squared with a radius of 0.5.
        md.I = 0.125f * mass_;
    }
    md.mass = mass_;
    body_->SetMassData(&md);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == bodyType_) return;
    bodyType_ = type;
    if (!body_) return;
    // Box2D drops the contacts. Those still touching must come back within the next step to carry
    // on without an exit; SetType alone would find them a step late, a same-place SetTransform
    // has Box2D look for contacts at the start of the step.
    body_->SetType(ToB2(type));
    body_->SetTransform(body_->GetPosition(), body_->GetAngle());
    // SetType recomputed the mass from the shapes, so the configured one is put back.
    ApplyMass();
    if (type != RigidbodyType2D::Static) body_->SetAwake(true);
}

void Rigidbody2D::SetSimulated(bool simulated) {
    if (simulated == simulated_) return;
    simulated_ = simulated;
    if (!body_) return;
    if (simulated) {
        body_->SetEnabled(true);
        return;
    }
    // A copy, because exit callbacks run inside EndContacts and may enable or disable colliders of
    // this body while the list is being walked.
    std::vector<Collider2D*> colliders = colliders_;
    physics_->EndContacts(colliders, [this] { body_->SetEnabled(false); });
}

void Rigidbody2D::SetMass(float mass) {
    mass_ = std::max(kMinMass, mass);
    ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_) {
        body_->SetGravityScale(scale);
        // A sleeping body is not integrated, so without this one resting at scale 0 would keep
        // hanging after a change to 1.
        body_->SetAwake(true);
    }
}

void Rigidbody2D::SetLinearDrag(float drag) {
    linearDrag_ = std::max(0.0f, drag);
    if (body_) body_->SetLinearDamping(linearDrag_);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
    if (body_) body_->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (!body_) return;
    body_->SetFixedRotation(freeze);
    // SetFixedRotation also resets the mass data to the shapes' own.
    ApplyMass();
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(const Vec2& velocity) {
    velocity_ = velocity;
    if (body_) body_->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::angularVelocity() const {
    return (body_ ? body_->GetAngularVelocity() : angularVelocity_) * kRad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond * kDeg2Rad;
    if (body_) body_->SetAngularVelocity(angularVelocity_);
}

// With a body this is Box2D's pose; a transform set since the last step shows up here only once
// the body has been teleported to it.
Vec2 Rigidbody2D::position() const {
    if (body_) return {body_->GetPosition().x, body_->GetPosition().y};
    Vec3 p = gameObject()->position();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    return (body_ ? body_->GetAngle() : Physics2D::AngleOf(*gameObject())) * kRad2Deg;
}

// With a body, only the target is recorded and the pose does not change during the call; a second
// call replaces the first target. Without one, the transform moves at once and keeps its z.
void Rigidbody2D::MovePosition(const Vec2& position) {
    if (!body_) {
        Vec3 p = gameObject()->position();
        gameObject()->SetPosition({position.x, position.y, p.z});
        return;
    }
    hasMoveTarget_ = true;
    moveTarget_ = position;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!body_) {
        Physics2D::WriteAngle(*gameObject(), degrees * kDeg2Rad);
        return;
    }
    hasRotateTarget_ = true;
    rotateTarget_ = degrees * kDeg2Rad;
}

// An impulse changes velocity immediately: 10 on a 2 kg body adds 5. A force of 10 accumulates and
// acts over the next step, at 5 per second squared. Both wake the body, and only dynamic bodies
// respond.
void Rigidbody2D::AddForce(const Vec2& force, ForceMode2D mode) {
    if (!body_) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
    else
        body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddRelativeForce(const Vec2& force, ForceMode2D mode) {
    if (!body_) return;
    // Rotates without translating: on a body turned 90 degrees, (1, 0) becomes (0, 1).
    b2Vec2 f = body_->GetWorldVector(b2Vec2(force.x, force.y));
    AddForce({f.x, f.y}, mode);
}

// Off the centre of mass this also turns the body: (0, 10) applied 0.5 to the right of it adds a
// torque of 5.
void Rigidbody2D::AddForceAtPosition(const Vec2& force, const Vec2& worldPoint, ForceMode2D mode) {
    if (!body_) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulse(b2Vec2(force.x, force.y), b2Vec2(worldPoint.x, worldPoint.y), true);
    else
        body_->ApplyForce(b2Vec2(force.x, force.y), b2Vec2(worldPoint.x, worldPoint.y), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!body_) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyAngularImpulse(torque, true);
    else
        body_->ApplyTorque(torque, true);
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

}  // namespace sky
