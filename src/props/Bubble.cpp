/*
 * Takes a bubble through its one life: Grow, waiting, an optional catch, BubbleBreak and Finish. A
 * touch by the plane starts Catch and Wobble side by side: Catch takes over the plane's parent,
 * body and control, while Wobble animates the bubble and then allows taps. The timers, taps and
 * collisions that end a bubble meet in BubbleBreak, where _broken lets the first one through.
 * ReleasePlane gives back what Catch took, so a change to one needs its counterpart in the other.
 */
#include "props/Bubble.h"

#include <string>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrTool.h"
#include "core/helpers/MyTween.h"
#include "core/relays/VisibleEvent.h"
#include "engine/core/Animator.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "flight/DinosaurPilot.h"
#include "flight/PlayerPlane.h"
#include "ui/UIEventListener.h"

namespace sky {

void Bubble::Fields(FieldVisitor& v) {
    v.Field("_popAnimator", _popAnimator);
    v.Field("havePlane", havePlane);
}

void Bubble::Awake() {
    _collider.Reset(GetComponent<Collider2D>());
    if (!_popAnimator) _popAnimator.Reset(GetComponent<Animator>());
    if (_popAnimator) _popAnimator->SetEnabled(false);
    if (_collider) _collider->SetEnabled(false);
    // The callbacks below hold a Ref and test it, so one that arrives after the bubble is gone
    // does nothing.
    Ref<Bubble> self(this);
    // A tap on the caught plane is a tap on its bubble too.
    UIEventListener* listener = UIEventListener::Get(gameObject());
    listener->childEvents = true;
    listener->onClick.Add([self](GameObject*) { if (self) self->OnBubbleClick(); }, this);
    VisibleEvent* relay = VisibleEvent::Get(gameObject());
    relay->Event_BecameVisible.Add([self] { if (self) self->_visible = true; }, this);
    relay->Event_BecameInvisible.Add([self] { if (self) self->_visible = false; }, this);
}

void Bubble::Start() { StartRoutine(Grow()); }

void Bubble::ScaleTo(GameObject* target, float duration, float x, float y) {
    // z stays 1: a flat zero would leave the bubble's space without an inverse for the plane.
    MyTween::ScaleTo(target, duration, Vec3(x, y, 1), MyTween::Method::Linear, MyTween::Style::Once, 0);
}

// Takes 0.1 s plus four steps of 0.2 s, 0.9 s in all; the collider stays off until then, so a
// growing bubble catches nothing.
Routine Bubble::Grow() {
    co_await WaitSeconds(0.1);
    if (auto* sprite = GetComponent<SpriteRenderer>()) sprite->sortingOrder = kSortingOrder;
    const float steps[4][2] = {{0.43f, 0.33f}, {0.53f, 0.63f}, {0.74f, 0.7f}, {0.8f, 0.8f}};
    for (auto& s : steps) {
        ScaleTo(gameObject(), kStepTime, s[0], s[1]);
        co_await WaitSeconds(kStepTime);
    }
    Invoke("BubbleBreak", kWaitForPlane);
    if (_collider && !_broken) _collider->SetEnabled(true);
}

void Bubble::OnTriggerEnter2D(Collider2D* other) {
    if (havePlane || _broken || !other) return;
    GameObject* o = other->gameObject();
    if (o->CompareTag("Player")) {
        // The timer for an empty bubble must not burst one that has just caught the plane; Catch
        // sets a new one.
        CancelInvoke("BubbleBreak");
        _plane.Reset(o->GetComponentInParent<PlayerPlane>());
        if (!_plane || _plane->GetControlMode() != PlayerPlane::ControlMode::PlayerControl) {
            // Forgotten before the burst, as this plane was never taken in and there is nothing to
            // give back.
            _plane.Reset();
            BubbleBreak();
            return;
        }
        havePlane = true;
        StartRoutine(Catch());
        StartRoutine(Wobble());
        if (DinosaurPilot* pilot = DinosaurPilot::Instance(world())) pilot->ReactSurprised();
    } else if (o->name() == "POP") {
        Bubble* met = o->GetComponent<Bubble>();
        if (!met) return;
        // Example: a bubble at x 5 that meets an empty one at x 3 bursts, as 5 > 3; seen from the
        // other one, 3 > 5 is false and it stays. A bubble holding the plane has already returned
        // at the top.
        if (met->havePlane || gameObject()->position().x > o->position().x) BubbleBreak();
    } else if (o->name() == "BubbleParent") {
        CancelInvoke("BubbleBreak");
        BubbleBreak();
    }
}

Routine Bubble::Catch() {
    co_await EndOfFrame();
    if (!_plane) co_return;
    GameObject* plane = _plane->gameObject();
    // Both scales are read before the parent changes, because keeping the world size rewrites the
    // local scale. ReleasePlane restores the local one, and Wobble works from the world one.
    _planeScale = plane->localScale();
    _planeWorldScale = plane->lossyScale();
    plane->SetParent(gameObject(), true);
    if (auto* body = plane->GetComponent<Rigidbody2D>()) {
        // Read before the body turns kinematic, or the release would restore the wrong type.
        _planeBodyType = body->bodyType();
        body->SetIsKinematic(true);
    }
    _plane->SetControlMode(PlayerPlane::ControlMode::SystemControl);
    _plane->SetDriveState(PlayerPlane::DriveState::StopDriving);
    co_await EndOfFrame();
    // The plane may have gone or the bubble burst during the wait, so both are checked again
    // before the plane is touched.
    if (!_plane || _broken) co_return;
    plane = _plane->gameObject();
    plane->SetLocalScale(plane->localScale() * 0.8f);
    MyTween::MoveTo(plane, 0.6f, Vec3(0, -0.5f, 0), MyTween::Method::EaseOut, MyTween::Style::Once, 0);
    co_await WaitSeconds(1);
    if (_broken) co_return;
    // With the 1 s above, the bubble bursts by itself about 4 s after the catch.
    Invoke("BubbleBreak", kHoldTime);
}

Routine Bubble::Wobble() {
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("bubble_in", 1, 1);
    const float steps[3][2] = {{0.65f, 0.85f}, {0.9f, 0.75f}, {0.85f, 0.95f}};
    for (auto& s : steps) {
        ScaleTo(gameObject(), kStepTime, s[0], s[1]);
        co_await WaitSeconds(kStepTime);
    }
    ScaleTo(gameObject(), kStepTime, 1, 1);
    // Back to the plane's own size, in the space of the bubble as it will be at (1, 1).
    if (_plane && !_broken) {
        GameObject* plane = _plane->gameObject();
        GameObject* parent = gameObject()->parent();
        // The parent's scale stands in for the bubble's, whose own tween to (1, 1) has only just
        // begun. Example: with a plane of world size 1 and a parent scale of 2, the plane gets 1 /
        // 2 = 0.5, and 2 * 1 * 0.5 is 1 again. A zero scale skips the division.
        const Vec3 bubble = parent ? parent->lossyScale() : Vec3(1);
        auto over = [](float a, float b) { return b == 0 ? a : a / b; };
        const Vec3 own(over(_planeWorldScale.x, bubble.x), over(_planeWorldScale.y, bubble.y), plane->localScale().z);
        MyTween::ScaleTo(plane, 0.3f, own, MyTween::Method::Linear, MyTween::Style::Once, 0);
    }
    // Three steps of 0.2 s and this 0.4 s make 1 s from the catch until taps count; the plane's
    // 0.3 s scaling is over by then.
    co_await WaitSeconds(0.4);
    _catchDone = true;
}

void Bubble::OnBubbleClick() {
    // Wobble sets _catchDone at its end, so a tap on an empty or still settling bubble does
    // nothing.
    if (!_catchDone || _broken) return;
    CancelInvoke("BubbleBreak");
    BubbleBreak();
}

void Bubble::BubbleBreak() {
    if (_broken) return;
    // Set before anything else, so a second timer, tap or collision cannot repeat the burst or its
    // delayed Finish.
    _broken = true;
    CancelInvoke("BubbleBreak");
    if (_visible)
        if (MgrAudio* audio = App::Audio()) audio->PlayOnce("bubble_break" + std::to_string(Random::Range(1, 4)), 1, 1);
    if (_collider) _collider->SetEnabled(false);
    if (havePlane) {
        if (DinosaurPilot* pilot = DinosaurPilot::Instance(world())) pilot->ReactJoyful();
        ReleasePlane();
    }
    if (_popAnimator) _popAnimator->SetEnabled(true);
    Ref<Bubble> self(this);
    if (MgrTool* tool = App::Tool()) tool->DelayCall(kFinishDelay, [self] { if (self) self->Finish(); });
}

void Bubble::ReleasePlane() {
    PlayerPlane* plane = _plane.Get();
    // Passes only while the plane is still a child of this bubble, which makes a second call
    // harmless after a release.
    if (!plane || plane->gameObject()->parent() != gameObject()) return;
    StopAllRoutines();  // the catch must not pull the plane back in
    GameObject* go = plane->gameObject();
    // A move or scale tween still running would keep writing the plane's local values and undo the
    // scale restored below.
    if (auto* move = go->GetComponent<TweenPosition>()) move->SetEnabled(false);
    if (auto* scale = go->GetComponent<TweenScale>()) scale->SetEnabled(false);
    go->SetParent(nullptr, true);
    go->SetLocalScale(_planeScale);
    if (auto* body = go->GetComponent<Rigidbody2D>()) body->SetBodyType(_planeBodyType);
    plane->SetControlMode(PlayerPlane::ControlMode::PlayerControl);
    plane->SetDriveState(PlayerPlane::DriveState::SelfDriving);
}

void Bubble::Finish() {
    // A burst in the very frame of the touch comes before Catch has parented the plane, so the
    // release in BubbleBreak finds nothing to do. Catch may still take the plane in afterwards,
    // and this call then frees it before the bubble goes, which would otherwise take its child
    // along.
    ReleasePlane();
    if (destroyWhenSpent) world().Destroy(gameObject());
    else gameObject()->SetActive(false);
}

// Invoke and CancelInvoke find the method by this string, so it must match the name used in the
// calls above.
SKY_REGISTER_COMPONENT(Bubble, .Method("BubbleBreak", &Bubble::BubbleBreak));

}  // namespace sky
