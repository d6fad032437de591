/*
 * Takes a collectible from waiting in the map, through being towed, to its removal. OnTrigger
 * accepts the first touch by the player and hands the item to the plane's PlanePOPManage; ShowRope
 * starts the towing, which Update then carries out through Hang; Release ends it. The flags
 * _collected, _towing and _released mark these stages, and the first and last of them are never
 * cleared.
 */
#include "flight/CollectionFollow.h"

#include <cmath>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/helpers/MyTween.h"
#include "core/relays/Collider2DEvent.h"
#include "core/relays/VisibleEvent.h"
#include "engine/core/Animator.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/LineRenderer.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/core/World.h"
#include "flight/PlanePOPManage.h"

namespace sky {

void CollectionFollow::Fields(FieldVisitor& v) {
    v.Field("dragPoint", dragPoint);
    v.Field("tailPoint", tailPoint);
    v.Field("myCollection", myCollection);
    v.Field("collectionSprite", collectionSprite);
    v.Field("collectionPop", collectionPop);
    v.Field("chains", chains);
    v.Field("width", width, {0, 10, "x"});
    v.Field("order", order);
    v.Field("vr", vr);
    v.Field("saveName", saveName);
}

void CollectionFollow::Awake() {
    _rope.Reset(GetComponent<LineRenderer>());
    if (_rope) ApplyRopeAlpha();
    Collider2DEvent::Get(gameObject())->Event_TriggerEnter2D.Add(
        [this](GameObject* self, Collider2D* other) { OnTrigger(self, other); }, this);
    if (!vr) return;
    // The probe stays behind while the item itself is switched off out of view.
    vr->SetParent(gameObject()->parent(), true);
    // The callbacks sit on another object, so they test this reference before touching the item.
    // Once collected, the item ignores the probe and stays active while it is towed.
    Ref<CollectionFollow> self(this);
    VisibleEvent* probe = VisibleEvent::Get(vr);
    probe->Event_BecameVisible.Add([self] {
        if (self && !self->_collected) self->gameObject()->SetActive(true);
    }, this);
    probe->Event_BecameInvisible.Add([self] {
        if (self && !self->_collected) self->gameObject()->SetActive(false);
    }, this);
    // The starting state is set by hand here instead of waiting for the probe's first event.
    Renderer* probeRenderer = vr->GetComponent<Renderer>();
    if (!probeRenderer || !probeRenderer->isVisible()) gameObject()->SetActive(false);
}

void CollectionFollow::OnTrigger(GameObject*, Collider2D* other) {
    if (_collected || !other || !other->gameObject()->CompareTag("Player")) return;
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("lightring", 1, 1);
    _collected = true;
    if (Collider2D* own = GetComponent<Collider2D>()) own->SetEnabled(false);
    if (auto* pop = other->gameObject()->GetComponentInParent<PlanePOPManage>()) pop->StartRoutine(pop->Attach(this));
    KeyValueStore& store = PlayerPrefs::Get();
    if (store.GetInt(saveName, 0) <= 0) store.SetInt(saveName, 1);
}

void CollectionFollow::ShowRope() {
    if (!_rope) _rope.Reset(GetComponent<LineRenderer>());
    if (dragPoint) {
        // The rope takes its length from the gap at this moment, measured in x and y. A gap of
        // 0.01 or less keeps the previous length, initially 1, so the item is not pinned to its
        // rope end.
        float length = glm::length(Vec2(dragPoint->position() - gameObject()->position()));
        if (length > 0.01f) _ropeLength = length;
    }
    if (_rope) {
        _rope->sortingOrder = order;
        _rope->startWidth = width;
        _rope->endWidth = width;
        _rope->positions.assign(chains.size(), gameObject()->position());
        ApplyRopeAlpha();
    }
    _towing = true;
}

void CollectionFollow::Update() {
    float dt = world().GetTime().deltaTime;
    if (_towing) {
        Hang(dt);
        if (_rope)
            for (std::size_t i = 0; i < chains.size() && i < _rope->positions.size(); ++i)
                if (chains[i]) _rope->positions[i] = chains[i]->position();
    }
    float target = _towing ? 1.0f : 0.0f;
    if (_ropeAlpha != target) {
        // Fades by 1 per second either way. The clamp lands exactly on 0 or 1, which is what lets
        // the inequality test above stop the updates.
        _ropeAlpha = _towing ? std::min(1.0f, _ropeAlpha + dt) : std::max(0.0f, _ropeAlpha - dt);
        ApplyRopeAlpha();
    }
    // Has to follow Hang, which turns the whole item along the rope; the identity rotation sets
    // the picture upright again.
    if (myCollection) myCollection->SetRotation(Quat(1, 0, 0, 0));
}

void CollectionFollow::Hang(float dt) {
    if (!dragPoint) return;
    GameObject* self = gameObject();
    Vec3 anchor = dragPoint->position();
    Vec3 p = self->position() - Vec3(0, kSag * dt, 0);
    Vec2 d(p.x - anchor.x, p.y - anchor.y);
    float len = glm::length(d);
    // The rope limits distance but does not push, so a nearer item may hang slack. With a length
    // of 2 and an offset of (3, 4), len is 5 and the factor 0.4, which brings the item to (1.2,
    // 1.6).
    if (len > _ropeLength) {
        d *= _ropeLength / len;
        p = Vec3(anchor.x + d.x, anchor.y + d.y, p.z);
    }
    self->SetPosition(p);
    // The item's own x axis points away from its rope end, so its tail point trails behind it.
    if (len > 0.001f) self->SetRotation(glm::angleAxis(std::atan2(d.y, d.x), Vec3(0, 0, 1)));
}

void CollectionFollow::ApplyRopeAlpha() {
    if (!_rope) return;
    _rope->startColor = Color(1, 1, 1, _ropeAlpha);
    _rope->endColor = Color(1, 1, 1, _ropeAlpha);
}

// Only the first call counts. Clearing _towing lets Update fade the rope during the second before
// destruction, and the 0.8 s sprite fade also fits into it. The probe was moved out of the item in
// Awake, so it needs its own Destroy.
void CollectionFollow::Release() {
    if (_released) return;
    _released = true;
    if (dragPoint) dragPoint->SetParent(gameObject(), true);
    _towing = false;
    if (collectionPop) collectionPop->SetEnabled(true);
    if (collectionSprite) MyTween::FadeTo(collectionSprite, 0.8f, 0);
    if (vr) world().Destroy(vr, 1);
    world().Destroy(gameObject(), 1);
}

SKY_REGISTER_COMPONENT(CollectionFollow);

}  // namespace sky
