/*
 * Brings the two ways to burst, a press and the plane's touch, together in Burst. The _burst flag
 * makes the first one count and keeps Appear from reviving a balloon that is about to be
 * destroyed.
 */
#include "props/Ballon.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "skeleton/SkeletonAnimation.h"
#include "ui/UIEventListener.h"

namespace sky {

void Ballon::Fields(FieldVisitor& v) {
    PropReaction::Fields(v);
    v.Field("_SA", _SA);
}

void Ballon::Begin() {
    UIEventListener::Get(gameObject())->onPress.Add([this](GameObject* self, bool pressed) { OnPressed(self, pressed); },
                                                    this);
}

void Ballon::Appear() {
    // A burst balloon lives on for 1 s and may come into view again in that time.
    if (_burst) return;
    if (_SA) _SA->gameObject()->SetActive(true);
    PropReaction::Appear();
}

void Ballon::OnPressed(GameObject*, bool pressed) {
    if (!pressed) return;
    Disarm();
    Burst();
}

void Ballon::Burst() {
    // A tap and the plane in the same frame burst it once.
    if (_burst) return;
    _burst = true;
    OneShot(Numbered("ballon_break", 1, 2));
    Disarm();
    Set(_SA, "boom", false);
    // The delay leaves the "boom" animation 1 s to play before both objects go.
    if (vr) world().Destroy(vr.Get(), 1);
    world().Destroy(gameObject(), 1);
}

SKY_REGISTER_COMPONENT(Ballon);

}  // namespace sky
