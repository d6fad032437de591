#include "flight/PlaneTrail.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/core/World.h"

namespace sky {

namespace {
constexpr float kDestroyAfterFade = 0.5f;  // s past the fade, so the last faded frame is drawn
}

void PlaneTrail::Fields(FieldVisitor& v) {
    v.Field("myTrailRenderer", myTrailRenderer);
    v.Field("_PS", _PS);
    v.Field("disapearTime", disapearTime, {0, 60, "s"});
    v.Field("_ending", _ending);
}

void PlaneTrail::Start() {
    for (auto& tr : myTrailRenderer) tr.SetOrder();
}

void PlaneTrail::EndTrail() {
    _ending = true;
    const float frameTime = world().GetTime().deltaTime;
    for (auto& tr : myTrailRenderer) tr.BeginFade(disapearTime, frameTime);
    for (auto& ps : _PS)
        if (ps) ps->Stop();
    // A second call schedules a second destroy; the earlier deadline wins.
    world().Destroy(gameObject(), disapearTime + kDestroyAfterFade);
}

void PlaneTrail::Update() {
    if (!_ending) return;
    for (auto& tr : myTrailRenderer) tr.FadeStep();
}

SKY_REGISTER_COMPONENT(PlaneTrail);

}  // namespace sky
