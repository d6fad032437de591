#include "promo/AdItem.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "engine/BoxCollider2D.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/World.h"
#include "promo/AdFeed.h"
#include "promo/AdLinkOpener.h"
#include "ui/UIEventListener.h"
#include "ui/UILabel.h"
#include "ui/UITexture.h"

namespace sky {

void AdItem::Fields(FieldVisitor& v) {
    v.Field("_Empty", _Empty);
    v.Field("_Loading", _Loading);
    v.Field("_IconName", _IconName);
}

void AdItem::LoadPicture(const AdItemMessage& item) {
    _item = item;
    if (_IconName) {
        const bool chinese = Platform::UsesChinese();
        _IconName->SetText(chinese ? item.IconChineseName : item.IconEnglishName);
    }
    StartRoutine(LoadRoutine());
}

Routine AdItem::LoadRoutine() {
    auto url = AdFeed::IconPictureUrl(*_item);
    if (!url) {
        Log::Warning("promo: icon of app " + std::to_string(_item->AppID) + " names no picture");
        co_return;
    }
    RoutineHandle load = AdPicture::Load(*this, *url, AdPicture::kWidgetAttempts, _picture);
    co_await WaitFor(load);
    _failures = _picture.ok ? _picture.attempts - 1 : _picture.attempts;
    if (!_picture.ok) co_return;  // the placeholder stays and the icon does not react

    if (auto* texture = gameObject()->GetComponent<UITexture>()) {
        texture->SetTexture(_picture.texture);
        texture->SetDimensions(kIconSize, kIconSize);
    }
    if (auto* box = gameObject()->GetComponent<BoxCollider2D>()) box->SetSize({kIconSize, kIconSize});
    if (GameObject* empty = _Empty.Get()) world().Destroy(empty);
    if (GameObject* loading = _Loading.Get()) world().Destroy(loading);
    _Loading = {};
    UIEventListener::Get(gameObject())->onClick.Add([this](GameObject* b) { OnClick(b); }, this);
}

void AdItem::OnClick(GameObject*) {
    if (!ready()) return;
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("button_press", 1, 1);
    AdLinkOpener::Open(world(), *_item);
}

SKY_REGISTER_COMPONENT(AdItem);

}  // namespace sky
