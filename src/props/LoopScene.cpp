/*
 * Moves the partner strip to whichever side of this one the player is heading for. The strips must
 * each hold the other as otherScene for the leapfrog to go on.
 */
#include "props/LoopScene.h"

#include "core/relays/Collider2DEvent.h"
#include "engine/core/GameObject.h"
#include "props/AuthoringCheck.h"

namespace sky {

void LoopScene::Fields(FieldVisitor& v) {
    v.Field("otherScene", otherScene);
    v.Field("sceneLength", sceneLength, {0, 1e6f, "units"});
    v.Field("leftTrigger", leftTrigger);
    v.Field("rightTrigger", rightTrigger);
}

void LoopScene::Awake() {
    // A failed check returns before the triggers are hooked, so a badly set up strip simply never
    // moves its partner.
    if (!CheckAuthored(*this, otherScene && leftTrigger && rightTrigger,
                       "otherScene, leftTrigger and rightTrigger must all be set"))
        return;
    if (!CheckAuthored(*this, sceneLength > 0, "sceneLength must be above 0")) return;
    Ref<LoopScene> self(this);
    for (GameObject* trigger : {leftTrigger.Get(), rightTrigger.Get()})
        Collider2DEvent::Get(trigger)->Event_TriggerEnter2D.Add(
            [self](GameObject* t, Collider2D* other) { if (self) self->OnTrigger(t, other); }, this);
}

void LoopScene::OnTrigger(GameObject* trigger, Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag("Player") || !otherScene) return;
    float side = trigger == leftTrigger.Get() ? -1.0f : 1.0f;
    // The place is computed from this strip, not added to the partner's, so repeated hits change
    // nothing. With this strip at x 50 and length 100, left gives -50 and right 150.
    otherScene->SetPosition(gameObject()->position() + Vec3(side * sceneLength, 0, 0));
}

SKY_REGISTER_COMPONENT(LoopScene);

}  // namespace sky
