/*
 * Makes a button swell under the finger by tweening the scale of its target object. Awake records
 * the target's resting scale, OnEnable subscribes to press events on the button's own object, and
 * OnPress starts a tween towards a size worked out from that recorded scale. OnDisable
 * unsubscribes and ends a running tween.
 */
#include "ui/UIButton.h"

#include "engine/core/GameObject.h"
#include "ui/TweenScale.h"
#include "ui/UIEventListener.h"

namespace sky {

void UIButton::Fields(FieldVisitor& v) {
    v.Field("tweenTarget", tweenTarget);
    v.Field("pressedScale", pressedScale, {0.1f, 10});
    v.Field("pressDuration", pressDuration, {0, 10, "s"});
    v.Field("releaseDuration", releaseDuration, {0, 10, "s"});
}

GameObject* UIButton::Target() const {
    GameObject* t = tweenTarget.Get();
    return t ? t : gameObject();
}

void UIButton::Awake() { baseScale_ = Target()->localScale(); }

void UIButton::OnEnable() {
    listener_.Reset(UIEventListener::Get(gameObject()));
    // The second argument tags the handler with its owner; RemoveAll(this) in OnDisable relies on
    // it.
    listener_->onPress.Add([this](GameObject*, bool pressed) { OnPress(pressed); }, this);
}

void UIButton::OnDisable() {
    if (UIEventListener* l = listener_.Get()) l->onPress.RemoveAll(this);
    // Switched off mid-press: back to its own size at once.
    if (auto* t = Target()->GetComponent<TweenScale>(); t && t->enabled()) {
        t->SetEnabled(false);
        Target()->SetLocalScale(baseScale_);
    }
}

void UIButton::OnPress(bool pressed) {
    // Both goals derive from baseScale_, not the current scale, so quick repeated presses don't
    // compound: by default 1 goes to 1.2 and back to 1.
    TweenScale* t = pressed ? TweenScale::Begin(Target(), pressDuration, baseScale_ * pressedScale)
                            : TweenScale::Begin(Target(), releaseDuration, baseScale_);
    if (!t) return;
    t->method = pressed ? UITweener::Method::EaseOut : UITweener::Method::BounceOut;
    t->ignoreTimeScale = true;
}

SKY_REGISTER_COMPONENT(UIButton);

}  // namespace sky
