#include "promo/AiAdIcon.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "engine/Animator.h"
#include "engine/BoxCollider2D.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "promo/AdLinkOpener.h"
#include "promo/AiAdFeed.h"
#include "ui/UIEventListener.h"
#include "ui/UITexture.h"

namespace sky {

void AiAdIcon::Fields(FieldVisitor& v) {
    v.Field("_Empty", _Empty);
    v.Field("_Loading", _Loading);
}

void AiAdIcon::LoadPicture(const AdUnitMessage& unit) {
    _unit = unit;
    StartRoutine(LoadRoutine());
}

Routine AiAdIcon::LoadRoutine() {
    auto url = AiAdFeed::IconPictureUrl(*_unit);
    if (!url) {
        Log::Warning("promo: top-panel unit " + std::to_string(_unit->AppID) + " names no picture");
        co_return;
    }
    RoutineHandle load = AdPicture::Load(*this, *url, AdPicture::kWidgetAttempts, _picture);
    co_await WaitFor(load);
    _failures = _picture.ok ? _picture.attempts - 1 : _picture.attempts;
    if (!_picture.ok) co_return;  // keeps its placeholder, never shakes, ignores taps

    if (auto* texture = gameObject()->GetComponent<UITexture>()) {
        texture->SetTexture(_picture.texture);
        texture->SetDimensions(kIconSize, kIconSize);
    }
    if (auto* box = gameObject()->GetComponent<BoxCollider2D>()) box->SetSize({kIconSize, kIconSize});
    if (GameObject* empty = _Empty.Get()) world().Destroy(empty);
    if (GameObject* loading = _Loading.Get()) world().Destroy(loading);
    _Empty = {};
    _Loading = {};
    UIEventListener::Get(gameObject())->onClick.Add([this](GameObject* b) { OnClick(b); }, this);
}

void AiAdIcon::Shake() {
    if (_Empty || !_unit || !_picture.ok) return;
    ++_shakes;
    if (auto* animator = gameObject()->GetComponent<Animator>()) animator->Play(kShakeState);
}

void AiAdIcon::OnClick(GameObject*) {
    if (!ready()) return;
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("button_press", 1, 1);
    AdLinkOpener::Open(world(), *_unit);
}

SKY_REGISTER_COMPONENT(AiAdIcon);

}  // namespace sky
