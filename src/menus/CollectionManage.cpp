#include "menus/CollectionManage.h"

#include <cmath>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrLevel.h"
#include "core/MgrTool.h"
#include "core/helpers/Detection.h"
#include "core/helpers/MyTween.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/GameObject.h"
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
        Detection::LayOut(*this, {backButton}, [b = Ref<GameObject>(backButton)] {
            Camera* cam = Camera::main();
            if (!b || !cam) return;
            // Its own depth is kept so it stays in front of the panel, which reaches under it;
            // the edge is taken at that depth, or a button nearer than 10 units sticks out.
            const float z = b->position().z;
            const float depth = cam->ToCameraSpace(Vec3(0, 7.3f, z)).z;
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
    co_await WaitSeconds(1);
    EnableBrowsing();
}

void CollectionManage::EnableBrowsing() {
    if (_browsing || !collectionPanel) return;
    _browsing = true;
    if (auto* c = collectionPanel->GetComponent<Collider2D>()) c->SetEnabled(true);
    if (!_tween) _tween.Reset(collectionPanel->GetComponent<TweenPosition>());
    if (TweenPosition* t = _tween.Get()) {
        t->duration = 0.4f;
        t->method = TweenPosition::Method::EaseOut;
    }
    UIEventListener::Get(collectionPanel)
        ->onPress.Add([this](GameObject* o, bool pressed) { OnPanelPressed(o, pressed); }, this);
}

void CollectionManage::Update() {
    if (!_browsing || !collectionPanel) return;
    _panelY = collectionPanel->position().y;
    if (_panelY >= _maxY + _overscroll) collectionPanel->SetPosition(Vec3(0, _maxY + _overscroll, 0));
    else if (_panelY <= _minY - _overscroll) collectionPanel->SetPosition(Vec3(0, _minY - _overscroll, 0));
    if ((_panelY >= _maxY || _panelY <= _minY) && _drag)
        _drag->dragScale = Vec3(0, 1.02f - (std::abs(_panelY) - _maxY) / _overscroll, 0);
}

float CollectionManage::NearestRest(float y) const {
    float best = y;
    float bestDistance = -1;
    for (float p : nearPoints) {
        float d = std::abs(p - y);
        if (bestDistance < 0 || d < bestDistance) best = p, bestDistance = d;
    }
    return best;
}

void CollectionManage::OnPanelPressed(GameObject*, bool pressed) {
    TweenPosition* t = _tween.Get();
    if (!t || !collectionPanel) return;
    if (pressed) {
        t->SetEnabled(false);
        return;
    }
    Vec3 p = collectionPanel->position();
    t->from = p;
    float target;
    if (_panelY >= _maxY || _panelY <= _minY) {
        if (p.y >= _maxY) target = _maxY;
        else if (p.y <= _minY) target = _minY;
        else return;
    } else {
        if (nearPoints.empty()) return;
        target = _nearest = NearestRest(_panelY);
    }
    // Inside the limits the drag may still run free; the settle takes over from here.
    if (_drag) _drag->StopMoving();
    t->to = Vec3(0, target, 0);
    t->ResetToBeginning();
    t->PlayForward();
}

void CollectionManage::OnBackClicked(GameObject*) {
    if (MgrTool* tool = App::Tool()) tool->PopScale(backButton, 0.2f, 1.2f);
    if (MgrLevel* level = App::Level()) level->LoadLevel("selectmap", 0, LoadMode::StreamFadeAsync);
    if (MgrAudio* audio = App::Audio()) audio->PlayTracked("back_trophy", false, 1, 1);
}

SKY_REGISTER_COMPONENT(CollectionManage, .Method("EnableBrowsing", &CollectionManage::EnableBrowsing));

}  // namespace sky
