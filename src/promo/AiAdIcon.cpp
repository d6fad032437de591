/*
 * Fills one icon slot through the picture loading of its base widget, and lets it shake only once
 * a unit and its picture are there.
 */
#include "promo/AiAdIcon.h"

#include "engine/core/Animator.h"
#include "engine/core/GameObject.h"
#include "promo/AiAdFeed.h"

namespace sky {

void AiAdIcon::LoadPicture(const AdUnitMessage& unit) {
    StartLoading(unit, AiAdFeed::IconPictureUrl(unit), "top-panel unit", {{kIconSize, kIconSize}, true});
}

void AiAdIcon::Shake() {
    if (_Empty || !_message || !_picture.ok) return;
    ++_shakes;
    // The count has already risen here, so it counts accepted requests even on an object without
    // an Animator.
    if (auto* animator = gameObject()->GetComponent<Animator>()) animator->Play(kShakeState);
}

SKY_REGISTER_COMPONENT(AiAdIcon);

}  // namespace sky
