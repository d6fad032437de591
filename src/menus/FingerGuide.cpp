#include "menus/FingerGuide.h"

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "ui/TweenAlpha.h"

namespace sky {

void FingerGuide::Dismiss() {
    for (auto* s : gameObject()->GetComponentsInChildren<SpriteRenderer>(true))
        TweenAlpha::Begin(s->gameObject(), kFadeOut, 0);
    world().Destroy(gameObject(), kFadeOut);
}

}  // namespace sky
