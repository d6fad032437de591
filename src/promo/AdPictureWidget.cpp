#include "promo/AdPictureWidget.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "promo/AdItemMessage.h"
#include "promo/AdLinkOpener.h"
#include "promo/AdUnitMessage.h"
#include "ui/UIEventListener.h"
#include "ui/UITexture.h"

namespace sky {

template <class Message>
void AdPictureWidget<Message>::Fields(FieldVisitor& v) {
    v.Field("_Empty", _Empty);
    v.Field("_Loading", _Loading);
}

template <class Message>
void AdPictureWidget<Message>::StartLoading(const Message& message, std::optional<std::string> url, const char* what,
                                            Look look) {
    _message = message;
    StartRoutine(LoadRoutine(std::move(url), what, look));
}

template <class Message>
Routine AdPictureWidget<Message>::LoadRoutine(std::optional<std::string> url, std::string what, Look look) {
    if (!url) {
        Log::Warning("promo: " + what + " " + std::to_string(_message->AppID) + " names no picture");
        co_return;
    }
    RoutineHandle load = AdPicture::Load(*this, *url, AdPicture::kWidgetAttempts, _picture);
    co_await WaitFor(load);
    _failures = _picture.ok ? _picture.attempts - 1 : _picture.attempts;
    if (_picture.ok) ShowPicture(look);
}

template <class Message>
void AdPictureWidget<Message>::ShowPicture(const Look& look) {
    if (auto* texture = gameObject()->template GetComponent<UITexture>()) {
        texture->SetTexture(_picture.texture);
        texture->SetDimensions(look.size.x, look.size.y);
    }
    if (look.fitCollider)
        if (auto* box = gameObject()->template GetComponent<BoxCollider2D>()) box->SetSize(look.size);
    // Destroyed objects go at the end of the frame; the references are cleared now, so from
    // this moment on the widget no longer counts its placeholder or its spinner as there.
    if (GameObject* empty = _Empty.Get()) world().Destroy(empty);
    if (GameObject* loading = _Loading.Get()) world().Destroy(loading);
    _Empty = {};
    _Loading = {};
    UIEventListener::Get(gameObject())->onClick.Add([this](GameObject* b) { OnClick(b); }, this);
}

template <class Message>
void AdPictureWidget<Message>::OnClick(GameObject*) {
    if (!ready()) return;
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("button_press", 1, 1);
    AdLinkOpener::Open(world(), *_message);
}

// clang (14) defines the weak reference's implicit destructor only when a plain function uses
// it; met only through the explicit instantiations below, it is left undefined at link time.
[[maybe_unused]] static void UseRefDestructor() { Ref<GameObject> unused; }

template class AdPictureWidget<AdItemMessage>;
template class AdPictureWidget<AdUnitMessage>;

}  // namespace sky
