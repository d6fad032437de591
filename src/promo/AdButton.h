// The promotion button of a screen: fetches the page feed, and once the picture of the chosen
// app has arrived slides into view. A tap opens the promotion page ("Ad/AdView") and slides the
// button out; closing the page starts it over. Offline, the button removes itself.
// Its object sits under a UI root and keeps to the top edge of the screen (x as authored).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "promo/AdFeedLoader.h"

namespace sky {

class TweenPosition;

class AdButton final : public Component {
    SKY_COMPONENT(AdButton)
public:
    static constexpr const char* kPageTemplate = "Ad/AdView";
    static constexpr double kRearmDelay = 0.3;  // s without a second tap

    Ref<GameObject> _Button;  // carries a UITexture and takes the taps
    Ref<GameObject> _Ad;      // moved on wide screens
    Ref<TweenPosition> _Tween;

    void Fields(FieldVisitor& v) override;

    Routine LoadFeed();
    // Fetches, chooses and slides in again (the page was closed).
    void RestartFeed();
    void ChooseFeedServer();
    void OnButtonClick(GameObject* button);
    Routine RearmClick();

    int buttonAppId() const { return _buttonAppId; }
    const AdFeedResult& feed() const { return _feed; }
    bool shown() const { return _shown; }

    void Start() override;

private:
    void ListenForClicks();
    void StopLoading();

    int _buttonAppId = 0;
    AdFeedResult _feed;
    RoutineHandle _load;      // LoadFeed
    RoutineHandle _feedLoad;  // the download it waits for
    bool _shown = false;
};

}  // namespace sky
