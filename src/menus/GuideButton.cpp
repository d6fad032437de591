/*
 * Places a hint in Awake, fades it in at Start and listens to the zone's trigger. The first
 * collider tagged Player to enter runs DismissHint, which fades the hint and has SwitchOff
 * deactivate it afterwards.
 */
#include "menus/GuideButton.h"

#include "core/App.h"
#include "core/MgrTool.h"
#include "core/helpers/Detection.h"
#include "core/relays/Collider2DEvent.h"
#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "ui/TweenAlpha.h"

namespace sky {

void GuideButton::Fields(FieldVisitor& v) { v.Field("disappearTrigger", disappearTrigger); }

void GuideButton::Awake() {
    Detection::LayOut(*this, {}, [this] {
        if (Camera* cam = Camera::main()) {
            // The camera's distance from the z = 0 plane, so for a camera looking straight along z
            // the corner lands on that plane.
            float distance = std::abs(cam->gameObject()->position().z);
            Vec3 corner = cam->ScreenToWorldPoint(Vec3(cam->pixelWidth(), cam->pixelHeight(), distance));
            gameObject()->SetPosition(corner + Vec3(-2.2f, 2, 0));
        }
        // Comes after the corner placement because on wide screens a fixed local position replaces
        // it.
        Detection::IfWideScreen([this] { MoveForWideScreen(); });
    });
}

void GuideButton::MoveForWideScreen() { gameObject()->SetLocalPosition(Vec3(13.5f, -5.1f, 10)); }

void GuideButton::Start() {
    ShowHint();
    if (disappearTrigger)
        Collider2DEvent::Get(disappearTrigger)
            ->Event_TriggerEnter2D.Add([this](GameObject*, Collider2D* other) { OnZoneEntered(other); }, this);
}

void GuideButton::OnZoneEntered(Collider2D* other) {
    // The flag makes dismissal happen once, even if several of the player's colliders enter the
    // zone.
    if (_dismissed || !other || !other->gameObject()->CompareTag("Player")) return;
    _dismissed = true;
    if (disappearTrigger) disappearTrigger->SetActive(false);
    DismissHint();
}

void GuideButton::ShowHint() {
    TweenAlpha::Begin(gameObject(), kFade, 1);
    if (auto* c = GetComponent<Collider2D>()) c->SetEnabled(true);
}

void GuideButton::DismissHint() {
    TweenAlpha::Begin(gameObject(), kFade, 0);
    if (MgrTool* tool = App::Tool())
        tool->DelayCall(kFade, [self = Ref<GuideButton>(this)] {
            if (self) self->SwitchOff();
        });
}

void GuideButton::SwitchOff() { gameObject()->SetActive(false); }

SKY_REGISTER_COMPONENT(GuideButton, .Method("ShowHint", &GuideButton::ShowHint)
                                        .Method("DismissHint", &GuideButton::DismissHint)
                                        .Method("SwitchOff", &GuideButton::SwitchOff));

}  // namespace sky
