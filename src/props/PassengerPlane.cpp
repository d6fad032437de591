/*
 * Flies the plane at a constant speed on the physics step, in or out of view. Direction is decided
 * only in Appear, which also starts the engine loop that Disappear stops.
 */
#include "props/PassengerPlane.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {

void MoveAlongOwnX(GameObject* object, float distance) {
    if (object) object->Translate(object->rotation() * Vec3(distance, 0, 0));
}

PassengerPlane::PassengerPlane() {
    pattern_.moveProxy = false;
    // The object must stay active off screen, or it would stop flying and never come back into
    // view.
    pattern_.sleepOffScreen = false;
    pattern_.watchPlane = false;
}

void PassengerPlane::Fields(FieldVisitor& v) {
    v.Field("_SA", _SA);
    PropReaction::Fields(v);
}

void PassengerPlane::FixedUpdate() { MoveAlongOwnX(gameObject(), _speed * world().GetTime().fixedDeltaTime); }

void PassengerPlane::Appear() {
    if (_SA) {
        _SA->gameObject()->SetActive(true);
        _SA->SetEnabled(true);
    }
    GameObject* self = gameObject();
    float x = self->localPosition().x;
    // At local x 45 the speed becomes -4 and the picture is mirrored; at -45 the reverse. Between
    // -40 and 40 the heading is kept. The mirroring does not affect movement, so the sign of
    // _speed has to change too.
    if (x > kTurnX) {
        _speed = -kSpeed;
        self->SetLocalScale(Vec3(-1, 1, 1));
    } else if (x < -kTurnX) {
        _speed = kSpeed;
        self->SetLocalScale(Vec3(1, 1, 1));
    }
    TrackedLoop("aircraft");
}

void PassengerPlane::Disappear() {
    if (_SA) _SA->SetEnabled(false);
    StopTracked("aircraft");
}

SKY_REGISTER_COMPONENT(PassengerPlane);

}  // namespace sky
