/*
 * Evaluates a colour ramp by passing its colour keys and alpha keys separately through one blend,
 * so the two lists may differ in length and times.
 */
#include "engine/core/Gradient.h"

namespace sky {
namespace {

// The keys either side of t (by time), found without sorting: authored lists are a handful long.
template <class Key, class Value, class Get>
Value Blend(const std::vector<Key>& keys, float t, Value none, Get get) {
    const Key* lo = nullptr;
    const Key* hi = nullptr;
    for (const Key& k : keys) {
        if (k.time <= t && (!lo || k.time >= lo->time)) lo = &k;
        if (k.time >= t && (!hi || k.time < hi->time)) hi = &k;
    }
    if (!lo && !hi) return none;
    if (!lo) return get(*hi);
    // On a key's exact time both pointers land on that time, and returning here avoids dividing by
    // zero. Of keys sharing that time, the last listed wins.
    if (!hi || hi->time <= lo->time) return get(*lo);
    // Keys at 0.2 and 0.6 with t at 0.3 give 0.25.
    float f = (t - lo->time) / (hi->time - lo->time);
    return get(*lo) + (get(*hi) - get(*lo)) * f;
}

}  // namespace

Color Gradient::Evaluate(float t) const {
    t = Clamp01(t);
    Vec3 rgb = Blend(colorKeys, t, Vec3(1), [](const GradientColorKey& k) { return Vec3(k.color.r, k.color.g, k.color.b); });
    float a = Blend(alphaKeys, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb.r, rgb.g, rgb.b, a};
}

Gradient Gradient::Between(const Color& a, const Color& b) {
    Gradient g;
    g.colorKeys = {{a, 0}, {b, 1}};
    g.alphaKeys = {{a.a, 0}, {b.a, 1}};
    return g;
}

}  // namespace sky
