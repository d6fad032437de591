#include "promo/AdPoster.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "promo/AdFeed.h"
#include "promo/AdLinkOpener.h"
#include "promo/PosterMove.h"
#include "ui/UIEventListener.h"
#include "ui/UITexture.h"

namespace sky {

void AdPoster::Fields(FieldVisitor& v) {
    v.Field("_Empty", _Empty);
    v.Field("_Loading", _Loading);
}

void AdPoster::Awake() {
    UIEventListener::Get(gameObject())->onDrag.Add([this](GameObject* o, Vec2 d) { OnPosterDragged(o, d); }, this);
}

void AdPoster::LoadPicture(const AdItemMessage& item) {
    _item = item;
    _posterMove = gameObject()->GetComponentInParent<PosterMove>();
    StartRoutine(LoadRoutine());
}

Routine AdPoster::LoadRoutine() {
    auto url = AdFeed::PosterPictureUrl(*_item);
    if (!url) {
        Log::Warning("promo: poster of app " + std::to_string(_item->AppID) + " names no picture");
        co_return;
    }
    RoutineHandle load = AdPicture::Load(*this, *url, AdPicture::kWidgetAttempts, _picture);
    co_await WaitFor(load);
    _failures = _picture.ok ? _picture.attempts - 1 : _picture.attempts;
    if (!_picture.ok) co_return;

    if (auto* texture = gameObject()->GetComponent<UITexture>()) {
        texture->SetTexture(_picture.texture);
        texture->SetDimensions(kWidth, kHeight);
    }
    if (GameObject* empty = _Empty.Get()) world().Destroy(empty);
    if (GameObject* loading = _Loading.Get()) world().Destroy(loading);
    _Loading = {};
    UIEventListener::Get(gameObject())->onClick.Add([this](GameObject* b) { OnClick(b); }, this);
}

void AdPoster::OnClick(GameObject*) {
    if (!ready()) return;
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("button_press", 1, 1);
    AdLinkOpener::Open(world(), *_item);
}

void AdPoster::OnPosterDragged(GameObject*, Vec2 delta) {
    PosterMove* move = _posterMove.Get();
    if (!move) move = gameObject()->GetComponentInParent<PosterMove>();
    if (!move || move->isMove) return;
    if (delta.x > kDragToSlide) move->Slide(-1);
    else if (delta.x < -kDragToSlide) move->Slide(1);
}

SKY_REGISTER_COMPONENT(AdPoster);

}  // namespace sky
