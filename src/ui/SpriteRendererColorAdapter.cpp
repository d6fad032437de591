// Lets the colour and alpha tweens tint the engine's world sprites: the object's own sprite, or,
// for a group without one, the alpha of every sprite below it (each keeps its own tint).
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "ui/UIColorAccess.h"

namespace sky {
namespace {

const bool g_registered = [] {
    UIColorAccess::Register({
        [](GameObject& o) -> std::optional<Color> {
            if (auto* s = o.GetComponent<SpriteRenderer>()) return s->color;
            if (auto* s = o.GetComponentInChildren<SpriteRenderer>(true)) return s->color;
            return std::nullopt;
        },
        [](GameObject& o, const Color& c) {
            if (auto* s = o.GetComponent<SpriteRenderer>()) {
                s->color = c;
                return true;
            }
            auto all = o.GetComponentsInChildren<SpriteRenderer>(true);
            for (auto* s : all) s->color.a = c.a;
            return !all.empty();
        },
    });
    return true;
}();

}  // namespace
}  // namespace sky
