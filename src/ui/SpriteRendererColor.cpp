// Lets the colour and alpha tweens tint the engine's world sprites.
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "ui/UIColorAccess.h"

namespace sky {
namespace {

// Initialising this constant is what runs the registration; no call is needed.
const bool g_registered = [] {
    UIColorAccess::Register({[](GameObject& o) -> std::optional<Color> {
                                 if (auto* s = o.GetComponent<SpriteRenderer>()) return s->color;
                                 // An empty result tells an object without a sprite apart from one
                                 // with a real colour; the setter below returns false for the same
                                 // case.
                                 return std::nullopt;
                             },
                             [](GameObject& o, const Color& c) {
                                 auto* s = o.GetComponent<SpriteRenderer>();
                                 if (!s) return false;
                                 // Replaces all four channels, alpha included.
                                 s->color = c;
                                 return true;
                             }});
    return true;
}();

}  // namespace
}  // namespace sky
