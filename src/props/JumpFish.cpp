/*
 * Plays one leap per trigger hit and takes further hits only after a rest. Sideways travel goes to
 * one object and height to another, so the two eased moves add up to an arc.
 */
#include "props/JumpFish.h"

#include "core/helpers/MyTween.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {

void JumpFish::Fields(FieldVisitor& v) {
    v.Field("fish", fish);
    v.Field("_SA", _SA);
    v.Field("_startPS", _startPS);
    v.Field("_endPS", _endPS);
    PropReaction::Fields(v);
}

void JumpFish::React(Collider2D*) {
    // JumpRoutine ends by disabling the skeleton, so a repeat leap has to enable it again first.
    if (_SA) {
        _SA->gameObject()->SetActive(true);
        _SA->SetEnabled(true);
    }
    Set(_SA, "idle02", false);
    StartRoutine(JumpRoutine());
}

Routine JumpFish::JumpRoutine() {
    GameObject* body = _SA ? _SA->gameObject() : nullptr;
    if (fish) {
        fish->SetLocalPosition(Vec3(-1.5f, 0, 0));
        // The crossing lasts 1.33 s, exactly the 0.665 s rise plus the 0.665 s fall.
        MyTween::MoveTo(fish, 1.33f, Vec3(1.5f, 0, 0), MyTween::Method::EaseInOut, MyTween::Style::Once, 0);
    }
    if (body) MyTween::MoveTo(body, 0.665f, Vec3(0, 3, 0), MyTween::Method::EaseOut, MyTween::Style::Once, 0);
    OneShot(Numbered("fish_jump", 1, 3));
    if (_startPS) _startPS->Play();
    co_await WaitSeconds(0.665);
    if (body) MyTween::MoveTo(body, 0.665f, Vec3(0), MyTween::Method::EaseIn, MyTween::Style::Once, 0);
    co_await WaitSeconds(0.665);
    OneShot(Numbered("fish_into_water", 1, 3));
    if (_endPS) _endPS->Play();
    if (_SA) _SA->SetEnabled(false);
    co_await WaitSeconds(2);
    // Rearms about 3.33 s after takeoff: two 0.665 s halves and a 2 s rest.
    Arm();
}

SKY_REGISTER_COMPONENT(JumpFish);

}  // namespace sky
