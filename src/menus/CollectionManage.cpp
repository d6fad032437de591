/*
 * Runs the collection screen from entrance to exit. Open places the back button, drops the panel
 * in and then calls EnableBrowsing, which turns on the panel's collider and its press handling.
 * From then on Update holds the panel through _snap and records its height in _panelY, which
 * OnPanelPressed uses to choose where the panel glides.
 */
#include "menus/CollectionManage.h"

#include <cmath>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrLevel.h"
#include "core/MgrTool.h"
#include "core/helpers/Detection.h"
#include "core/helpers/MyTween.h"
#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "menus/MyDragObject.h"
#include "ui/TweenPosition.h"
#include "ui/UIEventListener.h"

namespace sky {

void CollectionManage::Fields(FieldVisitor& v) {
    v.Field("backButton", backButton);
    v.Field("collectionPanel", collectionPanel);
    v.Field("nearPoints", nearPoints);
}

void CollectionManage::Start() { StartRoutine(Open()); }

Routine CollectionManage::Open() {
    if (backButton) {
        // The lambda checks its own Ref each time it runs, because the button may be gone by then.
        Detection::LayOut(*this, {backButton}, [b = Ref<GameObject>(backButton)] {
            Camera* cam = Camera::main();
            if (!b || !cam) return;
            // Its own depth is kept so it stays in front of the panel, which reaches under it;
            // the edge is taken at that depth, or a button nearer than 10 units sticks out.
            const float z = b->position().z;
            const float depth = cam->ToCameraSpace(Vec3(0, 7.3f, z)).z;
            // A button level with the camera or behind it has no usable depth, so 10 units stands
            // in.
            Vec3 left = cam->ScreenToWorldPoint(Vec3(0, 0, depth > 0 ? depth : 10));
            b->SetPosition(Vec3(left.x + 1, 7.3f, z));
            Detection::IfWideScreen([&b] { b->SetLocalPosition(b->localPosition() + Vec3(1, 0, 0)); });
        });
        UIEventListener::Get(backButton)->onClick.Add([this](GameObject* b) { OnBackClicked(b); }, this);
    }
    if (MgrAudio* audio = App::Audio()) audio->PlayTracked("achievement", false, 1, 1);
    if (collectionPanel) {
        _tween.Reset(collectionPanel->GetComponent<TweenPosition>());
        _drag.Reset(collectionPanel->GetComponent<MyDragObject>());
    }
    co_await WaitSeconds(0.6);
    if (collectionPanel)
        MyTween::MoveTo(collectionPanel, 1, Vec3(0, -7, 0), MyTween::Method::EaseInOut, MyTween::Style::Once, 0);
    // Waits out the one-second drop, so that a drag and the tween do not both move the panel.
    co_await WaitSeconds(1);
    EnableBrowsing();
}

void CollectionManage::EnableBrowsing() {
    // The method can also be called by its registered name; the flag keeps a repeat call from
    // adding a second press handler.
    if (_browsing || !collectionPanel) return;
    _browsing = true;
    if (auto* c = collectionPanel->GetComponent<Collider2D>()) c->SetEnabled(true);
    // Covers a call that comes before Open has looked the tween up.
    if (!_tween) _tween.Reset(collectionPanel->GetComponent<TweenPosition>());
    if (TweenPosition* t = _tween.Get()) PanelSnap::SetUpGlide(*t);
    UIEventListener::Get(collectionPanel)
        ->onPress.Add([this](GameObject* o, bool pressed) { OnPanelPressed(o, pressed); }, this);
}

void CollectionManage::Update() {
    if (!_browsing || !collectionPanel) return;
    _panelY = _snap.Hold(*collectionPanel, std::span(&_drag, 1));
}

float CollectionManage::NearestRest(float y) const {
    float best = y;
    // A negative distance means nothing has been measured yet, so the first point is taken
    // whatever its distance. With rest heights -7, 0 and 7, a y of 5 measures 12, 5 and 2 and
    // gives 7. An empty list returns y itself.
    float bestDistance = -1;
    for (float p : nearPoints) {
        float d = std::abs(p - y);
        if (bestDistance < 0 || d < bestDistance) best = p, bestDistance = d;
    }
    return best;
}

void CollectionManage::OnPanelPressed(GameObject*, bool pressed) {
    auto p = PanelSnap::Press(_tween.Get(), collectionPanel.Get(), pressed);
    if (!p) return;
    float target;
    // The height last held by Update picks the branch, but the end itself comes from the y that
    // Press returned. If that y yields no end, no glide starts.
    if (_snap.EndAt(_panelY)) {
        auto end = _snap.EndAt(p->y);
        if (!end) return;
        target = *end;
    } else {
        // Inside the ends the shelf settles at the nearest rest height.
        if (nearPoints.empty()) return;
        target = _nearest = NearestRest(_panelY);
    }
    _snap.GlideTo(*_tween, target, std::span(&_drag, 1));
}

void CollectionManage::OnBackClicked(GameObject*) {
    if (MgrTool* tool = App::Tool()) tool->PopScale(backButton, 0.2f, 1.2f);
    if (MgrLevel* level = App::Level()) level->LoadLevel("selectmap", 0, LoadMode::StreamFadeAsync);
    if (MgrAudio* audio = App::Audio()) audio->PlayTracked("back_trophy", false, 1, 1);
}

SKY_REGISTER_COMPONENT(CollectionManage, .Method("EnableBrowsing", &CollectionManage::EnableBrowsing));

}  // namespace sky
