/*
 * Runs one timed shower per sighting: Appear starts it, FixedUpdate moves and fades it, and the
 * end puts the meteors back for the next. Leaving the view does not cut it short.
 */
#include "props/Meteorites.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {

Meteorites::Meteorites() {
    pattern_.moveProxy = false;
    // The object stays active out of view, so a shower under way can finish.
    pattern_.sleepOffScreen = false;
    pattern_.watchPlane = false;
}

void Meteorites::Fields(FieldVisitor& v) {
    v.Field("metes", metes);
    v.Field("_SA", _SA);
    PropReaction::Fields(v);
}

void Meteorites::Begin() {
    _homes.clear();
    // An empty slot still gets an entry, keeping _homes in step with metes.
    for (auto& m : metes) _homes.push_back(m ? m->localPosition() : Vec3(0));
}

void Meteorites::Appear() {
    // Coming into view again during a shower must not restore the alpha or repeat the warning.
    if (_running) return;
    _running = true;
    for (auto& sa : _SA)
        if (sa) {
            sa->gameObject()->SetActive(true);
            sa->color.a = 1;
        }
    Delay(0.5f, &Meteorites::WarnPilot);
}

void Meteorites::WarnPilot() {
    OneShot("meteor_fly");
    PilotSurprised();
}

void Meteorites::FixedUpdate() {
    if (!_running) return;
    float dt = world().GetTime().fixedDeltaTime;
    for (std::size_t i = 0; i < _SA.size(); ++i) {
        if (SkeletonAnimation* sa = _SA[i].Get()) sa->color.a = std::max(0.0f, sa->color.a - kFadePerSecond * dt);
        if (i < metes.size() && metes[i]) {
            GameObject* m = metes[i].Get();
            m->Translate(m->rotation() * Vec3(-kStepDistance, 0, 0));
        }
    }
    // The first skeleton alone decides when the shower ends; without one it ends on the first
    // physics step.
    SkeletonAnimation* first = _SA.empty() ? nullptr : _SA[0].Get();
    if (!first || first->color.a <= 0) {
        _running = false;
        for (std::size_t i = 0; i < metes.size() && i < _homes.size(); ++i)
            if (metes[i]) metes[i]->SetLocalPosition(_homes[i]);
    }
}

SKY_REGISTER_COMPONENT(Meteorites);

}  // namespace sky
