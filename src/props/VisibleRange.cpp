#include "props/VisibleRange.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/core/World.h"
#include "props/AuthoringCheck.h"
#include "props/LoopScene.h"
#include "props/PropReaction.h"

namespace sky {

Ref<GameObject> VisibleRange::VisibleRoot;

void VisibleRange::Fields(FieldVisitor& v) { v.Field("_Target", _Target); }

void VisibleRange::Awake() {
    GameObject* marker = gameObject();
    _baseName = marker->name();
    if (!_Target && marker->parent()) _Target.Reset(marker->parent());
    if (!CheckAuthored(*this, bool(_Target), "no _Target and no parent to switch")) return;
    if (!CheckAuthored(*this, GetComponent<Renderer>() != nullptr, "the marker has no renderer to watch")) return;
    marker->SetParent(Keeper(), true);
    // Asked of the cameras now: before the first frame is drawn no renderer reports visible yet.
    if (!OnScreenNow(marker)) _Target->SetActive(false);
    _ready = true;
    Rename();
}

// Where the marker waits: under the world strip it lies in, so it jumps ahead with the strip and
// wakes its group where the strip is now; else under the common "Visible Root". Either way
// outside its group, so switching the group off never switches the marker off.
GameObject* VisibleRange::Keeper() {
    for (GameObject* o = gameObject()->parent(); o; o = o->parent())
        if (o->GetComponent<LoopScene>() && !o->IsChildOf(_Target.Get())) return o;
    if (!VisibleRoot) VisibleRoot.Reset(world().Find("Visible Root"));
    if (!VisibleRoot) VisibleRoot.Reset(world().CreateObject("Visible Root"));
    return VisibleRoot.Get();
}

void VisibleRange::OnBecameVisible() {
    if (!_ready) return;
    if (_Target) _Target->SetActive(true);
    Rename();
}

void VisibleRange::OnBecameInvisible() {
    if (!_ready) return;
    if (_Target) _Target->SetActive(false);
    Rename();
}

bool VisibleRange::MarkerVisible() const {
    Renderer* r = GetComponent<Renderer>();
    return r && r->isVisible();
}

void VisibleRange::Rename() {
    gameObject()->SetName((MarkerVisible() ? "( 0 0 )   " : "( -  - )   ") + _baseName);
}

SKY_REGISTER_COMPONENT(VisibleRange);

}  // namespace sky
