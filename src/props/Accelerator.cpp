/*
 * Keeps the ring turned with the plane while in view and handles the boost when the plane flies
 * through. Appear starts the tracking and Update copies the plane's angle; React ends the tracking
 * and hides the ring. Disappear brings the ring back to full size and opacity, so it is ready for
 * the next Appear.
 */
#include "props/Accelerator.h"

#include "core/helpers/MyTween.h"
#include "engine/core/Animator.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "flight/DinosaurPilot.h"
#include "flight/PlayerPlane.h"
#include "props/AuthoringCheck.h"

namespace sky {

Accelerator::Accelerator() {
    pattern_.moveProxy = false;
    pattern_.sleepOffScreen = false;
}

void Accelerator::Fields(FieldVisitor& v) {
    PropReaction::Fields(v);
    v.Field("spriteObj", spriteObj);
}

// The ring itself tells when it is in view.
void Accelerator::Awake() {
    if (!vr) vr = spriteObj;
}

void Accelerator::Begin() {
    // On a failed check _ringAnimator stays empty, which is why Appear and Disappear test it
    // before use.
    if (!CheckAuthored(*this, bool(spriteObj), "spriteObj is not set")) return;
    _ringAnimator.Reset(spriteObj->GetComponent<Animator>());
}

void Accelerator::Appear() {
    PropReaction::Appear();
    // Looked up on first view and then kept; if no plane is found, the next Appear tries again.
    if (!_player) _player.Reset(FindPlane());
    _tracking = true;
    if (_ringAnimator) _ringAnimator->SetEnabled(true);
}

void Accelerator::Disappear() {
    _tracking = false;
    if (_ringAnimator) _ringAnimator->SetEnabled(false);
    if (!spriteObj) return;
    // Undoes the fade and shrink of React while the ring is out of view. If the plane missed the
    // ring, the targets are the values it should already have.
    MyTween::AlphaTo(spriteObj, kFadeTime, 1, MyTween::Method::Linear, MyTween::Style::Once, 0);
    MyTween::ScaleTo(spriteObj, kFadeTime, Vec3(1), MyTween::Method::Linear, MyTween::Style::Once, 0);
}

void Accelerator::Update() {
    if (!_player || !_tracking || !spriteObj) return;
    _angle = _player->eulerAngles().z;
    spriteObj->SetEulerAngles({0, 0, _angle});
}

void Accelerator::React(Collider2D* plane) {
    OneShot("acceleration_band");
    if (auto* pilot = DinosaurPilot::Instance(world())) pilot->StartDrive(true);
    // The collider may sit on a child of the plane, so the component is searched for up through
    // the parents.
    if (auto* p = plane->gameObject()->GetComponentInParent<PlayerPlane>()) p->SpeedBoost();
    // The vanishing ring keeps its last angle; the next Appear turns tracking on again.
    _tracking = false;
    if (!spriteObj) return;
    MyTween::AlphaTo(spriteObj, kFadeTime, 0, MyTween::Method::Linear, MyTween::Style::Once, 0);
    MyTween::ScaleTo(spriteObj, kFadeTime, Vec3(0), MyTween::Method::Linear, MyTween::Style::Once, 0);
}

SKY_REGISTER_COMPONENT(Accelerator);

}  // namespace sky
