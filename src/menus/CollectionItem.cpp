/*
 * Reads the item's stored state once at start and shows a shadow, a closed gift or the opened
 * item. Only the found state leads further: OfferReveal arms the tap target after a delay, and a
 * tap runs Reveal, which uncovers the item and stores the new state for the next visit.
 */
#include "menus/CollectionItem.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/helpers/MyTween.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/SpriteRenderer.h"
#include "ui/TweenScale.h"
#include "ui/UIEventListener.h"

namespace sky {

void CollectionItem::Fields(FieldVisitor& v) { v.Field("saveName", saveName); }

void CollectionItem::Start() {
    GameObject* cover = gameObject()->parent();
    _cover.Reset(cover);
    if (cover) _tapTarget.Reset(cover->Find("vr"));
    // Off in all three states at first; only OfferReveal switches it on.
    if (_tapTarget) _tapTarget->SetActive(false);

    // A name with nothing stored reads as 0 and so counts as not found.
    int value = PlayerPrefs::Get().GetInt(saveName, 0);
    if (value < kFound) {
        // Not found yet: a shadow of the item instead of the gift box, so a child tells a gift
        // waiting to be opened from a place still to look.
        if (cover)
            if (auto* s = cover->GetComponent<SpriteRenderer>()) s->color = Color(1, 1, 1, 0);
        if (auto* s = GetComponent<SpriteRenderer>()) s->color = kShadow;
        gameObject()->SetLocalScale(Vec3(0.9f));
    } else if (value == kFound) {
        Invoke("OfferReveal", kOfferDelay);
    } else if (value == kRevealed) {
        if (cover)
            if (auto* s = cover->GetComponent<SpriteRenderer>()) s->color = Color(1, 1, 1, 0);
        gameObject()->SetLocalScale(Vec3(0.9f));
    }
}

void CollectionItem::OfferReveal() {
    // The flag stops a second call from adding a second click handler, which would run Reveal
    // twice for one tap.
    if (!_tapTarget || _offered) return;
    _offered = true;
    UIEventListener::Get(_tapTarget)->onClick.Add([this](GameObject*) { Reveal(); }, this);
    _tapTarget->SetActive(true);
}

void CollectionItem::Reveal() {
    if (_cover) MyTween::AlphaTo(_cover, 0.2f, 0, MyTween::Method::EaseInOut, MyTween::Style::Once, 0);
    if (auto* tween = GetComponent<TweenScale>()) {
        tween->ResetToBeginning();
        tween->PlayForward();
    }
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("add_aperture", 1, 1);
    PlayerPrefs::Get().SetInt(saveName, kRevealed);
    // With the target off, another tap cannot replay the reveal.
    if (_tapTarget) _tapTarget->SetActive(false);
}

SKY_REGISTER_COMPONENT(CollectionItem,
                       .Method("OfferReveal", &CollectionItem::OfferReveal).Method("Reveal", &CollectionItem::Reveal));

}  // namespace sky
