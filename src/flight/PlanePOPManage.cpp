/*
 * Moves a picked-up item into the newest of three slots, then hangs it up in two 0.4 s steps: it
 * shrinks away, then grows back beside the rope point. Slots shift at once, but the links are
 * rejoined only at the end. The landing releases the slots from oldest to newest, half a second
 * apart.
 */
#include "flight/PlanePOPManage.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/helpers/MyTween.h"
#include "engine/core/GameObject.h"
#include "flight/CollectionFollow.h"

namespace sky {

namespace {
// A true zero scale leaves no inverse for re-parenting; this is invisible all the same.
constexpr float kHidden = 0.001f;
}  // namespace

void PlanePOPManage::Fields(FieldVisitor& v) { v.Field("ropeFixedPoint", ropeFixedPoint); }

void PlanePOPManage::Link(GameObject* point, GameObject* holder) {
    if (!point || !holder) return;
    // A slide still running would pull the point off its holder again.
    if (auto* slide = point->GetComponent<TweenPosition>()) slide->SetEnabled(false);
    point->SetParent(holder, false);
    point->SetLocalPosition(Vec3(0));
    point->SetLocalRotation(Quat(1, 0, 0, 0));
}

Routine PlanePOPManage::Attach(CollectionFollow* picked) {
    Ref<CollectionFollow> item(picked);
    if (!item) co_return;
    // Released before the shift overwrites its slot: with A, B, C held, newest first, picking D
    // releases C and leaves D, A, B.
    if (_third) _third->Release();
    _third = _second;
    _second = _first;
    _first = item;
    if (ropeFixedPoint) item->gameObject()->SetParent(ropeFixedPoint, true);
    MyTween::ScaleTo(item->gameObject(), kStepTime, Vec3(kHidden), MyTween::Method::EaseInOut, MyTween::Style::Once, 0);
    co_await WaitSeconds(kStepTime);
    // The item can be destroyed during a wait, so the reference is tested again after each one.
    if (!item) co_return;

    GameObject* obj = item->gameObject();
    obj->SetLocalPosition(Vec3(-1, 0, 0));
    obj->SetLocalRotation(glm::angleAxis(180 * kDeg2Rad, Vec3(0, 0, 1)));
    if (_second && _second->dragPoint)
        MyTween::MoveTo(_second->dragPoint, kStepTime, Vec3(-5, 0, 0));  // the previous item slides back
    MyTween::ScaleTo(obj, kStepTime, Vec3(1), MyTween::Method::EaseInOut, MyTween::Style::Once, 0);
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("collect_lightring", 1, 1);
    co_await WaitSeconds(kStepTime);
    if (!item) co_return;

    // Only the drag point stays tied to the plane; the item itself leaves the hierarchy, keeping
    // its world pose.
    item->gameObject()->SetParent(nullptr, true);
    item->ShowRope();
    Link(item->dragPoint, ropeFixedPoint);
    // The newest item now holds the plane's rope point, so each older one moves to the tail of the
    // item ahead.
    if (_second) Link(_second->dragPoint, item->tailPoint);
    if (_third && _second) Link(_third->dragPoint, _second->tailPoint);
}

Routine PlanePOPManage::ReleaseAll() {
    if (_third) _third->Release();
    co_await WaitSeconds(kReleaseGap);
    if (_second) _second->Release();
    co_await WaitSeconds(kReleaseGap);
    if (_first) _first->Release();
}

SKY_REGISTER_COMPONENT(PlanePOPManage);

}  // namespace sky
