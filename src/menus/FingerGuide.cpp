/*
 * Starts an alpha tween on each sprite found and a delayed destroy of the same length, so both end
 * together.
 */
#include "menus/FingerGuide.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/World.h"
#include "ui/TweenAlpha.h"

namespace sky {

void FingerGuide::Dismiss() {
    for (auto* s : gameObject()->GetComponentsInChildren<SpriteRenderer>(true))
        TweenAlpha::Begin(s->gameObject(), kFadeOut, 0);
    world().Destroy(gameObject(), kFadeOut);
}

}  // namespace sky
