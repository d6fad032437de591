// The colour of whatever can be tinted on an object, for the colour and alpha tweens. UI widgets
// (their color) and panels (alpha only) are built in; layers owning other tintable things (the
// engine's sprite renderers) register an adapter once at start-up:
//
//   UIColorAccess::Register({[](GameObject& o) -> std::optional<Color> { ... },
//                            [](GameObject& o, const Color& c) { ...; return true; }});
//
// The first that answers wins: widget, panel, then adapters in the order registered.
#pragma once

#include <functional>
#include <optional>

#include "engine/core/Math.h"

namespace sky {

class GameObject;

class UIColorAccess {
public:
    struct Adapter {
        std::function<std::optional<Color>(GameObject&)> get;  // nullopt: not this adapter's object
        std::function<bool(GameObject&, const Color&)> set;    // false: not this adapter's object
    };
    static void Register(Adapter adapter);

    static std::optional<Color> Get(GameObject& object);
    // False when nothing on the object can be tinted.
    static bool Set(GameObject& object, const Color& color);
    static std::optional<float> GetAlpha(GameObject& object);
    static bool SetAlpha(GameObject& object, float alpha);
};

}  // namespace sky
