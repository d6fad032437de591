/*
 * Takes the button through a cycle: Start runs LoadFeed, an arrived picture slides the button in,
 * a tap creates the page and slides the button out, and RestartFeed begins again with a new load.
 * The loader writes into _feed while LoadFeed waits, so only one load may be running at a time.
 * The two routine handles exist to stop both halves of a load together.
 */
#include "promo/AdButton.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrResource.h"
#include "core/helpers/Detection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "promo/AdTopEdge.h"
#include "promo/AdView.h"
#include "ui/TweenPosition.h"
#include "ui/UIEventListener.h"
#include "ui/UIRoot.h"
#include "ui/UITexture.h"
#include "ui/UITools.h"

namespace sky {

void AdButton::Fields(FieldVisitor& v) {
    v.Field("_Button", _Button);
    v.Field("_Ad", _Ad);
    v.Field("_Tween", _Tween);
}

void AdButton::Start() {
    // The object is the button's corner; its container moves aside on wide screens.
    Detection::LayOut(*this, {_Ad.Get()}, [this] {
        AdTopEdge::Snap(*gameObject());
        Detection::AdjustForWideScreen(_Ad.Get(), DetectionKind::Ad);
    });
    _load = StartRoutine(LoadFeed());
    ListenForClicks();
}

void AdButton::ChooseFeedServer() { AdFeedLoader::ChooseFeedServer(); }

void AdButton::ListenForClicks() {
    if (GameObject* button = _Button.Get())
        UIEventListener::Get(button)->onClick.Add([this](GameObject* b) { OnButtonClick(b); }, this);
}

// The download runs as a routine of its own, so it is stopped through its own handle; left
// running, it could write into _feed after a new load has begun.
void AdButton::StopLoading() {
    if (_load) StopRoutine(_load);
    if (_feedLoad) StopRoutine(_feedLoad);
    _load = _feedLoad = nullptr;
}

void AdButton::RestartFeed() {
    StopLoading();
    _load = StartRoutine(LoadFeed());
}

Routine AdButton::LoadFeed() {
    if (!AdFeedLoader::Reachable(world())) {
        Log::Info("promo: offline, the promotion button leaves the screen");
        world().Destroy(gameObject());
        co_return;
    }
    _shown = false;
    _feedLoad = AdFeedLoader::LoadFeed(*this, _feed);
    co_await WaitFor(_feedLoad);
    _feedLoad = nullptr;
    // The connection can drop after the check at the top, so the loader's status is tested as
    // well. Other failures keep the object and end at the picture check below.
    if (_feed.status == AdFeedStatus::Offline) {
        world().Destroy(gameObject());
        co_return;
    }
    _buttonAppId = _feed.buttonAppId;
    if (!_feed.buttonPicture.ok) {
        // An id of 0 means that no app was chosen, which is an ordinary outcome and gets no
        // warning.
        if (_buttonAppId != 0) Log::Warning("promo: the button picture did not arrive: " + _feed.buttonPicture.error);
        co_return;  // the button stays out of view
    }
    if (GameObject* button = _Button.Get())
        if (auto* texture = button->GetComponent<UITexture>()) {
            texture->SetTexture(_feed.buttonPicture.texture);
            // Shown at half its pixel size: a 300 x 200 picture takes up 150 x 100.
            texture->SetDimensions(_feed.buttonPicture.width / 2.0f, _feed.buttonPicture.height / 2.0f);
        }
    if (TweenPosition* tween = _Tween.Get()) {
        tween->SetEnabled(true);
        tween->PlayForward();
    }
    _shown = true;
}

void AdButton::OnButtonClick(GameObject*) {
    // With the handlers gone, a quick second tap cannot open a second page; RearmClick puts this
    // component's handler back.
    if (GameObject* button = _Button.Get()) UIEventListener::Get(button)->onClick.Clear();
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("button_press", 1, 1);
    if (AdFeedLoader::Reachable(world())) {
        auto asset = App::Resource() ? App::Resource()->Load(kPageTemplate, ResourceRoot::PrefabRoot, AssetKind::Template)
                                     : nullptr;
        if (!asset || !asset->document) {
            Log::Error(std::string("There is no template \"") + kPageTemplate + "\" for the promotion page");
        } else {
            // The page goes under the UI root if there is one, else straight into the world.
            UIRoot* root = UIRoot::Find(world());
            GameObject* page = root ? UITools::AddChildFrom(root->gameObject(), *asset->document)
                                    : SceneLoader::Instantiate(world(), *asset->document);
            // The link lets the page reach this button again when it closes.
            if (page)
                if (auto* view = page->GetComponent<AdView>()) view->_AdButton = this;
            if (TweenPosition* tween = _Tween.Get()) {
                tween->SetEnabled(true);
                tween->PlayReverse();
            }
            _shown = false;
        }
    }
    // Runs on each path, so a tap made offline or without a template does not leave the button
    // dead.
    StartRoutine(RearmClick());
}

Routine AdButton::RearmClick() {
    co_await WaitSeconds(kRearmDelay);
    ListenForClicks();
}

SKY_REGISTER_COMPONENT(AdButton);

}  // namespace sky
