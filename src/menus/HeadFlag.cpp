/*
 * Drives a flag's skeleton on one animation track: a looping idle, broken now and then by a
 * one-shot variant, until a press brings the howl. Each one-shot queues the idle loop behind it,
 * so the track falls back to idle by itself. The variants come from a repeating timer that finds
 * its method by the registered name.
 */
#include "menus/HeadFlag.h"

#include "core/App.h"
#include "core/MgrTool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "skeleton/SkeletonAnimation.h"
#include "ui/TweenScale.h"

namespace sky {

void HeadFlag::Fields(FieldVisitor& v) {
    v.Field("_SA", _SA);
    v.Field("idle", idle);
    v.Field("idle_1", idle_1);
    v.Field("idle_2", idle_2);
    v.Field("howl", howl);
}

void HeadFlag::Start() {
    if (_SA) _SA->SetAnimation(0, idle, true);
    // Each flag starts its idle variants at its own moment, so they do not blink in step.
    InvokeRepeating("IdleAnimPlay", Random::Range(0.1f, 4.0f), kIdlePeriod);
}

void HeadFlag::IdleAnimPlay() {
    if (!_SA) return;
    int variant = Random::Range(1, 3);
    _SA->SetAnimation(0, variant == 1 ? idle_1 : idle_2, false);
    _SA->AddAnimation(0, idle, true, 0);
}

void HeadFlag::Howl() {
    // A variant falling due during the howl would replace it on track 0.
    CancelInvoke("IdleAnimPlay");
    if (_SA) {
        _SA->SetAnimation(0, howl, false);
        _SA->AddAnimation(0, idle, true, 0);
    }
    if (auto* tween = GetComponent<TweenScale>()) tween->delay = 0;
    if (MgrTool* tool = App::Tool()) tool->Bounce(gameObject(), 0);
}

SKY_REGISTER_COMPONENT(HeadFlag, .Method("IdleAnimPlay", &HeadFlag::IdleAnimPlay));

}  // namespace sky
