/*
 * Runs a repeating shot cycle that starts at the first appearance. Fire merely plays the firing
 * animation; its "pop" event reaches OnCannonEvent, which creates and launches the bubble, so the
 * animation sets the moment of release.
 */
#include "props/BubbleCannon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "props/AuthoringCheck.h"
#include "props/Bubble.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {

BubbleCannon::BubbleCannon() { pattern_.watchPlane = false; }

void BubbleCannon::Fields(FieldVisitor& v) {
    PropReaction::Fields(v);
    v.Field("_SA", _SA);
    v.Field("cloneBubble", cloneBubble);
    v.Field("clonePoint", clonePoint);
}

void BubbleCannon::Appear() {
    PropReaction::Appear();
    if (_shownCount > 0) return;
    // Counted before the check, so a badly authored cannon is not checked again at its next
    // appearance.
    ++_shownCount;
    if (!CheckAuthored(*this, _SA && clonePoint && !cloneBubble.Empty(), "_SA, clonePoint and cloneBubble must be set"))
        return;
    _SA->gameObject()->SetActive(true);
    // The hook waits until shortly after activation, yet 0.1 s is well before the first shot at 1
    // s, so that shot's event is heard.
    Delay(0.1f, [this] { HookEvents(_SA.Get(), [this](const SkeletonEvent& e) { OnCannonEvent(e); }); });
    InvokeRepeating("Fire", kFirstShot, kShotPeriod);
}

void BubbleCannon::Fire() { Set(_SA.Get(), "idle1", false); }

void BubbleCannon::OnCannonEvent(const SkeletonEvent& e) {
    if (e.name != "pop" || !clonePoint) return;
    auto doc = world().FindTemplate(cloneBubble.path);
    if (!doc) {
        Log::Warning("BubbleCannon on '" + gameObject()->name() + "': no bubble template " + cloneBubble.path);
        cloneBubble = TemplateRef{};
        return;
    }
    GameObject* bubble = SceneLoader::Instantiate(world(), *doc, nullptr);
    if (!bubble) return;
    bubble->SetPosition(clonePoint->position());
    bubble->SetRotation(clonePoint->rotation());
    bubble->SetName("POP");
    // A new bubble is made for each shot, so each is flagged to go once spent.
    if (auto* b = bubble->GetComponent<Bubble>()) b->destroyWhenSpent = true;
    // The force acts along the body's own x axis, which is why the muzzle's rotation is applied
    // first. The draw includes kMaxPush thanks to the + 1, giving 1400, 1600, 1800 or 2000.
    if (auto* body = bubble->GetComponent<Rigidbody2D>())
        body->AddRelativeForce({float(Random::Range(kMinPush, kMaxPush + 1) * 200), 0});
    OneShot("cannon_bubble");
}

SKY_REGISTER_COMPONENT(BubbleCannon, .Method("Fire", &BubbleCannon::Fire));

}  // namespace sky
